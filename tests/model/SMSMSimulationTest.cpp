/*
 * Checks the simulation from single forces up to whole runs. The first tests compare spring,
 * torsion and sensor forces and one integration step with values worked out by hand; others cover
 * balance, state buffers, deforming and the binding of data collections. The later ones build the
 * same torus model twice and drive the copies along different paths, namely packed or element by
 * element, on one or several threads, in a run or step by step, and demand the same end state. In
 * the state arrays, index 0 is the current state and 3 the state before the last step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "core/ParallelFor.h"
#include "model/DataCollection.h"
#include "model/LassoSensor.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// A failed ASSERT leaves this helper alone, so the calling test goes on; the text names the case
// in the output.
void expectNear(const Vector& actual, const Vector& expected, const std::string& what)
{
    ASSERT_EQ(actual.getComponentCount(), expected.getComponentCount()) << what;
    for (int i = 0; i < expected.getComponentCount(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " component " << i;
}

}  // namespace

TEST(SMSMSimulation, SpringForces)
{
    struct Case {
        double distance, rest;
        bool relative;
        double expansion, factor;
        double expectedX;  // on the first mass, at the origin
    };
    // The force is (distance - rest) times the spring's constant and the model factor, divided by
    // the rest length when the expansion is relative. For 4, 2, true, 3, 0.5 that is 2 / 2 * 3 *
    // 0.5 = 1.5, and for 3, 1, false, 2, 1 it is 2 * 2 = 4. A positive value pulls the first mass
    // towards the second, a negative one pushes it away.
    const Case cases[] = {
        {2, 1, true, 1, 1, 1},     {2, 1, false, 1, 1, 1},   {2, 2, true, 1, 1, 0},
        {1, 2, false, 1, 1, -1},   {4, 2, true, 3, 0.5, 1.5}, {3, 1, false, 2, 1, 4},
        {0, 1, false, 1, 1, 0},  // coinciding masses: skipped
    };
    for (const Case& k : cases) {
        OpenModel model;
        Mass* a = model.mass(vec({0, 0}), 0);
        Mass* b = model.mass(vec({k.distance, 0}), 1);
        Spring* s = model.spring(a, b, 2);
        // The rest length is set after the spring is made, as a new spring is at rest at its
        // present length.
        s->dynamicStateSystem[0].restLength = k.rest;
        s->relativeExpansion = k.relative;
        s->expansionConstant = k.expansion;
        model.SpringForceFactor = k.factor;
        // The first flag asks for recording, which fills springForceList.
        model.calculateForces(true, false, false);
        const std::string what = std::to_string(k.distance) + "/" + std::to_string(k.rest);
        expectNear(a->force, vec({k.expectedX, 0}), what);
        expectNear(b->force, vec({-k.expectedX, 0}), what);
        // Coinciding masses give no direction to pull in, so their spring must leave no entry at
        // all, not an entry of zero.
        EXPECT_EQ(a->springForceList.size(), k.distance == 0 ? 0u : 1u) << what;
    }
}

TEST(SMSMSimulation, TorsionTurnsTheFarEndTowardsTheRestDirection)
{
    struct Case {
        Vector other;
        bool angleForce;
        double torsionFactor1;
        Vector expected;
    };
    // Torsion is measured by the angle in radians, so a quarter turn gives pi / 2.
    const double half = M_PI / 2;
    // The force stands at right angles to the spring and turns its far end towards (1, 0): from
    // (0, 1) it points along +x. With angleForce off, the angle is divided by the length, so at
    // length 2 it is pi / 4. A spring lying exactly against the rest direction has no side to turn
    // to and gets no force.
    const Case cases[] = {
        {vec({2, 0}), true, 1, vec({0, 0})},          // along the rest direction
        {vec({-2, 0}), true, 1, vec({0, 0})},         // exactly against it
        {vec({0, 1}), true, 1, vec({half, 0})},       // a quarter turn away
        {vec({0, 2}), false, 1, vec({half / 2, 0})},  // divided by the length
        {vec({0, 1}), true, 3, vec({3 * half, 0})},
    };
    for (const Case& k : cases) {
        OpenModel model;
        // Spring forces are switched off so that the force read at the far end is torsion alone.
        model.SpringForcesActive = false;
        Mass* m = model.mass(vec({0, 0}), 0);
        Mass* other = model.mass(k.other, 1);
        Spring* s = model.spring(m, other, 2);
        s->setRestDirectionNormalizedVectorFromMass(m, vec({1, 0}));
        other->torsionConstant = 0.0;  // only the torsion seen from m acts
        m->angleForce = k.angleForce;
        s->torsionFactor1 = k.torsionFactor1;
        model.calculateForces(false, false, false);
        expectNear(other->force, k.expected, "torsion");
        // The torsion acts on the far end and puts no counterforce on m itself.
        expectNear(m->force, vec({0, 0}), "no opposite force");
    }
}

TEST(SMSMSimulation, IntegrationStep)
{
    struct Case {
        Vector projection;
        bool fixed;
        Vector velocity, coordinates;
    };
    // The new velocity moves the mass by a tenth of itself: 0.8 gives 0.08, where the old velocity
    // of 1 would have given 0.1. A projection of (0, 1) wipes out the x part of the motion. A
    // fixed mass keeps both its velocity and its place.
    const Case cases[] = {{vec({1, 1}), false, vec({0.8, 0}), vec({0.08, 0})},
                          {vec({0, 1}), false, vec({0, 0}), vec({0, 0})},
                          {vec({1, 1}), true, vec({1, 0}), vec({0, 0})}};
    for (const Case& k : cases) {
        OpenModel model;
        Mass* m = model.mass(vec({0, 0}), 0);
        m->weight = 2;
        // The force is set by hand and moveMassesByForces is called alone, so no force calculation
        // can overwrite it.
        m->force = vec({1, 0});
        m->fixedPosition = k.fixed;
        m->dynamicStateSystem[0].velocityVector = vec({1, 0});
        m->movementProjectionVector = k.projection;
        model.moveMassesByForces();
        expectNear(m->dynamicStateSystem[0].velocityVector, k.velocity, "velocity");
        expectNear(m->dynamicStateSystem[0].coordinates, k.coordinates, "coordinates");
        EXPECT_EQ(m->lastPositions.size(), 1u);  // recorded even when fixed
    }
    OpenModel model;
    Mass* m = model.mass(vec({0, 0}), 0);
    // Components of the projection work as switches: 0.5 is stored as 1, and 0 stays 0.
    model.setMovementProjection(vec({0.5, 0}), {});
    EXPECT_EQ(m->movementProjectionVector, vec({1, 0}));
}

TEST(SMSMSimulation, BalanceComesAfterTheHistoryIsFull)
{
    OpenModel model;
    Mass* a = model.mass(vec({0, 0}), 0);
    Mass* b = model.mass(vec({1, 0}), 1);
    model.spring(a, b, 2);
    // The spring is at rest, so nothing moves; what keeps the model from being balanced during the
    // first ten steps is the history that is still filling.
    model.initializeSimulation(true);
    for (int step = 1; step <= 10; ++step) {
        EXPECT_FALSE(model.isBalanced()) << step;
        model.simulateStep(false);
    }
    EXPECT_TRUE(model.isBalanced());
    EXPECT_EQ(model.getSimulationStepCount(), 10);
    // The last-step state is the state before the step.
    a->dynamicStateSystem[0].coordinates = vec({-1, 0});
    // The coordinates changed just before the step must turn up in state 3, which shows that the
    // state is saved before the masses are moved.
    model.simulateStep(false);
    EXPECT_EQ(a->dynamicStateSystem[3].coordinates, vec({-1, 0}));

    // With a history length of 0 there is nothing to judge rest by, so even twelve steps do not
    // bring balance.
    model.LastPositionsCount = 0;
    model.initializeSimulation(true);
    for (int step = 0; step < 12; ++step)
        model.simulateStep(false);
    EXPECT_FALSE(model.isBalanced());
    // Switching elements off gives balance at once, whatever the history holds.
    model.setActive(false, {}, true, false, false, false);
    EXPECT_TRUE(model.isBalanced());
}

TEST(SMSMSimulation, AStretchedSpringComesToRest)
{
    OpenModel model;
    Mass* a = model.mass(vec({0, 0}), 0);
    Mass* b = model.mass(vec({1, 0}), 1);
    model.spring(a, b, 2);
    // The spring was made at length 1 and is now pulled to 3, so the centre lies at 1.5 and must
    // stay there.
    b->dynamicStateSystem[0].coordinates = vec({3, 0});
    model.initializeSimulation(true);
    int steps = 0;
    // The limit keeps the test from running forever if balance is never reached, and the check
    // after the loop then reports it.
    while (!model.isBalanced() && steps < 2000) {
        model.simulateStep(false);
        ++steps;
    }
    EXPECT_LT(steps, 2000);
    const double length = (b->getCenter() - a->getCenter()).getLength();
    EXPECT_NEAR(length, 1.0, 0.1);
    // Spring forces are equal and opposite: the centre stays.
    EXPECT_NEAR((a->getCenter()[0] + b->getCenter()[0]) / 2, 1.5, 1e-9);
}

TEST(SMSMSimulation, SensorForcesScaleWithTheModelFactor)
{
    OpenModel model;
    model.SpringForcesActive = false;
    Mass* m = model.mass(vec({0, 0}), 0);
    auto* lasso = model.sensor<LassoSensor>(m, 1);
    // The expected force of 6 along x fits (10 - 4) * 2 * 0.5, with the sensor constant 2 and the
    // model factor 0.5.
    lasso->setCalculationParameters(vec({10, 0}), 4);
    lasso->sensorConstant = 2;
    model.SensorForceFactor = 0.5;
    model.calculateForces(false, false, false);
    expectNear(m->force, vec({6, 0}), "sensor");
    // The second flag leaves out the sensor forces. The 0 also shows that each calculation starts
    // from no force and does not add to the 6 from before.
    model.calculateForces(false, true, false);  // structural only
    expectNear(m->force, vec({0, 0}), "structural");
    lasso->active = false;
    model.calculateForces(false, false, false);
    expectNear(m->force, vec({0, 0}), "offline");
}

TEST(SMSMSimulation, TemporaryBuffersFormAStack)
{
    OpenModel model;
    Mass* m = model.mass(vec({0, 0}), 0);
    // Both helpers read and write the x of the current state, so the value tells which saved state
    // is in place.
    const auto at = [&](double x) { m->dynamicStateSystem[0].coordinates = vec({x, 0}); };
    const auto x = [&] { return m->dynamicStateSystem[0].coordinates[0]; };

    model.pushToTempDynamicStateSystemBuffer();
    at(1);
    model.pushToTempDynamicStateSystemBuffer();
    at(2);
    // A restore goes back to the first push and drops those above it: after saving 0 and then 1,
    // it brings back 0 and the counter falls to 0.
    model.restoreFromTempDynamicStateSystemBuffer();
    EXPECT_EQ(x(), 0);
    EXPECT_EQ(model.getTempDynamicStateSystemBufferCounter(), 0);
    EXPECT_EQ(model.getUsedDynamicStateSystemBufferCount(), 0);

    model.pushToTempDynamicStateSystemBuffer();
    at(1);
    model.pushToTempDynamicStateSystemBuffer();
    at(2);
    // A pop takes back one push at a time, in reverse order: first 1, then 0.
    model.popFromTempDynamicStateSystemBuffer();
    EXPECT_EQ(x(), 1);
    model.popFromTempDynamicStateSystemBuffer();
    EXPECT_EQ(x(), 0);
    // The counter must stay at 0 here; going below it would upset the index of the next push.
    model.popFromTempDynamicStateSystemBuffer();  // nothing pending
    EXPECT_EQ(model.getTempDynamicStateSystemBufferCounter(), 0);

    // Existence over the model and all its masses and springs.
    Mass* other = model.mass(vec({1, 0}), 1);
    Spring* s = model.spring(m, other, 2);
    // The save covers the model with its masses and springs, which is what the check with true
    // demands.
    model.saveToDynamicStateSystemBuffer(5);
    EXPECT_TRUE(model.getCalculatedDynamicStateSystemBufferExistance(5, true));
    // Taking the buffer from one spring makes the full check fail, while the check of the model
    // alone still finds it.
    s->deleteInDynamicStateSystemBuffer(5);
    EXPECT_FALSE(model.getCalculatedDynamicStateSystemBufferExistance(5, true));
    EXPECT_TRUE(model.getCalculatedDynamicStateSystemBufferExistance(5, false));
    // The set of known ids is rebuilt from the same two kinds of check: with true, the spring's
    // gap drops id 5, and with false it comes back.
    model.updateDynamicStateSystemBufferIDSet(true);
    EXPECT_FALSE(model.isInDynamicStateSystemBufferExistant(5));
    model.updateDynamicStateSystemBufferIDSet(false);
    EXPECT_TRUE(model.isInDynamicStateSystemBufferExistant(5));
    model.clearDynamicStateSystemBuffer();
    EXPECT_FALSE(model.getCalculatedDynamicStateSystemBufferExistance(5, false));
}

TEST(SMSMSimulation, DeformKeepsThePositionSet)
{
    OpenModel model;
    std::vector<Mass*> masses;
    for (int i = 0; i < 6; ++i)
        masses.push_back(model.mass(vec({double(i), 0}), i));
    // Mass 5 is inactive, so it must take no part and keep its own place.
    masses[5]->active = false;
    model.deform(true);
    // Positions are compared as a multiset, since the active masses may trade places but no
    // position may be lost, doubled or newly made.
    std::multiset<double> xs;
    for (Mass* m : masses)
        xs.insert(m->dynamicStateSystem[0].coordinates[0]);
    EXPECT_EQ(xs, (std::multiset<double>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(masses[5]->dynamicStateSystem[0].coordinates[0], 5.0);
}

TEST(SMSMSimulation, DataCollectionBindingCountsReferences)
{
    auto* kept = new DataCollection();
    kept->refer();  // held elsewhere as well
    kept->addBasicDataset(image(), "img");
    {
        OpenModel model;
        Mass* m = model.mass(vec({1, 1}), 0);
        auto* s = model.sensor<IntensitySensor>(m, 1);
        s->sourceDatasetName = "img";
        // Binding the same collection a second time must not change the outcome: a reference
        // counted twice would show at the end, when isRefered would still be true.
        model.setSensorsDataCollection(kept, false, true);
        model.setSensorsDataCollection(kept, false, true);
        EXPECT_TRUE(s->hasInput());
        EXPECT_GT(kept->getDependentDatasetCount(), 0);
        // The test takes no reference on this collection, so the model's is the sole one; after
        // the next binding the pointer must not be used again.
        auto* own = new DataCollection();
        model.setSensorsDataCollection(own, false, true);  // the kept one survives
        EXPECT_EQ(kept->getDependentDatasetCount(), 0);
        // The new collection holds no dataset called img, so the sensor loses its input.
        EXPECT_FALSE(s->hasInput());
        model.setSensorsDataCollection(kept, false, true);  // deletes the own one
        EXPECT_TRUE(s->hasInput());
    }
    // The model's end released its reference and left the collection clean.
    EXPECT_EQ(kept->getDependentDatasetCount(), 0);
    // Giving up the last reference does not delete the collection, which is why isRefered can
    // still be asked and the test deletes it itself.
    kept->unrefer();
    EXPECT_FALSE(kept->isRefered());
    delete kept;
}

TEST(SMSMSimulation, RecordingAndPlainForcesAgree)
{
    // A recording calculation walks the masses' spring lists; a plain one
    // takes the springs in list order. Both give the same forces.
    OpenModel model(3);
    std::vector<Mass*> masses;
    for (int i = 0; i < 12; ++i)
        masses.push_back(model.mass(vec({std::cos(i * 0.5) * 3, std::sin(i * 0.7) * 2, i * 0.3}), i));
    int id = 12;
    // Each mass is joined to the ones 1, 3 and 5 places further round the ring of twelve, which
    // makes 36 different springs, and six spring ends at every mass.
    for (int i = 0; i < 12; ++i)
        for (int step : {1, 3, 5})
            model.spring(masses[i], masses[(i + step) % 12], id++);
    for (Mass* m : masses) {
        // Enlarging the shape by a tenth after the springs are made puts every spring under
        // tension.
        m->dynamicStateSystem[0].coordinates *= 1.1;
        // Masses with even ids use the angle alone and those with odd ids divide by the length, so
        // both kinds of torsion meet in one model.
        m->angleForce = m->id % 2 == 0;
    }
    masses[4]->active = false;
    model.springList.front()->relativeExpansion = false;
    model.TorsionForceFactor = 0.7;
    model.calculateForces(true, false, false);
    // The forces are copied because the next calculation overwrites them in the masses.
    std::vector<Vector> recorded;
    for (Mass* m : masses)
        recorded.push_back(m->force);
    model.calculateForces(false, false, false);
    // The two walks add the same parts in a different order, so the sums may differ in their last
    // bits and are compared within 1e-12.
    for (std::size_t i = 0; i < masses.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(masses[i]->force[k], recorded[i][k], 1e-12) << i << " " << k;
    // The inactive mass is compared exactly.
    EXPECT_EQ(masses[4]->force, recorded[4]);
}

namespace {

// A closed torus grid of u x v masses, three springs per mass, stretched and
// waved out of its rest shape, with a few masses and springs of every kind
// that the step treats apart.
std::unique_ptr<OpenModel> torusModel(int u, int v)
{
    auto model = std::make_unique<OpenModel>(3);
    std::vector<Mass*> grid;
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j) {
            // Angle a runs round the ring of radius 10, and b round the tube of radius 3.
            const double a = 2 * M_PI * i / u, b = 2 * M_PI * j / v;
            grid.push_back(model->mass(vec({(10 + 3 * std::cos(b)) * std::cos(a),
                                            (10 + 3 * std::cos(b)) * std::sin(a), 3 * std::sin(b)}),
                                       i * v + j));
        }
    // The indices wrap round in both directions, which closes the grid: with u = 9, row 9 is row 0
    // again.
    const auto at = [&](int i, int j) { return grid[std::size_t((i + u) % u * v + (j + v) % v)]; };
    // Springs continue the numbering after the masses: a 9 x 7 grid has masses 0 to 62 and springs
    // from 63 to 251, so the ids 500 and 1000 used further down are free.
    int id = u * v;
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j)
            for (Mass* other : {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)})
                model->spring(at(i, j), other, id++);
    for (Mass* m : grid) {
        // The factor changes from mass to mass between 1.03 and 1.07, so the springs are stretched
        // unevenly and no force cancels by symmetry.
        m->dynamicStateSystem[0].coordinates *= 1.05 + 0.02 * std::sin(0.7 * m->id);
        m->angleForce = m->id % 3 == 0;
    }
    // The positions are fixed numbers, so the grid needs at least twelve masses; each pick sets
    // one property that a step must treat differently.
    grid[3]->active = false;
    grid[5]->fixedPosition = true;
    grid[7]->movementProjectionVector = vec({1, 0, 1});
    grid[9]->weight = 2;
    grid[11]->torsionConstant = 0.5;
    // The springs are copied into a vector so that they can be picked by position.
    std::vector<Spring*> springs(model->springList.begin(), model->springList.end());
    springs[4]->relativeExpansion = false;
    springs[8]->active = false;
    springs[10]->expansionConstant = 2;
    springs[12]->torsionFactor2 = 0.3;
    model->SpringForceFactor = 0.9;
    model->TorsionForceFactor = 0.7;
    model->initializeSimulation(true);
    return model;
}

void expectSameModels(OpenModel& packed, OpenModel& objects, double tolerance, const std::string& what)
{
    // With a tolerance of 0 the values must be equal, not merely near. The count is asserted
    // first, because some vectors in these models are given another number of components; a
    // failure there leaves the lambda alone.
    const auto same = [&](const Vector& a, const Vector& b, const std::string& name) {
        ASSERT_EQ(a.getComponentCount(), b.getComponentCount()) << what << name;
        for (int i = 0; i < a.getComponentCount(); ++i) {
            if (tolerance == 0.0)
                EXPECT_EQ(a[i], b[i]) << what << name << " " << i;
            else
                EXPECT_NEAR(a[i], b[i], tolerance) << what << name << " " << i;
        }
    };
    ASSERT_EQ(packed.massList.size(), objects.massList.size());
    // Both lists are walked side by side with one end test, which is why their sizes are asserted
    // to be equal beforehand.
    for (auto p = packed.massList.begin(), o = objects.massList.begin(); p != packed.massList.end(); ++p, ++o) {
        const std::string mass = " mass " + std::to_string((*p)->id);
        // The current state and the last-step state are compared, as a step writes both.
        for (int state : {0, 3}) {
            same((*p)->dynamicStateSystem[state].coordinates, (*o)->dynamicStateSystem[state].coordinates,
                 mass + " coordinates");
            same((*p)->dynamicStateSystem[state].velocityVector,
                 (*o)->dynamicStateSystem[state].velocityVector, mass + " velocity");
        }
        same((*p)->force, (*o)->force, mass + " force");
        same((*p)->dynamicStateSystem[3].normalNormalizedVector,
             (*o)->dynamicStateSystem[3].normalNormalizedVector, mass + " last normal");
        // The whole position history is compared entry by entry, since balance depends on it and a
        // wrong order would not show in the present coordinates.
        ASSERT_EQ((*p)->lastPositions.size(), (*o)->lastPositions.size()) << what << mass;
        for (std::size_t i = 0; i < (*p)->lastPositions.size(); ++i)
            same((*p)->lastPositions[i], (*o)->lastPositions[i], mass + " history " + std::to_string(i));
    }
    EXPECT_EQ(packed.getSimulationStepCount(), objects.getSimulationStepCount()) << what;
    ASSERT_EQ(packed.springList.size(), objects.springList.size());
    for (auto p = packed.springList.begin(), o = objects.springList.begin(); p != packed.springList.end();
         ++p, ++o)
        for (int state : {0, 3}) {
            EXPECT_EQ((*p)->dynamicStateSystem[state].restLength, (*o)->dynamicStateSystem[state].restLength)
                << what;
            same((*p)->dynamicStateSystem[state].restDirectionNormalizedVector1,
                 (*o)->dynamicStateSystem[state].restDirectionNormalizedVector1, " rest direction");
        }
    // Balance is compared last; it follows from the history and so must agree in both models.
    EXPECT_EQ(packed.isBalanced(), objects.isBalanced()) << what;
}

}  // namespace

TEST(SMSMSimulation, PackedStepsFollowTheVectorOperations)
{
    // A plain step works on packed copies, a recording one on the elements
    // with Vector operations. Without torsion both add the same forces in the
    // same order: equal bit for bit. With torsion the packed step adds the
    // torsion of each spring's two ends spring by spring, the Vector walk mass
    // by mass, so the sums round differently: equal within 1e-9 after 40
    // steps. Between steps the models change through their operations and
    // directly, and the packed step sees every change.
    for (const bool torsion : {false, true})
        for (const bool rotatable : {false, true}) {
            const std::string what = std::string(torsion ? "torsion" : "springs") +
                                     (rotatable ? ", turning" : "") + ":";
            // torusModel uses no random numbers, so two calls give models that start out equal.
            auto packed = torusModel(9, 7);
            auto objects = torusModel(9, 7);
            for (OpenModel* model : {packed.get(), objects.get()}) {
                model->TorsionForcesActive = torsion;
                model->MassesRotatable = rotatable;
            }
            // Every change goes through here, so neither model can miss one.
            const auto both = [&](const std::function<void(OpenModel&)>& change) {
                change(*packed);
                change(*objects);
            };
            for (int step = 0; step < 40; ++step) {
                // The rest lengths are changed through an operation of the model itself, with no
                // call to drop the packed copies.
                if (step == 10)
                    both([](OpenModel& m) { m.scaleSpringRestLengths(1.1, {}); });
                if (step == 15)
                    both([](OpenModel& m) {
                        m.springList.back()->expansionConstant = 3;
                        m.massList.front()->dynamicStateSystem[0].coordinates[2] += 0.5;
                        m.massList.back()->weight = 3;
                        // The fields above are written directly, behind the model's back; this
                        // call tells it that its packed copies no longer hold.
                        m.invalidatePackedSimulation();
                    });
                // A new mass and spring change the number of elements, so copies of the old size
                // must not be used for the next step.
                if (step == 20)
                    both([](OpenModel& m) {
                        Mass* extra = m.mass(vec({14, 0, 4}), 1000);
                        m.spring(extra, m.massList.front(), 1001);
                    });
                if (step == 25)
                    both([](OpenModel& m) {
                        // The spring goes first, while both its masses still exist, and then the
                        // mass it hung on.
                        m.deleteElement(1001);
                        m.deleteElement(1000);
                        // This switch is set directly after the deletions and has no call of its
                        // own to drop the packed copies.
                        m.massList.back()->active = false;
                    });
                if (step == 30)
                    both([](OpenModel& m) {
                        // A loaded last-step state that differs from the current one.
                        m.springList.front()->dynamicStateSystem[3].restLength = 5;
                        // Saving to buffer 7 and loading it again must carry the odd rest length
                        // of 5 in state 3 through to the next step.
                        m.saveToDynamicStateSystemBuffer(7);
                        m.loadFromDynamicStateSystemBuffer(7);
                    });
                // The flag chooses the path: false lets the step work on the packed copies, true
                // makes it record and work on the elements.
                packed->simulateStep(false);
                objects->simulateStep(true);
                if (::testing::Test::HasFailure())
                    break;
            }
            // Without torsion the tolerance is 0, with it 1e-9, as the order of the sums then
            // differs.
            expectSameModels(*packed, *objects, torsion ? 1e-9 : 0.0, what);
            // None of the changes between the steps may reset the step counter.
            EXPECT_EQ(packed->getSimulationStepCount(), 40) << what;
        }
}

TEST(SMSMSimulation, PackedStepsOnSeveralThreadsEqualOneThread)
{
    // Large models pass over their masses in pieces on several threads; here
    // a small one does, and must end bit for bit where one thread ends, also
    // when masses change directly between steps, and when no helper thread
    // or only one can be started (-1: no limit).
    for (const int limit : {-1, 0, 1}) {
        for (const bool torsion : {false, true}) {
            const std::string what = (torsion ? "torsion, limit " : "springs, limit ") + std::to_string(limit) + ":";
            // The pointer stays empty for -1. Otherwise the limit lives until the end of this
            // pass, so it covers every step taken by both models.
            std::unique_ptr<vorl::ThreadStartLimit> held;
            if (limit >= 0)
                held = std::make_unique<vorl::ThreadStartLimit>(limit);
            auto pieces = torusModel(9, 7);
            auto whole = torusModel(9, 7);
            // The threshold of 8 lies well below the 63 masses, so this model is worked on in
            // pieces; 0 turns the splitting off for the other.
            pieces->packed.parallelFrom = 8;
            whole->packed.parallelFrom = 0;
            for (OpenModel* model : {pieces.get(), whole.get()})
                model->TorsionForcesActive = torsion;
            for (int step = 0; step < 30; ++step) {
                for (OpenModel* model : {pieces.get(), whole.get()}) {
                    // The direct changes at steps 10 and 20 are made without
                    // invalidatePackedSimulation, so a plain step has to notice them by itself.
                    if (step == 10)
                        model->massList.back()->dynamicStateSystem[0].coordinates[1] -= 0.5;
                    if (step == 20)
                        model->massList.front()->active = false;
                    model->simulateStep(false);
                }
            }
            // Splitting may not change the order in which forces are added for a mass, or the last
            // bits would differ; hence the tolerance of 0.
            expectSameModels(*pieces, *whole, 0.0, what);
        }
    }
}

TEST(SMSMSimulation, ARunOfStepsEndsWhereItsStepsOneByOneEnd)
{
    // simulateSteps keeps the step state packed for the run and writes the
    // masses at its end: they must end bit for bit where as many calls of
    // simulateStep(false) end, histories and last-step states included,
    // also for runs shorter and longer than the history, and where the run
    // falls back to single steps. Between runs a caller reads and changes the
    // masses directly.
    struct Case {
        const char* what;
        std::vector<int> runs;  // the run lengths, with changes between them
        int history;            // LastPositionsCount
        // The flags default to false, so a row names them just as far as the one it needs; their
        // order here is the order in the rows.
        bool torsion = false, pieces = false, turning = false, foreignVelocity = false;
    };
    // The lengths are chosen around the history: 3 steps do not fill ten places, and 25 overwrite
    // them more than twice. The row with several runs has a history of 5 and mixes shorter, single
    // and longer runs, 23 steps in all.
    const Case cases[] = {
        {"one step", {1}, 10},
        {"shorter than the history", {3}, 10},
        {"longer than the history", {25}, 10},
        {"no history", {7}, 0},
        {"history of one", {4}, 1},
        {"several runs", {4, 1, 6, 12}, 5},
        {"torsion", {12, 3}, 10, true},
        {"in pieces", {6, 6}, 10, false, true},
        {"turning: steps one by one", {5}, 10, false, false, true},
        {"a velocity of another count: steps one by one", {5}, 10, false, false, false, true},
    };
    for (const Case& c : cases) {
        auto run = torusModel(9, 7);
        auto single = torusModel(9, 7);
        for (OpenModel* model : {run.get(), single.get()}) {
            // The settings come before initializeSimulation below, so the history starts with the
            // length of this case.
            model->LastPositionsCount = c.history;
            model->TorsionForcesActive = c.torsion;
            model->MassesRotatable = c.turning;
            model->packed.parallelFrom = c.pieces ? 8 : 0;
            // The masses are copied before the twin is added, so the positions 2, 20, 30 and 40
            // mean the same grid masses in both models.
            std::vector<Mass*> masses(model->massList.begin(), model->massList.end());
            // A zero-length spring to a fixed mass at the same place, a fixed
            // mass that springs pull, a last-step state of another count.
            Mass* twin = model->mass(masses[20]->dynamicStateSystem[0].coordinates, 500);
            twin->fixedPosition = true;
            // (Relative to a rest length of 0 its extension is infinite.)
            model->spring(masses[20], twin, 501)->relativeExpansion = false;
            masses[30]->fixedPosition = true;
            // Two components in a model of three: a run has to bring the last-step state to the
            // right count when it writes the masses.
            masses[2]->dynamicStateSystem[3].coordinates = vec({1, 2});
            // A current velocity with a foreign count cannot be packed like the others, so this
            // case must come out right by way of single steps.
            if (c.foreignVelocity)
                masses[40]->dynamicStateSystem[0].velocityVector = vec({0.1, 0.2});
            model->initializeSimulation(false);
        }
        for (std::size_t r = 0; r < c.runs.size(); ++r) {
            const std::string what = std::string(c.what) + ", run " + std::to_string(r) + ":";
            // Before the first run there is nothing to compare. After it, the coordinates must
            // already be written back to the masses, because the caller reads them directly.
            if (r > 0) {
                // The caller sees the masses of the last run and changes them.
                for (auto a = run->massList.begin(), b = single->massList.begin(); a != run->massList.end();
                     ++a, ++b)
                    ASSERT_EQ((*a)->dynamicStateSystem[0].coordinates, (*b)->dynamicStateSystem[0].coordinates)
                        << what;
                // Both models get the same changes to place, velocity, weight and fixing. Mass 30
                // starts fixed, is freed before run 1, fixed again before run 2 and freed before
                // run 3, so a run must not keep an old copy of that flag.
                for (OpenModel* model : {run.get(), single.get()}) {
                    Mass* first = model->massList.front();
                    first->dynamicStateSystem[0].coordinates[1] += 0.25;
                    first->dynamicStateSystem[0].velocityVector[0] = -0.5;
                    model->massList.back()->weight = 1.5 + r;
                    (*std::next(model->massList.begin(), 30))->fixedPosition = r % 2 == 0;
                }
            }
            // One call takes the whole run, while the other model takes the same number of steps
            // one by one.
            run->simulateSteps(c.runs[r]);
            for (int i = 0; i < c.runs[r]; ++i)
                single->simulateStep(false);
            // Comparing after each run, and not just at the end, shows which run first went apart.
            expectSameModels(*run, *single, 0.0, what);
            // Later runs would start from states that already differ, so the test stops at the
            // first failure.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}
