/*
 * Checks how a mass-spring model hands out identifiers, finds, deletes, marks, groups and repairs
 * its elements. Many tests start from a small fixture whose raw pointers serve as expected values,
 * act through the model, then compare its element lists or the elements' own fields. The element
 * lists and the back references kept in each mass describe the same links, so several tests look
 * at both sides. The repair tests call makeValid twice: the first call reports whether anything
 * changed, the second must find nothing left to do. The last test also sends a model through its
 * text form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "ModelTestSupport.h"
#include "model/SMSM2D.h"
#include "model/SMSM3D.h"

using namespace vorl;
using namespace vorl::modeltest;

static_assert(!std::is_copy_constructible_v<SMSM> && !std::is_copy_assignable_v<SMSM>,
              "a copy would delete the model's elements twice");

namespace {

// Two masses with a spring, a face over it and a sensor on the first mass,
// plus a loose mass.
struct Pair {
    // Members are initialised in declaration order, so the masses exist before the spring, face
    // and sensor that take their pointers. Identifiers run from 0 to 5 across masses, spring, face
    // and sensor; the tests below rely on these numbers. The model owns the elements, so the
    // pointers beside it must not be deleted here.
    OpenModel model{2};
    Mass* a = model.mass(vec({0, 0}), 0);
    Mass* b = model.mass(vec({1, 0}), 1);
    Mass* loose = model.mass(vec({5, 5}), 2);
    Spring* s = model.spring(a, b, 3);
    Face* f = model.face({a, b}, 4);
    Sensor* sensor = model.sensor(a, 5);
};

}  // namespace

TEST(SMSM, NewModelsAndTheirClass)
{
    // A dimensionality of 5 yields the plane class, so create falls back to it here instead of
    // returning null.
    std::unique_ptr<SMSM> two(SMSM::create(5)), three(SMSM::create(3));
    EXPECT_NE(dynamic_cast<SMSM2D*>(two.get()), nullptr);
    EXPECT_NE(dynamic_cast<SMSM3D*>(three.get()), nullptr);
    EXPECT_EQ(three->getDimensionality(), 3);
    EXPECT_TRUE(two->massList.empty());
    EXPECT_EQ(two->name, "");
    EXPECT_EQ(two->LastPositionsCount, 10);
    EXPECT_EQ(two->TimeStepDampingFactor, 0.75);

    SMSM2D source;
    source.LastPositionsCount = 3;
    source.TimeStepDuration = 0.5;
    source.name = "n";
    // Only part of the state is taken over: the step duration and the name follow the source,
    // while LastPositionsCount keeps its own 10 although the source holds 3.
    two->initializeValuesFrom(&source);
    EXPECT_EQ(two->LastPositionsCount, 10);
    EXPECT_EQ(two->TimeStepDuration, 0.5);
    EXPECT_EQ(two->name, "n");
}

// A wanted identifier is granted if it is free; a negative or taken one is replaced by the lowest
// free number. With 0, 1, 2 and 5 in use, three requests of -1 give 3, 4 and then 6, stepping over
// 5.
TEST(SMSM, IdentifiersFillGapsThenRise)
{
    OpenModel model;
    for (int id : {0, 1, 2, 5})
        model.mass(vec({double(id), 0}), id);
    struct Case {
        std::vector<int> wanted, given;
    };
    // In the last case the first 9 is free and granted, which makes the second 9 a duplicate that
    // gets 3 instead. Granted numbers therefore count as used even before an element carries them.
    const Case cases[] = {{{-1, -1, -1}, {3, 4, 6}}, {{1, -1, -1}, {3, 4, 6}}, {{9, 9, -1}, {9, 3, 4}}};
    for (const Case& k : cases) {
        // Restarts the bookkeeping from the elements present. Without it, the numbers granted in
        // the previous case would still be taken and the expected values would shift.
        model.initializeIDGeneration();
        std::vector<int> given;
        for (int w : k.wanted)
            given.push_back(model.getNextFreeID(w));
        EXPECT_EQ(given, k.given) << k.wanted[0];
    }
}

TEST(SMSM, LookupsAndCompressedIdentifiers)
{
    Pair p;
    EXPECT_EQ(p.model.getElement(3), p.s);
    EXPECT_EQ(p.model.getElement(5), p.sensor);
    EXPECT_EQ(p.model.getElement(99), nullptr);
    EXPECT_EQ(p.model.getSpring(0, 1), p.s);
    // The lookup ignores direction: the spring was made from mass 0 to mass 1 and is found either
    // way round.
    EXPECT_EQ(p.model.getSpring(1, 0), p.s);
    EXPECT_EQ(p.model.getSpring(0, 2), nullptr);
    // The flag chooses between an exact comparison and one with a tolerance. An offset of 1e-9
    // misses mass b in the first mode and finds it in the second.
    EXPECT_EQ(p.model.getMassAtPosition(vec({1 + 1e-9, 0}), false), nullptr);
    EXPECT_EQ(p.model.getMassAtPosition(vec({1 + 1e-9, 0}), true), p.b);
    EXPECT_EQ(p.a->springList.size(), 1u);
    EXPECT_EQ(p.s->faceList.size(), 1u);
    EXPECT_EQ(p.a->sensorList.size(), 1u);
    EXPECT_EQ(p.model.getObjectCount({}, true, true, true, true), 6);

    // Two large identifiers open gaps at 0 and 3. Compression numbers by kind and list position,
    // not by old value: the first mass holds 40, the highest number, yet gets 0 again, and the
    // spring follows the three masses with 3.
    p.a->id = 40;
    p.s->id = 12;
    p.model.compressElementIDs();
    std::vector<int> ids;
    for (ModelElement* e : std::initializer_list<ModelElement*>{p.a, p.b, p.loose, p.s, p.f, p.sensor})
        ids.push_back(e->id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(SMSM, DeletingTakesTheDependantsAlong)
{
    struct Case {
        int id;
        int masses, springs, faces, sensors;
    };
    // Columns are the deleted identifier, then the masses, springs, faces and sensors left.
    // Deleting mass 0 removes its spring, the face over it and its sensor; deleting spring 3 takes
    // the face but leaves both masses and the sensor. Identifier 77 belongs to nothing, so the
    // call changes nothing.
    const Case cases[] = {{0, 2, 0, 0, 0}, {3, 3, 0, 0, 1}, {4, 3, 1, 0, 1}, {5, 3, 1, 1, 0},
                          {77, 3, 1, 1, 1}};
    for (const Case& k : cases) {
        Pair p;
        p.model.deleteElement(k.id);
        EXPECT_EQ(p.model.massList.size(), std::size_t(k.masses)) << k.id;
        EXPECT_EQ(p.model.springList.size(), std::size_t(k.springs)) << k.id;
        EXPECT_EQ(p.model.faceList.size(), std::size_t(k.faces)) << k.id;
        EXPECT_EQ(p.model.sensorList.size(), std::size_t(k.sensors)) << k.id;
        // What is left has no reference to what went.
        for (Mass* m : p.model.massList) {
            // These bounds bite when a kind is gone: after deleting spring 3 the model has no
            // springs, so each remaining mass must have an empty spring list too.
            EXPECT_LE(m->springList.size(), p.model.springList.size());
            EXPECT_LE(m->faceList.size(), p.model.faceList.size());
            EXPECT_LE(m->sensorList.size(), p.model.sensorList.size());
        }
    }
}

TEST(SMSM, RepairKeepsTheFirstOfEqualsAndRenumbersDuplicates)
{
    // The twin joins the same masses in the opposite direction, so it equals the first spring and
    // goes. That frees 6, while 0, 1, 2, 3 and 5 stay in use; the face, whose 0 clashes with the
    // earlier mass, moves to 4.
    Pair p;
    Spring* twin = p.model.spring(p.b, p.a, 6);
    (void)twin;
    p.f->id = 0;  // shares the first mass's identifier
    p.model.TimeStepDampingFactor = 1.5;
    EXPECT_TRUE(p.model.makeValid());
    EXPECT_EQ(p.model.springList.size(), 1u);
    EXPECT_EQ(p.model.springList.front(), p.s);
    EXPECT_EQ(p.a->id, 0);
    EXPECT_EQ(p.f->id, 4);  // the lowest identifier left free once the twin is gone
    // The out-of-range factor 1.5 is replaced by the default 0.75, not clamped to a limit.
    EXPECT_EQ(p.model.TimeStepDampingFactor, 0.75);
    EXPECT_FALSE(p.model.makeValid());

    // A degenerate spring goes with its faces; an unconnected sensor goes.
    Pair q;
    q.s->mass2 = q.a;
    q.sensor->mass = nullptr;
    // The sensor's mass pointer was cleared by hand, so the mass's back reference is removed as
    // well to keep both sides in agreement.
    q.a->sensorList.clear();
    EXPECT_TRUE(q.model.makeValid());
    EXPECT_TRUE(q.model.springList.empty());
    EXPECT_TRUE(q.model.faceList.empty());
    EXPECT_TRUE(q.model.sensorList.empty());
}

TEST(SMSM, MarkingClosuresAndDeletion)
{
    Pair p;
    p.f->marked = true;
    // Marking spreads from an element to what it depends on, not to what depends on it. The face
    // brings in its spring and both masses, but the sensor sitting on mass a stays unmarked.
    p.model.markAllNeededElementsOfTheMarkedElements();
    EXPECT_EQ(p.model.getMarkedMassList(), (std::list<Mass*>{p.a, p.b}));
    EXPECT_EQ(p.model.getMarkedSpringList(), (std::list<Spring*>{p.s}));
    EXPECT_TRUE(p.model.getMarkedSensorList().empty());

    p.model.setElementMarking(false, {}, true, true, true, true);
    p.sensor->marked = true;
    p.model.markAllNeededElementsOfTheMarkedElements();
    EXPECT_EQ(p.model.getMarkedMassList(), (std::list<Mass*>{p.a}));
    EXPECT_TRUE(p.model.getMarkedSpringList().empty());
    EXPECT_EQ(p.model.getMarkedMassAtPosition(vec({0, 0}), false), p.a);
    EXPECT_EQ(p.model.getMarkedMassAtPosition(vec({1, 0}), false), nullptr);

    p.model.setElementMarking(false, {}, true, true, true, true);
    // Marks masses whose coordinate 0 lies between 1 and 2. Mass b sits exactly at 1, so the lower
    // bound is inclusive; the others are at 0 and 5.
    p.model.setElementMarkingByRange(0, 1.0, 2.0, true, true, false, false, false);
    EXPECT_EQ(p.model.getMarkedMassList(), (std::list<Mass*>{p.b}));
    p.model.invertElementMarking({}, true, false, false, false);
    EXPECT_EQ(p.model.getMarkedMassList(), (std::list<Mass*>{p.a, p.loose}));
    p.model.setElementMarking(false, {}, true, true, true, true);
    // The box covers masses a and b with their spring and sensor, but not the loose mass at (5,
    // 5). The face lies inside as well and stays unmarked because its flag is false.
    p.model.setElementMarkingByBoundingBox(
        WorldBoundingBox(WorldCoordinates(-1, -1, 0, 0), WorldCoordinates(2, 1, 0, 0)), true, true, true,
        false, true);
    EXPECT_EQ(p.model.getMarkedMassList(), (std::list<Mass*>{p.a, p.b}));
    EXPECT_EQ(p.model.getMarkedSpringList(), (std::list<Spring*>{p.s}));
    EXPECT_EQ(p.model.getMarkedSensorList(), (std::list<Sensor*>{p.sensor}));
    EXPECT_TRUE(p.model.getMarkedFaceList().empty());
    p.model.setElementMarking(false, {}, true, true, true, true);
    p.b->marked = true;
    p.model.deleteMarkedElements();
    EXPECT_EQ(p.model.massList.size(), 2u);
    EXPECT_TRUE(p.model.springList.empty() && p.model.faceList.empty());
    EXPECT_EQ(p.model.sensorList.size(), 1u);
}

TEST(SMSM, GroupFiltersFlagsNamesAndAttributes)
{
    Pair p;
    p.a->group = "a";
    p.b->group = "b";
    p.sensor->group = "x";
    struct Case {
        std::set<std::string> filter;
        int count;
    };
    // An empty filter selects everything, whereas a filter holding the empty name selects only
    // ungrouped elements: here the loose mass, the spring and the face.
    const Case cases[] = {{{}, 6}, {{""}, 3}, {{"a", "b"}, 2}, {{"none"}, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(p.model.getObjectCount(k.filter, true, true, true, true), k.count);

    // Inverting the select-all filter gives an empty set. Passed on as a filter, that set would
    // again mean everything, so callers must tell the two apart.
    EXPECT_TRUE(p.model.invertGroupNames({}, true, true, true, true).empty());
    EXPECT_EQ(p.model.invertGroupNames({"a"}, true, true, true, true),
              (std::set<std::string>{"", "b", "x"}));
    EXPECT_EQ(p.model.getGroupNames(true, false, false, false), (std::set<std::string>{"", "a", "b"}));

    // The filter applies to the mass here: the sensor's own group is x, yet it goes offline
    // because its mass is in group a.
    p.model.setOnline(false, {"a"}, true, false);
    EXPECT_FALSE(p.sensor->active);
    p.model.setActive(false, {"b"}, true, false, false, false);
    EXPECT_EQ(p.model.getActiveInSimulationMassList({}), (std::list<Mass*>{p.a, p.loose}));
    // The spring itself was not switched off; it drops out because one of its masses, b, is
    // inactive.
    EXPECT_TRUE(p.model.getActiveInSimulationSpringList({}).empty());
    EXPECT_EQ(p.model.getBoundaryMassList({}), (std::list<Mass*>{p.a, p.b}));
    // Selecting springs instead of masses fixes the masses at their ends, which leaves the loose
    // mass free. The next call reaches mass a through its sensor in the same way.
    p.model.setPositionFixed(true, {}, false, true, false, false);
    EXPECT_TRUE(p.a->fixedPosition && p.b->fixedPosition && !p.loose->fixedPosition);
    p.model.setDirectionFixed(true, {"x"}, false, true);
    EXPECT_TRUE(p.a->fixedDirection);

    // The renaming is random per element, so the test uses the extremes: 1.0 renames every
    // selected mass and -1.0 none, which keeps the result fixed.
    p.model.changeGroupNameByProbability({"a", "b"}, "r", 1.0, true, false, false, false);
    EXPECT_EQ(p.a->group, "r");
    EXPECT_EQ(p.b->group, "r");
    p.model.changeGroupNameByProbability({"r"}, "never", -1.0, true, false, false, false);
    EXPECT_EQ(p.a->group, "r");
    p.model.setGroupNamePrefix({"r"}, "p_", true, false, false, false);
    p.model.replaceGroupNamePart({"p_r"}, "_r", "_s", true, false, false, false);
    EXPECT_EQ(p.a->group, "p_s");
    p.model.setSensorGroupNameByType({"intensity"}, "i", {});
    EXPECT_EQ(p.sensor->group, "i");
    // An unknown identifier is ignored.
    p.model.setElementGroupName(99, "nothing");
    p.model.setElementGroupName(2, "loose");
    EXPECT_EQ(p.loose->group, "loose");

    p.model.setTextAttribute({"loose"}, "k", "v", true, true, true, true);
    EXPECT_EQ(p.loose->getTextAttribute("k"), "v");
    EXPECT_FALSE(p.a->isTextAttributeSet("k"));
    // The attribute went to the selected elements; the model's own attributes are a separate set
    // and stay empty.
    EXPECT_EQ(p.model.getTextAttributeCount(), 0);
    p.model.deleteTextAttribute({}, "k", true, false, false, false);
    EXPECT_FALSE(p.loose->isTextAttributeSet("k"));
}

namespace {

// Index -1 stands for a missing mass.
struct RepairCase {
    const char* name;
    int dimensionality;
    std::vector<std::pair<int, int>> springs;
    std::vector<std::vector<int>> faces;
    std::vector<int> keptSprings, keptFaces;  // indices into the lists above, in list order
    bool changed;
};

template <typename Element>
std::vector<int> indicesOf(const std::list<Element*>& kept, const std::vector<Element*>& made)
{
    // Only pointer values are compared, so elements the repair has dropped are not dereferenced. A
    // kept element that was not in the made list would yield that list's size, an index no case
    // expects.
    std::vector<int> out;
    for (Element* e : kept)
        out.push_back(static_cast<int>(std::find(made.begin(), made.end(), e) - made.begin()));
    return out;
}

}  // namespace

// Repair keeps the first of topologically equal springs (by their masses'
// identifiers, either direction) and faces (same corner cycle from any
// start; the reversed cycle is another face), in the order they were listed.
TEST(SMSM, RepairDropsLaterEqualSpringsAndFacesInListOrder)
{
    // With two corners the reversed cycle is also a rotation, so in the plane case face {1, 0}
    // equals {0, 1} and is dropped. With three corners, {0, 2, 1} is no rotation of {0, 1, 2} and
    // both stay.
    const RepairCase cases[] = {
        {"empty model", 3, {}, {}, {}, {}, false},
        {"distinct springs sharing a first mass", 3, {{0, 1}, {0, 2}, {0, 3}, {1, 2}}, {}, {0, 1, 2, 3}, {}, false},
        {"same spring twice", 3, {{0, 1}, {0, 1}}, {}, {0}, {}, true},
        {"both directions", 3, {{0, 1}, {2, 3}, {1, 0}, {3, 2}, {0, 1}, {1, 3}}, {}, {0, 1, 5}, {}, true},
        {"spring to itself", 3, {{0, 1}, {2, 2}, {1, 2}}, {}, {0, 2}, {}, true},
        {"springs missing a mass", 3, {{0, -1}, {0, -1}, {0, 1}}, {}, {2}, {}, true},
        {"rotated faces", 3, {{0, 1}, {1, 2}, {2, 0}},
         {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}, {0, 1, 2}, {0}, true},
        {"reversed face", 3, {{0, 1}, {1, 2}, {2, 0}}, {{0, 1, 2}, {0, 2, 1}}, {0, 1, 2}, {0, 1}, false},
        {"faces sharing corners", 3, {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}, {3, 0}},
         {{0, 1, 2}, {1, 3, 2}, {0, 3, 1}, {2, 1, 3}, {1, 2, 0}}, {0, 1, 2, 3, 4, 5}, {0, 1, 2}, true},
        {"face on a spring to itself", 3, {{0, 1}, {1, 1}, {1, 2}, {2, 0}}, {{0, 1, 2}}, {0, 2, 3}, {0}, true},
        {"plane faces in both directions", 2, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}, {1, 0}, {0, 1}},
         {0, 1}, {0, 1}, true},
    };
    for (const RepairCase& k : cases) {
        OpenModel model(k.dimensionality);
        std::vector<Mass*> masses;
        for (int i = 0; i < 4; ++i) {
            Vector at(k.dimensionality);
            at[0] = i;
            at[1] = i * i;
            if (k.dimensionality == 3)
                at[2] = i % 2;
            masses.push_back(model.mass(at, i));
        }
        const auto at = [&](int i) { return i < 0 ? nullptr : masses[static_cast<std::size_t>(i)]; };
        // Springs and faces share one counter starting above the mass identifiers 0 to 3. Unique
        // numbers matter: a clash would make the repair report a change in cases that expect none.
        int id = 10;
        std::vector<Spring*> springs;
        for (auto [a, b] : k.springs) {
            // Built by hand because a case may leave a mass pointer null. The model takes the
            // spring over with addSpring.
            auto* s = new Spring(k.dimensionality);
            s->id = id++;
            s->mass1 = at(a);
            s->mass2 = at(b);
            model.addSpring(s);
            springs.push_back(s);
        }
        std::vector<Face*> faces;
        for (const std::vector<int>& corners : k.faces) {
            std::vector<Mass*> cycle;
            for (int c : corners)
                cycle.push_back(at(c));
            faces.push_back(model.face(cycle, id++));
        }
        EXPECT_EQ(model.makeValid(), k.changed) << k.name;
        EXPECT_EQ(indicesOf(model.springList, springs), k.keptSprings) << k.name;
        EXPECT_EQ(indicesOf(model.faceList, faces), k.keptFaces) << k.name;
        EXPECT_EQ(model.massList.size(), 4u) << k.name;
        EXPECT_FALSE(model.makeValid()) << k.name << ": repair must be idempotent";
    }
}

// Springs between different masses that carry the same identifier count as
// equal: the model links its elements by identifier.
TEST(SMSM, RepairComparesSpringsByTheirMassesIdentifiers)
{
    OpenModel model(3);
    Mass* a = model.mass(vec({0, 0, 0}), 0);
    Mass* b = model.mass(vec({1, 0, 0}), 1);
    // Shares identifier 1 with b, so both springs read as 0 to 1 and the later one goes. Springs
    // must be compared before masses are renumbered; otherwise the twin would have a new number
    // and both springs would stay.
    Mass* twinOfB = model.mass(vec({2, 0, 0}), 1);
    Spring* first = model.spring(a, b, 5);
    model.spring(twinOfB, a, 6);
    EXPECT_TRUE(model.makeValid());
    EXPECT_EQ(model.springList, (std::list<Spring*>{first}));
    EXPECT_NE(twinOfB->id, 1);
}

// A larger model read back from text: every unordered mass pair keeps its
// first spring, in the order the springs were written.
TEST(SMSM, RepairOfAReadModelKeepsTheFirstSpringOfEachPair)
{
    constexpr int masses = 60;
    OpenModel model(3);
    std::vector<Mass*> made;
    for (int i = 0; i < masses; ++i)
        made.push_back(model.mass(vec({double(i), double((i * 7) % 13), double((i * 3) % 5)}), i));
    std::uint32_t r = 12345;
    // Unsigned arithmetic wraps, so the sequence is the same on every run. The shift discards the
    // low bits, which repeat quickly in such a generator.
    const auto pick = [&] { return r = r * 1103515245u + 12345u, int((r >> 8) % masses); };
    std::vector<std::pair<int, int>> expected;
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 900; ++i) {
        const int a = pick(), b = pick();
        model.spring(made[a], made[b], masses + i);
        // The ordered pair serves only to detect repeats; the expected entry keeps the direction
        // as drawn, because the surviving spring must too. A spring from a mass to itself is not
        // expected back.
        if (a != b && seen.insert({std::min(a, b), std::max(a, b)}).second)
            expected.push_back({a, b});
    }
    std::istringstream in(written(model));
    std::unique_ptr<SMSM> back(SMSM::readAndCreate(in, true));
    ASSERT_NE(back, nullptr);
    std::vector<std::pair<int, int>> kept;
    for (Spring* s : back->springList)
        kept.push_back({s->mass1->id, s->mass2->id});
    EXPECT_EQ(kept, expected);
    EXPECT_LT(expected.size(), 900u);  // the draw did repeat pairs
}
