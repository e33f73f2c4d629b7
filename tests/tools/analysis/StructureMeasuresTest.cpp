// The measures of the structure analysis against outside oracles: a rotated,
// anisotropic ellipsoid mask against numpy, the unit cube's known values, a
// VTK-made ellipsoid mesh against the same VTK filters run from Python, the
// shapes VTK measures wrongly or not at all, and all measures of one mesh
// at once (ThreadSanitizer).

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkExtractEdges.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/analysis/GeometricAnalysisContext.h"
#include "tools/analysis/MeshMeasures.h"

namespace {

namespace K = StructureAnalysisKernels;
using vorl::test::HeldDataset;
// Expected where a measure has no finite answer, such as the area per polygon of a mesh without
// polygons. The diameters of a mesh without points are marked by -1 instead.
constexpr double inf = std::numeric_limits<double>::infinity();

// Runs the script with -c, so its own arguments start at sys.argv[1]. A failed run is reported but
// does not end the test; the object then comes back empty or incomplete, which is why callers
// assert that it is not empty before reading keys.
QJsonObject runPython(const char* script, const QStringList& arguments)
{
    QProcess python;
    // The system interpreter is taken whenever it exists, whatever PATH puts first; PATH is
    // searched only without it.
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                 QStringList{"-c", QString::fromUtf8(script)} + arguments);
    // Also false when the process could not be started, so a machine without Python fails here.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // All of standard output is parsed as one document: a script must print its JSON object and
    // nothing else, since a stray line would make the parse fail and give an empty object.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// A value that is not an array gives an empty vector, and an entry that is not a number gives 0.
std::vector<double> numbers(const QJsonValue& v)
{
    std::vector<double> out;
    for (const QJsonValue& x : v.toArray())
        out.push_back(x.toDouble());
    return out;
}

// Points and polygons given as index lists (any size); strips likewise.
vtkSmartPointer<vtkPolyData> mesh(const std::vector<std::array<double, 3>>& points,
                                  const std::vector<std::vector<vtkIdType>>& polys,
                                  const std::vector<std::vector<vtkIdType>>& strips = {})
{
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> p;
    // Ids are handed out in list order, so the index lists of the cells refer to positions in the
    // points argument.
    for (const auto& x : points)
        p->InsertNextPoint(x.data());
    pd->SetPoints(p);
    vtkNew<vtkCellArray> cells, stripCells;
    for (const auto& c : polys)
        cells->InsertNextCell(vtkIdType(c.size()), c.data());
    for (const auto& c : strips)
        stripCells->InsertNextCell(vtkIdType(c.size()), c.data());
    pd->SetPolys(cells);
    // Strips are set only when given, so the other meshes are made of polygons alone.
    if (!strips.empty())
        pd->SetStrips(stripCells);
    return pd;
}

// Corners 0 to 3 go round the face z = 0, and corner i + 4 lies straight above corner i.
const std::vector<std::array<double, 3>> cubePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Outward faces of the unit cube as quads.
const std::vector<std::vector<vtkIdType>> cubeQuads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                       {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};

// Splits each quad along the diagonal from its first to its third corner and keeps its winding:
// {0, 3, 2, 1} becomes {0, 3, 2} and {0, 2, 1}. The 6 quads give 12 triangles, and the 6 diagonals
// join the cube's 12 edges to make 18.
std::vector<std::vector<vtkIdType>> cubeTriangles()
{
    std::vector<std::vector<vtkIdType>> t;
    for (const auto& q : cubeQuads) {
        t.push_back({q[0], q[1], q[2]});
        t.push_back({q[0], q[2], q[3]});
    }
    return t;
}

TEST(MaskMeasures, RotatedAnisotropicEllipsoidMatchesNumpy)
{
    // Three different sizes, so that axes taken in the wrong order change the result. The script
    // repeats these numbers and must be changed with them.
    const std::size_t nx = 41, ny = 27, nz = 15;
    auto* m = vorl::test::volume<std::uint8_t>(nx, ny, nz);
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y)
            for (std::size_t x = 0; x < nx; ++x) {
                // The centre lies off the voxel centres, and the half axes stay inside the grid: x
                // reaches from 2.3 to 36.3 of 0 to 40, y from 4.1 to 22.1 of 0 to 26, z from 1.3
                // to 12.3 of 0 to 14.
                const double u = (x - 19.3) / 17.0, v = (y - 13.1) / 9.0, w = (z - 6.8) / 5.5;
                // x runs fastest, the layout the script's reshape(nz, ny, nx) expects. The set
                // value is 7, not 1, so a measure that summed values instead of counting set
                // voxels would be off by that factor.
                m->blocks[0].voxels[x + nx * (y + ny * z)] = (u * u + v * v + w * w <= 1.0) ? 7 : 0;
            }
    HeldDataset mask(m);
    // 30 degrees about z, then a tilt: no grid axis along a world axis.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // Both directions have length 1 (0.16 + 0.48 + 0.36 for the second) and are perpendicular, as
    // 0.8 * c * s cancels in their product.
    mask->worldEmbedding.setDirectionCosines(vorl::Vector3D(c, s, 0.0), vorl::Vector3D(-s * 0.8, c * 0.8, 0.6));
    mask->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.4, 0.7, 1.9, 0));
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(-12.5, 3.25, 40.0, 0));

    QTemporaryDir dir;
    QFile raw(dir.filePath("mask.raw"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(reinterpret_cast<const char*>(m->blocks[0].voxels.data()), qint64(nx * ny * nz));
    // Closing flushes the buffered bytes; the script opens the file by name and needs all 41 * 27
    // * 15 of them.
    raw.close();
    QStringList matrix;
    const vorl::TransformationMatrix& v2w = mask->worldEmbedding.getVoxel2WorldMatrix();
    // Twelve values, row by row, which the script reads as sys.argv[2:14]. Seventeen significant
    // digits bring each double back unchanged, so the matrix adds no error to the 1e-9
    // comparisons.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            matrix << QString::number(v2w(r, k), 'g', 17);

    // The script pads the mask with one layer of background and counts the changes between
    // neighbours along each axis, each weighted by the area of that voxel face; array axis 2 - a
    // is grid axis a. The box is the range of the voxel centres in world space, widened by half of
    // the voxel diagonal's component on each world axis.
    const QJsonObject want = runPython(R"PY(
import sys, json, numpy as np
nx, ny, nz = 41, 27, 15
m = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(nz, ny, nx) != 0
M = np.array([float(v) for v in sys.argv[2:14]]).reshape(3, 4)
sp = [0.4, 0.7, 1.9]
p = np.pad(m, 1)
face = {0: sp[1] * sp[2], 1: sp[0] * sp[2], 2: sp[0] * sp[1]}
surface = sum(np.count_nonzero(np.diff(p.astype(np.int8), axis=2 - a)) * face[a] for a in range(3))
z, y, x = np.nonzero(m)
idx = np.stack([x, y, z, np.ones_like(x)]).astype(float)
world = M @ idx
mean = idx[:3].mean(axis=1)
bary = M @ np.append(mean, 1.0)
half = np.abs(M @ [1, 1, 1, 1] - M @ [0, 0, 0, 1]) / 2
lo, hi = world.min(axis=1) - half, world.max(axis=1) + half
print(json.dumps({"count": int(m.sum()), "volume": float(m.sum() * np.prod(sp)), "surface": float(surface),
                  "bary": bary.tolist(), "centre": ((lo + hi) / 2).tolist(), "extent": (hi - lo).tolist()}))
)PY",
                                       QStringList{raw.fileName()} + matrix);
    ASSERT_FALSE(want.isEmpty());

    GeometricAnalysisContext context;
    context.loadMask(mask.get(), mask.get());
    // A count is a whole number and exact in a double; the measures below are sums of products
    // whose rounding may differ, hence their tolerance.
    EXPECT_EQ(K::voxelCount(context)[0], want["count"].toDouble());
    EXPECT_NEAR(K::maskVolume(context)[0], want["volume"].toDouble(), 1e-9);
    EXPECT_NEAR(K::maskSurface(context)[0], want["surface"].toDouble(), 1e-9);
    // The barycentre fills the first three values of its result. The box holds the centre first
    // and the extent second, the reverse of meshBoundsExtentAndCenter.
    const std::vector<double> bary = K::barycenterAndSpacing(context), box = K::boundingBoxCenterAndExtent(context);
    const std::vector<double> wb = numbers(want["bary"]), wc = numbers(want["centre"]), we = numbers(want["extent"]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(bary[i], wb[i], 1e-9) << i;
        EXPECT_NEAR(box[i], wc[i], 1e-9) << i;
        EXPECT_NEAR(box[i + 3], we[i], 1e-9) << i;
    }
    // Full-voxel axes 2 * 17 * 0.4, 2 * 9 * 0.7, 2 * 5.5 * 1.9, each within a voxel's diagonal.
    const std::vector<double> d = K::fullVoxelDiameters(context);
    // About 2.06, the square root of 4.26. The diameters come longest first, so the z axis leads
    // despite having the fewest voxels: 20.9, then 13.6 along x and 12.6 along y.
    const double voxel = std::sqrt(0.4 * 0.4 + 0.7 * 0.7 + 1.9 * 1.9);
    EXPECT_NEAR(d[0], 2 * 5.5 * 1.9, voxel);
    EXPECT_NEAR(d[1], 2 * 17 * 0.4, voxel);
    EXPECT_NEAR(d[2], 2 * 9 * 0.7, voxel);
}

