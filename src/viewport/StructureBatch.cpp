#include "viewport/StructureBatch.h"

#include "viewport/TextureMapping.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkMapper.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOpenGLHelper.h>
#include <vtkOpenGLPolyDataMapper.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOpenGLVertexBufferObject.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkShader.h>
#include <vtkShaderProgram.h>
#include <vtkSmartPointer.h>
#include <vtkTextureObject.h>
#include <vtk_glew.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace krv {

namespace {

// The table's layout: per structure a run of texels (the matrix's four rows,
// the normal matrix's three, ambient colour and drawn flag, diffuse colour
// and specular power, specular colour), a fixed number of structures a row.
constexpr int texelsPerStructure = 10;
constexpr int structuresPerRow = 100;

// Replaces every whole-word use of name in text from position from on.
void renameFrom(std::string& text, std::size_t from, const std::string& name, const std::string& to)
{
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t at = text.find(name, from); at != std::string::npos; at = text.find(name, at)) {
        const bool starts = at == 0 || !isWord(text[at - 1]);
        const bool ends = at + name.size() >= text.size() || !isWord(text[at + name.size()]);
        if (starts && ends) {
            text.replace(at, name.size(), to);
            at += to.size();
        } else {
            at += name.size();
        }
    }
}

bool replaceOnce(std::string& text, const std::string& what, const std::string& with)
{
    const std::size_t at = text.find(what);
    if (at == std::string::npos)
        return false;
    text.replace(at, what.size(), with);
    return true;
}

}  // namespace

// VTK's mapper with the place and colours of each point's structure taken
// from the table: its lighting, camera, clipping and buffers are VTK's own,
// so a batched structure is shaded as its own actor would shade it.
class StructureBatch::Mapper : public vtkOpenGLPolyDataMapper {
public:
    static Mapper* New();
    vtkTypeMacro(Mapper, vtkOpenGLPolyDataMapper);

    void setTable(const std::vector<float>& values, int w, int h)
    {
        tableValues = values;
        width = w;
        height = h;
        uploadDue = true;
    }

    void ReleaseGraphicsResources(vtkWindow* window) override
    {
        if (table)
            table->ReleaseGraphicsResources(window);
        uploadDue = true;
        vtkOpenGLPolyDataMapper::ReleaseGraphicsResources(window);
    }

protected:
    Mapper()
    {
        MapDataArrayToVertexAttribute("batchIndex", "batchIndex", vtkDataObject::FIELD_ASSOCIATION_POINTS, -1);
        // The shift and scale VTK may apply to the buffer's points would be
        // applied before the structures' matrices; the matrices are their
        // own precision.
        SetVBOShiftScaleMethod(vtkOpenGLVertexBufferObject::DISABLE_SHIFT_SCALE);
        ScalarVisibilityOff();
    }
    ~Mapper() override
    {
        if (table)
            table->Delete();
    }

