// Pasting a structure copies its data: a 512^3 bool mask (packed bits) and a
// mesh of about a million triangles. Compared in the same run with
// numpy.copy of the same packed bits and with vtkPolyData::DeepCopy; both
// sides allocate their copy, and the copies are checked equal before a
// ratio is printed.
#include "caselayer/StructureCopies.h"

#include "BenchCompare.h"
#include "BenchTiming.h"

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <algorithm>
#include <cstdio>

namespace {

// Times cloneMaskData and cloneMeshData in two ways: in the benchmark's own loop, and again by
// hand through benchtiming::bestSeconds, whose result goes into the printed ratio. The inputs are
// built before either timing and stay alive in function statics. The last copy of the hand timing
// is kept and checked against the peer's, and a difference ends the run before a ratio is formed.
// The mask's pattern is written twice, here and in the Python text, and the two must agree.
constexpr std::size_t edge = 512;
// Handed to the Python side as its loop count too, so both sides take the best of the same number
// of copies.
constexpr int repeats = 5;

// Sets two voxels of every five along x: (0,0,0) gives 0 and (1,0,0) gives 1, both set, while
// (2,0,0) gives 2 and is not.
bool patternAt(std::size_t x, std::size_t y, std::size_t z)
{
    return (x + 2 * y + 3 * z) % 5 < 2;
}

// The static keeps the dataset until the program ends, so callers borrow the pointer and must not
// free it.
const vorl::ImageDataset* mask()
{
    static vorl::ImageDatasetPtr held = [] {
        auto* d = new vorl::TImageDataset<bool, 3>();
        const std::size_t dims[3] = {edge, edge, edge};
        d->setDimensions(dims);
        auto& v = d->blocks.front().voxels;
        // One running index suffices because x runs fastest, then y, then z: (0,1,0) lands at 512.
        // ravel() of numpy's z, y, x grid gives the same order, which the index sums rely on.
        std::size_t i = 0;
        for (std::size_t z = 0; z < edge; ++z)
            for (std::size_t y = 0; y < edge; ++y)
                for (std::size_t x = 0; x < edge; ++x)
                    v[i++] = patternAt(x, y, z);
        return vorl::ImageDatasetPtr(d);
    }();
    return held.get();
}

// Set voxels and the sum of their storage indexes: equal for equal masks
// short of a vanishing chance.
std::pair<double, double> fingerprint(const vorl::ImageDataset* dataset)
{
    // The cast is unchecked, so the caller must pass a three-dimensional bool dataset.
    const auto& v = static_cast<const vorl::TImageDataset<bool, 3>*>(dataset)->blocks.front().voxels;
    // Doubles stay exact here: the indexes of all 2^27 voxels add up to less than 2^53, so the
    // results can be compared with != and no tolerance.
    double count = 0, sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i]) {
            count += 1;
            sum += double(i);
        }
    return {count, sum};
}

// numpy's side: the same pattern packed little-endian, copied; best time and
// the copy's fingerprint.
const char* numpySide = R"PY(
import json, sys, time
import numpy as np
n = int(sys.argv[1]); repeats = int(sys.argv[2])
z, y, x = np.ogrid[0:n, 0:n, 0:n]
bits = np.packbits(((x + 2 * y + 3 * z) % 5 < 2).ravel(), bitorder='little')
best = 1e30
for _ in range(repeats):
    t = time.perf_counter()
    copy = np.copy(bits)
    best = min(best, time.perf_counter() - t)
idx = np.flatnonzero(np.unpackbits(copy, bitorder='little'))
print(json.dumps({'seconds': best, 'count': float(idx.size), 'sum': float(idx.sum(dtype=np.float64))}))
)PY";

void BM_PasteMask512(benchmark::State& state)
{
    const vorl::ImageDataset* source = mask();
    for (auto _ : state) {
        // The copy dies at the end of each pass, so releasing it counts in the loop's time.
        vorl::ImageDatasetPtr copy = cloneMaskData(source);
        benchmark::DoNotOptimize(copy.get());
    }
    // Declared outside the timed call so that the last copy survives for the fingerprint.
    vorl::ImageDatasetPtr ours;
    const double ourSeconds = benchtiming::bestSeconds([&] { ours = cloneMaskData(source); }, repeats);
    QProcess python;
    // After -c, sys.argv[1] is the edge and sys.argv[2] the repeat count.
    python.start("/usr/bin/python3", {"-c", numpySide, QString::number(edge), QString::number(repeats)});
    // The limit is in milliseconds, ten minutes. A process that never started also makes the wait
    // return false, and then the exit code is not looked at.
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        state.SkipWithError("the numpy side failed");
        std::fprintf(stderr, "%s\n", python.readAllStandardError().constData());
        return;
    }
    // Output that does not parse gives an empty object whose numbers read as 0. The mask has set
    // voxels, so the comparison below then fails before anything is divided by 0.
    const QJsonObject peer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    const auto mine = fingerprint(ours.get());
    if (mine.first != peer["count"].toDouble() || mine.second != peer["sum"].toDouble()) {
        vorlbench::printCompareDiffer("paste_mask/numpy_copy", 1.0);
        state.SkipWithError("the two copies differ");
        return;
    }
    // Below 1 the clone is faster: 0.004 s against 0.005 s gives 0.8.
    const double ratio = ourSeconds / peer["seconds"].toDouble();
    state.counters["ours_s"] = ourSeconds;
    state.counters["numpy_s"] = peer["seconds"].toDouble();
    state.counters["ratio_vs_numpy"] = ratio;
    std::printf("paste 512^3 mask: ours %.4f s, numpy.copy %.4f s, ratio %.3f (target <= 1.0)\n", ourSeconds,
                peer["seconds"].toDouble(), ratio);
    vorlbench::printCompare("paste_mask/numpy_copy", ratio, 1.0);
}
// With a fixed iteration count the library does not call the function repeatedly to find one,
// which would start Python each time.
BENCHMARK(BM_PasteMask512)->Unit(benchmark::kMillisecond)->Iterations(3);

