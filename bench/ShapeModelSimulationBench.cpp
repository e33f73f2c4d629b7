// Simulation steps of a shape model (springs and torsion, no sensors) on
// closed triangle surfaces: a torus grid of u x v masses, three springs and
// two triangles per mass. The surface starts stretched out of its rest shape,
// so every spring and every torsion pair does work.
//
// BM_SimulationStep reports steps per second and time per mass at 1k, 10k and
// 100k masses, with the masses kept from turning into balance (a separate
// walk over the elements that the 3D model adds to each step);
// BM_SimulationStepTurning measures the step with it. BM_SpringStep runs the 10k surface without torsion for 20 steps
// from the start state in one run of steps, as bench/shape_model_vs_numpy.py
// does, and reports checksums of the end positions for that script to
// compare; BM_SpringsStepByStep takes the same steps one call at a time.
//
// BM_ReadModel reads a written model back with repair, as opening a model
// file does: a chain of 20k masses and 19,999 springs, and the 10k torus with
// its 30k springs and 20k triangles.
#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "model/Face.h"
#include "model/Mass.h"
#include "model/SMSM3D.h"
#include "model/Spring.h"

namespace {

class TorusModel : public vorl::SMSM3D {
public:
    TorusModel(int u, int v)
    {
        const double pi = 3.141592653589793;
        std::vector<vorl::Mass*> grid(std::size_t(u) * v);
        const auto at = [&](int i, int j) { return grid[std::size_t((i + u) % u) * v + (j + v) % v]; };
        for (int i = 0; i < u; ++i)
            for (int j = 0; j < v; ++j) {
                const double a = 2 * pi * i / u, b = 2 * pi * j / v;
                auto* m = new vorl::Mass(3);
                m->id = i * v + j;
                vorl::Vector p(3);
                p[0] = (10 + 3 * std::cos(b)) * std::cos(a);
                p[1] = (10 + 3 * std::cos(b)) * std::sin(a);
                p[2] = 3 * std::sin(b);
                m->dynamicStateSystem[0].coordinates = p;
                addMass(m);
                grid[std::size_t(i) * v + j] = m;
            }
        int id = u * v;
        const auto spring = [&](vorl::Mass* a, vorl::Mass* b) {
            auto* s = new vorl::Spring(3);
            s->id = id++;
            s->mass1 = a;
            s->mass2 = b;
            s->initializeRestLength();
            s->initializeRestDirections();
            addSpring(s);
        };
        for (int i = 0; i < u; ++i)
            for (int j = 0; j < v; ++j) {
                spring(at(i, j), at(i + 1, j));
                spring(at(i, j), at(i, j + 1));
                spring(at(i, j), at(i + 1, j + 1));
            }
        for (int i = 0; i < u; ++i)
            for (int j = 0; j < v; ++j)
                for (const auto& tri : {std::array<vorl::Mass*, 3>{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                                        std::array<vorl::Mass*, 3>{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}) {
                    vorl::Face* f = vorl::Face::createFace(3);
                    f->id = id++;
                    f->faceMasses.assign(tri.begin(), tri.end());
                    f->updateSprings(false);
                    addFace(f);
                }
        // Out of the rest shape: stretched and waved.
        for (vorl::Mass* m : massList) {
            vorl::Vector& p = m->dynamicStateSystem[0].coordinates;
            const double wave = 1.05 + 0.02 * std::sin(0.7 * m->id);
            p *= wave;
        }
        initializeSimulation(true);
    }
};

std::unique_ptr<TorusModel> torus(int masses)
{
    const int u = masses <= 1024 ? 32 : masses <= 10000 ? 100 : 316;
    return std::make_unique<TorusModel>(u, masses <= 1024 ? 32 : masses <= 10000 ? 100 : 316);
}

void runSteps(benchmark::State& state, bool turning)
{
    auto model = torus(static_cast<int>(state.range(0)));
    model->MassesRotatable = turning;
    for (auto _ : state)
        model->simulateStep(false);
    const double masses = static_cast<double>(model->massList.size());
    state.counters["masses"] = masses;
    state.counters["steps_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    // Seconds per mass and step.
    state.counters["time_per_mass"] = benchmark::Counter(
        masses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SimulationStep(benchmark::State& state)
{
    runSteps(state, false);
}
BENCHMARK(BM_SimulationStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SimulationStepTurning(benchmark::State& state)
{
    runSteps(state, true);
}
BENCHMARK(BM_SimulationStepTurning)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

constexpr int comparedSteps = 20;

// The 10k surface without torsion, comparedSteps steps from the start state
// in one run (simulateSteps) or one call at a time; checksums of the end
// positions.
void springSteps(benchmark::State& state, bool oneByOne)
{
    auto model = torus(10000);
    model->TorsionForcesActive = false;
    model->MassesRotatable = false;
    model->saveToDynamicStateSystemBuffer(0);
    for (auto _ : state) {
        state.PauseTiming();
        model->loadFromDynamicStateSystemBuffer(0);
        model->resetMovementHistory();
        state.ResumeTiming();
        if (oneByOne) {
            for (int i = 0; i < comparedSteps; ++i)
                model->simulateStep(false);
        } else {
            model->simulateSteps(comparedSteps);
        }
    }
    // Checksums of the end positions; the weights catch masses swapped.
    double sum = 0.0, weighted = 0.0;
    for (vorl::Mass* m : model->massList)
        for (int k = 0; k < 3; ++k) {
            const double c = m->dynamicStateSystem[0].coordinates[k];
            sum += c;
            weighted += c * ((m->id * 3 + k) % 17 + 1);
        }
    state.counters["masses"] = static_cast<double>(model->massList.size());
    state.counters["steps"] = comparedSteps;
    state.counters["sum"] = sum;
    state.counters["weighted"] = weighted;
}

void BM_SpringStep(benchmark::State& state)
{
    springSteps(state, false);
}
BENCHMARK(BM_SpringStep)->Unit(benchmark::kMillisecond);

// Not named BM_SpringStep*: bench/shape_model_vs_numpy.py takes those rows.
void BM_SpringsStepByStep(benchmark::State& state)
{
    springSteps(state, true);
}
BENCHMARK(BM_SpringsStepByStep)->Unit(benchmark::kMillisecond);

class ChainModel : public vorl::SMSM3D {
public:
    explicit ChainModel(int masses)
    {
        vorl::Mass* previous = nullptr;
        for (int i = 0; i < masses; ++i) {
            auto* m = new vorl::Mass(3);
            m->id = i;
            m->dynamicStateSystem[0].coordinates[0] = i;
            addMass(m);
            if (previous) {
                auto* s = new vorl::Spring(3);
                s->id = masses + i;
                s->mass1 = previous;
                s->mass2 = m;
                s->initializeRestLength();
                addSpring(s);
            }
            previous = m;
        }
    }
};

void BM_ReadModel(benchmark::State& state)
{
    std::ostringstream out;
    std::unique_ptr<vorl::SMSM> made;
    if (state.range(0) == 0)
        made = std::make_unique<ChainModel>(20000);
    else
        made = torus(10000);
    made->write(out);
    const std::string text = out.str();
    std::size_t springs = 0, faces = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        std::unique_ptr<vorl::SMSM> read(vorl::SMSM::readAndCreate(in, true));
        springs = read->springList.size();
        faces = read->faceList.size();
    }
    if (springs != made->springList.size() || faces != made->faceList.size())
        state.SkipWithError("the read model lost elements");
    state.counters["masses"] = static_cast<double>(made->massList.size());
    state.counters["springs"] = static_cast<double>(springs);
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_ReadModel)->ArgName("torus")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
