// The OBJ writer against VTK's own vtkOBJWriter on a mesh of about one
// million triangles. Both files are read back with vtkOBJReader and must
// hold the same points (6 significant digits) and triangles before the
// ratio is reported.
#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkOBJReader.h>
#include <vtkOBJWriter.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "export/cad/OpenCascadeExporter.h"
#include "export/WavefrontObjWriter.h"

#include <sys/resource.h>

namespace {

// Times two mesh exports, OBJ against a reference writer and STEP at two sizes, on spheres
// generated in memory. For OBJ, one shared sphere goes through both writers, the files are read
// back and compared, and the timed loop runs only if they agree. The STEP benchmark builds its own
// sphere per size and reports time and peak memory without reading the file back. Output goes to
// fixed names under /tmp, so two runs at once would write over each other's files.
vtkSmartPointer<vtkPolyData> millionTriangles()
{
    static vtkSmartPointer<vtkPolyData> mesh = [] {
        vtkNew<vtkSphereSource> sphere;
        sphere->SetThetaResolution(708);
        sphere->SetPhiResolution(708);
        sphere->SetRadius(123.456);
        sphere->Update();
        auto result = vtkSmartPointer<vtkPolyData>::New();
        result->DeepCopy(sphere->GetOutput());
        return result;
    }();
    return mesh;
}

std::string target(const char* name)
{
    return std::string("/tmp/vorl-bench-") + name + ".obj";
}

// Writer is either OBJ writer class, as both offer the same three calls. Creating the writer
// counts towards the time, while its destruction does not, since the clock is read before the
// function returns.
template <typename Writer>
double writeSeconds(vtkPolyData* mesh, const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    vtkNew<Writer> writer;
    writer->SetInputData(mesh);
    writer->SetFileName(path.c_str());
    writer->Update();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

vtkSmartPointer<vtkPolyData> readBack(const std::string& path)
{
    vtkNew<vtkOBJReader> reader;
    reader->SetFileName(path.c_str());
    reader->Update();
    auto result = vtkSmartPointer<vtkPolyData>::New();
    // The deep copy gives the caller a mesh that does not depend on the reader, which ends with
    // this function.
    result->DeepCopy(reader->GetOutput());
    return result;
}

// Compares by index, so equal geometry in a different order counts as different. Two empty meshes
// are rejected as well, since two failed reads would otherwise pass as a match.
bool sameMesh(vtkPolyData* a, vtkPolyData* b)
{
    if (a->GetNumberOfPoints() != b->GetNumberOfPoints() || a->GetNumberOfPolys() != b->GetNumberOfPolys() ||
        a->GetNumberOfPoints() == 0)
        return false;
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i) {
        double p[3], q[3];
        a->GetPoint(i, p);
        b->GetPoint(i, q);
        // The tolerance is relative above 1 and absolute below it, to allow for rounding in the
        // text: a coordinate of 100 may differ by 5e-4, one of 0.01 by 5e-6.
        for (int k = 0; k < 3; ++k)
            if (std::abs(p[k] - q[k]) > 5e-6 * std::max(1.0, std::abs(p[k])))
                return false;
    }
    // The same triangles over the same point numbers, in the same order.
    vtkCellArray* ca = a->GetPolys();
    vtkCellArray* cb = b->GetPolys();
    // Equal totals do not settle the cell sizes: cells of 3 and 5 points have as many ids as two
    // of 4. Hence the further check per cell below.
    if (ca->GetNumberOfConnectivityIds() != cb->GetNumberOfConnectivityIds())
        return false;
    vtkNew<vtkIdList> ia, ib;
    for (vtkIdType c = 0; c < ca->GetNumberOfCells(); ++c) {
        ca->GetCellAtId(c, ia);
        cb->GetCellAtId(c, ib);
        if (ia->GetNumberOfIds() != ib->GetNumberOfIds())
            return false;
        for (vtkIdType k = 0; k < ia->GetNumberOfIds(); ++k)
            if (ia->GetId(k) != ib->GetId(k))
                return false;
    }
    return true;
}

void BM_ObjWriterAgainstVtk(benchmark::State& state)
{
    vtkPolyData* mesh = millionTriangles();
    const std::string ours = target("ours"), theirs = target("vtk");
    // These first writes are untimed; they produce the files for the comparison.
    writeSeconds<vtkWavefrontOBJWriter>(mesh, ours);
    writeSeconds<vtkOBJWriter>(mesh, theirs);
    if (!sameMesh(readBack(ours), readBack(theirs))) {
        state.SkipWithError("the two files do not hold the same mesh");
        return;
    }
    double oursTotal = 0, theirsTotal = 0;
    // The writers take turns within each iteration, so a drift in machine load touches both. The
    // benchmark's own time is the sum of the two, and the separate figures come from the counters.
    for (auto _ : state) {
        oursTotal += writeSeconds<vtkWavefrontOBJWriter>(mesh, ours);
        theirsTotal += writeSeconds<vtkOBJWriter>(mesh, theirs);
    }
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
    const double n = double(state.iterations());
    state.counters["triangles"] = double(mesh->GetNumberOfPolys());
    state.counters["ours_s"] = oursTotal / n;
    state.counters["vtk_s"] = theirsTotal / n;
    // The iteration count cancels out, so the totals can be divided directly. A value below 1
    // means our writer was faster.
    state.counters["ours_over_vtk"] = oursTotal / theirsTotal;
}
BENCHMARK(BM_ObjWriterAgainstVtk)->Unit(benchmark::kMillisecond)->Iterations(3);

// STEP export of about 25k and 100k triangles (how time grows with the
// faces); run it alone to read the peak memory of the larger one from the
// max_rss_mib counter (the process's high-water mark).
void BM_StepExport(benchmark::State& state)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(int(state.range(0)));
    sphere->SetPhiResolution(int(state.range(0)));
    sphere->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(sphere->GetOutput());
    const std::string path = "/tmp/vorl-bench-100k.step";
    for (auto _ : state) {
        // A new exporter per iteration, so its construction and the handing over of the mesh are
        // timed along with the export.
        OpenCascadeExporter exporter;
        exporter.setFileName(path);
        exporter.setPolyData(mesh);
        if (exporter.exportStep().failed())
            state.SkipWithError("STEP export failed");
    }
    std::remove(path.c_str());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["triangles"] = double(mesh->GetNumberOfPolys());
    // Linux gives ru_maxrss in KiB, so dividing by 1024 yields MiB; 2,097,152 becomes 2048.
    state.counters["max_rss_mib"] = double(usage.ru_maxrss) / 1024.0;
}
// A sphere of resolution n has 2n(n - 2) triangles: 113 gives 25,086 and 225 gives 100,350. The
// smaller runs first, so its peak is read before the larger one can raise it.
BENCHMARK(BM_StepExport)->Arg(113)->Arg(225)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
