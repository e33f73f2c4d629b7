// A project-sized case record: 10,000 structures, each with a mask and a mesh
// entry and an annotation whose link leads to the structure's mask. Measures
// building the record, walking it, and resolving every link.

#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kernel;

// Times the life of one synthetic record in stages, then a bare map tree of similar size for
// comparison. buildCaseRecord makes the input for every benchmark, inside the timed loop where
// building counts and before it where only the walk or the links do. CollectingWalk is handed to
// traverse, counts what it is shown and gathers link pointers into the record, so the record must
// outlive their use. The resolving benchmarks follow those pointers with getTarget, while the
// baseline takes only the counts to size its own tree.
constexpr int kStructures = 10000;

std::unique_ptr<MedicalCaseRecord> buildCaseRecord(int structureCount)
{
    auto record = std::make_unique<MedicalCaseRecord>();
    ITListDataContainer* structures = getStructures(record.get())->getEntries();
    ITListDataContainer* annotations = getTreeElementList(getAnnotationRoot(record.get()))->getEntries();
    for (int i = 0; i < structureCount; ++i) {
        const std::string number = std::to_string(i);
        auto structure = std::make_unique<CRSegmentedStructure>();
        getId(structure.get())->setValue("S" + number);
        getName(structure.get())->setValue("Structure " + number);
        getOriginalDataType(structure.get())->setValue("Mask");
        // release() empties the unique_ptr on the next line, so this plain pointer is what later
        // steps use to reach the structure.
        CRSegmentedStructure* added = structure.get();
        structures->addChild(structure.release());

        getFilename(added->getMask())->setValue("mask" + number + ".mhd");
        getFilename(added->getMesh(0))->setValue("mesh" + number + ".vtp");

        auto annotation = std::make_unique<CRAnnotationLeaf>();
        getAnnotationType(annotation.get())->setValue("Distance");
        getAnnotationText(annotation.get())->setValue("Annotation " + number);
        auto link = std::make_unique<InformationTreeLinkURI>("Target");
        // The path is read after addChild, when the structure already has its place in the list,
        // so that the link holds the mask's path within the record.
        link->setPath("::" + added->getMask()->getPath());
        annotation->setChild(link.release());
        annotations->addChild(annotation.release());
    }
    return record;
}

// Counts what the walk reports and keeps the links it passes.
class CollectingWalk : public InformationTreeNode::TraversalAction {
public:
    void enterNode(const InformationTreeNode*) override { ++nodes; }
    void visitAttribute(const InformationTreeAttribute* attribute) override
    {
        ++attributes;
        // A failed cast gives null, so other attributes are counted but not kept.
        if (auto* link = dynamic_cast<const InformationTreeLinkURI*>(attribute))
            links.push_back(link);
    }

    std::int64_t nodes = 0;
    std::int64_t attributes = 0;
    std::vector<const InformationTreeLinkURI*> links;
};

void BM_BuildCaseRecord(benchmark::State& state)
{
    for (auto _ : state) {
        // The record dies at the end of each pass, so its destruction is timed along with the
        // building.
        auto record = buildCaseRecord(kStructures);
        benchmark::DoNotOptimize(record.get());
    }
    state.SetItemsProcessed(state.iterations() * kStructures);
}
BENCHMARK(BM_BuildCaseRecord)->Unit(benchmark::kMillisecond);

void BM_TraverseCaseRecord(benchmark::State& state)
{
    auto record = buildCaseRecord(kStructures);
    std::int64_t elements = 0;
    for (auto _ : state) {
        // A new walk for each pass, because the counters start at zero only on construction and
        // would otherwise add up over the passes.
        CollectingWalk walk;
        static_cast<const InformationTreeNode&>(*record).traverse(walk, true);
        elements = walk.nodes + walk.attributes;
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.SetItemsProcessed(state.iterations() * elements);
}
BENCHMARK(BM_TraverseCaseRecord)->Unit(benchmark::kMillisecond);

void BM_ResolveEveryLink(benchmark::State& state)
{
    auto record = buildCaseRecord(kStructures);
    CollectingWalk walk;
    static_cast<const InformationTreeNode&>(*record).traverse(walk, true);
    for (auto _ : state) {
        std::int64_t resolved = 0;
        // dynamic_cast turns both a null target and a target of another type into null, so either
        // adds 0 and a mask adds 1. With one link per structure the sum must be 10,000.
        for (const InformationTreeLinkURI* link : walk.links)
            resolved += dynamic_cast<CRSegmentationMask*>(link->getTarget()) != nullptr;
        if (resolved != kStructures)
            state.SkipWithError("a link did not resolve to its mask");
        benchmark::DoNotOptimize(resolved);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(walk.links.size()));
}
BENCHMARK(BM_ResolveEveryLink)->Unit(benchmark::kMillisecond);

// The whole round: build, walk, resolve every link, destroy.
void BM_BuildTraverseResolve(benchmark::State& state)
{
    for (auto _ : state) {
        auto record = buildCaseRecord(kStructures);
        CollectingWalk walk;
        static_cast<const InformationTreeNode&>(*record).traverse(walk, true);
        std::int64_t resolved = 0;
        // Unlike BM_ResolveEveryLink, this accepts a target of any type and does not check the
        // sum.
        for (const InformationTreeLinkURI* link : walk.links)
            resolved += link->getTarget() != nullptr;
        benchmark::DoNotOptimize(resolved);
    }
    state.SetItemsProcessed(state.iterations() * kStructures);
}
BENCHMARK(BM_BuildTraverseResolve)->Unit(benchmark::kMillisecond);

// Reference: the same number of named elements (as measured by the walk) in
// a plain two-level std::map tree with one heap string per element. What any
// tree of individually allocated, name-keyed elements costs at the least.
void BM_BaselineNamedMapTree(benchmark::State& state)
{
    auto record = buildCaseRecord(kStructures);
    CollectingWalk walk;
    static_cast<const InformationTreeNode&>(*record).traverse(walk, true);
    // Whole-number division gives the average share of a structure, its annotation included, and
    // drops the rest: a count of 250,007 would give 25.
    const std::int64_t perStructure = (walk.nodes + walk.attributes) / kStructures;
    // Frees the record before the timed loop. The pointers in walk.links dangle from here on, so
    // only the number computed above may be used.
    record.reset();

    using Leaf = std::map<std::string, std::unique_ptr<std::string>>;
    for (auto _ : state) {
        std::map<std::string, Leaf> tree;
        for (int i = 0; i < kStructures; ++i) {
            Leaf& leaf = tree["structure" + std::to_string(i)];
            for (std::int64_t j = 0; j < perStructure; ++j)
                leaf.emplace("element" + std::to_string(j), std::make_unique<std::string>("value"));
        }
        benchmark::DoNotOptimize(tree.size());
    }
    // Items are structures here, not elements, which puts the rate on the same scale as
    // BM_BuildCaseRecord.
    state.SetItemsProcessed(state.iterations() * kStructures);
}
BENCHMARK(BM_BaselineNamedMapTree)->Unit(benchmark::kMillisecond);

}  // namespace
