// Geometry exchange with VTK poly data and the mesh files written and read
// through it. Only positions and connectivity cross: no identifiers, groups
// or simulation values.
#include <fstream>
#include <iostream>
#include <map>
#include <utility>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkOBJReader.h>
#include <vtkOBJWriter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>
#include <vtkSmartPointer.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

#include "core/AtomicFileWrite.h"
#include "core/TransformationMatrix.h"
#include "core/WorldCoordinates.h"
#include "dataset/VtkXmlHeaderCheck.h"
#include "dataset/VtkCaughtErrors.h"
#include "model/Face.h"
#include "model/Face2D.h"
#include "model/Face3D.h"
#include "model/Mass.h"
#include "model/SMSM.h"
#include "model/Spring.h"

namespace vorl {

namespace {

using PointPair = std::pair<vtkIdType, vtkIdType>;

// Puts the smaller id first, so that an edge has one key whichever way it is walked: (5, 2) and
// (2, 5) both give (2, 5).
PointPair unordered(vtkIdType a, vtkIdType b)
{
    return a < b ? PointPair(a, b) : PointPair(b, a);
}

// Visits every cell of the array as (count, ids).
template <typename Visit>
void forEachCell(vtkCellArray* cells, Visit visit)
{
    // A null array counts as one without cells, so callers can pass a getter's result straight on.
    if (!cells)
        return;
    vtkIdType count = 0;
    const vtkIdType* ids = nullptr;
    // The traversal position lives in the cell array itself, so a visitor must not walk the same
    // array again. The ids are only good until the next GetNextCell call; a visitor that needs
    // them longer has to copy them.
    for (cells->InitTraversal(); cells->GetNextCell(count, ids);)
        visit(count, ids);
}

}  // namespace

// --- Export ----------------------------------------------------------------

vtkPolyData* SMSM::exportAsVTKPolyData(Groups groups, bool masses, bool springs, bool faces,
                                       std::map<int, int>* massIDToPointIndex)
{
    // The fixed false keeps faces of a 2D model as two-point cells in the polys array instead of
    // turning them into lines.
    return exportPolyData(groups, masses, springs, faces, false, massIDToPointIndex);
}

// Works in two passes over the shared element marks. The first marks the requested elements plus
// what they need and turns the marked masses into points; the second marks only the requested
// elements and turns those into cells. The caller owns the returned reference and must release it,
// as the file exports do with TakeReference.
vtkPolyData* SMSM::exportPolyData(const Groups& groups, bool masses, bool springs, bool faces,
                                  bool facesAsLines, std::map<int, int>* massIDToPointIndex)
{
    vtkPolyData* polyData = vtkPolyData::New();
    if (massIDToPointIndex)
        massIDToPointIndex->clear();
    const Groups all = ModelElement::anyGroup();
    // Marks are stored on the elements and may be left over from other work. Without clearing them
    // first, elements that nobody asked for would be exported.
    setElementMarking(false, all, true, true, true, true);
    setElementMarking(true, groups, masses, springs, faces, false);
    markAllNeededElementsOfTheMarkedElements();

    // Point indices follow the order of massList and have nothing to do with mass ids, so cells
    // have to be translated through this map.
    std::map<const Mass*, vtkIdType> pointOf;
    vtkNew<vtkPoints> points;
    // vtkPoints stores floats by default, which would round the model's double coordinates.
    points->SetDataTypeToDouble();
    for (Mass* m : massList) {
        if (!m->marked)
            continue;
        const Vector& c = m->dynamicStateSystem[0].coordinates;
        // Components the model lacks stay 0, so a 2D mass at (4, 7) becomes the point (4, 7, 0).
        double p[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < 3 && i < c.getComponentCount() && i < dimensionality; ++i)
            p[i] = c[i];
        const vtkIdType index = points->InsertNextPoint(p);
        pointOf[m] = index;
        // If the third exported mass has id 17, the caller's map gets 17 -> 2.
        if (massIDToPointIndex)
            (*massIDToPointIndex)[m->id] = static_cast<int>(index);
    }
    polyData->SetPoints(points);

    // Back to the requested elements alone. With springs requested but not masses, the end masses
    // have points by now but must not get vertex cells of their own.
    setElementMarking(false, all, true, true, true, true);
    setElementMarking(true, groups, masses, springs, faces, false);
    // A mass without a point (a broken model) takes point 0.
    auto point = [&](const Mass* m) { return pointOf.emplace(m, 0).first->second; };
    const bool planar = dimensionality == 2;
    if (masses) {
        vtkNew<vtkCellArray> verts;
        for (Mass* m : massList)
            if (m->marked) {
                const vtkIdType id = point(m);
                verts->InsertNextCell(1, &id);
            }
        verts->Squeeze();
        polyData->SetVerts(verts);
    }
    vtkNew<vtkCellArray> lines;
    bool haveLines = false;
    // When 2D faces go out as lines, springs are left out. importPolyData with linesAreFaces makes
    // a face from each line, so a spring written here would come back as a face.
    if (springs && !(planar && faces && facesAsLines)) {
        for (Spring* s : springList)
            if (s->marked && s->mass1 && s->mass2) {
                const vtkIdType ids[2] = {point(s->mass1), point(s->mass2)};
                lines->InsertNextCell(2, ids);
            }
        haveLines = true;
    }
    if (faces) {
        vtkNew<vtkCellArray> polys;
        // A face is a segment between two masses in 2D and a triangle in 3D. Masses beyond that
        // number in faceMasses are not exported.
        const std::size_t corners = planar ? 2 : 3;
        vtkCellArray* target = planar && facesAsLines ? lines.GetPointer() : polys.GetPointer();
        for (Face* f : faceList) {
            if (!f->marked || f->faceMasses.size() < corners)
                continue;
            vtkIdType ids[3];
            bool complete = true;
            for (std::size_t i = 0; i < corners; ++i) {
                complete = complete && f->faceMasses[i];
                // Once one mass is missing, complete stays false and the remaining ids are filled
                // with 0. This way point() is not called with a null mass, which would add a null
                // key to the map.
                ids[i] = complete ? point(f->faceMasses[i]) : 0;
            }
            // A face without enough masses has no cell to give.
            if (complete)
                target->InsertNextCell(static_cast<vtkIdType>(corners), ids);
        }
        if (planar && facesAsLines) {
            haveLines = true;
        } else {
            polys->Squeeze();
            polyData->SetPolys(polys);
        }
    }
    // Springs and 2D faces can both fill this array, so it is attached only after both had their
    // turn.
    if (haveLines) {
        lines->Squeeze();
        polyData->SetLines(lines);
    }
    // Leaves no marks behind for the next operation that relies on them.
    setElementMarking(false, all, true, true, true, true);
    return polyData;
}

// --- Import ----------------------------------------------------------------

void SMSM::importFromVTKPolyData(vtkPolyData* polyData, std::string group)
{
    // No matrix is applied, and lines become plain springs even in a 2D model.
    importPolyData(polyData, nullptr, group, false);
}

// Adds the poly data to the model without removing what is there. Each point first becomes a mass
// marked for deletion; a cell that uses the point clears the mark, and the final deletion removes
// the masses no accepted cell has used. Springs are shared between neighbouring faces through a
// map of edges.
void SMSM::importPolyData(vtkPolyData* polyData, const TransformationMatrix* matrix,
                          const std::string& group, bool linesAreFaces)
{
    // Null data, or a model that is neither 2D nor 3D, leaves the model unchanged.
    if (!polyData || dimensionality < 2 || dimensionality > 3)
        return;
    vtkPoints* points = polyData->GetPoints();
    // Without points the count is 0, so valid() refuses each cell and nothing is added.
    const vtkIdType pointCount = points ? points->GetNumberOfPoints() : 0;
    const bool planar = dimensionality == 2;
    initializeIDGeneration();
    // Elements already in the model must lose their marks here, or deleteMarkedElements at the end
    // would remove them along with the unused points.
    setElementMarking(false, ModelElement::anyGroup(), true, true, true, true);

    // Indexed by point id, which is how cells name their corners.
    std::vector<Mass*> massOf(static_cast<std::size_t>(pointCount), nullptr);
    for (vtkIdType j = 0; j < pointCount; ++j) {
        double p[3];
        points->GetPoint(j, p);
        auto* m = new Mass(dimensionality);
        m->id = getNextFreeID(-1);
        m->group = group;
        // Marked means unused until a cell claims the mass through mass().
        m->marked = true;
        Vector& c = m->dynamicStateSystem[0].coordinates;
        // The transformation applies to 3D models only. In 2D the matrix is ignored and the third
        // coordinate is dropped by the copy below.
        if (!planar && matrix) {
            WorldCoordinates w(p[0], p[1], p[2], 0.0);
            matrix->transform(w);
            p[0] = w[0], p[1] = w[1], p[2] = w[2];
        }
        for (int i = 0; i < dimensionality; ++i)
            c[i] = p[i];
        addMass(m);
        massOf[static_cast<std::size_t>(j)] = m;
    }
    // Cells are outside input: every point id is checked against the points.
    auto valid = [&](vtkIdType count, const vtkIdType* ids, vtkIdType needed) {
        if (count < needed)
            return false;
        // One id out of range refuses the whole cell, because massOf is indexed without a further
        // check.
        for (vtkIdType i = 0; i < count; ++i)
            if (ids[i] < 0 || ids[i] >= pointCount)
                return false;
        return true;
    };
    auto mass = [&](vtkIdType j) {
        Mass* m = massOf[static_cast<std::size_t>(j)];
        // Clearing the mark is what keeps the mass in the model, so every use of a point by a cell
        // must go through here.
        m->marked = false;
        return m;
    };
    // Holds only springs made by this import; an older spring of the model is not reused.
    std::map<PointPair, Spring*> edges;
    auto newSpring = [&](vtkIdType a, vtkIdType b) {
        // Makes a new spring even if the edge has one already. The map then points to the latest,
        // which is the one later faces take.
        Spring* s = appendSpring(mass(a), mass(b), group);
        edges[unordered(a, b)] = s;
        return s;
    };
    auto edgeSpring = [&](vtkIdType a, vtkIdType b) {
        const auto found = edges.find(unordered(a, b));
        // Triangles (0, 1, 2) and (2, 1, 3) share the edge between 1 and 2, so together they get
        // five springs, not six.
        return found != edges.end() ? found->second : newSpring(a, b);
    };
    auto newFace = [&](std::vector<Mass*> faceMasses, std::vector<Spring*> faceSprings) {
        appendFace(std::move(faceMasses), std::move(faceSprings), group);
    };
    auto triangle = [&](vtkIdType a, vtkIdType b, vtkIdType c) {
        // A triangle that repeats a corner would need a spring from a mass to itself. The test
        // compares point ids, not positions.
        if (a == b || b == c || a == c)
            return;
        Spring* ab = edgeSpring(a, b);
        Spring* bc = edgeSpring(b, c);
        Spring* ca = edgeSpring(c, a);
        newFace({mass(a), mass(b), mass(c)}, {ab, bc, ca});
    };

    forEachCell(polyData->GetVerts(), [&](vtkIdType count, const vtkIdType* ids) {
        if (valid(count, ids, 1))
            mass(ids[0]);
    });
    // Lines are read before polygons so that faces find these springs in the edge map. In the
    // other order, a mesh exported with springs and faces would get a second spring on each shared
    // edge.
    forEachCell(polyData->GetLines(), [&](vtkIdType count, const vtkIdType* ids) {
        if (!valid(count, ids, 2) || ids[0] == ids[1])
            return;
        Spring* s = newSpring(ids[0], ids[1]);
        // Takes the masses from the spring just made, so the face and its only spring have the
        // same two ends.
        if (planar && linesAreFaces)
            newFace({s->mass1, s->mass2}, {s});
    });
    if (!(planar && linesAreFaces))
        forEachCell(polyData->GetPolys(), [&](vtkIdType count, const vtkIdType* ids) {
            if (!valid(count, ids, 1))
                return;
            // Only cells that match the model's kind of face are taken: two points in 2D, three in
            // 3D. A quad gives nothing, and its points are deleted at the end unless other cells
            // use them.
            if (planar && count == 2 && ids[0] != ids[1])
                newFace({mass(ids[0]), mass(ids[1])}, {edgeSpring(ids[0], ids[1])});
            else if (!planar && count == 3)
                triangle(ids[0], ids[1], ids[2]);
        });
    if (!planar)
        forEachCell(polyData->GetStrips(), [&](vtkIdType count, const vtkIdType* ids) {
            if (!valid(count, ids, 3))
                return;
            // A strip of n points holds n - 2 triangles, each made of a point and the two before
            // it.
            for (vtkIdType o = 2; o < count; ++o) {
                // The winding alternates along a strip, so every second triangle has its first two
                // corners swapped to face the same way. The strip 0, 1, 2, 3 gives (0, 1, 2) and
                // then (2, 1, 3).
                if (o % 2 == 0)
                    triangle(ids[o - 2], ids[o - 1], ids[o]);
                else
                    triangle(ids[o - 1], ids[o - 2], ids[o]);
            }
        });
    // Removes the masses still marked. Poly data with points but no cells therefore adds nothing.
    deleteMarkedElements();
}

// --- Scene graphs ---------------------------------------------------------------

SoSeparator* SMSM::exportAsInventorSceneGraph(Groups, bool, bool, bool)
{
    std::cerr << "\"SMSM3D::exportAsInventorSceneGraph\" is not implemented, if Open Inventor "
                 "support is missing.\n";
    // Callers have to expect null here, not an empty scene.
    return nullptr;
}

void SMSM::importFromInventorSceneGraph(SoNode*, std::string)
{
    std::cerr << "\"SMSM3D::importFromInventorSceneGraph\" is not implemented, if Open Inventor "
                 "support is missing.\n";
}

void SMSM::exportToInventorFile(std::string, Groups, bool, bool, bool)
{
    std::cerr << "\"SMSM::exportToInventorFile\" is not implemented, if Open Inventor support "
                 "is missing.\n";
}

void SMSM::importFromInventorFile(std::string, std::string)
{
    std::cerr << "\"SMSM::importFromInventorFile\" is not implemented, if Open Inventor support "
                 "is missing.\n";
}

// --- Files ------------------------------------------------------------------------

namespace {

// Writes through a VTK writer into a file beside the target, renamed over
// it only when complete: the writer's code and error events both count.
template <typename Writer, typename Configure>
bool writePolyDataFile(const std::string& fileName, vtkPolyData* polyData, Configure configure)
{
    return AtomicFileWrite::writeFile(fileName, [&](const std::string& temporary) {
        vtkNew<Writer> writer;
        // The writer must be given the temporary name, since the real target is replaced only
        // after success.
        writer->SetInputData(polyData);
        writer->SetFileName(temporary.c_str());
        configure(writer.GetPointer());
        unsigned long code = 0;
        std::string error;
        return detail::runVtkWriter(writer, [&] { return writer->Write() == 1; }, code, error);
    });
}

template <typename Reader>
bool readPolyDataFile(const std::string& fileName, SMSM& model, const std::string& group)
{
    // Update() returns no status, so a file that cannot be opened is caught here, before the model
    // is touched.
    std::ifstream probe(fileName, std::ios::binary);
    if (!probe)
        return false;
    probe.close();
    vtkNew<Reader> reader;
    reader->SetFileName(fileName.c_str());
    reader->Update();
    // The output belongs to the reader, so the import has to finish while the reader is still
    // alive.
    model.importFromVTKPolyData(reader->GetOutput(), group);
    return true;
}

}  // namespace

bool SMSM::exportToSTLFile(std::string fileName, Groups groups, bool masses, bool springs,
                           bool faces, bool binary)
{
    vtkSmartPointer<vtkPolyData> poly;
    // The export returns an object that already carries one reference. TakeReference adopts it; a
    // plain assignment would add a second one and the data would never be freed.
    poly.TakeReference(exportAsVTKPolyData(groups, masses, springs, faces, nullptr));
    return writePolyDataFile<vtkSTLWriter>(fileName, poly, [binary](vtkSTLWriter* w) {
        binary ? w->SetFileTypeToBinary() : w->SetFileTypeToASCII();
    });
}

bool SMSM::exportToVTKPolyDataFile(std::string fileName, Groups groups, bool masses,
                                   bool springs, bool faces, bool binary)
{
    vtkSmartPointer<vtkPolyData> poly;
    poly.TakeReference(exportAsVTKPolyData(groups, masses, springs, faces, nullptr));
    return writePolyDataFile<vtkPolyDataWriter>(fileName, poly, [binary](vtkPolyDataWriter* w) {
        binary ? w->SetFileTypeToBinary() : w->SetFileTypeToASCII();
    });
}

bool SMSM::exportToVTKXMLPolyDataFile(std::string fileName, Groups groups, bool masses,
                                      bool springs, bool faces, bool binary)
{
    vtkSmartPointer<vtkPolyData> poly;
    poly.TakeReference(exportAsVTKPolyData(groups, masses, springs, faces, nullptr));
    return writePolyDataFile<vtkXMLPolyDataWriter>(fileName, poly,
                                                   [binary](vtkXMLPolyDataWriter* w) {
                                                       // Binary mode in VTK's XML format means base64 text
                                                       // inside the elements, so the file stays well-formed
                                                       // XML.
                                                       binary ? w->SetDataModeToBinary()
                                                              : w->SetDataModeToAscii();
                                                   });
}

// Expects a name without extension: "heart" writes heart.mtl and heart.obj.
// importFromWavefrontFile, in contrast, opens exactly the name it is given.
bool SMSM::exportToWavefrontFile(std::string fileName, Groups groups, bool masses, bool springs,
                                 bool faces)
{
    // Written without a render window, so that it works on machines without
    // a display; the material file holds the one default material.
    vtkSmartPointer<vtkPolyData> poly;
    poly.TakeReference(exportAsVTKPolyData(groups, masses, springs, faces, nullptr));
    const std::string material =
        "newmtl mtl1\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nNs 0\nd 1\nillum 1\n";
    // The material file comes first; if it fails, the mesh is not written and the result is false.
    return AtomicFileWrite::writeBytes(fileName + ".mtl", material.data(), material.size()) &&
           writePolyDataFile<vtkOBJWriter>(fileName + ".obj", poly, [](vtkOBJWriter*) {});
}

bool SMSM::importFromSTLFile(std::string fileName, std::string group)
{
    // STL repeats the corners of every triangle. vtkSTLReader merges equal points by default,
    // which lets neighbouring triangles share masses and, through the edge map, springs.
    return readPolyDataFile<vtkSTLReader>(fileName, *this, group);
}

bool SMSM::importFromVTKPolyDataFile(std::string fileName, std::string group)
{
    return readPolyDataFile<vtkPolyDataReader>(fileName, *this, group);
}

bool SMSM::importFromVTKXMLPolyDataFile(std::string fileName, std::string group)
{
    // VTK's reader trusts the file's sizes and recurses through its nesting:
    // what would hurt it is refused first.
    std::string reason;
    if (!detail::checkVtkXmlFile(fileName, reason))
        return false;
    return readPolyDataFile<vtkXMLPolyDataReader>(fileName, *this, group);
}

bool SMSM::importFromWavefrontFile(std::string fileName, std::string group)
{
    return readPolyDataFile<vtkOBJReader>(fileName, *this, group);
}

}  // namespace vorl