    void ReplaceShaderValues(std::map<vtkShader::Type, vtkShader*> shaders, vtkRenderer* ren,
                             vtkActor* act) override
    {
        vtkOpenGLPolyDataMapper::ReplaceShaderValues(shaders, ren, act);
        std::string vs = shaders[vtkShader::Vertex]->GetSource();
        std::string fs = shaders[vtkShader::Fragment]->GetSource();
        const std::size_t vsMain = vs.find("void main()");
        const std::size_t fsMain = fs.find("void main()");
        if (vsMain == std::string::npos || fsMain == std::string::npos)
            return;
        renameFrom(vs, vsMain, "vertexMC", "batchVertexMC");
        renameFrom(vs, vsMain, "normalMC", "batchNormalMC");
        const std::string stride = std::to_string(texelsPerStructure);
        const std::string perRow = std::to_string(structuresPerRow);
        vs.insert(vsMain,
                  "in float batchIndex;\nuniform sampler2D batchTable;\nflat out vec3 batchAmbient;\n"
                  "flat out vec3 batchDiffuse;\nflat out vec4 batchSpecular;\n");
        replaceOnce(vs, "//VTK::CustomBegin::Impl",
                    "int batchRow = int(batchIndex + 0.5);\n"
                    "  ivec2 batchAt = ivec2(" + stride + " * (batchRow % " + perRow + "), batchRow / " + perRow + ");\n"
                    "  vec4 batchVertexMC = vec4(dot(texelFetch(batchTable, batchAt, 0), vertexMC),\n"
                    "    dot(texelFetch(batchTable, batchAt + ivec2(1, 0), 0), vertexMC),\n"
                    "    dot(texelFetch(batchTable, batchAt + ivec2(2, 0), 0), vertexMC),\n"
                    "    dot(texelFetch(batchTable, batchAt + ivec2(3, 0), 0), vertexMC));\n"
                    "  vec3 batchNormalMC = vec3(dot(texelFetch(batchTable, batchAt + ivec2(4, 0), 0).xyz, normalMC),\n"
                    "    dot(texelFetch(batchTable, batchAt + ivec2(5, 0), 0).xyz, normalMC),\n"
                    "    dot(texelFetch(batchTable, batchAt + ivec2(6, 0), 0).xyz, normalMC));\n"
                    "  vec4 batchA = texelFetch(batchTable, batchAt + ivec2(7, 0), 0);\n"
                    "  vec4 batchD = texelFetch(batchTable, batchAt + ivec2(8, 0), 0);\n"
                    "  batchAmbient = batchA.rgb;\n  batchDiffuse = batchD.rgb;\n"
                    "  batchSpecular = vec4(texelFetch(batchTable, batchAt + ivec2(9, 0), 0).rgb, batchD.a);\n");
        // A structure the batch does not draw collapses to one point outside
        // the view, which draws nothing.
        replaceOnce(vs, "//VTK::CustomEnd::Impl", "if (batchA.a < 0.5) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);\n");
        fs.insert(fsMain, "flat in vec3 batchAmbient;\nflat in vec3 batchDiffuse;\nflat in vec4 batchSpecular;\n");
        const bool coloured = replaceOnce(fs, "ambientIntensity * ambientColorUniform", "batchAmbient") &&
            replaceOnce(fs, "diffuseIntensity * diffuseColorUniform", "batchDiffuse") &&
            replaceOnce(fs, "specularIntensity * specularColorUniform", "batchSpecular.rgb") &&
            replaceOnce(fs, "= specularPowerUniform;", "= batchSpecular.a;");
        if (!coloured)
            vtkErrorMacro("the structure batch found no colours to replace in the fragment shader");
        shaders[vtkShader::Vertex]->SetSource(vs);
        shaders[vtkShader::Fragment]->SetSource(fs);
    }

    void RenderPieceStart(vtkRenderer* ren, vtkActor* act) override
    {
        vtkOpenGLPolyDataMapper::RenderPieceStart(ren, act);
        auto* window = vtkOpenGLRenderWindow::SafeDownCast(ren->GetRenderWindow());
        if (!window)
            return;
        if (!table) {
            table = vtkTextureObject::New();
            uploadDue = true;
        }
        if (table->GetContext() != window) {
            table->SetContext(window);
            uploadDue = true;
        }
        if (uploadDue && width > 0 && height > 0) {
            table->SetInternalFormat(GL_RGBA32F);
            table->SetMinificationFilter(vtkTextureObject::Nearest);
            table->SetMagnificationFilter(vtkTextureObject::Nearest);
            table->Create2DFromRaw(unsigned(width), unsigned(height), 4, VTK_FLOAT, tableValues.data());
            uploadDue = false;
        }
        table->Activate();
    }

    void SetMapperShaderParameters(vtkOpenGLHelper& cellBO, vtkRenderer* ren, vtkActor* act) override
    {
        vtkOpenGLPolyDataMapper::SetMapperShaderParameters(cellBO, ren, act);
        if (table && cellBO.Program && cellBO.Program->IsUniformUsed("batchTable"))
            cellBO.Program->SetUniformi("batchTable", table->GetTextureUnit());
    }

    void RenderPieceFinish(vtkRenderer* ren, vtkActor* act) override
    {
        if (table)
            table->Deactivate();
        vtkOpenGLPolyDataMapper::RenderPieceFinish(ren, act);
    }

private:
    vtkTextureObject* table = nullptr;
    std::vector<float> tableValues;
    int width = 0;
    int height = 0;
    bool uploadDue = true;
};

vtkStandardNewMacro(StructureBatch::Mapper);
vtkStandardNewMacro(StructureBatch);

