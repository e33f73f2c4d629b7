/*
 * Builds small spring-mass models and VTK meshes by hand, pushes them through the model's export
 * and import calls, and checks which masses, springs and faces come out. The path runs both ways:
 * model to poly data and back, poly data to model, and model to mesh file and back. Counts stand
 * in for full comparison, since a shared edge or a dropped cell shows at once in the number of
 * springs or faces. The exports and one import are also checked for leaving no element marked.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "ModelTestSupport.h"
#include "support/HostileVtkXml.h"
#include "support/TestSupport.h"
#include "core/TransformationMatrix.h"
#include "core/Vector3D.h"
#include "model/SMSM2D.h"
#include "model/SMSM3D.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// TakeReference adopts the reference the caller already holds, without adding one, so the exported
// poly data is released when the result goes out of scope. A plain assignment would add a second
// reference and leak the object.
vtkSmartPointer<vtkPolyData> owned(vtkPolyData* p)
{
    vtkSmartPointer<vtkPolyData> result;
    result.TakeReference(p);
    return result;
}

// Poly data of the points with cells given as lists of point ids.
vtkSmartPointer<vtkPolyData> polyData(const std::vector<std::array<double, 3>>& points,
                                      const std::vector<std::vector<vtkIdType>>& polys,
                                      const std::vector<std::vector<vtkIdType>>& lines = {},
                                      const std::vector<std::vector<vtkIdType>>& strips = {})
{
    auto p = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> pts;
    for (const auto& x : points)
        pts->InsertNextPoint(x.data());
    p->SetPoints(pts);
    // Each cell is stored as its size followed by its ids. The ids are not compared with the
    // points here, so a test can build cells that name -1 or 99 on purpose.
    auto cells = [](const std::vector<std::vector<vtkIdType>>& list) {
        auto a = vtkSmartPointer<vtkCellArray>::New();
        for (const auto& c : list)
            a->InsertNextCell(static_cast<vtkIdType>(c.size()), c.data());
        return a;
    };
    p->SetPolys(cells(polys));
    p->SetLines(cells(lines));
    p->SetStrips(cells(strips));
    return p;
}

// A closed tetrahedron with its four triangles facing outwards.
void tetrahedron(SMSM3D& model)
{
    model.importFromVTKPolyData(
        polyData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                 {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}),
        "shape");
}

// Ors the flags of masses, springs and faces together. The tests call it after an export or
// import, because a mark left behind would show that the walk did not clear up after itself.
bool anyMarked(SMSM& model)
{
    bool marked = false;
    for (Mass* m : model.massList)
        marked |= m->marked;
    for (Spring* s : model.springList)
        marked |= s->marked;
    for (Face* f : model.faceList)
        marked |= f->marked;
    return marked;
}

}  // namespace

TEST(SMSMGeometry, ExportTakesTheMassesItsCellsNeed)
{
    SMSM2D model;
    model.createMass(vec({0, 0}), "a", 5);
    model.createMass(vec({1, 2}), "b", 6);
    model.createMass(vec({9, 9}), "loose", 7);
    model.createSpring(5, 6, "link", -1);
    // A face of two masses is enough here: it exports as one line or as one polygon of two points,
    // which tells the two face modes apart.
    model.createFace({5, 6}, "edge", -1);

    // The entry 99 is there to be thrown away: the export must leave just its own pairs of mass id
    // and point index, 5 to 0 and 6 to 1.
    std::map<int, int> ids{{99, 99}};
    auto springsOnly = owned(model.exportAsVTKPolyData({"link"}, false, true, false, &ids));
    EXPECT_EQ(springsOnly->GetNumberOfPoints(), 2);
    EXPECT_EQ(springsOnly->GetNumberOfVerts(), 0);
    EXPECT_EQ(springsOnly->GetNumberOfLines(), 1);
    EXPECT_EQ(ids, (std::map<int, int>{{5, 0}, {6, 1}}));
    // VTK points have three coordinates, so a mass of the plane model must come out with z set to
    // 0.
    double p[3];
    springsOnly->GetPoint(1, p);
    EXPECT_EQ(p[2], 0.0);
    EXPECT_FALSE(anyMarked(model));

    // Springs and faces are both asked for, yet one line is expected, not two, because the face's
    // line covers the same pair of masses.
    auto asLines = owned(model.exportAs2DVTKPolyData({}, false, true, true, true, nullptr));
    EXPECT_EQ(asLines->GetNumberOfLines(), 1) << "the faces' lines replace the springs'";
    EXPECT_EQ(asLines->GetNumberOfPolys(), 0);
    auto asPolys = owned(model.exportAsVTKPolyData({}, true, true, true, nullptr));
    // With masses exported as vertices the loose mass counts too, so there are three, while the
    // springs-only export above took the two that its line needs.
    EXPECT_EQ(asPolys->GetNumberOfVerts(), 3);
    EXPECT_EQ(asPolys->GetNumberOfPolys(), 1);
    EXPECT_EQ(asPolys->GetPolys()->GetMaxCellSize(), 2);

    // A single line cell of two points must rebuild all three kinds of element: two masses, the
    // spring between them and a connected face.
    SMSM2D back;
    back.importFrom2DVTKPolyData(asLines, "in", true);
    EXPECT_EQ(back.massList.size(), 2u);
    EXPECT_EQ(back.springList.size(), 1u);
    EXPECT_EQ(back.faceList.size(), 1u);
    EXPECT_TRUE(back.faceList.front()->isConnected());
}

TEST(SMSMGeometry, ImportSharesEdgesAndSkipsWhatItCannotUse)
{
    SMSM3D model;
    model.createMass(vec({5, 5, 5}), "old", -1);
    // Two triangles over a shared edge, a quad, an unused point, and cells
    // that name no point, name too few or point past the end.
    auto mesh = polyData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {7, 7, 7}},
                         {{0, 1, 2}, {2, 1, 3}, {0, 1, 3, 2}, {}, {0, 1, 99}, {0, -1, 2}},
                         {}, {{0, 1}, {0, 1, 77}});
    model.importFromVTKPolyData(mesh, "mesh");
    EXPECT_EQ(model.getMassList({"mesh"}).size(), 4u) << "the unused point gives no mass";
    EXPECT_EQ(model.getSpringList({"mesh"}).size(), 5u);
    ASSERT_EQ(model.getFaceList({"mesh"}).size(), 2u);
    // A spring knows the faces that use it, so the shared edge 1-2 is the one with two entries in
    // its face list; an import that made a second spring there would give 0.
    int shared = 0;
    for (Spring* s : model.springList)
        shared += s->faceList.size() == 2 ? 1 : 0;
    EXPECT_EQ(shared, 1);
    for (Face* f : model.faceList)
        EXPECT_TRUE(f->isConnected());
    EXPECT_FALSE(anyMarked(model));
    // A null mesh must leave the model as it was: the old mass and the four imported ones make
    // five.
    model.importFromVTKPolyData(nullptr, "none");
    EXPECT_EQ(model.massList.size(), 5u);
}

TEST(SMSMGeometry, StripsBecomeTrianglesAndMatricesMovePoints)
{
    SMSM3D model;
    TransformationMatrix shift;
    shift.setTranslation(Vector3D(10, 0, 0));
    model.importFromVTKPolyData(
        polyData({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}, {}, {{0, 1, 2, 3, 4}}),
        shift, "strip");
    ASSERT_EQ(model.faceList.size(), 3u);
    // Every second triangle of a strip runs the other way round, so its first two ids are swapped
    // to keep the facing: points 1, 2, 3 become 2, 1, 3.
    const std::vector<std::vector<int>> expected = {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}};
    int i = 0;
    for (Face* f : model.faceList) {
        std::vector<int> ids;
        for (Mass* m : f->faceMasses)
            ids.push_back(m->id);
        EXPECT_EQ(ids, expected[static_cast<std::size_t>(i++)]);
    }
    // The matrix is applied to the points on import: the last one moves from x = 2 to 12.
    EXPECT_EQ(model.getMass(4)->dynamicStateSystem[0].coordinates, vec({12, 0, 0}));
    // Three triangles have nine sides; 1-2 and 2-3 are each shared by two of them, so seven
    // springs remain.
    EXPECT_EQ(model.springList.size(), 7u);

    // Two points make no triangle, and with no face to need them the points must not become masses
    // either.
    SMSM3D shortStrip;
    shortStrip.importFromVTKPolyData(polyData({{0, 0, 0}, {1, 0, 0}}, {}, {}, {{0, 1}}), "s");
    EXPECT_TRUE(shortStrip.massList.empty());
}

TEST(SMSMGeometry, MeshFilesRoundTrip)
{
    test::TempDir dir;
    // Pointers to member functions let one loop drive each pair of writer and reader; the flag
    // chooses between binary and ASCII output.
    struct Case {
        const char* name;
        bool (SMSM::*write)(std::string, SMSM::Groups, bool, bool, bool, bool);
        bool (SMSM::*read)(std::string, std::string);
        bool binary;
    };
    const Case cases[] = {
        {"model.stl", &SMSM::exportToSTLFile, &SMSM::importFromSTLFile, true},
        {"ascii.stl", &SMSM::exportToSTLFile, &SMSM::importFromSTLFile, false},
        {"model.vtk", &SMSM::exportToVTKPolyDataFile, &SMSM::importFromVTKPolyDataFile, true},
        {"ascii.vtk", &SMSM::exportToVTKPolyDataFile, &SMSM::importFromVTKPolyDataFile, false},
        {"model.vtp", &SMSM::exportToVTKXMLPolyDataFile, &SMSM::importFromVTKXMLPolyDataFile,
         true},
    };
    SMSM3D source;
    tetrahedron(source);
    ASSERT_EQ(source.faceList.size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE((source.*c.write)(dir.file(c.name), {}, false, false, true, c.binary));
        SMSM3D back;
        ASSERT_TRUE((back.*c.read)(dir.file(c.name), "read"));
        // STL stores each triangle with its own corners, twelve for a tetrahedron, so reading back
        // four masses shows that equal points were merged. Six springs with two faces each show
        // that the surface is closed again.
        EXPECT_EQ(back.massList.size(), 4u);
        EXPECT_EQ(back.springList.size(), 6u);
        EXPECT_EQ(back.faceList.size(), 4u);
        for (Spring* s : back.springList)
            EXPECT_EQ(s->faceList.size(), 2u);
    }
    // The Wavefront writer takes the name without an ending and produces both model.obj and
    // model.mtl from it.
    ASSERT_TRUE(source.exportToWavefrontFile(dir.file("model"), {}, false, false, true));
    EXPECT_FALSE(test::readFile(dir.file("model.mtl")).empty());
    SMSM3D back;
    ASSERT_TRUE(back.importFromWavefrontFile(dir.file("model.obj"), "read"));
    EXPECT_EQ(back.faceList.size(), 4u);
    EXPECT_EQ(back.springList.size(), 6u);

    SMSM3D nothing;
    EXPECT_FALSE(nothing.importFromSTLFile(dir.file("missing.stl"), "x"));
    // What the header check refuses never reaches VTK's reader.
    for (const test::HostileVtkXmlCase& c : test::hostileVtkXmlCases()) {
        // The one well-formed case in the shared list is passed over, since the loop expects every
        // case it tries to be refused.
        if (std::string(c.what) == "a sound piece")
            continue;
        test::writeFile(dir.file("hostile.vtp"), c.text);
        EXPECT_FALSE(nothing.importFromVTKXMLPolyDataFile(dir.file("hostile.vtp"), "x")) << c.what;
    }
    EXPECT_TRUE(nothing.massList.empty());
}

TEST(SMSMGeometry, SceneGraphMembersOnlySaySo)
{
    SMSM2D plane;
    SMSM3D space;
    // Capturing must start before the calls and is ended by GetCapturedStderr, which hands back
    // what was written in between. The first message names the 2D member although the general one
    // is called, so the call is passed on.
    testing::internal::CaptureStderr();
    EXPECT_EQ(plane.exportAsInventorSceneGraph({}, true, true, true), nullptr);
    space.exportToInventorFile("never", {}, true, true, true);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"SMSM2D::exportAs2DInventorSceneGraph\" is not implemented, if Open "
                        "Inventor support is missing."),
              std::string::npos);
    EXPECT_NE(said.find("\"SMSM::exportToInventorFile\" is not implemented"), std::string::npos);
}
