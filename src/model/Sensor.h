#pragma once

#include "model/ModelElement.h"

namespace vorl {

class DataCollection;
class Mass;

// An element that turns image data into a force on the mass it sits on. The
// kinds define what is measured (the sensor value) and where the mass is
// pulled (the basic force); this class scales, inverts and projects that
// force, answers geometric questions through its mass and binds the sensor
// to a data collection.
//
// Copies share the mass and collection pointers but are registered nowhere;
// clone() copies values only.
class Sensor : public ModelElement {
public:
    explicit Sensor(int dimensionality);
    Sensor(const Sensor&) = default;
    Sensor& operator=(const Sensor&) = default;
    // Unbinds first, so that the collection holds no registration of it.
    ~Sensor() override;

    Sensor* clone() override = 0;
    Sensor* cloneToDimensionality(int dimensionality) override = 0;
    void clear() override;
    bool makeValid() override;

    bool isPositionFixed() override;
    void setPositionFixed(bool fixed) override;
    void setDirectionFixed(bool fixed);
    bool isBoundary() override;
    bool isOuterBoundary() override;
    Vector getCenter() override;
    double getSquaredDistanceToPoint(const Vector& point) override;
    Vector getNormalizedNormal() override;
    bool hasSensorTypes(std::set<std::string> types) override;
    bool isConnected() override { return mass != nullptr; }
    bool isInRange(int axis, double minimum, double maximum) override;
    bool isParallelToHyperPlane(int axis) override;
    bool isIntersectingHyperPlane(int axis, double value) override;
    bool isInsideBoundingBox(const WorldBoundingBox& box);
    bool isActiveInSimulation() const;

    // The mass position, moved along the stored mass normal by the offset on
    // boundary masses.
    Vector getSensorPosition();
    // The basic force scaled, optionally negated and projected on the normal.
    Vector getForceVector(int sliceNumber, int timePoint);

    virtual double getSensorValue(int sliceNumber, int timePoint) = 0;
    virtual double getMinimalSensorValue(const WorldBoundingBox& box) = 0;
    virtual double getMinimalSensorValue() = 0;
    virtual double getAverageSensorValue(const WorldBoundingBox& box) = 0;
    virtual double getAverageSensorValue() = 0;
    virtual double getMaximalSensorValue(const WorldBoundingBox& box) = 0;
    virtual double getMaximalSensorValue() = 0;
    virtual Vector getBasicForceVector(int sliceNumber, int timePoint) = 0;
    virtual double getMinimalSensorBasicForce(const WorldBoundingBox& box) = 0;
    virtual double getMinimalSensorBasicForce() = 0;
    virtual double getAverageSensorBasicForce(const WorldBoundingBox& box) = 0;
    virtual double getAverageSensorBasicForce() = 0;
    virtual double getMaximalSensorBasicForce(const WorldBoundingBox& box) = 0;
    virtual double getMaximalSensorBasicForce() = 0;
    virtual bool hasInput() { return false; }
    virtual void getInput() {}
    virtual void resetInput() {}

    DataCollection* getDataCollection() { return dataCollection; }
    bool hasDataCollection() const { return dataCollection != nullptr; }
    // Rebinds when the collection differs or when forced.
    void setDataCollection(DataCollection* collection, bool force);
    void resetDataCollection();
    // Drops the input and looks it up again; the data collection calls it
    // when a dataset the sensor registered for goes away or is replaced, and
    // for waiting sensors when a dataset arrives.
    void refreshInput();

    std::string type;
    bool voxelBased;
    Mass* mass;
    DataCollection* dataCollection;
    double sensorConstant;
    bool forceInverting;
    bool normalForceProjection;
    double sensorOffset;
    int tempMassID;

protected:
    void initializeValues() override;
    void cloneValuesTo(ModelElement* target) override;
    bool readElementSpecificValue(std::string key, std::istream& in) override;
    void writeElementSpecificValues(std::ostream& out) override;
    void buildTempIDListsFromReferences() override;
    void clearTempIDLists() override;
    virtual bool readSensorTypeSpecificValue(std::string key, std::istream& in) = 0;
    virtual void writeSensorTypeSpecificValue(std::ostream& out) = 0;
    // The end of destruction of a bound kind: its own resetInput, while the
    // kind still exists.
    void unbindForDestruction();
};

}  // namespace vorl
