#pragma once

#include <iosfwd>
#include <set>
#include <string>

#include "core/FileReadWrite.h"
#include "core/VORLBase.h"
#include "core/Vector.h"
#include "core/WorldBoundingBox.h"

namespace vorl {

// Base of the elements of a shape model: masses, springs, faces and sensors.
// Holds what every element has and the common part of an element's section
// in the sectioned text format. The owner writes the section line; write()
// and read() handle the entries only.
//
// Copying copies every member, pointers to other elements included; clone()
// and cloneToDimensionality() give a value-only duplicate without neighbours,
// buffers or text attributes.
class ModelElement : public VORLBase, public FileReadWrite {
public:
    explicit ModelElement(int dimensionality);
    ModelElement(const ModelElement&) = default;
    ModelElement& operator=(const ModelElement&) = default;
    ~ModelElement() override;

    // Starts with clear(); with repair, makeValid() at the end.
    void read(std::istream& in, bool repair) override;
    void write(std::ostream& out) override;

    virtual ModelElement* clone() = 0;
    virtual ModelElement* cloneToDimensionality(int dimensionality) = 0;
    virtual void clear();
    // Both return whether they changed something.
    virtual bool makeValid();
    virtual bool makeDimensionalityValid();
    virtual bool isPositionFixed() = 0;
    virtual void setPositionFixed(bool fixed) = 0;
    virtual bool isBoundary() = 0;
    virtual bool isOuterBoundary() = 0;
    virtual Vector getCenter() = 0;
    virtual double getSquaredDistanceToPoint(const Vector& point) = 0;
    virtual Vector getNormalizedNormal() = 0;
    virtual bool hasSensorTypes(std::set<std::string> types) = 0;
    virtual bool isConnected() = 0;
    virtual bool isInRange(int axis, double minimum, double maximum);
    virtual bool isParallelToHyperPlane(int axis);
    virtual bool isIntersectingHyperPlane(int axis, double value);
    virtual void copyDynamicStateToDynamicState(int source, int target);
    virtual int getUsedDynamicStateSystemBufferCount();
    virtual std::set<int> getDynamicStateSystemBufferIDSet();
    virtual bool isInDynamicStateSystemBufferExistant(int bufferID);
    virtual void saveToDynamicStateSystemBuffer(int bufferID);
    virtual void loadFromDynamicStateSystemBuffer(int bufferID);
    virtual void deleteInDynamicStateSystemBuffer(int bufferID);
    virtual void clearDynamicStateSystemBuffer();

    // The empty set: every group.
    static std::set<std::string> anyGroup();
    // True for the empty set or one holding the group name.
    bool hasGroup(const std::set<std::string>& groups) const;
    // True only for a set holding the group name.
    bool hasGroupWithEmptyGroupRecognition(const std::set<std::string>& groups) const;
    // The first occurrence of part is replaced by text; an empty part
    // prefixes the text. Nothing happens when the part does not occur.
    void replaceGroupNamePart(std::string part, std::string text);
    void setGroupNamePrefix(std::string prefix);
    bool hasSensorType(std::string type);
    bool isActiveInSimulation() const { return active; }
    double getDistanceToPoint(const Vector& point);
    bool isInsideBoundingBox(const WorldBoundingBox& box);

    const std::map<std::string, std::string>& getTextAttributes() const { return textAttributes; }

    int id;
    std::string group;
    std::string description;
    bool active;
    int dimensionality;
    bool marked;
    bool writeSimulationStates;
    bool writeStateSystemBuffer;

protected:
    virtual void initializeValues();
    virtual void resetWriteFlags();
    virtual void cloneValuesTo(ModelElement* target);
    virtual bool readElementSpecificValue(std::string key, std::istream& in) = 0;
    virtual void writeElementSpecificValues(std::ostream& out) = 0;
    virtual void buildTempIDListsFromReferences();
    virtual void clearTempIDLists();

    // Clones as every kind makes them: values copied, then the dimensionality
    // imposed and the vectors adapted.
    template <typename T>
    T* cloneAs(T* target, int targetDimensionality)
    {
        cloneValuesTo(target);
        target->dimensionality = targetDimensionality;
        target->makeDimensionalityValid();
        return target;
    }
};

// A vector of exactly n components: the leading components of v, the rest 0.
// True when v had another count (and was replaced).
bool fitVectorToDimensionality(Vector& v, int n);
// Normalises a vector whose length is not within 1e-7 of 1; true when it did.
bool normalizeIfNeeded(Vector& v);
// (1, 0, ...) with n components.
Vector unitVector(int n);
// The point of the segment from a to b on the hyperplane where the axis
// component equals value, when the segment reaches it (ends included) and
// is not parallel to it. The ends are compared as given, so an end on the
// hyperplane always counts.
bool segmentHyperPlaneIntersection(const Vector& a, const Vector& b, int axis, double value,
                                   Vector& point);

}  // namespace vorl
