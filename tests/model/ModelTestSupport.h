/*
 * Gives the model tests small inputs with known contents and a choice of two ways to build a
 * structure. ElementSet links masses, springs and faces by hand without a model and deletes them
 * itself, while OpenModel passes its elements to SMSM through addMass, addSpring, addFace and
 * addSensor. In both, masses come first, then springs, then faces, because the later elements
 * refer to the earlier ones. CountingSensor answers with fixed values and counts refreshes, and
 * written and readFrom carry elements to text and back.
 */
#pragma once

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/Vector.h"
#include "dataset/Dataset.h"
#include "dataset/GradientDataset.h"
#include "model/Face.h"
#include "model/IntensitySensor.h"
#include "model/Mass.h"
#include "model/SMSM.h"
#include "model/Sensor.h"
#include "model/Spring.h"

namespace vorl::modeltest {

// The list's length sets the dimension: vec({1, 2}) is a 2D vector and vec({1, 2, 3}) a 3D one. It
// has to match the model the vector is given to.
inline Vector vec(std::initializer_list<double> c)
{
    Vector v(static_cast<int>(c.size()));
    int i = 0;
    for (double x : c)
        v[i++] = x;
    return v;
}

// A new 4 x 3 x 2 float dataset, owned by the caller.
inline Dataset* image()
{
    auto* d = new Dataset(true);
    d->newDataset(DatasetCoordinates(4, 3, 2, 1, 1), VORL_FLOAT, DatasetWorldEmbedding());
    return d;
}

// A new gradient filter on the source along the direction.
inline GradientDataset* gradient(Dataset* source, int direction = 0)
{
    // The caller owns the returned filter. Apart from the source, the direction is the one setting
    // a test can vary here.
    auto* g = new GradientDataset();
    g->setSourceDataset(source);
    g->setParameters(3, direction, 3, false, 0.0);
    return g;
}

// A sensor that counts how often the collection told it to refresh.
class CountingSensor : public Sensor {
public:
    explicit CountingSensor(std::string sensorType = "no type", int dimensionality = 2)
        : Sensor(dimensionality)
    {
        // The type is a member of the base class, so it cannot stand in the initializer list and
        // is assigned once Sensor is constructed.
        type = std::move(sensorType);
    }
    // A clone takes over the type and dimensionality but starts with refreshes at 0, no callback
    // and the default basicForce.
    CountingSensor* clone() override { return new CountingSensor(type, dimensionality); }
    CountingSensor* cloneToDimensionality(int d) override { return new CountingSensor(type, d); }
    void resetInput() override
    {
        // Counted before the callback runs, so onRefresh already sees the current refresh in the
        // count. Calling an empty std::function would throw, hence the check.
        ++refreshes;
        if (onRefresh)
            onRefresh();
    }
    double getSensorValue(int, int) override { return 0.0; }
    double getMinimalSensorValue(const WorldBoundingBox&) override { return 0.0; }
    double getMinimalSensorValue() override { return 0.0; }
    double getAverageSensorValue(const WorldBoundingBox&) override { return 0.0; }
    double getAverageSensorValue() override { return 0.0; }
    double getMaximalSensorValue(const WorldBoundingBox&) override { return 0.0; }
    double getMaximalSensorValue() override { return 0.0; }
    Vector getBasicForceVector(int, int) override { return basicForce; }
    double getMinimalSensorBasicForce(const WorldBoundingBox&) override { return 0.0; }
    double getMinimalSensorBasicForce() override { return 0.0; }
    double getAverageSensorBasicForce(const WorldBoundingBox&) override { return 0.0; }
    double getAverageSensorBasicForce() override { return 0.0; }
    double getMaximalSensorBasicForce(const WorldBoundingBox&) override { return 0.0; }
    double getMaximalSensorBasicForce() override { return 0.0; }
    int refreshes = 0;
    std::function<void()> onRefresh;
    // Returned for whatever position is asked. Its start value does not depend on the sensor's
    // dimensionality, so a test that needs a particular force assigns it.
    Vector basicForce{2, 0.0};

protected:
    bool readSensorTypeSpecificValue(std::string, std::istream&) override { return false; }
    void writeSensorTypeSpecificValue(std::ostream&) override {}
};

// Masses, springs and faces linked as a model links them, owned here.
class ElementSet {
public:
    explicit ElementSet(int dimensionality) : dim(dimensionality) {}
    // Deletes in the reverse order of construction: faces refer to springs and masses, and springs
    // refer to masses, so the elements referred to go last.
    ~ElementSet()
    {
        for (Face* f : faces)
            delete f;
        for (Spring* s : springs)
            delete s;
        for (Mass* m : masses)
            delete m;
    }
    // The set deletes through raw pointers, so a copy would delete the same elements a second
    // time.
    ElementSet(const ElementSet&) = delete;
    ElementSet& operator=(const ElementSet&) = delete;

