/*
 * Checks the text form of a model by writing it, reading it back and comparing. A stream of named
 * sections is turned into a plane or spatial model according to its dimensionality, with elements
 * linked through their identifiers. Exact text comparison pins the order and format of the
 * entries, and a second write shows that nothing was lost on the way. The remaining cases feed
 * incomplete or unfamiliar text and check what is skipped, refused or removed by repair.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "ModelTestSupport.h"
#include "model/DirectedEdgeSensor.h"
#include "model/EdgeSensor.h"
#include "model/SMSM2D.h"
#include "model/SMSM3D.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// Returns null when the text gives no usable dimensionality, so callers check the result before
// using it. The caller owns the model.
std::unique_ptr<SMSM> created(const std::string& text, bool repair = false)
{
    std::istringstream in(text);
    return std::unique_ptr<SMSM>(SMSM::readAndCreate(in, repair));
}

}  // namespace

TEST(SMSMText, EmptyPlaneModelWritesItsEntryList)
{
    // Every entry is written even at its default value. Lists and maps end with -1, so an empty
    // one consists of that mark alone; a filled map puts name and value pairs before it, as the
    // second check shows.
    SMSM2D model;
    EXPECT_EQ(written(model),
              "\n[File]\nVersion = '2.1.0'\n"
              "\n[SMSM]\n"
              "Dimensionality = 2\nName = ''\nTextAttributes = -1\nSpringForcesActive = 1\n"
              "TorsionForcesActive = 1\nSensorForcesActive = 1\nMassesRotatable = 1\n"
              "MassesIndependentlyRotatable = 0\nTimeStepDuration = 0.1\nTimeStepDampingFactor = 0.75\n"
              "LastPositionsCount = 10\nBalanceMovementTolerance = 0.1\nSpringForceFactor = 1\n"
              "TorsionForceFactor = 1\nSensorForceFactor = 1\nDataSliceNumber = 0\nDataTimePoint = 0\n"
              "QualityOfFitLearnedSamplesCount = 0\nQualityOfFitTorsionForceMinimum = 0\n"
              "QualityOfFitTorsionForceMaximum = 1\nQualityOfFitSpringForceMinimum = 0\n"
              "QualityOfFitSpringForceMaximum = 1\nQualityOfFitSensorGroupValueMinimumMap = -1\n"
              "QualityOfFitSensorGroupValueMaximumMap = -1\n");
    model.QualityOfFitSensorGroupValueMinimumMap = {{"a", 0.5}, {"b", 2}};
    EXPECT_NE(written(model).find("QualityOfFitSensorGroupValueMinimumMap = a 0.5 b 2 -1\n"),
              std::string::npos);
}

TEST(SMSMText, EveryElementKindWritesReadsAndWritesAgain)
{
    for (int dim : {2, 3}) {
        OpenModel model(dim);
        model.name = "m";
        // The qualified call sets an attribute of the model itself; the model's own function of
        // that name works on elements chosen by group.
        model.VORLBase::setTextAttribute("note", "kept");
        model.TimeStepDuration = 0.25;
        model.QualityOfFitSensorGroupValueMaximumMap = {{"s", 3}};
        Mass* a = model.mass(vec({0, 0, 0}), 0);
        Mass* b = model.mass(vec({1, 0, 0}), 1);
        Mass* c = model.mass(vec({0, 1, 0}), 2);
        a->group = "g";
        model.spring(a, b, 3);
        model.spring(b, c, 4);
        model.spring(c, a, 5);
        // A plane face has two corners and one spring, a spatial one here three corners and three
        // springs.
        Face* f = dim == 2 ? model.face({a, b}, 6) : model.face({a, b, c}, 6);
        model.sensor<IntensitySensor>(a, 7)->sourceDatasetName = "img";
        model.sensor<EdgeSensor>(b, 8)->gradientFilterSize = 3;
        model.sensor<DirectedEdgeSensor>(c, 9)->positiveOrientedFiltering = true;
        model.saveToDynamicStateSystemBuffer(4);
        // Simulation states and the state buffer are left out unless requested. Both flags must be
        // set before the write, which resets them, so the next text differs.
        model.writeSimulationStates = true;
        model.writeStateSystemBuffer = true;
        const std::string once = written(model);
        EXPECT_FALSE(model.writeSimulationStates || model.writeStateSystemBuffer);
        EXPECT_NE(written(model), once);  // flags are spent by a write

        auto back = created(once);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getDimensionality(), dim);
        EXPECT_EQ(back->getTextAttribute("note"), "kept");
        ASSERT_EQ(back->faceList.size(), 1u);
        EXPECT_EQ(back->faceList.front()->faceSprings.size(), f->faceSprings.size());
        // The file holds identifiers, so a non-null pointer shows that the reader resolved them.
        // Likewise mass 0 must get back its two springs, 3 and 5, and sensor 9 its mass 2.
        EXPECT_NE(back->faceList.front()->faceSprings.front(), nullptr);
        EXPECT_EQ(back->getMass(0)->springList.size(), 2u);
        EXPECT_EQ(back->getSensor(9)->mass, back->getMass(2));
        EXPECT_TRUE(back->isInDynamicStateSystemBufferExistant(4));
        // The flags have to be set again, or the second text would lack the optional parts
        // contained in the first.
        back->writeSimulationStates = true;
        back->writeStateSystemBuffer = true;
        // The spatial class adds its rotation step count to the model values.
        std::string expected = once;
        if (dim == 3) {
            const std::string last = "QualityOfFitSensorGroupValueMaximumMap = s 3 -1\n";
            // The first text came from the test's own model class, which writes no such entry, so
            // the line is spliced in directly after the last shared value before comparing.
            expected.insert(expected.find(last) + last.size(), "RotationStepCount = 10\n");
        }
        EXPECT_EQ(written(*back), expected) << dim;
    }
}

TEST(SMSMText, ReaderToleratesWhatItDoesNotKnow)
{
    // The dimensionality follows the name, so values read before the class is known must be kept.
    // The sensor of unknown type is dropped, while the edge sensor is accepted even though its
    // type comes after its other entries.
    const std::string body =
        "[SMSM]\nName = 'x'\nUnknownKey = 4\nDimensionality = 3\n"
        "[Other]\nA = 1\nB = 2\n"
        "[Mass]\nID = 1\nCoordinates = 3 1 2 3\n"
        "[Sensor]\nType = 'voxel-based'\nID = 2\nMassID = 1\n"
        "[Sensor]\nID = 3\nMassID = 1\nType = 'edge'\n"
        "stray line\n";
    // An unfamiliar version and a missing file section are both accepted.
    for (const std::string& head : {std::string("[File]\nVersion = '0.0'\n"), std::string()}) {
        auto model = created(head + body);
        ASSERT_NE(model, nullptr);
        EXPECT_NE(dynamic_cast<SMSM3D*>(model.get()), nullptr);
        EXPECT_EQ(model->name, "x");
        EXPECT_EQ(model->massList.size(), 1u);
        ASSERT_EQ(model->sensorList.size(), 1u);
        EXPECT_EQ(model->sensorList.front()->type, "edge");
    }
    EXPECT_EQ(created("[SMSM]\nName = 'no dimensionality'\n"), nullptr);
    EXPECT_EQ(created(""), nullptr);
    // Only 2 and 3 are dimensionalities: others do not size element vectors.
    for (const char* d : {"9", "-1", "0", "2147483647", "nan"}) {
        SMSM2D model;
        // Reads into an existing plane model, which keeps its 2 for each of these values; the mass
        // that follows is sized by that 2 as well.
        readFrom(model, std::string("[SMSM]\nDimensionality = ") + d + "\n[Mass]\nID = 0\n", true);
        EXPECT_EQ(model.getDimensionality(), 2) << d;
        ASSERT_EQ(model.massList.size(), 1u);
        EXPECT_EQ(model.massList.front()->dimensionality, 2) << d;
    }
    // The first usable dimensionality chose the class; a later one does not
    // turn the plane model into a spatial one.
    auto plane = created("[SMSM]\nDimensionality = 2\n[Face]\nID = 1\n[SMSM]\nDimensionality = 3\n");
    ASSERT_NE(dynamic_cast<SMSM2D*>(plane.get()), nullptr);
    EXPECT_EQ(plane->getDimensionality(), 2);
    // A reference to a missing mass leaves the element out after repair.
    auto repaired = created("[SMSM]\nDimensionality = 2\n[Mass]\nID = 0\n[Spring]\nID = 1\n"
                            "Mass1ID = 0\nMass2ID = 8\n",
                            true);
    ASSERT_NE(repaired, nullptr);
    EXPECT_TRUE(repaired->springList.empty());
    EXPECT_TRUE(repaired->getMass(0)->springList.empty());
}