TEST(MeshMeasures, UnitCubeOfTrianglesQuadsAndStrips)
{
    // Seen along its body diagonal, the unit cube is a regular hexagon, 2 * sqrt(2/3) = 1.633 from
    // corner to corner and 1.633 * sqrt(3) / 2 = 1.414 from side to side. These are the second and
    // third diameters expected below.
    const double l2 = 2.0 * std::sqrt(2.0 / 3.0);
    struct Case {
        const char* name;
        vtkSmartPointer<vtkPolyData> mesh;
        int edges;
        // The surface of 6 divided by the number of faces: 12 triangles give 0.5, 6 quads or
        // strips give 1.
        double areaPerFace;
    };
    // A strip zigzags between its two sides, so the last two corners are swapped against the quad:
    // {0, 3, 2, 1} is written {0, 3, 1, 2}.
    const std::vector<std::vector<vtkIdType>> strips = {{0, 3, 1, 2}, {4, 5, 7, 6}, {0, 1, 4, 5},
                                                        {3, 7, 2, 6}, {1, 2, 5, 6}, {0, 4, 3, 7}};
    const Case cases[] = {
        {"triangles", mesh(cubePoints, cubeTriangles()), 18, 0.5},
        // The mass properties give 0 for these unless triangulated first.
        {"quads", mesh(cubePoints, cubeQuads), 12, 1.0},
        // VTK takes a strip's edges along its boundary only.
        {"strips", mesh(cubePoints, {}, strips), 12, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(K::meshEdgeCount(c.mesh), std::vector<int>{c.edges});
        // The magnitude alone is compared; the sign is left open.
        EXPECT_NEAR(std::abs(K::meshVolume(c.mesh)[0]), 1.0, 1e-12);
        const std::vector<double> area = K::meshSurfaceArea(c.mesh);
        EXPECT_NEAR(area[0], 6.0, 1e-12);
        EXPECT_NEAR(area[1], c.areaPerFace, 1e-12);
        // Zeros, ones and halves are exact in binary, so equality can be asked for here and for
        // the barycentre.
        EXPECT_EQ(K::meshBoundsExtentAndCenter(c.mesh.Get()), (std::vector<double>{1, 1, 1, 0.5, 0.5, 0.5}));
        EXPECT_EQ(K::meshBarycenter(c.mesh), (std::vector<double>{0.5, 0.5, 0.5}));
        const std::vector<double> d = K::meshDiameters(c.mesh);
        // Stops before the indexing below: a mesh without points gives three values instead of
        // nine.
        ASSERT_EQ(d.size(), 9u);
        EXPECT_NEAR(d[0], std::sqrt(3.0), 1e-9);
        EXPECT_NEAR(d[1], l2, 1e-9);
        EXPECT_NEAR(d[2], std::sqrt(2.0), 1e-9);
    }
}

TEST(MeshMeasures, DegenerateMeshesGiveDefinedValues)
{
    // A point no cell uses: VTK 9.1's bounds take it in, the cell bounds not.
    std::vector<std::array<double, 3>> extra = cubePoints;
    // Counted in, this point would make each extent 50 and each centre 25.
    extra.push_back({50.0, 50.0, 50.0});
    EXPECT_EQ(K::meshBoundsExtentAndCenter(mesh(extra, cubeTriangles()).Get()),
              (std::vector<double>{1, 1, 1, 0.5, 0.5, 0.5}));

    // No points at all.
    auto empty = vtkSmartPointer<vtkPolyData>::New();
    EXPECT_EQ(K::meshEdgeCount(empty), std::vector<int>{0});
    EXPECT_EQ(K::meshVolume(empty), std::vector<double>{0.0});
    // Dividing 0 by 0 would give NaN, which equals nothing, itself included; the area per polygon
    // has to be infinite instead.
    EXPECT_EQ(K::meshSurfaceArea(empty), (std::vector<double>{0.0, inf}));
    EXPECT_EQ(K::meshBarycenter(empty), (std::vector<double>{inf, inf, inf}));
    EXPECT_EQ(K::meshMeanCurvature(empty), std::vector<double>{0.0});
    EXPECT_EQ(K::meshDiameters(empty), (std::vector<double>{-1, -1, -1}));
    // A null mesh is a permitted input here and gives the same three values as an empty one.
    EXPECT_EQ(K::meshDiameters(nullptr), (std::vector<double>{-1, -1, -1}));

    // Points but no polygons.
    auto cloud = mesh(cubePoints, {});
    EXPECT_EQ(K::meshEdgeCount(cloud), std::vector<int>{0});
    EXPECT_EQ(K::meshVolume(cloud), std::vector<double>{0.0});

    // Every point NaN: no diameter, no hang, nothing that reads as a number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto lost = mesh({{nan, nan, nan}, {nan, 0, 0}, {0, nan, 0}}, {{0, 1, 2}});
    // Infinity tells a mesh whose points are all unusable from one that has no points, which gives
    // -1.
    EXPECT_EQ(K::meshDiameters(lost), (std::vector<double>{inf, inf, inf}));
    EXPECT_TRUE(std::isnan(K::meshBarycenter(lost)[0]));
    // One NaN point among good ones is left out of the diameters.
    extra.back() = {nan, 0.0, 0.0};
    // The NaN point replaces the far one as id 8, which no triangle uses; the longest diameter is
    // again the cube's body diagonal.
    EXPECT_NEAR(K::meshDiameters(mesh(extra, cubeTriangles()))[0], std::sqrt(3.0), 1e-9);
}

// The Python script of EllipsoidMatchesVtkFromPython builds this mesh again from the same numbers:
// resolutions, scale and offset have to be changed in both places.
vtkSmartPointer<vtkPolyData> ellipsoidMesh()
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(48);
    sphere->SetPhiResolution(32);
    sphere->Update();
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    // A deep copy owns its points, so they can be moved below without touching the source's
    // output, and the mesh outlives the source.
    pd->DeepCopy(sphere->GetOutput());
    // Half axes 10, 6, 4 (the sphere has radius 0.5), moved off the origin.
    vtkPoints* p = pd->GetPoints();
    for (vtkIdType i = 0; i < p->GetNumberOfPoints(); ++i) {
        double x[3];
        p->GetPoint(i, x);
        p->SetPoint(i, 20 * x[0] + 3, 12 * x[1] - 2, 8 * x[2] + 1);
    }
    return pd;
}