StructureBatch::StructureBatch()
    : drawer(vtkActor::New()), mapper(Mapper::New()), geometry(vtkPolyData::New())
{
    UseBoundsOff();
    PickableOff();
    DragableOff();
    mapper->SetInputData(geometry);
    drawer->SetMapper(mapper);
    frameStart = vtkCallbackCommand::New();
    frameStart->SetClientData(this);
    frameStart->SetCallback([](vtkObject* caller, unsigned long, void* self, void*) {
        auto* batch = static_cast<StructureBatch*>(self);
        auto* ren = static_cast<vtkRenderer*>(caller);
        batch->inFrame = ren == batch->renderer && ren->GetViewProps()->IsItemPresent(batch);
        batch->decisions.clear();
        batch->drawing = true;
    });
    frameEnd = vtkCallbackCommand::New();
    frameEnd->SetClientData(this);
    frameEnd->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
        auto* batch = static_cast<StructureBatch*>(self);
        batch->decisions.clear();
        batch->drawing = false;
    });
}

StructureBatch::~StructureBatch()
{
    setRenderer(nullptr);
    frameStart->Delete();
    frameEnd->Delete();
    drawer->Delete();
    mapper->Delete();
    geometry->Delete();
}

void StructureBatch::setRenderer(vtkRenderer* r)
{
    if (renderer == r)
        return;
    if (renderer) {
        renderer->RemoveObserver(frameStartTag);
        renderer->RemoveObserver(frameEndTag);
    }
    renderer = r;
    inFrame = false;
    drawing = false;
    decisions.clear();
    if (r) {
        frameStartTag = r->AddObserver(vtkCommand::StartEvent, frameStart);
        frameEndTag = r->AddObserver(vtkCommand::EndEvent, frameEnd);
    }
    Modified();
}

void StructureBatch::add(vtkActor* structure)
{
    auto* textured = structure ? TextureMapping::SafeDownCast(structure->GetMapper()) : nullptr;
    if (!textured || contains(structure))
        return;
    textured->setBatch(this);
    members.emplace_back(structure, structure);
    memberSet.insert(structure);
    Modified();
}

void StructureBatch::remove(vtkActor* structure)
{
    if (!contains(structure))
        return;
    if (auto* textured = TextureMapping::SafeDownCast(structure->GetMapper()); textured && textured->batch() == this)
        textured->setBatch(nullptr);
    memberSet.erase(structure);
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [structure](const auto& m) { return m.first == structure; }),
                  members.end());
    Modified();
}

void StructureBatch::clear()
{
    while (!members.empty()) {
        if (vtkActor* actor = members.back().second)
            remove(actor);
        else
            pruneGone();
    }
}

void StructureBatch::setEnabled(bool on)
{
    if (enabled == on)
        return;
    enabled = on;
    Modified();
}

void StructureBatch::pruneGone()
{
    for (auto it = members.begin(); it != members.end();) {
        if (it->second) {
            ++it;
        } else {
            memberSet.erase(it->first);
            it = members.erase(it);
        }
    }
}

namespace {

bool plainMesh(vtkPolyData* mesh)
{
    if (!mesh || mesh->GetNumberOfPoints() <= 0 || mesh->GetNumberOfPoints() > StructureBatch::maxPoints ||
        mesh->GetNumberOfPolys() <= 0 || mesh->GetNumberOfVerts() > 0 || mesh->GetNumberOfLines() > 0 ||
        mesh->GetNumberOfStrips() > 0)
        return false;
    vtkDataArray* normals = mesh->GetPointData()->GetNormals();
    return normals && normals->GetNumberOfComponents() == 3 && normals->GetNumberOfTuples() == mesh->GetNumberOfPoints();
}

// The mesh of a structure the batch may hold in its buffer, brought up to
// date; null for one it cannot.
vtkPolyData* batchableMesh(vtkActor* structure, const StructureBatch* batch)
{
    auto* textured = TextureMapping::SafeDownCast(structure->GetMapper());
    if (!textured || textured->batch() != batch)
        return nullptr;
    vtkPolyData* mesh = textured->upToDateInput();
    return plainMesh(mesh) ? mesh : nullptr;
}

int planeCount(vtkPlaneCollection* planes)
{
    return planes ? planes->GetNumberOfItems() : 0;
}

// The same clipping by value: the view gives each mapper a copy of the box's planes.
bool samePlanes(vtkPlaneCollection* a, vtkPlaneCollection* b)
{
    const int n = planeCount(a);
    if (n != planeCount(b))
        return false;
    for (int i = 0; i < n; ++i) {
        vtkPlane* p = a->GetItem(i);
        vtkPlane* q = b->GetItem(i);
        if (!std::equal(p->GetOrigin(), p->GetOrigin() + 3, q->GetOrigin()) ||
            !std::equal(p->GetNormal(), p->GetNormal() + 3, q->GetNormal()))
            return false;
    }
    return true;
}

}  // namespace

