#pragma once

namespace vorl {

// Linear map between stored voxel values and physical values of the
// modality (Hounsfield units for CT): physical = slope * stored + intercept.
// map and unmap ignore the valid flag; callers that must tell a missing table
// from an identity table ask isValid.
class ModalityLUT {
public:
    ModalityLUT() = default;

    void set(const double& slope, const double& intercept);
    void reset();

    bool isValid() const { return valid; }
    const double& getSlope() const { return slope; }
    const double& getIntercept() const { return intercept; }

    double map(const double& value) const { return slope * value + intercept; }
    double unmap(const double& value) const { return (value - intercept) / slope; }

private:
    bool valid = false;
    double slope = 1.0;
    double intercept = 0.0;
};

}  // namespace vorl