// The edge count reads the cells' point ids itself; VTK's edge extraction,
// which builds points and lines, is its reference on every kind of cell.
TEST(MeshMeasures, EdgeCountEqualsVtkEdgeExtraction)
{
    // Each extracted edge becomes one line cell, so the number of line cells is the edge count.
    const auto extracted = [](vtkPolyData* m) {
        vtkNew<vtkExtractEdges> edges;
        edges->SetInputData(m);
        edges->Update();
        return int(edges->GetOutput()->GetLines()->GetNumberOfCells());
    };
    std::vector<std::array<double, 3>> doubled = cubePoints;  // points 8..15 lie on 0..7
    doubled.insert(doubled.end(), cubePoints.begin(), cubePoints.end());
    auto withLinesAndVertices = mesh(cubePoints, {{0, 1, 2}});
    {
        vtkNew<vtkCellArray> lines, verts;
        // The line's segments 0-1 and 1-2 coincide with edges of the triangle and 2-3 does not, so
        // the case shows how lines are counted beside polygons.
        const vtkIdType line[] = {0, 1, 2, 3}, vert[] = {4};
        lines->InsertNextCell(4, line);
        verts->InsertNextCell(1, vert);
        withLinesAndVertices->SetLines(lines);
        withLinesAndVertices->SetVerts(verts);
    }
    struct Case {
        const char* name;
        vtkSmartPointer<vtkPolyData> mesh;
    };
    // No expected number is written down: each case has to give what the extraction gives,
    // including for faces that share edges, repeat a point or lie on one another.
    const Case cases[] = {
        {"cube of triangles", mesh(cubePoints, cubeTriangles())},
        {"cube of quads", mesh(cubePoints, cubeQuads)},
        {"strips beside a triangle on their long side and across one", mesh(cubePoints, {{1, 2, 5}, {0, 2, 6}},
                                                                              {{0, 1, 2, 3}, {4, 5, 6, 7, 0}})},
        {"pentagon and triangle", mesh(cubePoints, {{0, 1, 2, 3, 4}, {0, 2, 4}})},
        {"the same face twice, turned", mesh(cubePoints, {{0, 1, 2}, {2, 1, 0}})},
        {"repeated points", mesh(cubePoints, {{0, 0, 1}, {2, 2, 2}, {0, 1, 3}})},
        {"coincident points by other ids", mesh(doubled, {{0, 1, 2}, {8, 9, 2}, {9, 10, 11}})},
        {"lines and vertices beside a triangle", withLinesAndVertices},
        {"ellipsoid", ellipsoidMesh()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(K::countMeshEdges(c.mesh), extracted(c.mesh));
        // As the tool runs it, with a gate and a flag never set.
        std::mutex gate;
        const std::atomic<bool> never{false};
        EXPECT_EQ(K::countMeshEdges(c.mesh, {&gate, &never}), extracted(c.mesh));
    }
}

TEST(MeshMeasures, EllipsoidMatchesVtkFromPython)
{
    vtkSmartPointer<vtkPolyData> e = ellipsoidMesh();
    const QJsonObject want = runPython(R"PY(
import json, vtk
s = vtk.vtkSphereSource(); s.SetThetaResolution(48); s.SetPhiResolution(32); s.Update()
pd = vtk.vtkPolyData(); pd.DeepCopy(s.GetOutput())
p = pd.GetPoints()
for i in range(p.GetNumberOfPoints()):
    x = p.GetPoint(i); p.SetPoint(i, 20 * x[0] + 3, 12 * x[1] - 2, 8 * x[2] + 1)
e = vtk.vtkExtractEdges(); e.SetInputData(pd); e.Update()
m = vtk.vtkMassProperties(); m.SetInputData(pd); m.Update()
c = vtk.vtkCurvatures(); c.SetCurvatureTypeToMean(); c.SetInputData(pd); c.Update()
a = c.GetOutput().GetPointData().GetScalars()
n = p.GetNumberOfPoints()
bary = [sum(p.GetPoint(i)[k] for i in range(n)) / n for k in range(3)]
print(json.dumps({"edges": e.GetOutput().GetLines().GetNumberOfCells(), "volume": m.GetVolume(),
                  "area": m.GetSurfaceArea(), "polys": pd.GetNumberOfPolys(),
                  "curvature": sum(a.GetValue(i) for i in range(a.GetNumberOfTuples())) / a.GetNumberOfTuples(),
                  "bary": bary}))
)PY",
                                       {});
    // Empty when the script failed, for instance because Python has no vtk module; every key would
    // then read as 0.
    ASSERT_FALSE(want.isEmpty());
    // By the sphere's resolution, 1442 points and 2880 triangles, hence 2880 * 3 / 2 = 4320 edges,
    // as each is shared by two triangles.
    EXPECT_EQ(K::meshEdgeCount(e)[0], want["edges"].toInt());
    EXPECT_NEAR(K::meshVolume(e)[0], want["volume"].toDouble(), 1e-9);
    const std::vector<double> area = K::meshSurfaceArea(e);
    EXPECT_NEAR(area[0], want["area"].toDouble(), 1e-9);
    EXPECT_NEAR(area[1], want["area"].toDouble() / want["polys"].toDouble(), 1e-12);
    EXPECT_NEAR(K::meshMeanCurvature(e)[0], want["curvature"].toDouble(), 1e-9);
    const std::vector<double> bary = K::meshBarycenter(e), wb = numbers(want["bary"]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(bary[i], wb[i], 1e-9);
    // Axes 20, 12, 8 (the mesh's vertices lie on the surface; its widest
    // cuts are polygons a little inside the ellipse).
    const std::vector<double> d = K::meshDiameters(e);
    // The 32 latitudes, poles included, leave 31 steps and no ring on the equator. The widest
    // rings lie 2.9 degrees off it and reach 10 * cos(2.9 degrees) = 9.987 along x, so the longest
    // chord is about 19.98.
    EXPECT_NEAR(d[0], 20.0, 0.05);
    EXPECT_NEAR(d[1], 12.0, 0.1);
    EXPECT_NEAR(d[2], 8.0, 0.1);
}

TEST(MeshMeasures, AllAtOnceOnOneMeshAsOneAfterAnother)
{
    vtkSmartPointer<vtkPolyData> e = ellipsoidMesh();
    double bounds[6];
    // Taken before any thread starts; the bounds measure below works from these six numbers and
    // does not touch the mesh.
    K::meshCellBounds(e, bounds);
    std::mutex gate;
    // One gate is shared by all the measures, as they work on the same mesh; the null flag means
    // that nothing can cancel them.
    const K::MeshRun run{&gate, nullptr};
    // Sized beforehand, so that each thread writes its own element and nothing is reallocated
    // under another thread.
    std::vector<std::vector<double>> together(7), alone(7);
    const auto measure = [&](int i, const K::MeshRun& r) -> std::vector<double> {
        switch (i) {
        case 0: return {double(K::meshEdgeCount(e, r)[0])};
        case 1: return K::meshVolume(e, r);
        case 2: return K::meshSurfaceArea(e, r);
        case 3: return K::meshBoundsExtentAndCenter(bounds);
        case 4: return K::meshBarycenter(e, r);
        case 5: return K::meshMeanCurvature(e, r);
        default: return K::meshDiameters(e, r);
        }
    };
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (int i = 0; i < 7; ++i)
        threads.emplace_back([&, i] { together[std::size_t(i)] = measure(i, run); });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 7; ++i)
        alone[std::size_t(i)] = measure(i, {});
    // Exact equality: neither the gate nor the order in which the threads get their turn may
    // change a single bit.
    EXPECT_EQ(together, alone);

    // A set cancel flag ends the measures that copy before they copy.
    const std::atomic<bool> stop{true};
    // A cancelled volume is 0, the same value an empty mesh gives; the caller has to look at its
    // flag to tell them apart.
    EXPECT_EQ(K::meshVolume(e, {&gate, &stop}), std::vector<double>{0.0});
}

