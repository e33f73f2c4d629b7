#pragma once

namespace krv {

// Parameters of a collision test of the camera's near plane. The base test
// reports no collision.
class CollisionTest {
public:
    virtual ~CollisionTest() = default;
    // Takes the pointed-to values, then answers test(a, b).
    virtual int update(int a, int b, const double* viewAngle, const double* aspect, const double* nearDistance);
    virtual int test(int a, int b);

    double cornerDistanceSquared() const { return cornerDistance2; }

    // The process-wide instance: view angle 30, aspect 1, near distance 0.1.
    static CollisionTest& instance();

private:
    double cornerDistance2 = 0;
    double viewAngle = 0;
    double aspect = 0;
    double nearDistance = 0;
};

}  // namespace krv