vtkSmartPointer<vtkPolyData> sphere()
{
    // 2 * 708 * 706 triangles: about a million.
    vtkNew<vtkSphereSource> source;
    source->SetThetaResolution(708);
    // Both poles count among the 708 rows, leaving 706 rings. The caps give 708 triangles each and
    // the 705 bands between rings 1,416 each, 999,696 together.
    source->SetPhiResolution(708);
    source->Update();
    // The returned smart pointer takes its own reference before the source is destroyed, so the
    // mesh outlives it.
    return source->GetOutput();
}

// Equal means the same points in the same order and the same point ids in the polygons; other
// arrays are not compared. The id loop takes its bound from a, so both meshes should hold
// triangles only.
bool samePolyData(vtkPolyData* a, vtkPolyData* b)
{
    if (a->GetNumberOfPoints() != b->GetNumberOfPoints() || a->GetNumberOfPolys() != b->GetNumberOfPolys())
        return false;
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double p[3], q[3];
        a->GetPoint(i, p);
        b->GetPoint(i, q);
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
            return false;
    }
    vtkCellArray* ca = a->GetPolys();
    vtkCellArray* cb = b->GetPolys();
    // Variants compare the ids whatever integer width each array stores.
    for (vtkIdType i = 0; i < ca->GetConnectivityArray()->GetNumberOfValues(); ++i)
        if (ca->GetConnectivityArray()->GetVariantValue(i) != cb->GetConnectivityArray()->GetVariantValue(i))
            return false;
    return true;
}

void BM_PasteMesh1M(benchmark::State& state)
{
    static vtkSmartPointer<vtkPolyData> source = sphere();
    for (auto _ : state) {
        vtkSmartPointer<vtkPolyData> copy = cloneMeshData(source);
        benchmark::DoNotOptimize(copy.Get());
    }
    vtkSmartPointer<vtkPolyData> ours, theirs;
    // Turn about, so that neither side meets a busier moment of the machine.
    double ourSeconds = 1e30, vtkSeconds = 1e30;
    // Fifteen rounds of one copy per side, keeping each side's smallest time.
    for (int r = 0; r < 3 * repeats; ++r) {
        ourSeconds = std::min(ourSeconds, benchtiming::bestSeconds([&] { ours = cloneMeshData(source); }, 1));
        vtkSeconds = std::min(vtkSeconds, benchtiming::bestSeconds(
                                              [&] {
                                                  // Created inside the timed call, so that the peer
                                                  // pays for its new object as well.
                                                  theirs = vtkSmartPointer<vtkPolyData>::New();
                                                  theirs->DeepCopy(source);
                                              },
                                              1));
    }
    // A clone that merely shared the source's points would pass the value comparison and win the
    // timing, hence the pointer test first.
    if (ours->GetPoints() == source->GetPoints() || !samePolyData(ours, theirs) || !samePolyData(ours, source)) {
        vorlbench::printCompareDiffer("paste_mesh/DeepCopy", 1.0);
        state.SkipWithError("the copies differ or share their points");
        return;
    }
    const double ratio = ourSeconds / vtkSeconds;
    state.counters["triangles"] = double(source->GetNumberOfPolys());
    state.counters["ours_s"] = ourSeconds;
    state.counters["vtk_s"] = vtkSeconds;
    state.counters["ratio_vs_vtk"] = ratio;
    std::printf("paste %lld-triangle mesh: ours %.4f s, vtkPolyData::DeepCopy %.4f s, ratio %.3f (target <= 1.0)\n",
                static_cast<long long>(source->GetNumberOfPolys()), ourSeconds, vtkSeconds, ratio);
    vorlbench::printCompare("paste_mesh/DeepCopy", ratio, 1.0);
}
BENCHMARK(BM_PasteMesh1M)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
