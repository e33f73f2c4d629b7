// Building and reshaping a model's topology, copying models, and the
// reference points and closest-element queries these use.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/Coordinates.h"
#include "core/Mathematics.h"
#include "model/Face.h"
#include "model/Mass.h"
#include "model/SMSM.h"
#include "model/Sensor.h"
#include "model/Spring.h"

namespace vorl {

namespace {

// The reference points into the mass's state 0, so it shows later moves. Copy it when the old
// value is still needed after coordinates are written.
const Vector& position(const Mass* m)
{
    return m->dynamicStateSystem[0].coordinates;
}

// Linear scan over squared distances. The comparison is strict, so of several equally near
// elements the first in list order wins. Returns nullptr when no element matches the groups.
template <typename T>
T* closestOf(const std::list<T*>& list, const Vector& point, const std::set<std::string>& groups)
{
    T* best = nullptr;
    double bestDistance = 0.0;
    for (T* e : list) {
        if (!e->hasGroup(groups))
            continue;
        const double d = e->getSquaredDistanceToPoint(point);
        // The test on best accepts the first match whatever its distance, so the starting 0.0 is
        // never compared.
        if (!best || d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

// --- Single elements -------------------------------------------------------

Mass* SMSM::appendMass(const Vector& at, const std::string& group)
{
    auto* m = new Mass(dimensionality);
    // The ID is drawn without preparing ID generation. Callers here run initializeIDGeneration()
    // once before a whole batch of appends.
    m->id = getNextFreeID(-1);
    m->group = group;
    m->dynamicStateSystem[0].coordinates = at;
    addMass(m);
    return m;
}

// Adds the spring unchecked, unlike createSpring: the caller has to rule out null or equal ends
// and existing connections, and must have prepared ID generation.
Spring* SMSM::appendSpring(Mass* first, Mass* second, const std::string& group)
{
    auto* s = new Spring(dimensionality);
    s->id = getNextFreeID(-1);
    s->group = group;
    s->mass1 = first;
    s->mass2 = second;
    addSpring(s);
    return s;
}

// The masses and springs are taken as given, with none of createFace's checks, so the caller must
// pass a matching set. Returns nullptr if no face can be made for this dimensionality.
Face* SMSM::appendFace(std::vector<Mass*> masses, std::vector<Spring*> springs,
                       const std::string& group)
{
    Face* f = Face::createFace(dimensionality);
    if (!f)
        return nullptr;
    f->id = getNextFreeID(-1);
    f->group = group;
    f->faceMasses = std::move(masses);
    f->faceSprings = std::move(springs);
    addFace(f);
    return f;
}

// The mass has to be one of the spring's two ends: whatever is not mass1 is answered with the
// factor of the second end.
double SMSM::torsionFactorAt(const Spring* spring, const Mass* mass)
{
    return spring->mass1 == mass ? spring->torsionFactor1 : spring->torsionFactor2;
}

// Springs that are not active in the simulation add nothing, so a mass without active springs
// yields 0.
double SMSM::torsionFactorSumAt(Mass* mass)
{
    double sum = 0.0;
    for (Spring* s : mass->springList)
        if (s->isActiveInSimulation())
            sum += torsionFactorAt(s, mass);
    return sum;
}

int SMSM::getRotatableMassCount()
{
    int count = 0;
    for (Mass* m : massList)
        count += m->active && !m->fixedDirection ? 1 : 0;
    return count;
}

// Masses with a fixed direction are left out in every case. Inactive masses come in only with
// global, active ones only when they do not turn independently. With both flags set the result
// holds just the inactive free masses; with independently alone it is empty.
std::vector<Mass*> SMSM::getGloballyTurnedMasses(bool independently, bool global)
{
    std::vector<Mass*> result;
    for (Mass* m : massList)
        if (!m->fixedDirection && (m->active || global) && (!m->active || !independently))
            result.push_back(m);
    return result;
}

Mass* SMSM::createMass(Vector at, std::string group, int wantedID)
{
    // The size check comes before any ID is drawn or mass allocated, so a refused call leaves the
    // model as it was.
    if (at.getComponentCount() != dimensionality)
        return nullptr;
    initializeIDGeneration();
    auto* m = new Mass(dimensionality);
    m->id = getNextFreeID(wantedID);
    m->group = std::move(group);
    m->dynamicStateSystem[0].coordinates = at;
    addMass(m);
    return m;
}

Spring* SMSM::createSpring(int massID1, int massID2, std::string group, int wantedID)
{
    Mass* a = getMass(massID1);
    Mass* b = getMass(massID2);
    if (!a || !b || a == b)
        return nullptr;
    // Held by a unique_ptr until it is accepted, so the early return for a duplicate frees it. The
    // ends are set first because the duplicate test needs them.
    auto spring = std::make_unique<Spring>(dimensionality);
    spring->group = std::move(group);
    spring->mass1 = a;
    spring->mass2 = b;
    if (isTopologicallyEqualSpringExistant(spring.get()))
        return nullptr;
    initializeIDGeneration();
    spring->id = getNextFreeID(wantedID);
    // From here the spring is no longer freed by this method; the pointer returned is the one
    // handed to addSpring.
    Spring* s = spring.release();
    addSpring(s);
    return s;
}

Face* SMSM::createFace(std::list<int> massIDs, std::string group, int wantedID)
{
    std::unique_ptr<Face> face(Face::createFace(dimensionality));
    if (!face)
        return nullptr;
    // Unknown IDs are entered as null and not skipped, so that the check further down can refuse
    // the whole face instead of building a smaller one.
    for (int id : massIDs)
        face->faceMasses.push_back(getMass(id));
    face->group = std::move(group);
    // The springs are derived from the masses listed above, so this has to follow the loop.
    face->updateSprings(false);
    if (isTopologicallyEqualFaceExistant(face.get()))
        return nullptr;
    // Looks for the null entries left by unknown IDs. It stands first in the condition below, so
    // the shape tests are not run on a face with a missing mass.
    const bool missingMass = std::find(face->faceMasses.begin(), face->faceMasses.end(),
                                       nullptr) != face->faceMasses.end();
    if (missingMass || !face->isConnected() || !face->isSimplex() || face->isDegenerated())
        return nullptr;
    initializeIDGeneration();
    face->id = getNextFreeID(wantedID);
    Face* f = face.release();
    addFace(f);
    return f;
}

Sensor* SMSM::createSensor(Sensor* prototype, int massID, std::string group, int wantedID)
{
    Mass* m = getMass(massID);
    if (!prototype || !m)
        return nullptr;
    // The model receives a clone; the prototype stays with the caller and can be used again, as
    // createSensors does for a whole group.
    Sensor* s = prototype->clone();
    initializeIDGeneration();
    s->id = getNextFreeID(wantedID);
    s->group = std::move(group);
    s->mass = m;
    addSensor(s);
    return s;
}

void SMSM::createSensors(Sensor* prototype, Groups groups, std::string sensorGroup)
{
    if (!prototype)
        return;
    initializeIDGeneration();
    // One clone per matching mass, each with its own ID. A null prototype has already ended the
    // call, so no IDs are prepared in vain.
    for (Mass* m : getMassList(groups)) {
        Sensor* s = prototype->clone();
        s->id = getNextFreeID(-1);
        s->group = sensorGroup;
        s->mass = m;
        addSensor(s);
    }
}

void SMSM::createMassesFromPointSet(std::set<Vector> points, std::string group)
{
    // Points that compare equal are already one entry in the set, so each gives a single mass.
    // They go in unchecked, so they must have the model's number of components.
    initializeIDGeneration();
    for (const Vector& p : points)
        appendMass(p, group);
}

// --- Connecting masses -----------------------------------------------------

void SMSM::connectMassWithNNearestFromList(Mass* mass, const std::list<Mass*>& candidates, int n,
                                           const std::string& springGroup)
{
    if (!mass || n <= 0)
        return;
    std::vector<std::pair<double, Mass*>> byDistance;
    byDistance.reserve(candidates.size());
    // The mass itself is skipped by ID, since it may be among its own candidates and would come
    // first at distance 0.
    for (Mass* c : candidates)
        if (c->id != mass->id)
            byDistance.emplace_back(Mathematics::squaredPointDistance(position(mass), position(c)),
                                    c);
    // With fewer candidates than n, all of them are used. The cap also keeps the range of the
    // partial sort below inside the vector.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), byDistance.size());
    std::partial_sort(byDistance.begin(), byDistance.begin() + static_cast<std::ptrdiff_t>(count),
                      byDistance.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    // Neighbours already connected still use up a place: with n = 3 and one of the three nearest
    // already connected, two springs are added and the fourth nearest is not tried.
    for (std::size_t i = 0; i < count; ++i) {
        Mass* other = byDistance[i].second;
        if (!mass->isConnectedTo(other))
            appendSpring(mass, other, springGroup);
    }
}

void SMSM::connectMasses1ToNearestN(Groups groupsFrom, Groups groupsTo, int n,
                                    std::string springGroup)
{
    initializeIDGeneration();
    // One candidate list serves every starting mass, because the loop adds springs only and no
    // masses.
    const std::list<Mass*> candidates = getMassList(groupsTo);
    for (Mass* m : getMassList(groupsFrom))
        connectMassWithNNearestFromList(m, candidates, n, springGroup);
}

void SMSM::connectMassesFully(Groups groupsA, Groups groupsB, std::string springGroup)
{
    initializeIDGeneration();
    // The list grows only in springs, so the mass iterators stay valid.
    for (auto p = massList.begin(); p != massList.end(); ++p) {
        const bool pA = (*p)->hasGroup(groupsA), pB = (*p)->hasGroup(groupsB);
        if (!pA && !pB)
            continue;
        // Starting after p visits each pair once and never pairs a mass with itself.
        for (auto q = std::next(p); q != massList.end(); ++q) {
            // The pair counts in either order, as one mass may stand in A and the other in B or
            // the reverse. Two masses that are both only in A stay unconnected.
            if (!((pA && (*q)->hasGroup(groupsB)) || (pB && (*q)->hasGroup(groupsA))))
                continue;
            if (!(*p)->isConnectedTo(*q))
                appendSpring(*p, *q, springGroup);
        }
    }
}

// Finds the facing sides of the two groups by marking each mass that is closest to some mass of
// the other group, then links these masses to their n nearest across the gap.
void SMSM::connectMassesLocally(Groups groupsA, Groups groupsB, int n, bool boundaryOnly,
                                std::string springGroup)
{
    const std::list<Mass*> a = getMassList(groupsA);
    const std::list<Mass*> b = getMassList(groupsB);
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    for (Mass* m : a)
        if (Mass* closest = getClosestMass(position(m), groupsB))
            closest->marked = true;
    for (Mass* m : b)
        if (Mass* closest = getClosestMass(position(m), groupsA))
            closest->marked = true;
    // The marks are read into lists before anything is connected. Both passes above set the same
    // flag, so a mass in both groups can appear in both lists.
    std::list<Mass*> markedA, markedB;
    for (Mass* m : a)
        if (m->marked)
            markedA.push_back(m);
    for (Mass* m : b)
        if (m->marked)
            markedB.push_back(m);
    // The marks are shared by the whole model, so they are cleared again as soon as the lists hold
    // the result.
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    initializeIDGeneration();
    // With boundaryOnly the partners are only the marked masses of the other side; otherwise every
    // mass of that group is a candidate.
    for (Mass* m : markedA)
        connectMassWithNNearestFromList(m, boundaryOnly ? markedB : b, n, springGroup);
    for (Mass* m : markedB)
        connectMassWithNNearestFromList(m, boundaryOnly ? markedA : a, n, springGroup);
}

void SMSM::delaunayTriangulate(Groups groups, std::string springGroup)
{
    std::set<Vector> points;
    // Translates points back into masses. Masses at the same position share one key, so the last
    // one in the list supplies the ID and the others get no new springs.
    std::map<Vector, int> ids;
    for (Mass* m : getMassList(groups)) {
        points.insert(position(m));
        ids[position(m)] = m->id;
    }
    const std::set<std::pair<int, int>> edges = Mathematics::delaunayTriangulation(points, ids);
    // Connections already present between masses of the groups, as sorted ID pairs. The lookup
    // below compares pairs as stored, so it relies on the edges having their IDs in that same
    // order.
    std::set<std::pair<int, int>> existing;
    for (Spring* s : springList)
        if (s->mass1 && s->mass2 && s->mass1->hasGroup(groups) && s->mass2->hasGroup(groups))
            existing.insert(Mathematics::makeSortedIDPair(s->mass1->id, s->mass2->id));
    initializeIDGeneration();
    for (const auto& edge : edges) {
        if (existing.count(edge))
            continue;
        Mass* first = getMass(edge.first);
        Mass* second = getMass(edge.second);
        if (!first || !second || first == second)
            continue;
        appendSpring(first, second, springGroup);
        // Recorded at once, so the set stays in step with the springs that were added.
        existing.insert(edge);
    }
}

// --- Layers, thinning, repair ---------------------------------------------

void SMSM::createParallelFaceLayer(Groups groups, double distance, std::string layerGroup,
                                   std::string connectorGroup)
{
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    // Only the faces are marked by group. The next call extends the marks to what those faces
    // need, so their masses and springs are copied even when they lie in other groups.
    setElementMarking(true, groups, false, false, true, false);
    markAllNeededElementsOfTheMarkedElements();
    // The three lists are taken before anything is appended; the new layer is therefore never
    // copied itself.
    const std::list<Mass*> masses = getMarkedMassList();
    const std::list<Spring*> springs = getMarkedSpringList();
    const std::list<Face*> faces = getMarkedFaceList();
    initializeIDGeneration();
    std::map<const Mass*, Mass*> massCopy;
    for (Mass* m : masses) {
        // The copy is shifted along the mass's normal, so a negative distance puts the layer on
        // the other side. Each copy is tied to its original by one connector spring.
        Mass* copy = appendMass(position(m) + m->getNormalizedNormal() * distance, layerGroup);
        massCopy[m] = copy;
        appendSpring(m, copy, connectorGroup);
    }
    // Maps each original spring to its copy, so neighbouring faces of the new layer share springs
    // just as the originals do. It needs massCopy complete first.
    std::map<const Spring*, Spring*> springCopy;
    for (Spring* s : springs)
        springCopy[s] = appendSpring(massCopy[s->mass1], massCopy[s->mass2], layerGroup);
    for (Face* f : faces) {
        std::vector<Mass*> faceMasses;
        std::vector<Spring*> faceSprings;
        // The order of the masses is kept, so a copied face lists its corners in the same sequence
        // as its original.
        for (Mass* m : f->faceMasses)
            faceMasses.push_back(massCopy[m]);
        for (Spring* s : f->faceSprings)
            faceSprings.push_back(springCopy[s]);
        appendFace(std::move(faceMasses), std::move(faceSprings), layerGroup);
    }
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
}

// Moves every mass to the mean of the group's masses within the radius, merges those that meet,
// and repeats until a round moves nothing. With masses at 0, 1 and 10 and radius 2, the first two
// both move to 0.5 and merge; the next round changes nothing and ends.
void SMSM::decimateMasses(Groups groups, double radius)
{
    const double radiusSquared = radius * radius;
    for (;;) {
        // Read anew in each round, because the merge at the end of the last one deleted masses.
        const std::list<Mass*> masses = getMassList(groups);
        // All means are computed before any mass moves; otherwise later means would mix old and
        // new positions.
        std::vector<Vector> means;
        means.reserve(masses.size());
        for (Mass* m : masses) {
            Vector sum(dimensionality, 0.0);
            int count = 0;
            for (Mass* other : masses)
                if (Mathematics::squaredPointDistance(position(m), position(other)) <=
                    radiusSquared) {
                    sum += position(other);
                    ++count;
                }
            means.push_back(count > 0 ? sum / static_cast<double>(count) : position(m));
        }
        bool changed = false;
        auto mean = means.begin();
        for (Mass* m : masses) {
            if (!(position(m) == *mean)) {
                m->dynamicStateSystem[0].coordinates = *mean;
                changed = true;
            }
            ++mean;
        }
        // Merges on exact equality, so only masses that reached the very same mean become one.
        mergeDoubleMasses(masses, false);
        if (!changed)
            break;
    }
}

void SMSM::mergeDoubleMasses(Groups groups, bool withTolerance)
{
    mergeDoubleMasses(getMassList(groups), withTolerance);
}

// The first of several equal masses in list order is kept, at its own position. Merged masses are
// only marked and are deleted at the end, so the walk never meets a freed pointer. Afterwards the
// caller's list may still hold masses that are gone.
void SMSM::mergeDoubleMasses(const std::list<Mass*>& masses, bool withTolerance)
{
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    for (auto p = masses.begin(); p != masses.end(); ++p) {
        if ((*p)->marked)
            continue;
        for (auto q = std::next(p); q != masses.end(); ++q) {
            if ((*q)->marked)
                continue;
            const bool same = withTolerance ? Coordinates<double>::areSimilarWithTolerance(
                                                  position(*p), position(*q), 1e-7)
                                            : position(*p) == position(*q);
            if (same) {
                mergeSecondIntoFirstMass(*p, *q);
                (*q)->marked = true;
            }
        }
    }
    deleteMarkedElements();
}

// Hands the sensors, faces and springs of the merged mass over to the kept one and removes what
// would collapse or double. The merged mass itself remains, without these links, and the caller
// has to delete it.
void SMSM::mergeSecondIntoFirstMass(Mass* kept, Mass* merged)
{
    invalidatePackedSimulation();
    if (!kept || !merged || kept == merged)
        return;
    for (Sensor* s : merged->sensorList) {
        s->mass = kept;
        kept->sensorList.push_back(s);
    }
    merged->sensorList.clear();

    // A copy is walked because the loop removes entries from the mass's own list.
    const std::list<Face*> faces = merged->faceList;
    for (Face* f : faces) {
        // A face holding both masses would have the same corner twice after the replacement, so it
        // is dropped.
        if (f->containsMass(kept)) {
            deleteFace(f);
            continue;
        }
        merged->faceList.remove(f);
        std::replace(f->faceMasses.begin(), f->faceMasses.end(), merged, kept);
        kept->faceList.push_back(f);
    }
    const std::list<Spring*> springs = merged->springList;
    for (Spring* s : springs) {
        // A spring between the two masses would start and end at the kept one, so it is dropped.
        if (s->containsMass(kept)) {
            deleteSpring(s);
            continue;
        }
        merged->springList.remove(s);
        (s->mass1 == merged ? s->mass1 : s->mass2) = kept;
        kept->springList.push_back(s);
    }

    // In the plane, two faces may now join the same two masses. The ID pair is sorted, so
    // direction does not matter, and the first face in the list is kept.
    if (dimensionality == 2) {
        std::set<std::pair<int, int>> seen;
        for (auto it = faceList.begin(); it != faceList.end();) {
            Face* f = *it;
            if (f->faceMasses.size() >= 2 && f->faceMasses[0] && f->faceMasses[1] &&
                !seen.insert(Mathematics::makeSortedIDPair(f->faceMasses[0]->id,
                                                           f->faceMasses[1]->id))
                     .second)
                it = deleteFace(it);
            else
                ++it;
        }
    }
    // Finds springs that now join the same masses. If 9 is merged into 7 while springs 3-7 and 3-9
    // exist, both get the key (3, 7) and the later one in the list goes.
    std::map<std::pair<int, int>, Spring*> firstSpring;
    for (auto it = springList.begin(); it != springList.end();) {
        Spring* s = *it;
        if (!s->mass1 || !s->mass2) {
            ++it;
            continue;
        }
        const auto key = Mathematics::makeSortedIDPair(s->mass1->id, s->mass2->id);
        const auto found = firstSpring.find(key);
        if (found == firstSpring.end()) {
            firstSpring.emplace(key, s);
            ++it;
            continue;
        }
        Spring* earlier = found->second;
        // Faces using the doubled spring are switched to the earlier one first, so they survive
        // its removal.
        for (Face* f : s->faceList) {
            std::replace(f->faceSprings.begin(), f->faceSprings.end(), s, earlier);
            earlier->faceList.push_back(f);
        }
        // Emptied before the deletion, so that the doomed spring no longer refers to faces that
        // now belong to the earlier one.
        s->faceList.clear();
        it = deleteSpring(it);
    }
}

void SMSM::keepSprings(Groups groups, double minimumLength, double maximumLength, bool invert)
{
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    // Lengths are compared as squares, with both limits included: limits 2 and 5 become 4 and 25,
    // and a spring of length 5 is in range. The limits should not be negative, as squaring drops
    // the sign.
    const double low = minimumLength * minimumLength, high = maximumLength * maximumLength;
    for (Spring* s : getSpringList(groups)) {
        const double l = s->getSquaredLength(0);
        const bool inRange = l >= low && l <= high;
        // The mark means delete. Springs outside the groups are not visited and keep the cleared
        // mark.
        s->marked = invert ? inRange : !inRange;
    }
    deleteMarkedElements();
}

void SMSM::decimateAndRelaxFaces(Groups groups, int targetMassCount, double relaxFactor,
                                 int relaxIterations)
{
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    setElementMarking(true, groups, false, false, true, false);
    markAllNeededElementsOfTheMarkedElements();
    // Counts the masses that the groups' faces need, whichever groups those masses are in.
    int count = static_cast<int>(getMarkedMassList().size());
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    if (targetMassCount < 0)
        return;
    while (count > targetMassCount) {
        // Halves the count in each round but never goes below the target: from 100 to a target of
        // 30 the rounds ask for 50 and then 30. The count follows the request, not the masses
        // really left, so the loop ends even if decimateFaces removes fewer.
        count = std::max(count / 2, targetMassCount);
        decimateFaces(groups, count);
        relaxFaces(groups, relaxFactor, relaxIterations);
    }
}

// Does nothing unless a derived class overrides it; decimateAndRelaxFaces then only relaxes.
void SMSM::decimateFaces(Groups, int) {}

// Replaces each suitable face by what split builds around a new mass at its centre. As new faces
// are visited too, the minimum distance is what limits the refinement: with 2, a two-mass face of
// length 8 halved at its midpoint gives lengths 4 and then 2, where the centre is only 1 from the
// ends.
void SMSM::splitFacesAtCentres(const Groups& groups, double minimumDistance,
                               const std::function<bool(Face*)>& splittable,
                               const std::function<void(Face*, Mass*)>& split,
                               const std::string& group)
{
    if (faceList.empty())
        return;
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    initializeIDGeneration();
    const double d2 = minimumDistance * minimumDistance;
    // Faces appended by a split are visited too; list iterators stay valid.
    for (auto it = faceList.begin(); it != faceList.end(); ++it) {
        Face* f = *it;
        if (f->marked || !f->hasGroup(groups) || !splittable(f))
            continue;
        const Vector centre = f->getCenter();
        bool tooClose = false;
        // One corner nearer than the minimum is enough to leave the face whole; a distance exactly
        // equal to it still allows the split.
        for (Mass* m : f->faceMasses)
            tooClose = tooClose || Mathematics::squaredPointDistance(position(m), centre) < d2;
        if (tooClose)
            continue;
        split(f, appendMass(centre, group));
        // Marked only after the split has used it, and deleted after the loop, so the iterator
        // stays on a living list entry.
        f->marked = true;
    }
    deleteMarkedElements();
}

void SMSM::invertFaces(Groups groups)
{
    for (Face* f : getFaceList(groups))
        f->invert();
}

// Draws each boundary mass towards the centroid of its boundary neighbours in small steps, then
// scales the boundary about the pivot to undo the shrinking this causes.
void SMSM::relaxFaces(Groups groups, double factor, int iterations)
{
    const std::list<Mass*> boundary = getBoundaryMassList(groups);
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    for (Mass* m : boundary)
        m->marked = true;
    // The size to be restored. It averages over marked masses, so the marking above has to come
    // first.
    const double before = getAverageMarkedMassDistanceToPivotPoint(1);
    for (int i = 0; i < iterations; ++i) {
        // The moves of one round are collected before any is applied, so each is based on the same
        // positions and the order of the masses has no influence.
        std::vector<Vector> moves;
        moves.reserve(boundary.size());
        for (Mass* b : boundary) {
            // A set, so neighbours at the same position count once in the centroid.
            std::set<Vector> neighbours;
            for (Mass* n : b->getBoundaryNeighborMassList(ModelElement::anyGroup()))
                neighbours.insert(position(n));
            // A mass without neighbours gets a zero move, which keeps moves and boundary aligned
            // for the loop that applies them. The others go a share of the way: factor 0.6 over 3
            // iterations gives 0.2 per round.
            if (neighbours.empty())
                moves.emplace_back(dimensionality, 0.0);
            else
                moves.push_back((Mathematics::centroid(neighbours) - position(b)) *
                                (factor / iterations));
        }
        auto move = moves.begin();
        for (Mass* b : boundary)
            b->dynamicStateSystem[0].coordinates += *move++;
    }
    // Taken again because the moves may have shifted the centre.
    const Vector pivot = getPivotPoint(1, 0);
    const double after = getAverageMarkedMassDistanceToPivotPoint(1);
    // A boundary gathered in the pivot has no size to restore.
    const double ratio = after > 0.0 ? before / after : 1.0;
    // If the average distance fell from 10 to 8, the ratio is 1.25 and every boundary mass moves
    // outwards from the pivot by that factor.
    for (Mass* b : boundary)
        b->dynamicStateSystem[0].coordinates = (position(b) - pivot) * ratio + pivot;
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
}

// --- Copying models --------------------------------------------------------

void SMSM::addModel(SMSM* source, bool keepIDs, std::string groupPrefix)
{
    // A model cannot be added to itself: the loops would append to the lists they are walking and
    // never reach the end.
    if (!source || source == this)
        return;
    initializeIDGeneration();
    // Copies are made in the order masses, springs, faces, sensors, because each later kind finds
    // its new partners through the maps filled before it.
    std::map<const Mass*, Mass*> massCopy;
    for (Mass* m : source->massList) {
        Mass* copy = m->cloneToDimensionality(dimensionality);
        copy->id = getNextFreeID(keepIDs ? m->id : -1);
        copy->setGroupNamePrefix(groupPrefix);
        addMass(copy);
        massCopy[m] = copy;
    }
    std::map<const Spring*, Spring*> springCopy;
    for (Spring* s : source->springList) {
        Spring* copy = s->cloneToDimensionality(dimensionality);
        copy->id = getNextFreeID(keepIDs ? s->id : -1);
        copy->setGroupNamePrefix(groupPrefix);
        // The clone's ends are set to the copied masses, so no spring of this model refers to a
        // mass of the source.
        copy->mass1 = s->mass1 ? massCopy[s->mass1] : nullptr;
        copy->mass2 = s->mass2 ? massCopy[s->mass2] : nullptr;
        addSpring(copy);
        springCopy[s] = copy;
    }
    // Between models of different dimensionality the faces are left out, while masses, springs and
    // sensors are still converted.
    if (source->dimensionality == dimensionality) {
        for (Face* f : source->faceList) {
            Face* copy = f->clone();
            copy->id = getNextFreeID(keepIDs ? f->id : -1);
            copy->setGroupNamePrefix(groupPrefix);
            // The lists are rebuilt in the original order from the copies, with null entries kept
            // in their places.
            copy->faceMasses.clear();
            copy->faceSprings.clear();
            for (Mass* m : f->faceMasses)
                copy->faceMasses.push_back(m ? massCopy[m] : nullptr);
            for (Spring* s : f->faceSprings)
                copy->faceSprings.push_back(s ? springCopy[s] : nullptr);
            addFace(copy);
        }
    }
    for (Sensor* s : source->sensorList) {
        Sensor* copy = s->cloneToDimensionality(dimensionality);
        copy->id = getNextFreeID(keepIDs ? s->id : -1);
        copy->setGroupNamePrefix(groupPrefix);
        copy->mass = s->mass ? massCopy[s->mass] : nullptr;
        addSensor(copy);
    }
    updateDynamicStateSystemBufferIDSet(false);
}

SMSM* SMSM::cloneModel()
{
    // A class dimensionality of 0 stands for a class without a fixed one; the dimensionality of
    // this object is then used.
    return cloneModelAs(getClassDimensionality() == 0 ? dimensionality
                                                      : getClassDimensionality());
}

// The caller owns the result. The model's values are copied before its elements, and the elements
// ask for their original IDs.
SMSM* SMSM::cloneModelAs(int targetDimensionality)
{
    SMSM* copy = create(targetDimensionality);
    cloneValuesTo(copy);
    copy->addModel(this, true, "");
    return copy;
}

SMSM* SMSM::cloneSubModel(Groups groups)
{
    // Clones everything and then cuts away: the groups are marked, the marks are extended to what
    // those elements need, and after the inversion exactly the rest is deleted. This model's own
    // marks are left alone.
    SMSM* copy = cloneModel();
    copy->setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);
    copy->setElementMarking(true, groups, true, true, true, true);
    copy->markAllNeededElementsOfTheMarkedElements();
    copy->invertElementMarking(ModelElement::anyGroup(), true, true, true, true);
    copy->deleteMarkedElements();
    return copy;
}

void SMSM::addSubModel(SMSM* source, Groups groups, bool keepIDs, std::string groupPrefix)
{
    if (!source)
        return;
    // The part is a separate temporary model, so source may be this model here, although addModel
    // would refuse it directly. It is freed on return.
    std::unique_ptr<SMSM> part(source->cloneSubModel(std::move(groups)));
    addModel(part.get(), keepIDs, std::move(groupPrefix));
}

// --- Reference points and closest elements ----------------------------------

Vector SMSM::getBoundingBoxCenter(int state, bool activeOnly)
{
    const WorldBoundingBox box = getBoundingBox(state, activeOnly);
    Vector center(dimensionality, 0.0);
    // At most four components are read from the box; further ones stay 0.
    for (int i = 0; i < std::min(dimensionality, 4); ++i)
        center[i] = (box.lower[i] + box.upper[i]) * 0.5;
    return center;
}

Vector SMSM::getCenter(int state, bool activeOnly)
{
    // Only states 0 to 3 are accepted. Any other state, or a model without masses, gives the zero
    // vector.
    if (massList.empty() || state < 0 || state > 3)
        return Vector(dimensionality, 0.0);
    // A set, so masses at the same position count once: with masses at 0, 0 and 3 the centre is
    // 1.5, not 1.
    std::set<Vector> points;
    for (Mass* m : massList)
        if (!activeOnly || m->isActiveInSimulation())
            points.insert(m->dynamicStateSystem[state].coordinates);
    return Mathematics::centroid(points);
}

Vector SMSM::getPivotPoint(int pivotKind, int state)
{
    if (pivotKind == 0)
        return getBoundingBoxCenter(state, false);
    // Every other kind takes the centre of the masses.
    return getCenter(state, false);
}

// Depends on the marks the caller has set, as relaxFaces does. The pivot comes from all masses of
// the model, the average only from the marked ones; without marks the result is 0.
double SMSM::getAverageMarkedMassDistanceToPivotPoint(int pivotKind)
{
    const std::list<Mass*> marked = getMarkedMassList();
    if (marked.empty())
        return 0.0;
    const Vector pivot = getPivotPoint(pivotKind, 0);
    double sum = 0.0;
    for (Mass* m : marked)
        sum += std::sqrt(Mathematics::squaredPointDistance(position(m), pivot));
    return sum / static_cast<double>(marked.size());
}

Mass* SMSM::getClosestMass(Vector point, Groups groups)
{
    return closestOf(massList, point, groups);
}

Spring* SMSM::getClosestSpring(Vector point, Groups groups)
{
    // The caller receives a spring it may change, so the packed simulation data is given up first,
    // as in forEachElement.
    invalidatePackedSimulation();
    return closestOf(springList, point, groups);
}

Face* SMSM::getClosestFace(Vector point, Groups groups)
{
    return closestOf(faceList, point, groups);
}

}  // namespace vorl
