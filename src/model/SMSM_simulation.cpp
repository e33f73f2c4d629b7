#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <atomic>
#include <unordered_set>
#include <vector>

#include "core/Mathematics.h"
#include "core/ParallelFor.h"
#include "model/DataCollection.h"
#include "model/SMSMElementVisit.h"
#include "model/VoxelBasedSensor.h"

namespace vorl {

namespace {

constexpr double pi = 3.141592653589793;

}  // namespace

// --- Forces and steps ----------------------------------------------------

void SMSM::calculateForces(bool record, bool structuralOnly, bool resultants)
{
    const bool collect = record || structuralOnly;
    if (collect)
        resetQualityOfFitForceInformation();
    resetMassForces();
    if (MassesRotatable)
        rotateMassesIntoBalance(MassesIndependentlyRotatable, true);
    if (collect || !(SpringForcesActive || TorsionForcesActive) || !applyStructuralForcesPacked()) {
        if (SpringForcesActive)
            applySpringForces(collect);
        if (TorsionForcesActive)
            applyTorsionForces(collect);
    }
    if (SensorForcesActive && !structuralOnly)
        applySensorForces();
    if (collect)
        calculateQualityOfFitForceInformation(resultants);
}

void SMSM::resetMassForces()
{
    for (Mass* m : massList)
        if (m->active)
            m->force = Vector(dimensionality, 0.0);
}

// A plain force calculation works on flat copies of the positions with the
// arithmetic of the Vector operations below, so that a step reads each spring
// once and makes no temporaries. Recording, and a model whose vectors do not
// all have its dimensionality (read but not repaired), take the Vector
// operations.

namespace {

// Mathematics::areSimilarWithTolerance with 1e-7, inline for the step.
bool withinTolerance(double a, double b, double tolerance)
{
    return tolerance >= std::fabs(b - a);
}

bool hasCount(const Vector& v, int n)
{
    return v.getComponentCount() == n;
}

bool springActive(const Spring* s)
{
    return s->active && s->mass1 && s->mass2 && s->mass1->active && s->mass2->active;
}

// The torsion force of one spring seen from one of its masses (its torsion
// constant and angle-force flag, r its rest direction), added to the force of
// the other end: u is the spring vector from the first to the
// second mass, sign 1 seen from the first mass and -1 from the second.
void addTorsionForce(double torsionConstant, bool angleForce, const double* r, double springFactor,
                     const double* u, double length, double sign, double* otherForce, int n,
                     double modelFactor)
{
    double d[Vector::maxComponentCount];
    if (std::fabs(length) <= 1e-7) {
        for (int i = 0; i < n; ++i)
            d[i] = i == 0 ? 1.0 : 0.0;
    } else {
        for (int i = 0; i < n; ++i)
            d[i] = sign * u[i] / length;
    }
    double cosine = 0.0;
    for (int i = 0; i < n; ++i)
        cosine += r[i] * d[i];
    const double angle = std::acos(std::min(1.0, std::max(-1.0, cosine)));
    if (withinTolerance(angle, 0.0, 1e-7) ||
        withinTolerance(angle, pi, 1e-7))
        return;
    double b = angle * torsionConstant * springFactor;
    if (!angleForce)
        b /= length;
    double along = 0.0;
    for (int i = 0; i < n; ++i)
        along += d[i] * r[i];
    double p[Vector::maxComponentCount];
    double pSquared = 0.0;
    for (int i = 0; i < n; ++i) {
        p[i] = r[i] - along * d[i];
        pSquared += p[i] * p[i];
    }
    const double pLength = std::sqrt(pSquared);
    const double scale = b * modelFactor;
    for (int i = 0; i < n; ++i) {
        const double unit = std::fabs(pLength) <= 1e-7 ? (i == 0 ? 1.0 : 0.0) : p[i] / pLength;
        otherForce[i] += unit * scale;
    }
}

}  // namespace

void SMSM::applySpringForces(bool record)
{
    for (Spring* s : springList) {
        if (!springActive(s))
            continue;
        Mass* a = s->mass1;
        Mass* b = s->mass2;
        Vector u = b->dynamicStateSystem[0].coordinates - a->dynamicStateSystem[0].coordinates;
        const double length = u.getLength();
        if (Mathematics::areSimilarWithTolerance(length, 0.0, 1e-7))
            continue;
        const double rest = s->dynamicStateSystem[0].restLength;
        const double extension = s->relativeExpansion ? (length - rest) / rest : length - rest;
        u.normalize();
        const Vector force = u * (extension * s->expansionConstant) * SpringForceFactor;
        a->force += force;
        b->force -= force;
        if (record) {
            a->springForceList.push_back(force);
            b->springForceList.push_back(force * -1.0);
        }
    }
}

void SMSM::applyTorsionForces(bool record)
{
    for (Mass* m : massList) {
        if (!m->active)
            continue;
        for (Spring* s : m->springList) {
            if (!springActive(s))
                continue;
            Mass* other = s->getOppositeMass(m);
            if (!other)
                continue;
            const Vector r = s->getRestDirectionNormalizedVectorFromMass(m, 0);
            Vector d = other->dynamicStateSystem[0].coordinates - m->dynamicStateSystem[0].coordinates;
            const double length = d.getLength();
            d.normalize();
            const double angle = Vector::angleBetweenNormalizedVectors(r, d);
            if (Mathematics::areSimilarWithTolerance(angle, 0.0, 1e-7) ||
                Mathematics::areSimilarWithTolerance(angle, pi, 1e-7))
                continue;
            double b = angle * m->torsionConstant *
                       (s->getMassIndex(m) == 0 ? s->torsionFactor1 : s->torsionFactor2);
            if (!m->angleForce)
                b /= length;
            const Vector p = Vector::perpendicularNormalizedVectorFromNormalizedVectorToNormalizedVector(d, r);
            const Vector force = p * (b * TorsionForceFactor);
            other->force += force;
            if (record)
                other->torsionForceList.push_back(force);
        }
    }
}

// --- Packed step -------------------------------------------------------------

namespace {

bool sameBits(double a, double b)
{
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Copies the components of a vector of n components into one of n
// components; plain assignment (which adopts the count) otherwise.
void copyVector(Vector& to, const Vector& from, int n)
{
    if (hasCount(to, n) && hasCount(from, n)) {
        // The common count spelled out: a loop of run-time length becomes a
        // call to memmove.
        if (n == 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            return;
        }
        for (int i = 0; i < n; ++i)
            to[i] = from[i];
    } else {
        to = from;
    }
}

// A pass over the masses touches a few lines of each large mass object:
// asking for them a few masses ahead keeps the memory busy instead of
// waiting mass by mass. Binding reads the current position and the values
// beside simulationIndex; integration also the whole current and last-step
// states, the force and the position history.
constexpr int prefetchDistance = 6;

void prefetchMass(const Mass* m, bool integration)
{
    const char* state = reinterpret_cast<const char*>(&m->dynamicStateSystem[0]);
    const char* values = reinterpret_cast<const char*>(&m->fixedPosition);
    __builtin_prefetch(state);
    __builtin_prefetch(state + 64);
    __builtin_prefetch(values);
    if (!integration)
        return;
    const char* last = reinterpret_cast<const char*>(&m->dynamicStateSystem[3]);
    const char* end = reinterpret_cast<const char*>(&m->lastPositions + 1);
    __builtin_prefetch(state + 128);
    for (int i = 0; i < 3; ++i)
        __builtin_prefetch(last + 64 * i, 1);
    for (const char* c = values + 64; c < end; c += 64)
        __builtin_prefetch(c, 1);
    if (const void* slot = m->lastPositions.nextSlot()) {
        __builtin_prefetch(slot, 1);
        __builtin_prefetch(static_cast<const char*>(slot) + 48, 1);
    }
}

// Visits the packed masses from begin to end in order, asking for each a few
// masses ahead; stops at the first visit that returns false and returns
// whether none did.
template <typename Visit>
bool visitPackedMassRange(const std::vector<Mass*>& masses, std::size_t begin, std::size_t end,
                          bool integration, Visit& visit)
{
    for (std::size_t k = begin; k < end; ++k) {
        if (k + prefetchDistance < end)
            prefetchMass(masses[k + prefetchDistance], integration);
        if (!visit(k, masses[k]))
            return false;
    }
    return true;
}

}  // namespace

namespace {

// A pass over the masses waits mostly for memory, as each mass lies in a
// large object of its own: from parallelFrom masses on, the passes of a step
// run in chunks on up to four threads, which wait for their memory side by
// side. Runs work(begin, end) over consecutive ranges covering [0, count);
// each range's results depend only on its own indices, so the results do
// not depend on the split or on which thread takes a range.
template <typename Work>
void runInPieces(SMSM::PackedSimulation& p, std::size_t count, Work work)
{
    if (p.parallelFrom == 0 || p.masses.size() < p.parallelFrom || count < 2) {
        work(std::size_t(0), count);
        return;
    }
    if (!p.workers) {
        // Threads kept for the model's passes: starting threads anew for
        // every pass would cost more than a pass of ten thousand masses.
        try {
            p.workers = std::make_shared<PieceWorkers>(std::min(3u, hardwareThreads() - 1));
        } catch (...) {
            work(std::size_t(0), count);
            return;
        }
    }
    // Chunks of at least parallelFrom / 8 (about a thousand masses for a
    // large model), a few per thread.
    const std::size_t threads = p.workers->helpers() + 1;
    const std::size_t chunks =
        std::min(count, std::max<std::size_t>(1, std::min(4 * threads, count / std::max<std::size_t>(1, p.parallelFrom / 8))));
    if (threads <= 1 || chunks <= 1) {
        work(std::size_t(0), count);
        return;
    }
    p.workers->run(chunks, [&](std::size_t c) { work(count * c / chunks, count * (c + 1) / chunks); });
}

// Visits every packed mass (see visitPackedMassRange) in pieces; returns
// whether every visit returned true (a piece stops at its first false, the
// others run on).
template <typename Visit>
bool visitPackedMasses(SMSM::PackedSimulation& p, bool integration, Visit visit)
{
    std::atomic<bool> all{true};
    runInPieces(p, p.masses.size(), [&](std::size_t begin, std::size_t end) {
        if (!visitPackedMassRange(p.masses, begin, end, integration, visit))
            all = false;
    });
    return all;
}

// One component of a step's integration, shared by the step of one mass and
// the run over the packed arrays so that both round alike: velocity becomes
// the new velocity; returns the new position.
inline double integrateComponent(double force, double weight, double projection, double damping,
                                 double duration, double& velocity, double position)
{
    const double acceleration = force / weight;
    double v = velocity * damping;
    v += acceleration * duration;
    v *= projection;
    velocity = v;
    return position + v * duration;
}

void copyToLastStep(Mass* m, int n)
{
    const DynamicMassState& state = m->dynamicStateSystem[0];
    DynamicMassState& last = m->dynamicStateSystem[3];
    copyVector(last.coordinates, state.coordinates, n);
    copyVector(last.normalNormalizedVector, state.normalNormalizedVector, n);
    copyVector(last.velocityVector, state.velocityVector, n);
}

// Reading a spring touches its current and last-step states and the values
// after them.
void prefetchSpring(const Spring* s)
{
    const char* state = reinterpret_cast<const char*>(&s->dynamicStateSystem[0]);
    const char* last = reinterpret_cast<const char*>(&s->dynamicStateSystem[3]);
    for (int i = 0; i < 2; ++i) {
        __builtin_prefetch(state + 64 * i);
        __builtin_prefetch(last + 64 * i);
    }
    __builtin_prefetch(&s->active);
    __builtin_prefetch(&s->mass1);
}

// Whether the packed values hold the vector bit for bit.
bool holds(const double* packed, const Vector& v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!sameBits(packed[i], v[i]))
            return false;
    return true;
}

}  // namespace

void SMSM::numberPackedMasses()
{
    PackedSimulation& p = packed;
    // Masses in the order the springs first reach them, then the rest in list
    // order: masses that neighbouring springs join lie close together in the
    // packed arrays, also when the list order does not follow the surface.
    std::unordered_set<const Mass*> inModel;
    inModel.reserve(massList.size());
    for (Mass* m : massList) {
        m->simulationIndex = -1;
        inModel.insert(m);
    }
    p.masses.clear();
    p.masses.reserve(massList.size());
    const auto number = [&](Mass* m) {
        if (m && m->simulationIndex < 0 && inModel.count(m)) {
            m->simulationIndex = static_cast<int>(p.masses.size());
            p.masses.push_back(m);
        }
    };
    for (Spring* s : springList) {
        number(s->mass1);
        number(s->mass2);
    }
    for (Mass* m : massList)
        number(m);
    const std::size_t n = massList.size() * std::size_t(dimensionality);
    p.positions.resize(n);
    p.forces.resize(n);
    p.torsionConstants.resize(massList.size());
    p.massActive.resize(massList.size());
    p.angleForce.resize(massList.size());
    p.springs.clear();  // their end indices change
}

bool SMSM::gatherPackedSprings(bool lastStep)
{
    PackedSimulation& p = packed;
    const std::size_t count = springList.size();
    // Checking the springs against the list and reading them is one walk;
    // a list that changed is numbered anew and read again from the start
    // (copying a state twice changes nothing).
    if (p.springs.size() == count && !p.foreignEnds) {
        std::size_t j = 0;
        for (Spring* s : springList) {
            if (j + prefetchDistance < count)
                prefetchSpring(p.springs[j + prefetchDistance]);
            if (p.springs[j] != s || p.ends[2 * j] != s->mass1 || p.ends[2 * j + 1] != s->mass2)
                break;
            if (!readPackedSpring(j, lastStep, false))
                return false;
            ++j;
        }
        if (j == count)
            return true;
    }
    p.springs.assign(springList.begin(), springList.end());
    p.ends.resize(2 * count);
    p.endIndices.resize(2 * count);
    p.springValues.resize(4 * count);
    p.restLengths.resize(count);
    p.extensionDivisors.resize(count);
    p.expansionConstants.resize(count);
    p.directions.resize(2 * count * std::size_t(dimensionality));
    p.springActive.resize(count);
    p.springsActiveSelf.resize(count);
    p.relative.resize(count);
    p.foreignEnds = false;
    const auto indexOf = [&](Mass* m) {
        const int k = m ? m->simulationIndex : -1;
        return k >= 0 && std::size_t(k) < p.masses.size() && p.masses[k] == m ? k : -1;
    };
    for (std::size_t j = 0; j < count; ++j) {
        Spring* s = p.springs[j];
        p.ends[2 * j] = s->mass1;
        p.ends[2 * j + 1] = s->mass2;
        p.endIndices[2 * j] = indexOf(s->mass1);
        p.endIndices[2 * j + 1] = indexOf(s->mass2);
        if ((s->mass1 && p.endIndices[2 * j] < 0) || (s->mass2 && p.endIndices[2 * j + 1] < 0))
            p.foreignEnds = true;
    }
    if (p.foreignEnds)
        return false;
    for (std::size_t j = 0; j < count; ++j)
        if (!readPackedSpring(j, lastStep, true))
            return false;
    return true;
}

bool SMSM::readPackedSpring(std::size_t j, bool lastStep, bool renumbered)
{
    PackedSimulation& p = packed;
    const int n = dimensionality;
    Spring* s = p.springs[j];
    const int a = p.endIndices[2 * j], b = p.endIndices[2 * j + 1];
    p.springsActiveSelf[j] = s->active && a >= 0 && b >= 0;
    p.springActive[j] = p.springsActiveSelf[j] && p.massActive[a] && p.massActive[b];
    p.relative[j] = s->relativeExpansion;
    double* values = &p.springValues[4 * j];
    values[1] = s->expansionConstant;
    values[2] = s->torsionFactor1;
    values[3] = s->torsionFactor2;
    // The spring pass without torsion reads these copies of values[0..1].
    const auto mirror = [&] {
        p.restLengths[j] = values[0];
        p.extensionDivisors[j] = p.relative[j] ? values[0] : 1.0;
        p.expansionConstants[j] = values[1];
    };
    DynamicSpringState& state = s->dynamicStateSystem[0];
    const Vector& first = state.restDirectionNormalizedVector1;
    const Vector& second = state.restDirectionNormalizedVector2;
    if (!hasCount(first, n) || !hasCount(second, n)) {
        // Only an active spring's directions enter the forces.
        if (p.springActive[j])
            return false;
        if (lastStep)
            s->dynamicStateSystem[3] = state;
        mirror();
        return true;
    }
    double* directions = &p.directions[2 * j * n];
    if (lastStep) {
        // The step leaves a spring's states alone, so after the first step of
        // a run the last-step state already equals the current one.
        const DynamicSpringState& last = s->dynamicStateSystem[3];
        const bool same = !renumbered && sameBits(values[0], state.restLength) &&
                          holds(directions, first, n) && holds(directions + n, second, n) &&
                          sameBits(last.restLength, state.restLength) &&
                          hasCount(last.restDirectionNormalizedVector1, n) &&
                          hasCount(last.restDirectionNormalizedVector2, n) &&
                          holds(directions, last.restDirectionNormalizedVector1, n) &&
                          holds(directions + n, last.restDirectionNormalizedVector2, n);
        if (same) {
            mirror();
            return true;
        }
        DynamicSpringState& target = s->dynamicStateSystem[3];
        target.restLength = state.restLength;
        copyVector(target.restDirectionNormalizedVector1, first, n);
        copyVector(target.restDirectionNormalizedVector2, second, n);
    }
    values[0] = state.restLength;
    for (int i = 0; i < n; ++i) {
        directions[i] = first[i];
        directions[n + i] = second[i];
    }
    mirror();
    return true;
}

bool SMSM::packedMassesMatchList() const
{
    const PackedSimulation& p = packed;
    if (p.masses.size() != massList.size())
        return false;
    for (const Mass* m : massList) {
        const int k = m->simulationIndex;
        if (k < 0 || std::size_t(k) >= p.masses.size() || p.masses[k] != m)
            return false;
    }
    return true;
}

bool SMSM::bindPackedSimulation(bool step)
{
    PackedSimulation& p = packed;
    const int n = dimensionality;
    if (n < 1 || n > Vector::maxComponentCount)
        return false;
    // Steps keep the numbering and the springs read at binding until the
    // model's operations change them (invalidatePackedSimulation) or the
    // lists change size; a plain force calculation checks the lists.
    const bool trusted = step && p.current && p.masses.size() == massList.size() &&
                         p.springs.size() == springList.size();
    p.current = false;
    if (!trusted && !packedMassesMatchList())
        numberPackedMasses();
    // A rotating step turns the masses before the forces: the last-step state
    // is copied here, before the turn. Otherwise the integration copies it,
    // reading each mass once.
    const bool copyHere = step && MassesRotatable;
    const bool read = visitPackedMasses(p, copyHere, [&](std::size_t k, Mass* m) {
        const DynamicMassState& state = m->dynamicStateSystem[0];
        if (!hasCount(state.coordinates, n))
            return false;
        if (copyHere)
            copyToLastStep(m, n);
        for (int i = 0; i < n; ++i)
            p.positions[k * n + i] = state.coordinates[i];
        p.massActive[k] = m->active;
        // Only torsion reads these (from another part of the mass).
        if (TorsionForcesActive) {
            p.torsionConstants[k] = m->torsionConstant;
            p.angleForce[k] = m->angleForce;
        }
        return true;
    });
    if (!read)
        return false;
    // A spring's activity follows its masses'.
    if (trusted) {
        for (std::size_t j = 0; j < p.springs.size(); ++j) {
            const int a = p.endIndices[2 * j], b = p.endIndices[2 * j + 1];
            p.springActive[j] = p.springsActiveSelf[j] && p.massActive[a] && p.massActive[b];
        }
    } else if (!gatherPackedSprings(step)) {
        return false;
    }
    p.current = step;
    return true;
}

namespace {

// Spring and torsion forces of every active packed spring, for N components
// (0: the count n given at run time, so that the common counts unroll).
template <int N>
void addPackedForces(const SMSM::PackedSimulation& p, int n, bool springs, bool torsion,
                     double springFactor, double torsionFactor, double* forces)
{
    const int dims = N > 0 ? N : n;
    const double* positions = p.positions.data();
    const std::size_t count = p.springs.size();
    for (std::size_t j = 0; j < count; ++j) {
        if (!p.springActive[j])
            continue;
        const int a = p.endIndices[2 * j], b = p.endIndices[2 * j + 1];
        const double* values = &p.springValues[4 * j];
        double u[Vector::maxComponentCount];
        double squared = 0.0;
        for (int i = 0; i < dims; ++i) {
            u[i] = positions[b * dims + i] - positions[a * dims + i];
            squared += u[i] * u[i];
        }
        const double length = std::sqrt(squared);
        // The spring force, then the torsion seen from each end.
        if (springs && !withinTolerance(length, 0.0, 1e-7)) {
            const double rest = values[0];
            const double extension = p.relative[j] ? (length - rest) / rest : length - rest;
            const double scale = extension * values[1];
            for (int i = 0; i < dims; ++i) {
                const double f = (u[i] / length) * scale * springFactor;
                forces[a * dims + i] += f;
                forces[b * dims + i] -= f;
            }
        }
        if (torsion) {
            const double* directions = &p.directions[2 * j * dims];
            addTorsionForce(p.torsionConstants[a], p.angleForce[a], directions, values[2], u, length,
                            1.0, forces + b * dims, dims, torsionFactor);
            addTorsionForce(p.torsionConstants[b], p.angleForce[b], directions + dims, values[3], u,
                            length, -1.0, forces + a * dims, dims, torsionFactor);
        }
    }
}

// Spring forces alone, with the arithmetic of addPackedForces, block by
// block in three passes: the spring vectors gathered by the end indices;
// each spring's force in straight loops over small arrays, which the
// compiler vectorises (the square root and the divisions are most of the
// step's arithmetic); then the sums per mass in spring order, as the
// one-pass kernel adds them, so the forces are equal bit for bit. A block's
// arrays stay in the first-level cache.
template <int N>
void addPackedSpringForces(const SMSM::PackedSimulation& p, int n, double springFactor,
                           double* forces)
{
    constexpr std::size_t block = 256;
    const int dims = N > 0 ? N : n;
    const std::size_t count = p.springs.size();
    // Component i of spring k of the block at i * block + k.
    double vectors[Vector::maxComponentCount * block];
    double lengths[block];
    const double* __restrict positions = p.positions.data();
    const int* __restrict ends = p.endIndices.data();
    const char* __restrict active = p.springActive.data();
    const double* __restrict rest = p.restLengths.data();
    const double* __restrict divisors = p.extensionDivisors.data();
    const double* __restrict expansion = p.expansionConstants.data();
    for (std::size_t first = 0; first < count; first += block) {
        const std::size_t size = std::min(block, count - first);
        for (std::size_t k = 0; k < size; ++k) {
            const std::size_t j = first + k;
            double squared = 0.0;
            if (active[j]) {
                const double* a = positions + std::size_t(ends[2 * j]) * dims;
                const double* b = positions + std::size_t(ends[2 * j + 1]) * dims;
                for (int i = 0; i < dims; ++i) {
                    const double u = b[i] - a[i];
                    vectors[i * block + k] = u;
                    squared += u * u;
                }
            } else {
                for (int i = 0; i < dims; ++i)
                    vectors[i * block + k] = 0.0;
            }
            lengths[k] = squared;
        }
        const double* __restrict r = rest + first;
        const double* __restrict d = divisors + first;
        const double* __restrict e = expansion + first;
        for (std::size_t k = 0; k < size; ++k) {
            const double length = std::sqrt(lengths[k]);
            const double scale = ((length - r[k]) / d[k]) * e[k];
            for (int i = 0; i < dims; ++i)
                vectors[i * block + k] = ((vectors[i * block + k] / length) * scale) * springFactor;
            lengths[k] = length;
        }
        for (std::size_t k = 0; k < size; ++k) {
            const std::size_t j = first + k;
            if (!active[j] || withinTolerance(lengths[k], 0.0, 1e-7))
                continue;
            double* a = forces + std::size_t(ends[2 * j]) * dims;
            double* b = forces + std::size_t(ends[2 * j + 1]) * dims;
            for (int i = 0; i < dims; ++i) {
                const double f = vectors[i * block + k];
                a[i] += f;
                b[i] -= f;
            }
        }
    }
}

}  // namespace

void SMSM::accumulatePackedForces()
{
    PackedSimulation& p = packed;
    const int n = dimensionality;
    std::fill(p.forces.begin(), p.forces.end(), 0.0);
    if (!SpringForcesActive && !TorsionForcesActive)
        return;
    const auto run = [&](auto kernel) {
        kernel(p, n, SpringForcesActive, TorsionForcesActive, SpringForceFactor, TorsionForceFactor,
               p.forces.data());
    };
    if (!TorsionForcesActive) {
        if (n == 3)
            addPackedSpringForces<3>(p, n, SpringForceFactor, p.forces.data());
        else if (n == 2)
            addPackedSpringForces<2>(p, n, SpringForceFactor, p.forces.data());
        else
            addPackedSpringForces<0>(p, n, SpringForceFactor, p.forces.data());
        return;
    }
    if (n == 3)
        run(addPackedForces<3>);
    else if (n == 2)
        run(addPackedForces<2>);
    else
        run(addPackedForces<0>);
}

void SMSM::storePackedForce(Mass* m)
{
    const int n = dimensionality;
    const double* f = &packed.forces[std::size_t(m->simulationIndex) * n];
    if (!hasCount(m->force, n))
        m->force = Vector(n, 0.0);
    for (int i = 0; i < n; ++i)
        m->force[i] = f[i];
}

void SMSM::storePackedForces()
{
    for (Mass* m : packed.masses)
        if (m->active)
            storePackedForce(m);
}

bool SMSM::applyStructuralForcesPacked()
{
    if (!bindPackedSimulation(false))
        return false;
    accumulatePackedForces();
    storePackedForces();
    return true;
}

void SMSM::simulatePackedStep()
{
    PackedSimulation& p = packed;
    const int n = dimensionality;
    if (MassesRotatable) {
        // Turning the masses turns the springs' rest directions. The lists
        // and vector sizes stay, so reading them again cannot fail; should it,
        // the forces come from the Vector operations.
        rotateMassesIntoBalance(MassesIndependentlyRotatable, true);
        p.current = false;
        if (!gatherPackedSprings(false)) {
            resetMassForces();
            if (SpringForcesActive)
                applySpringForces(false);
            if (TorsionForcesActive)
                applyTorsionForces(false);
            if (SensorForcesActive)
                applySensorForces();
            moveMassesByForces();
            return;
        }
    }
    accumulatePackedForces();
    const bool sensors = SensorForcesActive && !sensorList.empty();
    if (sensors) {
        storePackedForces();
        applySensorForces();
    }
    // Integration with the arithmetic of moveMassesByForces; a mass whose
    // vectors do not fit the dimensionality takes its Vector operations.
    const bool copyLast = !MassesRotatable;
    visitPackedMasses(p, true, [&](std::size_t k, Mass* m) {
        if (copyLast)
            copyToLastStep(m, n);
        if (!m->active)
            return true;
        // With sensors the masses hold the whole force already.
        if (!sensors)
            storePackedForce(m);
        moveMassByForce(m, sensors ? nullptr : &p.forces[k * n]);
        return true;
    });
}

void SMSM::simulateSteps(int count)
{
    if (count < 1)
        return;
    if (simulatePackedRun(count))
        return;
    for (int i = 0; i < count; ++i)
        simulateStep(false);
}

bool SMSM::simulatePackedRun(int count)
{
    // Sensors read the masses and turning writes them within a step: those
    // runs take their steps one by one.
    if (MassesRotatable || (SensorForcesActive && !sensorList.empty()))
        return false;
    // Binding as the run's first step would; a second binding by the steps
    // one by one trusts it.
    if (!bindPackedSimulation(true))
        return false;
    PackedSimulation& p = packed;
    const int n = dimensionality;
    const std::size_t masses = p.masses.size();
    const std::size_t values = masses * std::size_t(n);
    p.velocities.resize(values);
    p.projections.resize(values);
    p.weights.resize(masses);
    p.moving.resize(masses);
    // The histories keep the positions of the run's last steps only.
    const int kept = std::min(count, std::max(0, LastPositionsCount));
    const int firstKept = count - kept;
    p.history.resize(std::size_t(kept) * values);
    const bool read = visitPackedMasses(p, false, [&](std::size_t k, Mass* m) {
        const bool moves = m->active && !m->fixedPosition;
        p.moving[k] = moves;
        if (!moves)
            return true;
        const DynamicMassState& state = m->dynamicStateSystem[0];
        if (!hasCount(state.velocityVector, n) || !hasCount(m->movementProjectionVector, n))
            return false;
        for (int i = 0; i < n; ++i) {
            p.velocities[k * n + i] = state.velocityVector[i];
            p.projections[k * n + i] = m->movementProjectionVector[i];
        }
        p.weights[k] = m->weight;
        return true;
    });
    if (!read)
        return false;
    double* __restrict positions = p.positions.data();
    double* __restrict velocities = p.velocities.data();
    const double* __restrict forces = p.forces.data();
    const double* __restrict projections = p.projections.data();
    const double* __restrict weights = p.weights.data();
    const char* __restrict moving = p.moving.data();
    const double damping = TimeStepDampingFactor, duration = TimeStepDuration;
    for (int step = 0; step < count; ++step) {
        if (step == count - 1) {
            p.lastPositions.assign(p.positions.begin(), p.positions.end());
            p.lastVelocities.assign(p.velocities.begin(), p.velocities.end());
        }
        accumulatePackedForces();
        for (std::size_t k = 0; k < masses; ++k) {
            if (!moving[k])
                continue;
            for (int i = 0; i < n; ++i) {
                const std::size_t c = k * n + i;
                positions[c] = integrateComponent(forces[c], weights[k], projections[c], damping, duration,
                                                  velocities[c], positions[c]);
            }
        }
        if (step >= firstKept)
            std::copy(p.positions.begin(), p.positions.end(),
                      p.history.begin() + std::ptrdiff_t(step - firstKept) * std::ptrdiff_t(values));
    }
    // The masses as the run's last step leaves them.
    visitPackedMasses(p, true, [&](std::size_t k, Mass* m) {
        if (!p.moving[k]) {
            copyToLastStep(m, n);
        } else {
            DynamicMassState& state = m->dynamicStateSystem[0];
            DynamicMassState& last = m->dynamicStateSystem[3];
            if (!hasCount(last.coordinates, n))
                last.coordinates = Vector(n, 0.0);
            if (!hasCount(last.velocityVector, n))
                last.velocityVector = Vector(n, 0.0);
            copyVector(last.normalNormalizedVector, state.normalNormalizedVector, n);
            for (int i = 0; i < n; ++i) {
                last.coordinates[i] = p.lastPositions[k * n + i];
                last.velocityVector[i] = p.lastVelocities[k * n + i];
                state.coordinates[i] = p.positions[k * n + i];
                state.velocityVector[i] = p.velocities[k * n + i];
            }
        }
        if (!m->active)
            return true;
        storePackedForce(m);
        for (int h = 0; h < kept; ++h)
            m->addPosition(n, &p.history[std::size_t(h) * values + k * n], LastPositionsCount);
        return true;
    });
    dynamicSMSMStateSystem.counters[0] += count;
    return true;
}

void SMSM::applySensorForces()
{
    for (Mass* m : massList) {
        if (!m->active)
            continue;
        for (Sensor* s : m->sensorList)
            if (s->active)
                m->force += s->getForceVector(DataSliceNumber, DataTimePoint) * SensorForceFactor;
    }
}

void SMSM::moveMassesByForces()
{
    for (Mass* m : massList)
        if (m->active)
            moveMassByForce(m, nullptr);
}

void SMSM::moveMassByForce(Mass* m, const double* force)
{
    DynamicMassState& state = m->dynamicStateSystem[0];
    const int n = dimensionality;
    if (!m->fixedPosition && hasCount(state.coordinates, n) && hasCount(state.velocityVector, n) &&
        hasCount(m->force, n) && hasCount(m->movementProjectionVector, n)) {
        // The history takes the new position from a local copy: reading back
        // what was just written (also the force) would wait for it.
        double position[Vector::maxComponentCount];
        for (int i = 0; i < n; ++i) {
            double v = state.velocityVector[i];
            const double c = integrateComponent(force ? force[i] : m->force[i], m->weight,
                                                m->movementProjectionVector[i], TimeStepDampingFactor,
                                                TimeStepDuration, v, state.coordinates[i]);
            state.velocityVector[i] = v;
            state.coordinates[i] = c;
            position[i] = c;
        }
        m->addPosition(n, position, LastPositionsCount);
        return;
    }
    if (!m->fixedPosition) {
        const Vector acceleration = m->force / m->weight;
        state.velocityVector *= TimeStepDampingFactor;
        state.velocityVector += acceleration * TimeStepDuration;
        state.velocityVector *= m->movementProjectionVector;
        state.coordinates += state.velocityVector * TimeStepDuration;
    }
    m->addCurrentPosition(LastPositionsCount);
}

void SMSM::simulateStep(bool record)
{
    if (!record && bindPackedSimulation(true)) {
        simulatePackedStep();
    } else {
        // Faces and sensors keep no dynamic state: only masses and springs copy.
        for (Mass* m : massList)
            m->dynamicStateSystem[3] = m->dynamicStateSystem[0];
        for (Spring* s : springList)
            s->dynamicStateSystem[3] = s->dynamicStateSystem[0];
        calculateForces(record, false, false);
        moveMassesByForces();
    }
    ++dynamicSMSMStateSystem.counters[0];
}

void SMSM::initializeSimulation(bool resetVelocityToo)
{
    copyDynamicStateToDynamicState(0, 2);
    copyDynamicStateToDynamicState(0, 3);
    for (Mass* m : massList)
        m->resetLastPostions();
    if (resetVelocityToo)
        resetVelocity();
    dynamicSMSMStateSystem.counters[0] = 0;
}

bool SMSM::isBalanced()
{
    for (Mass* m : massList)
        if (m->active && !m->movedInTolerance(LastPositionsCount, BalanceMovementTolerance))
            return false;
    return true;
}

void SMSM::deform(bool activeOnly)
{
    std::vector<Mass*> chosen;
    for (Mass* m : massList)
        if (!activeOnly || m->active)
            chosen.push_back(m);
    std::vector<Vector> positions;
    positions.reserve(chosen.size());
    for (Mass* m : chosen)
        positions.push_back(m->dynamicStateSystem[0].coordinates);
    std::random_device device;
    std::mt19937 generator(device());
    std::shuffle(positions.begin(), positions.end(), generator);
    for (std::size_t i = 0; i < chosen.size(); ++i)
        chosen[i]->dynamicStateSystem[0].coordinates = positions[i];
}

void SMSM::pertubateMasses(Groups groups, double amplitude)
{
    const Vector low(dimensionality, -amplitude), high(dimensionality, amplitude);
    for (Mass* m : massList)
        if (m->hasGroup(groups))
            m->dynamicStateSystem[0].coordinates += Mathematics::randomVector(low, high);
}

void SMSM::setMovementProjection(Vector projection, Groups groups)
{
    for (int i = 0; i < projection.getComponentCount(); ++i)
        if (projection[i] != 0.0 && projection[i] != 1.0)
            projection[i] = 1.0;
    for (Mass* m : massList)
        if (m->hasGroup(groups))
            m->movementProjectionVector = projection;
}

void SMSM::resetVelocity()
{
    for (Mass* m : massList)
        m->dynamicStateSystem[0].velocityVector = Vector(dimensionality, 0.0);
}

void SMSM::resetMovementHistory()
{
    for (Mass* m : massList)
        m->resetLastPostions();
}

void SMSM::resetCompletely()
{
    copyDynamicStateToDynamicState(1, 0);
}

void SMSM::copyDynamicStateToDynamicState(int from, int to)
{
    forEachElement(true, true, true, true,
                   [&](ModelElement* e) { e->copyDynamicStateToDynamicState(from, to); });
}

void SMSM::rotateMassesIntoBalance(bool, bool) {}

void SMSM::resetQualityOfFitForceInformation()
{
    for (Mass* m : massList) {
        m->torsionForceList.clear();
        m->springForceList.clear();
    }
    std::fill(std::begin(qualityOfFitForceInformation), std::end(qualityOfFitForceInformation), 0.0);
}

// --- Sensors data collection -----------------------------------------------

void SMSM::setSensorsDataCollection(DataCollection* collection, bool, bool deleteOld)
{
    if (!collection) {
        resetSensorsDataCollection(deleteOld);
        return;
    }
    collection->refer();
    for (Mass* m : massList)
        for (Sensor* s : m->sensorList)
            s->setDataCollection(collection, true);
    DataCollection* previous = sensorsDataCollection;
    if (previous && previous != collection) {
        // Sensors without a mass are not rebound; they must not keep the old
        // collection when it goes.
        for (Sensor* s : sensorList)
            if (s->dataCollection == previous)
                s->resetDataCollection();
    }
    if (previous) {
        previous->unrefer();
        if (deleteOld && !previous->isRefered())
            delete previous;
    }
    sensorsDataCollection = collection;
}

void SMSM::resetSensorsDataCollection(bool deleteWhenUnreferred)
{
    DataCollection* collection = sensorsDataCollection;
    if (!collection)
        return;
    for (Sensor* s : sensorList)
        if (s->dataCollection == collection)
            s->resetDataCollection();
    collection->unrefer();
    if (deleteWhenUnreferred && !collection->isRefered())
        delete collection;
    sensorsDataCollection = nullptr;
}

void SMSM::resetSensorsDataCollectionDatasetCaches()
{
    if (sensorsDataCollection)
        sensorsDataCollection->resetDatasetCaches(false);
}

void SMSM::resetSensorCaches(bool individualOnly, Groups groups)
{
    for (Sensor* s : getSensorList(groups)) {
        if (!s->voxelBased)
            continue;
        auto* v = dynamic_cast<VoxelBasedSensor*>(s);
        if (!v)
            continue;
        if (individualOnly)
            v->resetIndividualCaches();
        else
            v->resetCaches();
    }
}

// --- Dynamic-state buffers ---------------------------------------------------

void SMSM::saveToDynamicStateSystemBuffer(int id)
{
    dynamicSMSMStateSystemBuffer[id] = dynamicSMSMStateSystem;
    forEachElement(true, true, false, false,
                   [&](ModelElement* e) { e->saveToDynamicStateSystemBuffer(id); });
    bufferIDs.insert(id);
}

void SMSM::loadFromDynamicStateSystemBuffer(int id)
{
    const auto it = dynamicSMSMStateSystemBuffer.find(id);
    if (it != dynamicSMSMStateSystemBuffer.end())
        dynamicSMSMStateSystem = it->second;
    forEachElement(true, true, false, false,
                   [&](ModelElement* e) { e->loadFromDynamicStateSystemBuffer(id); });
}

void SMSM::deleteInDynamicStateSystemBuffer(int id)
{
    dynamicSMSMStateSystemBuffer.erase(id);
    forEachElement(true, true, false, false,
                   [&](ModelElement* e) { e->deleteInDynamicStateSystemBuffer(id); });
    bufferIDs.erase(id);
}

void SMSM::clearDynamicStateSystemBuffer()
{
    dynamicSMSMStateSystemBuffer.clear();
    forEachElement(true, true, false, false,
                   [](ModelElement* e) { e->clearDynamicStateSystemBuffer(); });
    bufferIDs.clear();
}

void SMSM::pushToTempDynamicStateSystemBuffer()
{
    --tempBufferCounter;
    saveToDynamicStateSystemBuffer(tempBufferCounter);
}

void SMSM::popFromTempDynamicStateSystemBuffer()
{
    if (tempBufferCounter >= 0)
        return;
    loadFromDynamicStateSystemBuffer(tempBufferCounter);
    deleteInDynamicStateSystemBuffer(tempBufferCounter);
    ++tempBufferCounter;
}

void SMSM::restoreFromTempDynamicStateSystemBuffer()
{
    if (tempBufferCounter >= 0)
        return;
    loadFromDynamicStateSystemBuffer(-1);
    clearTempDynamicStateSystemBuffer();
}

void SMSM::clearTempDynamicStateSystemBuffer()
{
    while (tempBufferCounter < 0) {
        deleteInDynamicStateSystemBuffer(tempBufferCounter);
        ++tempBufferCounter;
    }
}

bool SMSM::getCalculatedDynamicStateSystemBufferExistance(int id, bool all)
{
    bool every = dynamicSMSMStateSystemBuffer.count(id) > 0;
    bool any = every;
    forEachElement(true, true, false, false, [&](ModelElement* e) {
        const bool held = e->isInDynamicStateSystemBufferExistant(id);
        every = every && held;
        any = any || held;
    });
    return all ? every : any;
}

void SMSM::updateDynamicStateSystemBufferIDSet(bool completeOnly)
{
    bufferIDs.clear();
    for (const auto& entry : dynamicSMSMStateSystemBuffer)
        bufferIDs.insert(entry.first);
    forEachElement(true, true, false, false, [&](ModelElement* e) {
        const std::set<int> ids = e->getDynamicStateSystemBufferIDSet();
        bufferIDs.insert(ids.begin(), ids.end());
    });
    if (!completeOnly)
        return;
    for (auto it = bufferIDs.begin(); it != bufferIDs.end();)
        it = getCalculatedDynamicStateSystemBufferExistance(*it, true) ? std::next(it)
                                                                       : bufferIDs.erase(it);
}

}  // namespace vorl