vtkPlaneCollection* StructureBatch::referencePlanes() const
{
    // The batch clips as its first structure does; structures clipped
    // otherwise draw alone.
    for (const auto& member : members)
        if (vtkActor* actor = member.second)
            if (vtkMapper* m = actor->GetMapper())
                return m->GetClippingPlanes();
    return nullptr;
}

void StructureBatch::takeClipping()
{
    vtkPlaneCollection* reference = referencePlanes();
    if (samePlanes(mapper->GetClippingPlanes(), reference))
        return;
    mapper->RemoveAllClippingPlanes();
    for (int i = 0; i < planeCount(reference); ++i) {
        vtkNew<vtkPlane> copy;
        copy->SetOrigin(reference->GetItem(i)->GetOrigin());
        copy->SetNormal(reference->GetItem(i)->GetNormal());
        mapper->AddClippingPlane(copy);
    }
}

StructureBatch::Decision StructureBatch::decide(vtkActor* structure)
{
    if (drawing) {
        auto known = decisions.find(structure);
        if (known != decisions.end())
            return known->second;
    }
    Decision d;
    d.mesh = batchableMesh(structure, this);
    d.drawn = d.mesh && drawable(structure, d.mesh);
    if (drawing)
        decisions.emplace(structure, d);
    return d;
}

bool StructureBatch::drawable(vtkActor* structure, vtkPolyData* mesh)
{
    // What the batch's shader leaves out draws alone: transparency,
    // pictures, vertex colours, edges, points and lines, unlit or flat
    // shading, culled faces and clipping planes other than the batch's.
    if (!structure->GetVisibility() || structure->GetForceTranslucent() || structure->GetTexture() ||
        structure->GetBackfaceProperty())
        return false;
    vtkProperty* p = structure->GetProperty();
    if (!p || p->GetOpacity() < 1.0 || p->GetRepresentation() != VTK_SURFACE || p->GetEdgeVisibility() ||
        p->GetVertexVisibility() || !p->GetLighting() || p->GetNumberOfTextures() > 0 ||
        (p->GetInterpolation() != VTK_GOURAUD && p->GetInterpolation() != VTK_PHONG) || p->GetBackfaceCulling() ||
        p->GetFrontfaceCulling())
        return false;
    auto* textured = TextureMapping::SafeDownCast(structure->GetMapper());
    if (!textured || textured->meshProperties().colorTextureMode != 0 || textured->meshProperties().normalMapping != 0)
        return false;
    if (!samePlanes(textured->GetClippingPlanes(), referencePlanes()))
        return false;
    if (textured->GetScalarVisibility() &&
        (textured->GetScalarMode() != VTK_SCALAR_MODE_DEFAULT || mesh->GetPointData()->GetScalars() ||
         mesh->GetCellData()->GetScalars()))
        return false;
    return true;
}

bool StructureBatch::draws(vtkActor* structure, vtkRenderer* ren)
{
    return enabled && inFrame && GetVisibility() && ren == renderer && !ren->GetSelector() && contains(structure) &&
        decide(structure).drawn;
}

void StructureBatch::collectPieces(std::vector<Piece>& out)
{
    out.clear();
    out.reserve(members.size());
    for (const auto& member : members) {
        vtkActor* actor = member.second;
        vtkPolyData* mesh = actor ? decide(actor).mesh : nullptr;
        if (mesh)
            out.push_back(Piece{actor, mesh, mesh->GetMTime(), mesh->GetNumberOfPoints()});
    }
}