TEST(MeshMeasures, CancelStopsTheLongMeasuresMidWay)
{
    // A million triangles: the edge extraction alone takes seconds in a
    // sanitizer build, a fraction of one in an optimised build, the
    // diameters' search longer; cancelled a while after they started, while
    // still at work, each is back well within a second, its values void. A
    // run done before its cancel came is run again with an earlier cancel.
    vtkNew<vtkSphereSource> s;
    // 2 * 710 * 708 = 1,005,360 triangles.
    s->SetThetaResolution(710);
    s->SetPhiResolution(710);
    s->Update();
    // The mesh belongs to the source, which therefore has to stay alive until the last worker has
    // been joined.
    vtkPolyData* big = s->GetOutput();
    ASSERT_GT(big->GetNumberOfPolys(), 990000);
    struct Case {
        const char* name;
        std::function<std::vector<double>(const K::MeshRun&)> measure;
    };
    const Case cases[] = {
        {"edges", [&](const K::MeshRun& r) { return std::vector<double>{double(K::countMeshEdges(big, r))}; }},
        {"diameters", [&](const K::MeshRun& r) { return K::meshDiameters(big, r); }},
    };
    for (const Case& c : cases) {
        bool cancelledAtWork = false;
        // Longest delay first, so that the cancel comes as deep into the work as the machine's
        // speed allows; a shorter one is tried only when the run had already ended.
        for (int delayMs : {300, 100, 30, 10}) {
            std::mutex gate;
            std::atomic<bool> stop{false};
            std::atomic<bool> started{false};
            std::atomic<bool> finished{false};
            std::vector<double> values;
            std::thread worker([&] {
                started = true;
                // Written by the worker without a lock; the test reads it only after the join.
                values = c.measure({&gate, &stop});
                finished = true;
            });
            // The delay counts from the moment the worker runs, not from the creation of its
            // thread, which may take a while on a loaded machine.
            while (!started)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            const auto cancelledAt = std::chrono::steady_clock::now();
            stop = true;
            // Read after the flag is set: a run already marked finished tells nothing about
            // cancelling, and its attempt is skipped.
            const bool atWork = !finished;
            // Joined before the loop may go on to the next delay, as destroying a joinable thread
            // would end the program.
            worker.join();
            if (!atWork)
                continue;
            cancelledAtWork = true;
            const auto latency = std::chrono::steady_clock::now() - cancelledAt;
            if (latency >= std::chrono::milliseconds(700)) {
                // A loaded machine, or ThreadSanitizer's pace: the cancel is
                // then held against a whole run of the same measure, made now.
                std::mutex wholeGate;
                std::atomic<bool> never{false};
                const auto wholeStart = std::chrono::steady_clock::now();
                c.measure({&wholeGate, &never});
                const auto whole = std::chrono::steady_clock::now() - wholeStart;
                // A cancel that took 900 ms passes only if a whole run takes more than 1800 ms.
                EXPECT_LT(latency, whole / 2)
                    << c.name << ": the cancel took "
                    << std::chrono::duration_cast<std::chrono::milliseconds>(latency).count() << " ms, a whole run "
                    << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() << " ms";
            }
            // Comparing with a std::string compares the text; two plain char pointers would
            // compare addresses.
            if (c.name == std::string("edges"))
                EXPECT_EQ(values, std::vector<double>{0.0});
            break;
        }
        // Without this, a machine fast enough to end all four runs early would pass the test with
        // no cancel tried.
        EXPECT_TRUE(cancelledAtWork) << c.name << " ended within 10 ms each time, before any cancel";
    }
}

}  // namespace
