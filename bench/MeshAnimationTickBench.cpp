// One tick of the endless mesh animation with 500 mesh structures: the world
// matrices and colours interpolated between two snapshots (taken apart when
// the step starts), then written into
// each structure's mesh node as the window's snapshot host does. The
// animation runs at 60 frames a second, so a tick has 16 ms.
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "renderwidget/AppearanceTransitionControl.h"
#include "snapshots/SnapshotStage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kStructures = 500;

// A rotation about z by angle and a shift, per structure.
void placement(double angle, double shift, double m[16])
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double values[16] = {c, -s, 0, shift, s, c, 0, -shift, 0, 0, 1, 2 * shift, 0, 0, 0, 1};
    std::copy(values, values + 16, m);
}

void BM_MeshAnimationTick(benchmark::State& state)
{
    std::vector<std::unique_ptr<kernel::CRSegmentedStructure>> structures;
    krv::StructureAppearances from, to;
    for (int i = 0; i < kStructures; ++i) {
        const std::string id = "structure-" + std::to_string(i);
        auto structure = std::make_unique<kernel::CRSegmentedStructure>(id);
        structure->createDefaultChildren(true);
        kernel::getOriginalDataType(structure.get())->setValue("Mesh");
        kernel::getId(structure.get())->setValue(id);
        kernel::CRSegmentationMesh* mesh = structure->getMesh(0);
        mesh->createDefaultChildren(true);
        krv::StructureAppearance a;
        a.id = id;
        a.color = QColor(i % 256, 40, 200);
        placement(0.001 * i, 0.5 * i, a.worldMatrix);
        krv::StructureAppearance b = a;
        b.color = QColor(200, i % 256, 40);
        placement(0.5 + 0.002 * i, -0.25 * i, b.worldMatrix);
        from.insert(id, a);
        to.insert(id, b);
        structures.push_back(std::move(structure));
    }
    double t = 0;
    krv::StructureAppearances frame;
    // As the transition: the pairs and their matrices are taken apart once
    // per step, not per tick.
    const krv::StructureAppearanceBlend blend(from, to);
    for (auto _ : state) {
        t = t >= 0.95 ? 0.05 : t + 0.05;
        frame = blend.at(t);
        for (auto& structure : structures) {
            const auto found = frame.find(kernel::getId(structure.get())->getValue());
            if (found != frame.end())
                krv::applyMeshMotion(*structure, *found);
        }
        benchmark::ClobberMemory();
    }
    // The last tick must have moved every mesh, or nothing was timed.
    for (auto& structure : structures) {
        const auto* matrix = structure->getMesh(0)->getChild<kernel::ITVec16dAttribute>("WorldMatrix");
        const auto& expected = frame[kernel::getId(structure.get())->getValue()].worldMatrix;
        if (!matrix || !std::equal(expected, expected + 16, matrix->getValue().begin())) {
            state.SkipWithError("a mesh kept its world matrix");
            return;
        }
    }
    state.counters["structures"] = kStructures;
    state.counters["budget_ms"] = 16;
}
BENCHMARK(BM_MeshAnimationTick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