    Mass* mass(const Vector& at)
    {
        auto* m = new Mass(dim);
        // The identifier is the index in the list: 0, 1, 2 and so on. It stays unique because the
        // set removes nothing.
        m->id = static_cast<int>(masses.size());
        m->dynamicStateSystem[0].coordinates = at;
        masses.push_back(m);
        return m;
    }
    // Enters the spring at both ends, which lets face find it from either mass. It does not look
    // for an existing spring between the two, and it sets no identifier.
    Spring* spring(Mass* a, Mass* b)
    {
        auto* s = new Spring(dim);
        s->mass1 = a;
        s->mass2 = b;
        a->springList.push_back(s);
        b->springList.push_back(s);
        springs.push_back(s);
        return s;
    }
    // A face over the masses with springs between consecutive ones (made
    // where missing), registered at its masses and springs.
    Face* face(std::vector<Mass*> cycle, bool outer = true, bool withSprings = true)
    {
        Face* f = Face::createFace(dim);
        f->faceMasses = cycle;
        f->outer = outer;
        const std::size_t n = cycle.size();
        // In 2D a face is one segment, so one spring from cycle[0] to cycle[1] is enough. In 3D
        // the modulo closes the loop: three masses give 0-1, 1-2 and 2-0. The cycle must not be
        // empty in 2D.
        if (withSprings)
            for (std::size_t i = 0; i < (dim == 2 ? 1 : n); ++i)
                if (!cycle[i]->getSpringTo(cycle[(i + 1) % n]))
                    spring(cycle[i], cycle[(i + 1) % n]);
        for (Mass* m : cycle)
            m->faceList.push_back(f);
        // Runs after the springs are made and linked, so that they are there when the face looks
        // for them.
        f->updateSprings(true);
        faces.push_back(f);
        return f;
    }

    int dim;
    std::vector<Mass*> masses;
    std::vector<Spring*> springs;
    std::vector<Face*> faces;
};

// A shape model whose building and simulation steps tests may call.
class OpenModel : public SMSM {
public:
    explicit OpenModel(int dimensionality = 2) : SMSM(dimensionality) {}
    using SMSM::addSpring;
    using SMSM::applySensorForces;
    using SMSM::applySpringForces;
    using SMSM::applyTorsionForces;
    using SMSM::getNextFreeID;
    using SMSM::initializeIDGeneration;
    using SMSM::moveMassesByForces;
    using SMSM::packed;

    // Uses the identifier as given, without a search for a free one, so the test has to keep
    // identifiers distinct.
    Mass* mass(const Vector& at, int id)
    {
        auto* m = new Mass(dimensionality);
        m->id = id;
        m->dynamicStateSystem[0].coordinates = at;
        addMass(m);
        return m;
    }
    Spring* spring(Mass* a, Mass* b, int id)
    {
        auto* s = new Spring(dimensionality);
        s->id = id;
        s->mass1 = a;
        s->mass2 = b;
        // Both ends must be set by now, because the rest state comes from their present positions.
        // Masses moved later leave the spring out of its rest state.
        s->initializeRestLength();
        s->initializeRestDirections();
        addSpring(s);
        return s;
    }
    // Makes no springs, unlike ElementSet::face: the masses of the cycle must already be joined.
    Face* face(std::vector<Mass*> cycle, int id)
    {
        Face* f = Face::createFace(dimensionality);
        f->id = id;
        f->faceMasses = std::move(cycle);
        f->updateSprings(false);
        addFace(f);
        return f;
    }
    // Kind must be constructible from the dimensionality alone.
    template <typename Kind = IntensitySensor>
    Kind* sensor(Mass* on, int id)
    {
        auto* s = new Kind(dimensionality);
        s->id = id;
        s->mass = on;
        addSensor(s);
        return s;
    }
};

// Works for single elements and whole models alike, since it asks for nothing but a write to an
// output stream.
template <typename Element>
std::string written(Element& e)
{
    std::ostringstream out;
    e.write(out);
    return out.str();
}

template <typename Element>
void readFrom(Element& e, const std::string& text, bool repair = false)
{
    std::istringstream in(text);
    e.read(in, repair);
}

}  // namespace vorl::modeltest
