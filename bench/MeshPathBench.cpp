// The whole mask-to-mesh path as the window runs it for a mask alone (no
// smoothing, no decimation): MeshCreator::run with its pad check, contour,
// point normals and clean-up, on a packed 512 x 512 x 600 mask, against
// vtkDiscreteFlyingEdges3D and vtkTriangleMeshPointNormals on the same
// voxels (as bytes). The two sides run in interleaved pairs; the ratio is
// the median of ours over the median of theirs. Before it prints, the
// outputs must agree: the same triangles up to their order (each as its
// three corners), and at every point normals within the stated angle (ours
// sums unit triangle normals, the peer area-weighted ones). The peak memory
// of our run above what was resident before it is given in meshes (the
// output's own size). bench/mesh_path_vs_vtk.py runs this program.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkDiscreteFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTriangleMeshPointNormals.h>

#include "BenchCompare.h"
#include "BenchTiming.h"
#include "BenchVolumes.h"
#include "dataset/TImageDataset.h"
#include "meshgen/MeshCreator.h"

namespace {

constexpr int NX = 512, NY = 512, NZ = 600;
// Largest angle between the two sides' normals at a point, and the largest
// mean angle over all points, in degrees.
constexpr double maxAngle = 45.0, maxMeanAngle = 5.0;

using Mask = vorl::TImageDataset<bool, 3>;

struct Case {
    Mask* mask = nullptr;
    vtkSmartPointer<vtkImageData> image;
};

// A body-like ellipsoid whose surface is ragged by a voxel or two (a hash of
// the voxel index, so the script-free peer reads the very same voxels), with
// a few cavities inside; nothing within 4 voxels of the faces, where the
// peer would leave its surface open.
const Case& maskCase()
{
    static const Case c = [] {
        Case made;
        made.mask = new Mask();
        const std::size_t dims[3] = {NX, NY, NZ};
        made.mask->setDimensions(dims);
        made.image = vtkSmartPointer<vtkImageData>::New();
        made.image->SetDimensions(NX, NY, NZ);
        made.image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
        auto* bytes = static_cast<std::uint8_t*>(made.image->GetScalarPointer());
        auto& bits = made.mask->blocks.front().voxels;
        const double cx = (NX - 1) / 2.0, cy = (NY - 1) / 2.0, cz = (NZ - 1) / 2.0;
        const double ax = 230, ay = 200, az = 280;
        const double holes[3][4] = {{200, 230, 200, 40}, {320, 280, 330, 55}, {250, 250, 450, 30}};
        std::size_t i = 0;
        for (int z = 0; z < NZ; ++z)
            for (int y = 0; y < NY; ++y)
                for (int x = 0; x < NX; ++x, ++i) {
                    const double dx = (x - cx) / ax, dy = (y - cy) / ay, dz = (z - cz) / az;
                    const double wobble = 1.0 + 0.008 * (double(vorlbench::indexHash(std::uint32_t(i)) % 256) / 255.0 - 0.5);
                    bool in = dx * dx + dy * dy + dz * dz <= wobble * wobble;
                    for (const auto& h : holes) {
                        const double hx = x - h[0], hy = y - h[1], hz = z - h[2];
                        in = in && hx * hx + hy * hy + hz * hz > h[3] * h[3];
                    }
                    in = in && x >= 4 && y >= 4 && z >= 4 && x < NX - 4 && y < NY - 4 && z < NZ - 4;
                    bits[i] = in;
                    bytes[i] = in ? 1 : 0;
                }
        return made;
    }();
    return c;
}

MeshCreatorParameters settings()
{
    MeshCreatorParameters p;
    p.useIsoValues = false;
    p.decimateSmooth.decimationOn = false;
    p.decimateSmooth.smoothingOn = false;
    p.coarseDecimation = false;
    return p;
}

vtkSmartPointer<vtkPolyData> ours(const Case& c)
{
    MeshCreator creator;
    creator.setParameters(settings());
    creator.setImage(c.mask);
    creator.setMask(c.mask);
    creator.run();
    return creator.polyData();
}

vtkSmartPointer<vtkPolyData> theirs(const Case& c)
{
    vtkNew<vtkDiscreteFlyingEdges3D> contour;
    contour->SetInputData(c.image);
    contour->SetValue(0, 1.0);
    contour->ComputeNormalsOff();
    contour->ComputeGradientsOff();
    contour->ComputeScalarsOff();
    vtkNew<vtkTriangleMeshPointNormals> normals;
    normals->SetInputConnection(contour->GetOutputPort());
    normals->Update();
    return normals->GetOutput();
}

double secondsOf(vtkSmartPointer<vtkPolyData> (*side)(const Case&), const Case& c, vtkSmartPointer<vtkPolyData>& out)
{
    out = nullptr;  // the last output is not alive while the next one is made
    const auto start = std::chrono::steady_clock::now();
    out = side(c);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// A triangle as its corners sorted, each corner's three coordinates.
using Corner = std::array<float, 3>;
using Triangle = std::array<Corner, 3>;

std::vector<Triangle> trianglesOf(vtkPolyData* mesh)
{
    std::vector<Triangle> out;
    if (!mesh || !mesh->GetPolys())
        return out;
    vtkPoints* points = mesh->GetPoints();
    out.reserve(static_cast<std::size_t>(mesh->GetNumberOfPolys()));
    vtkCellArray* polys = mesh->GetPolys();
    vtkIdType n = 0;
    const vtkIdType* ids = nullptr;
    for (polys->InitTraversal(); polys->GetNextCell(n, ids);) {
        if (n != 3)
            return {};
        Triangle t;
        for (int k = 0; k < 3; ++k) {
            double p[3];
            points->GetPoint(ids[k], p);
            t[std::size_t(k)] = {float(p[0]), float(p[1]), float(p[2])};
        }
        std::sort(t.begin(), t.end());
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Agreement {
    bool sameTriangles = false;
    double largestAngle = 180.0, meanAngle = 180.0;
    bool ok() const { return sameTriangles && largestAngle <= maxAngle && meanAngle <= maxMeanAngle; }
};

// Points matched by their coordinates; the normals' angle at each.
Agreement agreement(vtkPolyData* a, vtkPolyData* b)
{
    Agreement r;
    r.sameTriangles = !trianglesOf(a).empty() && trianglesOf(a) == trianglesOf(b);
    if (!r.sameTriangles || a->GetNumberOfPoints() != b->GetNumberOfPoints())
        return r;
    vtkDataArray* na = a->GetPointData()->GetNormals();
    vtkDataArray* nb = b->GetPointData()->GetNormals();
    if (!na || !nb)
        return r;
    const auto order = [](vtkPolyData* m) {
        std::vector<std::pair<Corner, vtkIdType>> v(static_cast<std::size_t>(m->GetNumberOfPoints()));
        for (vtkIdType i = 0; i < m->GetNumberOfPoints(); ++i) {
            double p[3];
            m->GetPoint(i, p);
            v[std::size_t(i)] = {{float(p[0]), float(p[1]), float(p[2])}, i};
        }
        std::sort(v.begin(), v.end());
        return v;
    };
    const auto pa = order(a), pb = order(b);
    double largest = 0, sum = 0;
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (pa[i].first != pb[i].first)
            return r;
        double u[3], v[3];
        na->GetTuple(pa[i].second, u);
        nb->GetTuple(pb[i].second, v);
        const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
        const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double angle = lu > 0 && lv > 0 ? std::acos(std::clamp(dot / (lu * lv), -1.0, 1.0)) * 180.0 / M_PI : 180.0;
        largest = std::max(largest, angle);
        sum += angle;
    }
    r.largestAngle = largest;
    r.meanAngle = pa.empty() ? 180.0 : sum / double(pa.size());
    return r;
}

using benchtiming::statusKiB;

// The high-water mark of resident memory during `work` above the resident
// memory just before it, in KiB. What the allocator kept from earlier runs
// goes back to the system first, and nothing that lived before is freed
// inside `work`, so the figure counts only what the work itself held.
template <typename F>
long peakAboveKiB(F&& work)
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark to the current size
    const long before = statusKiB("VmRSS:");
    work();
    return std::max(0L, statusKiB("VmHWM:") - before);
}

}  // namespace

int main(int argc, char** argv)
{
    int pairs = 7;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--pairs=", 0) == 0)
            pairs = std::max(1, std::atoi(argv[i] + 8));
    const Case& c = maskCase();
    vtkSmartPointer<vtkPolyData> a, b;
    // One unmeasured run each: the allocator and VTK's thread pool settle.
    secondsOf(ours, c, a);
    secondsOf(theirs, c, b);
    std::vector<double> ta, tb;
    for (int i = 0; i < pairs; ++i) {
        // Alternating which side goes first: a stretch of load falls on both.
        if (i % 2 == 0) {
            ta.push_back(secondsOf(ours, c, a));
            tb.push_back(secondsOf(theirs, c, b));
        } else {
            tb.push_back(secondsOf(theirs, c, b));
            ta.push_back(secondsOf(ours, c, a));
        }
    }
    const double mo = median(ta), mt = median(tb);
    std::printf("mask %d x %d x %d: ours %lld triangles %lld points, peer %lld triangles %lld points\n", NX, NY, NZ,
                a ? (long long)a->GetNumberOfPolys() : 0LL, a ? (long long)a->GetNumberOfPoints() : 0LL,
                b ? (long long)b->GetNumberOfPolys() : 0LL, b ? (long long)b->GetNumberOfPoints() : 0LL);
    const Agreement same = agreement(a, b);
    std::printf("triangles %s; normals: largest angle %.2f deg (at most %.0f), mean %.3f deg (at most %.0f)\n",
                same.sameTriangles ? "the same" : "DIFFERENT", same.largestAngle, maxAngle, same.meanAngle,
                maxMeanAngle);
    std::printf("mask to mesh path vs vtkDiscreteFlyingEdges3D + vtkTriangleMeshPointNormals: ours %.1f ms, "
                "peer %.1f ms (medians of %d interleaved pairs), ratio %.3f (target at most 0.7)\n",
                mo * 1e3, mt * 1e3, pairs, mo / mt);
    const bool ok = vorlbench::printCompare("mesh_path/flying_edges_point_normals", mo / mt, 0.7, same.ok());

    // The peak of our run, the last outputs released first.
    a = nullptr;
    b = nullptr;
    vtkSmartPointer<vtkPolyData> measured;
    const long peak = peakAboveKiB([&] { measured = ours(c); });
    const double meshKiB = measured ? double(measured->GetActualMemorySize()) : 0.0;
    std::printf("mask to mesh peak memory above the start: %.1f MiB, the mesh %.1f MiB: %.2f meshes (at most 1.5)\n",
                peak / 1024.0, meshKiB / 1024.0, meshKiB > 0 ? peak / meshKiB : 0.0);
    const bool memoryOk = vorlbench::printCompare("mesh_path/peak_memory_in_meshes",
                                                  meshKiB > 0 ? peak / meshKiB : std::nan(""), 1.5, meshKiB > 0);
    return ok && memoryOk ? 0 : 1;
}