void StructureBatch::buildGeometry()
{
    ++builds;
    long long points = 0;
    for (const Piece& piece : pieces)
        points += piece.points;
    vtkNew<vtkPoints> allPoints;
    allPoints->SetDataTypeToFloat();
    allPoints->SetNumberOfPoints(points);
    vtkNew<vtkFloatArray> normals;
    normals->SetName("Normals");
    normals->SetNumberOfComponents(3);
    normals->SetNumberOfTuples(points);
    vtkNew<vtkFloatArray> index;
    index->SetName("batchIndex");
    index->SetNumberOfTuples(points);
    vtkNew<vtkCellArray> polys;
    vtkIdType base = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        vtkPolyData* mesh = pieces[i].input;
        vtkDataArray* meshNormals = mesh->GetPointData()->GetNormals();
        const vtkIdType n = mesh->GetNumberOfPoints();
        double p[3], q[3];
        for (vtkIdType k = 0; k < n; ++k) {
            mesh->GetPoint(k, p);
            allPoints->SetPoint(base + k, p);
            meshNormals->GetTuple(k, q);
            normals->SetTuple(base + k, q);
            index->SetValue(base + k, float(i));
        }
        auto cells = vtk::TakeSmartPointer(mesh->GetPolys()->NewIterator());
        vtkIdType count = 0;
        const vtkIdType* ids = nullptr;
        for (cells->GoToFirstCell(); !cells->IsDoneWithTraversal(); cells->GoToNextCell()) {
            cells->GetCurrentCell(count, ids);
            polys->InsertNextCell(count);
            for (vtkIdType k = 0; k < count; ++k)
                polys->InsertCellPoint(ids[k] + base);
        }
        base += n;
    }
    geometry->Initialize();
    geometry->SetPoints(allPoints);
    geometry->SetPolys(polys);
    geometry->GetPointData()->SetNormals(normals);
    geometry->GetPointData()->AddArray(index);
    geometry->Modified();
}

void StructureBatch::fillTable(std::vector<float>& table)
{
    const int rows = std::max<int>(1, int((pieces.size() + structuresPerRow - 1) / structuresPerRow));
    table.assign(std::size_t(rows) * structuresPerRow * texelsPerStructure * 4, 0.0f);
    drawnCount = 0;
    auto* ren = renderer.GetPointer();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        vtkActor* actor = pieces[i].actor;
        float* t = table.data() + i * texelsPerStructure * 4;
        const bool drawn = draws(actor, ren);
        if (!drawn)
            continue;
        ++drawnCount;
        vtkMatrix4x4* m = actor->GetMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t[4 * r + c] = float(m->GetElement(r, c));
        // The normals take the inverse transpose of the matrix's linear
        // part: its cofactors, with the determinant's sign (the shader
        // normalises the length, and a mirroring matrix keeps its sides).
        double a[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a[r][c] = m->GetElement(r, c);
        double cof[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
                cof[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
            }
        const double det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
        const double sign = det < 0 ? -1.0 : 1.0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t[16 + 4 * r + c] = float(sign * cof[r][c]);
        vtkProperty* p = actor->GetProperty();
        const double* ambient = p->GetAmbientColor();
        const double* diffuse = p->GetDiffuseColor();
        const double* specular = p->GetSpecularColor();
        for (int c = 0; c < 3; ++c) {
            t[28 + c] = float(p->GetAmbient() * ambient[c]);
            t[32 + c] = float(p->GetDiffuse() * diffuse[c]);
            t[36 + c] = float(p->GetSpecular() * specular[c]);
        }
        t[31] = 1.0f;
        t[35] = float(p->GetSpecularPower());
    }
}

int StructureBatch::RenderOpaqueGeometry(vtkViewport* viewport)
{
    draws_ = 0;
    drawnCount = 0;
    auto* ren = vtkRenderer::SafeDownCast(viewport);
    if (!enabled || !inFrame || !ren || ren != renderer || ren->GetSelector())
        return 0;
    pruneGone();
    takeClipping();
    std::vector<Piece> current;
    collectPieces(current);
    const bool same = current.size() == pieces.size() &&
        std::equal(current.begin(), current.end(), pieces.begin(), [](const Piece& a, const Piece& b) {
                          return a.actor == b.actor && a.input == b.input && a.inputTime == b.inputTime &&
                              a.points == b.points;
                      });
    if (!same) {
        pieces = std::move(current);
        buildGeometry();
    }
    std::vector<float> table;
    fillTable(table);
    if (drawnCount == 0)
        return 0;
    if (table != uploaded) {
        mapper->setTable(table, structuresPerRow * texelsPerStructure, int(table.size() / (4 * structuresPerRow * texelsPerStructure)));
        uploaded = std::move(table);
    }
    draws_ = 1;
    return drawer->RenderOpaqueGeometry(ren);
}

void StructureBatch::ReleaseGraphicsResources(vtkWindow* window)
{
    drawer->ReleaseGraphicsResources(window);
    uploaded.clear();
}

}  // namespace krv
