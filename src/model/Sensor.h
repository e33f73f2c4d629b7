#pragma once

#include "model/ModelElement.h"

namespace vorl {

// The sensor as masses and the data collection see it: a typed element that
// can be switched on and off and told to look up its input again. The kinds
// that sample image data derive from it.
class Sensor : public ModelElement {
public:
    explicit Sensor(int dimensionality);
    Sensor(const Sensor&) = default;
    Sensor& operator=(const Sensor&) = default;
    ~Sensor() override;

    // Whether the type name is one of the given ones; false for none.
    bool hasSensorTypes(std::set<std::string> types) override;

    // Drops the input and looks it up again; the data collection calls it
    // when a dataset the sensor registered for goes away or is replaced, and
    // for waiting sensors when a dataset arrives.
    void refreshInput();
    virtual bool hasInput() { return false; }
    virtual void getInput() {}
    virtual void resetInput() {}

    // Without a mass a sensor has no place: the answers of an unplaced
    // element.
    bool isPositionFixed() override { return false; }
    void setPositionFixed(bool) override {}
    bool isBoundary() override { return false; }
    bool isOuterBoundary() override { return false; }
    Vector getCenter() override { return Vector(dimensionality, 0.0); }
    double getSquaredDistanceToPoint(const Vector&) override { return -1.0; }
    Vector getNormalizedNormal() override { return Vector(dimensionality, 0.0); }
    bool isConnected() override { return false; }

    std::string type;

protected:
    bool readElementSpecificValue(std::string key, std::istream& in) override;
    void writeElementSpecificValues(std::ostream& out) override;
};

}  // namespace vorl
