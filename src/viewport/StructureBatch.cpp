/*
 * Draws many structures' surface meshes in one call: their points go into one shared mesh, each
 * tagged with its structure's number, and a float texture gives the vertex shader that structure's
 * matrix and colours. The renderer's start event opens a frame, the first culler takes out the
 * props the batch will draw, the last one lets bounds be read again, and RenderOpaqueGeometry
 * renews the mesh or the table only where they changed. These steps share one decision per
 * structure and frame. Structures that do not qualify stay in the renderer's list and draw
 * themselves.
 */
#include "viewport/StructureBatch.h"

#include "viewport/TextureMapping.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCellData.h>
#include <vtkCuller.h>
#include <vtkCullerCollection.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkMatrixToLinearTransform.h>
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
#include <cstdint>
#include <cstring>
#include <string>

namespace krv {

namespace {

// The table's layout: per structure a run of texels (the matrix's four rows,
// the normal matrix's three, ambient colour and drawn flag, diffuse colour
// and specular power, specular colour), a fixed number of structures a row.
constexpr int texelsPerStructure = 10;
// The table is 100 * 10 = 1000 texels wide. Structure 250 starts at texel 10 * (250 % 100) = 500
// of row 250 / 100 = 2; fillTable reaches the same place by its flat offset of 250 * 40 = 10000
// floats, which is texel 2500. The shader and fillTable both depend on these two numbers.
constexpr int structuresPerRow = 100;

// Replaces every whole-word use of name in text from position from on.
void renameFrom(std::string& text, std::size_t from, const std::string& name, const std::string& to)
{
    // The cast matters because isalnum is undefined for negative char values.
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t at = text.find(name, from); at != std::string::npos; at = text.find(name, at)) {
        const bool starts = at == 0 || !isWord(text[at - 1]);
        const bool ends = at + name.size() >= text.size() || !isWord(text[at + name.size()]);
        if (starts && ends) {
            text.replace(at, name.size(), to);
            // The search goes on behind the inserted text, so a replacement that contained the
            // name would not be replaced again.
            at += to.size();
        } else {
            at += name.size();
        }
    }
}

// Returns false and leaves the text as it was when there is nothing to replace, which lets the
// caller notice that a shader reads differently than expected.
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

    // Only keeps the values. The texture is filled in RenderPieceStart, where the render window's
    // context is at hand.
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
        // The texture's contents go with the graphics resources, so the values kept here must be
        // sent again before the next draw.
        uploadDue = true;
        vtkOpenGLPolyDataMapper::ReleaseGraphicsResources(window);
    }

protected:
    Mapper()
    {
        // Feeds the point array that buildGeometry names batchIndex to the shader input of the
        // same name; the two strings have to stay equal.
        MapDataArrayToVertexAttribute("batchIndex", "batchIndex", vtkDataObject::FIELD_ASSOCIATION_POINTS, -1);
        // The shift and scale VTK may apply to the buffer's points would be
        // applied before the structures' matrices; the matrices are their
        // own precision.
        SetVBOShiftScaleMethod(vtkOpenGLVertexBufferObject::DISABLE_SHIFT_SCALE);
        // The colours come from the table, so arrays on the merged mesh must not colour it.
        ScalarVisibilityOff();
    }
    ~Mapper() override = default;

    void ReplaceShaderValues(std::map<vtkShader::Type, vtkShader*> shaders, vtkRenderer* ren,
                             vtkActor* act) override
    {
        // VTK's own replacements run first, because the variable names and lighting expressions
        // looked for below appear in the sources only after them.
        vtkOpenGLPolyDataMapper::ReplaceShaderValues(shaders, ren, act);
        std::string vs = shaders[vtkShader::Vertex]->GetSource();
        std::string fs = shaders[vtkShader::Fragment]->GetSource();
        // Everything before main keeps its names: the declaration of the vertexMC input must
        // survive, as the code inserted below reads it.
        const std::size_t vsMain = vs.find("void main()");
        const std::size_t fsMain = fs.find("void main()");
        if (vsMain == std::string::npos || fsMain == std::string::npos)
            return;
        // The renaming has to come before the insertion further down. That code computes
        // batchVertexMC from the plain vertexMC, and renaming afterwards would make it read its
        // own result.
        renameFrom(vs, vsMain, "vertexMC", "batchVertexMC");
        renameFrom(vs, vsMain, "normalMC", "batchNormalMC");
        const std::string stride = std::to_string(texelsPerStructure);
        const std::string perRow = std::to_string(structuresPerRow);
        // The renaming touched only text from main on, so vsMain still marks the right place. The
        // outputs are flat since all corners of a triangle belong to one structure and need no
        // interpolation.
        vs.insert(vsMain,
                  "in float batchIndex;\nuniform sampler2D batchTable;\nflat out vec3 batchAmbient;\n"
                  "flat out vec3 batchDiffuse;\nflat out vec4 batchSpecular;\n");
        // Adding 0.5 before the cut to int rounds the float index to the nearest number. Each
        // matrix row is one texel, so the product is four dot products, and the normal takes three
        // from the texels after them.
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
        // These texts must match what VTK generates word for word. The tests run in order and stop
        // at the first one that fails, which ends in the error below.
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
            table = vtkSmartPointer<vtkTextureObject>::New();
            uploadDue = true;
        }
        // A texture belongs to one context, so a change of window means handing it over and
        // filling it again.
        if (table->GetContext() != window) {
            table->SetContext(window);
            uploadDue = true;
        }
        if (uploadDue && width > 0 && height > 0) {
            table->SetInternalFormat(GL_RGBA32F);
            // Neighbouring texels are unrelated numbers, so they must not be blended.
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
        // A program whose shader does not use the table has no such uniform, so this is asked
        // first.
        if (table && cellBO.Program && cellBO.Program->IsUniformUsed("batchTable"))
            cellBO.Program->SetUniformi("batchTable", table->GetTextureUnit());
    }

    void RenderPieceFinish(vtkRenderer* ren, vtkActor* act) override
    {
        // Gives back the texture unit that Activate took in RenderPieceStart.
        if (table)
            table->Deactivate();
        vtkOpenGLPolyDataMapper::RenderPieceFinish(ren, act);
    }

private:
    vtkSmartPointer<vtkTextureObject> table;
    std::vector<float> tableValues;
    int width = 0;
    int height = 0;
    bool uploadDue = true;
};

// First in the renderer's cullers: takes the structures the batch draws out
// of the frame's props before the frustum culler reads their bounds.
class StructureBatch::Culler : public vtkCuller {
public:
    static Culler* New();
    vtkTypeMacro(Culler, vtkCuller);

    // The first culler removes the batch's structures and sets othersCulled, which makes GetBounds
    // return null to the cullers that follow; the tail one clears it, so that later readers get
    // bounds again. Without a batch the props pass through untouched.
    double Cull(vtkRenderer* ren, vtkProp** props, int& count, int&) override
    {
        if (batch && !tail)
            batch->cull(ren, props, count);
        else if (batch)
            batch->othersCulled = false;
        return count;
    }

    // Holds no reference; the batch's destructor sets it to null.
    StructureBatch* batch = nullptr;
    bool tail = false;  // after the other cullers

protected:
    Culler() = default;
};

vtkStandardNewMacro(StructureBatch::Mapper);
vtkStandardNewMacro(StructureBatch::Culler);
vtkStandardNewMacro(StructureBatch);

StructureBatch::StructureBatch()
    : drawer(vtkSmartPointer<vtkActor>::New()),
      mapper(vtkSmartPointer<Mapper>::New()),
      culler(vtkSmartPointer<Culler>::New()),
      tailCuller(vtkSmartPointer<Culler>::New()),
      geometry(vtkSmartPointer<vtkPolyData>::New())
{
    culler->batch = this;
    tailCuller->batch = this;
    tailCuller->tail = true;
    // The batch must not be picked or dragged in place of its structures, which stay the actors a
    // user works with.
    PickableOff();
    DragableOff();
    mapper->SetInputData(geometry);
    drawer->SetMapper(mapper);
    frameStart = vtkSmartPointer<vtkCallbackCommand>::New();
    frameStart->SetClientData(this);
    frameStart->SetCallback([](vtkObject* caller, unsigned long, void* self, void*) {
        auto* batch = static_cast<StructureBatch*>(self);
        auto* ren = static_cast<vtkRenderer*>(caller);
        // If the batch is missing from the renderer's props, nobody would call its drawing, so its
        // structures must not be taken out of the frame either.
        batch->inFrame = ren == batch->renderer && ren->GetViewProps()->IsItemPresent(batch);
        // Zero is skipped when the counter wraps, so no frame carries that number.
        if (++batch->frameNumber == 0)
            ++batch->frameNumber;
        batch->drawing = true;
    });
    planeChanged = vtkSmartPointer<vtkCallbackCommand>::New();
    planeChanged->SetClientData(this);
    planeChanged->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
        // Counts up whenever a watched plane is changed in place; drawableNow compares the count
        // to notice a change that leaves the plane list's own time as it was.
        if (self)
            ++static_cast<StructureBatch*>(self)->planeChanges;
    });
    frameEnd = vtkSmartPointer<vtkCallbackCommand>::New();
    frameEnd->SetClientData(this);
    // Ends the reuse of decisions. inFrame is left as it is, so draws still answers between
    // frames, but from a fresh decision.
    frameEnd->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
        auto* batch = static_cast<StructureBatch*>(self);
        batch->drawing = false;
        batch->othersCulled = false;
    });
}

// Leaves nothing pointing at the batch: first the renderer's observers and cullers go, then each
// structure gets its mapper link and bounds setting back, and last the plane observers and the
// back pointers are cleared.
StructureBatch::~StructureBatch()
{
    setRenderer(nullptr);
    clear();
    unwatchPlanes(referenceWatched);
    planeChanged->SetClientData(nullptr);
    culler->batch = nullptr;
    tailCuller->batch = nullptr;
}

void StructureBatch::setRenderer(vtkRenderer* r)
{
    if (renderer == r)
        return;
    if (renderer) {
        renderer->RemoveObserver(frameStartTag);
        renderer->RemoveObserver(frameEndTag);
    }
    // Must run while renderer still names the old one, whose cullers it takes out.
    takeCuller(renderer, r);
    renderer = r;
    // The new renderer has not started a frame, so until its start event the structures draw
    // themselves.
    inFrame = false;
    drawing = false;
    if (r) {
        frameStartTag = r->AddObserver(vtkCommand::StartEvent, frameStart);
        frameEndTag = r->AddObserver(vtkCommand::EndEvent, frameEnd);
    }
    Modified();
}

void StructureBatch::takeCuller(vtkRenderer* from, vtkRenderer* to)
{
    if (from) {
        from->GetCullers()->RemoveItem(culler);
        from->GetCullers()->RemoveItem(tailCuller);
    }
    if (!to)
        return;
    // Around VTK's frustum culler, which reads every prop's bounds.
    vtkCullerCollection* cullers = to->GetCullers();
    // Smart pointers keep the other cullers alive while the list is emptied. They go back in their
    // old order between the batch's two, which gives the sequence head, others, tail.
    std::vector<vtkSmartPointer<vtkCuller>> others;
    vtkCollectionSimpleIterator it;
    cullers->InitTraversal(it);
    while (vtkCuller* c = cullers->GetNextCuller(it))
        if (c != culler && c != tailCuller)
            others.emplace_back(c);
    cullers->RemoveAllItems();
    cullers->AddItem(culler);
    for (const auto& c : others)
        cullers->AddItem(c);
    cullers->AddItem(tailCuller);
}

// The pointer leads into the members vector and is no longer valid once a member is added or
// removed. The key is a bare address that can outlive its actor, so callers also compare
// member->actor.
StructureBatch::Member* StructureBatch::find(vtkProp* prop)
{
    auto it = memberIndex.find(prop);
    return it == memberIndex.end() ? nullptr : &members[it->second];
}

// Tries the member at next before the map, which saves the lookup when props come in the members'
// order. A miss leaves next alone: with members A, B and props A, X, B, next goes to 1 at A, stays
// there for X, and B is found directly.
StructureBatch::Member* StructureBatch::findNext(vtkProp* prop, std::size_t& next)
{
    Member* member = next < members.size() && members[next].key == prop ? &members[next] : find(prop);
    if (member)
        next = std::size_t(member - members.data()) + 1;
    return member;
}

// The index stores positions in the vector, and removing a member shifts those behind it.
void StructureBatch::reindex()
{
    memberIndex.clear();
    for (std::size_t i = 0; i < members.size(); ++i)
        memberIndex.emplace(members[i].key, i);
}

// Takes only structures drawn by a TextureMapping mapper; others, null and those already in the
// batch are ignored.
void StructureBatch::add(vtkActor* structure)
{
    auto* textured = structure ? TextureMapping::SafeDownCast(structure->GetMapper()) : nullptr;
    if (!textured)
        return;
    // A gone structure's address may come back as a new one.
    if (Member* known = find(structure); known && !known->actor)
        pruneGone();
    if (contains(structure))
        return;
    // batchableMesh accepts a mapper only while it names this batch, so this link is what admits
    // the structure.
    textured->setBatch(this);
    Member member;
    member.key = structure;
    member.actor = structure;
    // Read before it is switched off below, so that remove can put the original setting back.
    member.usesBounds = structure->GetUseBounds();
    // Counted in the batch's bounds instead.
    structure->UseBoundsOff();
    // The size before the push is the position the new member will get.
    memberIndex.emplace(structure, members.size());
    members.push_back(std::move(member));
    Modified();
}

// Undoes what add changed on the structure. A key that matches by address but whose actor is gone
// does not count as the structure.
void StructureBatch::remove(vtkActor* structure)
{
    Member* member = structure ? find(structure) : nullptr;
    if (!member || member->actor != structure)
        return;
    // The structure may have been given another mapper, or the mapper another batch, since it was
    // added; only a link to this batch is cut.
    if (auto* textured = TextureMapping::SafeDownCast(structure->GetMapper()); textured && textured->batch() == this)
        textured->setBatch(nullptr);
    structure->SetUseBounds(member->usesBounds);
    // Must come before the erase, since member refers into the vector and the observers' tags
    // would be lost with it.
    unwatchPlanes(member->watched);
    members.erase(members.begin() + std::ptrdiff_t(member - members.data()));
    reindex();
    Modified();
}

void StructureBatch::clear()
{
    // Each pass shortens the list: either the last structure is removed, or it is gone and
    // pruneGone drops it along with the other gone ones.
    while (!members.empty()) {
        if (vtkActor* actor = members.back().actor)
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
    const std::size_t before = members.size();
    // Planes can outlive the structure they clipped, so their observers are removed before the
    // member that holds the tags.
    for (Member& member : members)
        if (!member.actor)
            unwatchPlanes(member.watched);
    members.erase(std::remove_if(members.begin(), members.end(), [](const Member& m) { return !m.actor; }),
                  members.end());
    if (members.size() != before)
        reindex();
}

namespace {

// Accepts what buildGeometry can copy: it takes over polygons only, so a mesh with vertices, lines
// or strips would lose them, and it reads one three-component normal for each point.
bool plainMesh(vtkPolyData* mesh)
{
    if (!mesh || mesh->GetNumberOfPoints() <= 0 || mesh->GetNumberOfPoints() > StructureBatch::maxPoints ||
        mesh->GetNumberOfPolys() <= 0 || mesh->GetNumberOfVerts() > 0 || mesh->GetNumberOfLines() > 0 ||
        mesh->GetNumberOfStrips() > 0)
        return false;
    vtkDataArray* normals = mesh->GetPointData()->GetNormals();
    return normals && normals->GetNumberOfComponents() == 3 && normals->GetNumberOfTuples() == mesh->GetNumberOfPoints();
}


int planeCount(vtkPlaneCollection* planes)
{
    return planes ? planes->GetNumberOfItems() : 0;
}

// The same clipping by value: the view gives each mapper a copy of the box's planes.
bool samePlanes(vtkPlaneCollection* a, vtkPlaneCollection* b)
{
    if (a == b)
        return true;
    const int n = planeCount(a);
    if (n != planeCount(b))
        return false;
    // No planes on either side, one of them perhaps no list at all.
    if (n == 0)
        return true;
    // Side by side through both lists (GetItem walks the list from its start).
    vtkCollectionSimpleIterator at, bt;
    a->InitTraversal(at);
    b->InitTraversal(bt);
    for (int i = 0; i < n; ++i) {
        vtkPlane* p = a->GetNextPlane(at);
        vtkPlane* q = b->GetNextPlane(bt);
        if (!p || !q)
            return p == q;
        // The comparison is exact, which suits copies of the same numbers. Order counts too: the
        // same planes listed in another order are taken as different.
        if (!std::equal(p->GetOrigin(), p->GetOrigin() + 3, q->GetOrigin()) ||
            !std::equal(p->GetNormal(), p->GetNormal() + 3, q->GetNormal()))
            return false;
    }
    return true;
}

}  // namespace

// Members without a living actor or a mapper are passed over. The result still belongs to that
// structure's mapper, may be null when nothing clips it, and can change when the first member is
// removed.
vtkPlaneCollection* StructureBatch::referencePlanes() const
{
    // The batch clips as its first structure does; structures clipped
    // otherwise draw alone.
    for (const Member& member : members)
        if (vtkActor* actor = member.actor)
            if (vtkMapper* m = actor->GetMapper())
                return m->GetClippingPlanes();
    return nullptr;
}

// The batch's mapper holds copies, compared with the reference by value, so a plane that was moved
// in place is noticed and copied again at the next draw.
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

// Culling, drawing and draws must agree within a frame, or a structure would show twice or not at
// all, so the first answer of a frame is kept to its end. Outside a frame each call decides anew.
// A mesh without the drawn flag means that the structure keeps its place in the merged mesh but is
// not shown, so that hiding it does not force a rebuild.
StructureBatch::Decision StructureBatch::decide(Member& member)
{
    if (drawing && member.frame == frameNumber)
        return member.decision;
    Decision d;
    if (member.actor) {
        // batchableMesh goes first, since it refreshes plainAt and plainPoints, which drawableNow
        // and the two lines below read.
        d.mesh = batchableMesh(member);
        d.drawn = d.mesh && drawableNow(member, d.mesh);
        d.meshTime = member.plainAt;
        d.points = member.plainPoints;
    }
    if (drawing) {
        member.decision = d;
        member.frame = frameNumber;
    }
    return d;
}

// Returns the mesh if its shape can go into the merged one, or null. Only the mesh is judged here;
// visibility, colours and clipping are left to drawable.
vtkPolyData* StructureBatch::batchableMesh(Member& member)
{
    auto* textured = TextureMapping::SafeDownCast(member.actor->GetMapper());
    if (!textured || textured->batch() != this)
        return nullptr;
    vtkPolyData* mesh = textured->upToDateInput();
    if (!mesh)
        return nullptr;
    // The mesh's shape is read again only after it changed: its counts and
    // normals sit in as many objects as it has parts, for every structure
    // in every frame. The mapper's input tells its time cheaply.
    const vtkMTimeType time = mesh->GetMTime();
    // A refusal is remembered as well, so an unsuitable mesh is not examined again until it
    // changes.
    if (mesh != member.plainOf || time != member.plainAt) {
        member.plainOf = mesh;
        member.plainAt = time;
        member.plain = plainMesh(mesh);
        member.plainPoints = mesh->GetNumberOfPoints();
    }
    return member.plain ? mesh : nullptr;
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
    // The merged mesh has one set of clipping planes for all its structures.
    if (!samePlanes(textured->GetClippingPlanes(), referencePlanes()))
        return false;
    // Visible scalars are harmless as long as the default mode finds no point or cell scalars on
    // the mesh, since nothing is coloured then. Any other mode could take its colours from
    // elsewhere and is refused.
    if (textured->GetScalarVisibility() &&
        (textured->GetScalarMode() != VTK_SCALAR_MODE_DEFAULT || mesh->GetPointData()->GetScalars() ||
         mesh->GetCellData()->GetScalars()))
        return false;
    return true;
}

// Compares pointers and modification times with those of the last full check and repeats it only
// on a difference. VTK draws its times from one global counter, so a new object at a freed address
// still shows up by its time.
bool StructureBatch::drawableNow(Member& member, vtkPolyData* mesh)
{
    // Every frame asks for every structure; the full check reads a dozen
    // objects of each, which seldom change.
    vtkActor* actor = member.actor;
    vtkProperty* property = actor->GetProperty();
    vtkMapper* mapper = actor->GetMapper();
    vtkPlaneCollection* planes = mapper ? mapper->GetClippingPlanes() : nullptr;
    vtkPlaneCollection* reference = referencePlanes();
    Drawable now;
    now.known = true;
    // The qualified call reads the actor's own time only, without what VTK's overrides add for the
    // objects it refers to; the property is compared separately below.
    now.actorTime = actor->vtkObject::GetMTime();
    now.property = property;
    now.propertyTime = property ? property->vtkObject::GetMTime() : 0;
    now.mapper = mapper;
    now.mapperTime = mapper ? mapper->vtkObject::GetMTime() : 0;
    now.planes = planes;
    now.planesTime = planes ? planes->GetMTime() : 0;
    now.reference = reference;
    now.referenceTime = reference ? reference->GetMTime() : 0;
    // Moving a plane changes neither the list nor the list's time, so this count stands for the
    // planes themselves.
    now.planeChanges = planeChanges;
    now.mesh = mesh;
    now.meshTime = member.plainAt;  // batchableMesh read it just now
    const Drawable& was = member.checked;
    if (was.known && was.actorTime == now.actorTime && was.property == now.property &&
        was.propertyTime == now.propertyTime && was.mapper == now.mapper && was.mapperTime == now.mapperTime &&
        was.planes == now.planes && was.planesTime == now.planesTime && was.reference == now.reference &&
        was.referenceTime == now.referenceTime && was.planeChanges == now.planeChanges && was.mesh == now.mesh &&
        was.meshTime == now.meshTime)
        return was.drawable;
    now.drawable = drawable(actor, mesh);
    // Watching from here on makes a later change to either set of planes raise planeChanges and so
    // end the reuse of this result.
    watchPlanes(member.watched, planes);
    watchPlanes(referenceWatched, reference);
    // Observing planes changes no plane.
    now.planeChanges = planeChanges;
    member.checked = now;
    return now.drawable;
}

void StructureBatch::watchPlanes(PlaneWatch& watch, vtkPlaneCollection* planes)
{
    const vtkMTimeType at = planes ? planes->GetMTime() : 0;
    // The same list at the same time still holds the same planes, so the observers in place are
    // kept.
    if (watch.of == planes && watch.at == at)
        return;
    unwatchPlanes(watch);
    watch.of = planes;
    watch.at = at;
    vtkCollectionSimpleIterator it;
    if (planes)
        planes->InitTraversal(it);
    for (int i = 0; i < planeCount(planes); ++i)
        if (vtkPlane* plane = planes->GetNextPlane(it))
            watch.planes.emplace_back(plane, plane->AddObserver(vtkCommand::ModifiedEvent, planeChanged));
}

// Leaves the state that stands for no planes, null and time 0, so a following watchPlanes with
// null has nothing to do.
void StructureBatch::unwatchPlanes(PlaneWatch& watch)
{
    for (auto& [plane, tag] : watch.planes)
        if (plane)
            plane->RemoveObserver(tag);
    watch.planes.clear();
    watch.of = nullptr;
    watch.at = 0;
}

// The cheap tests come first. With a selector present the answer is no, as a hardware pick needs
// each structure drawn by itself.
bool StructureBatch::drawsMember(Member& member, vtkRenderer* ren)
{
    return enabled && inFrame && GetVisibility() && ren == renderer && !ren->GetSelector() && decide(member).drawn;
}

bool StructureBatch::draws(vtkActor* structure, vtkRenderer* ren)
{
    Member* member = structure ? find(structure) : nullptr;
    return member && member->actor == structure && drawsMember(*member, ren);
}

// Tells whether the prop belongs to the batch, whether or not the batch draws it just now.
bool StructureBatch::answersFor(vtkProp* prop, vtkRenderer* ren)
{
    // answerNext carries over from call to call. A stale value costs only a map lookup, which sets
    // it right again.
    if (ren != renderer || members.empty())
        return false;
    // The window asks for the renderer's props in their order.
    Member* member = findNext(prop, answerNext);
    return member && member->actor == prop;
}

namespace {

// Compares by representation, so a NaN equals itself and 0.0 differs from -0.0.
std::uint64_t bitsOf(double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

std::uint64_t bitsOf(const void* p)
{
    return std::uint64_t(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

// Feeds in the values that determine how the members look, so that an unchanged picture gives the
// same sequence. justDrawn lets it reuse the decisions and matrices of the frame that has just
// ended.
void StructureBatch::drawnState(vtkRenderer* ren, DrawsForProps::State& state, bool justDrawn)
{
    // A structure the batch draws shows its mesh through its matrix in the
    // colours of its property, clipped as the batch clips; the others are
    // read as they draw themselves.
    const bool drawsAny = enabled && GetVisibility() && ren == renderer && !ren->GetSelector();
    state.add(drawsAny);
    vtkPlaneCollection* reference = drawsAny ? referencePlanes() : nullptr;
    const int planes = planeCount(reference);
    state.add(std::uint64_t(planes));
    vtkCollectionSimpleIterator it;
    if (reference)
        reference->InitTraversal(it);
    for (int i = 0; i < planes; ++i)
        if (vtkPlane* plane = reference->GetNextPlane(it))
            for (int c = 0; c < 3; ++c) {
                // Values instead of the planes' addresses, so a plane moved in place changes the
                // state and an equal copy does not.
                state.add(bitsOf(plane->GetOrigin()[c]));
                state.add(bitsOf(plane->GetNormal()[c]));
            }
    state.add(members.size());
    for (Member& member : members) {
        // Once a difference is known, the remaining members cannot change the outcome.
        if (state.differs())
            return;
        vtkActor* actor = member.actor;
        if (!actor) {
            // A gone structure still adds an entry.
            state.add(0);
            continue;
        }
        // Just after a frame its decisions are what it drew.
        const Decision d =
            !drawsAny ? Decision{} : justDrawn && member.frame == frameNumber ? member.decision : decide(member);
        if (!d.drawn) {
            state.addProp(actor);
            continue;
        }
        // The decision to draw it read its mapper, mesh and property just
        // now or in the frame just drawn, whose table took its matrix.
        state.add(bitsOf(actor));
        state.add(bitsOf(member.checked.mapper));
        state.add(bitsOf(d.mesh));
        state.add(d.meshTime);
        state.add(bitsOf(member.checked.property));
        state.add(member.checked.propertyTime);
        // Only a member whose matrix went into this frame's table may take it from there; for the
        // others placeMatrix checks it again.
        const bool tabled = justDrawn && member.frame == frameNumber && member.tabled == frameNumber;
        const double* m = tabled ? member.place.matrix : placeMatrix(member);
        for (int k = 0; k < 16; ++k)
            state.add(bitsOf(m[k]));
    }
}

void StructureBatch::cull(vtkRenderer* ren, vtkProp** props, int& count)
{
    // What the batch draws needs neither a frustum test nor a call of its
    // own; a hardware pick draws every structure alone.
    if (!enabled || !inFrame || !GetVisibility() || ren != renderer || ren->GetSelector() || members.empty())
        return;
    // The batch itself is one draw the graphics card clips; the cullers
    // after this one get no bounds of it (summing 500 structures' for that
    // would cost more than it could save).
    othersCulled = true;
    cullNext = 0;
    int kept = 0;
    // Closes the gaps in place and keeps the order of the props that stay. kept never passes i, so
    // no entry is overwritten before it was read. The batch itself is no member, so it stays in
    // the list and gets its drawing call.
    for (int i = 0; i < count; ++i) {
        vtkProp* prop = props[i];
        Member* member = findNext(prop, cullNext);
        if (member && member->actor == prop && drawsMember(*member, ren))
            continue;
        props[kept++] = prop;
    }
    count = kept;
}

// Returns the structure's matrix, row by row, from a cache that is renewed only when the actor or
// its user matrix changed. It also refreshes ownIdentity and clears boundsKnown, which worldBounds
// relies on.
const double* StructureBatch::placeMatrix(Member& member)
{
    vtkActor* actor = member.actor;
    Place& place = member.place;
    // Position, orientation and scale are checked again only after the
    // actor itself changed (a new user matrix changes it too).
    const vtkMTimeType own = actor->vtkObject::GetMTime();
    if (own != place.ownTime) {
        place.ownTime = own;
        const double* position = actor->GetPosition();
        const double* scale = actor->GetScale();
        const double* orientation = actor->GetOrientation();
        place.ownIdentity = true;
        for (int i = 0; i < 3; ++i)
            place.ownIdentity = place.ownIdentity && position[i] == 0.0 && scale[i] == 1.0 && orientation[i] == 0.0;
        // Forces a new read below: userTime is the user matrix's time, or 1 without a matrix, and
        // so does not match 0.
        place.matrixTime = 0;
        // A user matrix set as such is read directly; the transform VTK
        // wraps it in only copies it (and locks to do so).
        place.user = actor->GetUserMatrix();
        auto* wrapper = vtkMatrixToLinearTransform::SafeDownCast(actor->GetUserTransform());
        // Any other kind of user transform may change by itself, so GetUserMatrix is then asked on
        // each call, which brings the transform up to date.
        place.userDirect = !place.user || (wrapper && wrapper->GetInput() == place.user);
    }
    // With a position, scale or orientation of its own the actor lets VTK combine them with the
    // user matrix. That is copied on each call, and the cached bounds are dropped with it.
    if (!place.ownIdentity) {
        vtkMatrix4x4* m = actor->GetMatrix();
        std::copy(&m->Element[0][0], &m->Element[0][0] + 16, place.matrix);
        place.boundsKnown = false;
        return place.matrix;
    }
    // VTK's transform of an identity place and a user matrix is that matrix.
    vtkMatrix4x4* user = place.userDirect ? place.user : actor->GetUserMatrix();
    const vtkMTimeType userTime = user ? user->GetMTime() : 1;
    if (place.matrixTime == userTime && place.matrixOf == user)
        return place.matrix;
    if (user)
        std::copy(&user->Element[0][0], &user->Element[0][0] + 16, place.matrix);
    else
        vtkMatrix4x4::Identity(place.matrix);
    place.matrixOf = user;
    place.matrixTime = userTime;
    place.boundsKnown = false;
    return place.matrix;
}

// Returns null for a structure without a mapper or with an empty mesh. The result points into the
// member or the actor and is to be read before either changes.
const double* StructureBatch::worldBounds(Member& member)
{
    vtkActor* actor = member.actor;
    vtkMapper* m = actor->GetMapper();
    const double* mesh = m ? m->GetBounds() : nullptr;
    if (!mesh || !vtkMath::AreBoundsInitialized(mesh))
        return nullptr;
    // Must come before the tests below, as it updates the two flags they read.
    const double* matrix = placeMatrix(member);
    if (!member.place.ownIdentity)
        return actor->GetBounds();
    Place& place = member.place;
    if (place.boundsKnown && std::equal(mesh, mesh + 6, place.meshBounds))
        return place.bounds;
    // The box's corners through the matrix, as vtkActor computes its bounds.
    std::copy(mesh, mesh + 6, place.meshBounds);
    // Starts inside out, so the first corner sets both ends.
    for (int c = 0; c < 3; ++c) {
        place.bounds[2 * c] = VTK_DOUBLE_MAX;
        place.bounds[2 * c + 1] = -VTK_DOUBLE_MAX;
    }
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of corner picks the low or high end of one axis: corner 5, binary 101, takes
        // the high x, low y and high z.
        const double in[4] = {mesh[(corner & 1) ? 1 : 0], mesh[(corner & 2) ? 3 : 2], mesh[(corner & 4) ? 5 : 4], 1.0};
        double out[4];
        for (int r = 0; r < 4; ++r)
            out[r] = matrix[4 * r] * in[0] + matrix[4 * r + 1] * in[1] + matrix[4 * r + 2] * in[2] + matrix[4 * r + 3] * in[3];
        for (int c = 0; c < 3; ++c) {
            const double v = out[c] / out[3];
            place.bounds[2 * c] = std::min(place.bounds[2 * c], v);
            place.bounds[2 * c + 1] = std::max(place.bounds[2 * c + 1], v);
        }
    }
    place.boundsKnown = true;
    return place.bounds;
}

// Covers the visible members whether the batch draws them or not, because add switched off their
// own part in the renderer's bounds. Members that were set not to count before they were added are
// left out. Null means that there is nothing to bound.
double* StructureBatch::GetBounds()
{
    if (othersCulled)
        return nullptr;
    bool any = false;
    for (Member& member : members) {
        vtkActor* actor = member.actor;
        if (!actor || !actor->GetVisibility() || !member.usesBounds)
            continue;
        const double* b = worldBounds(member);
        if (!b || !vtkMath::AreBoundsInitialized(b))
            continue;
        for (int c = 0; c < 3; ++c) {
            unionBounds[2 * c] = any ? std::min(unionBounds[2 * c], b[2 * c]) : b[2 * c];
            unionBounds[2 * c + 1] = any ? std::max(unionBounds[2 * c + 1], b[2 * c + 1]) : b[2 * c + 1];
        }
        any = true;
    }
    if (!any)
        vtkMath::UninitializeBounds(unionBounds);
    return any ? unionBounds : nullptr;
}

// Lists the structures whose meshes belong in the merged one, including those not drawn at
// present. pieceMembers runs in step with the list and gives each piece's position in members,
// which fillTable needs.
void StructureBatch::collectPieces(std::vector<Piece>& out)
{
    out.clear();
    out.reserve(members.size());
    pieceMembers.clear();
    for (std::size_t i = 0; i < members.size(); ++i) {
        Member& member = members[i];
        const Decision d = member.actor ? decide(member) : Decision{};
        if (!d.mesh)
            continue;
        // As read when decided: the mesh cannot change while the frame is drawn.
        out.push_back(Piece{member.actor, d.mesh, d.meshTime, d.points});
        pieceMembers.push_back(i);
    }
}

// Copies the meshes one after another in their own coordinates. Each structure's matrix is applied
// in the shader, so moving or recolouring one changes the table and not this mesh.
void StructureBatch::buildGeometry()
{
    ++builds;
    // Sized by the meshes as they are now, which the copy below reads.
    long long points = 0;
    for (const Piece& piece : pieces)
        points += piece.input->GetNumberOfPoints();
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
            // The number is the piece's position in the table. A float holds whole numbers exactly
            // up to 2^24, far enough for it to survive the trip through the vertex buffer.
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
    // Rounds up to full rows: 250 pieces give (250 + 99) / 100 = 3. Without pieces there is still
    // one row, so the table is never empty.
    const int rows = std::max<int>(1, int((pieces.size() + structuresPerRow - 1) / structuresPerRow));
    // The zeros matter: a piece that is skipped below keeps a drawn flag of 0, and the shader
    // collapses it.
    table.assign(std::size_t(rows) * structuresPerRow * texelsPerStructure * 4, 0.0f);
    drawnCount = 0;
    auto* ren = renderer.GetPointer();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        vtkActor* actor = pieces[i].actor;
        Member& member = members[pieceMembers[i]];
        float* t = table.data() + i * texelsPerStructure * 4;
        if (!drawsMember(member, ren))
            continue;
        ++drawnCount;
        const double* m = placeMatrix(member);
        // Tells drawnState that the cached matrix is the one this frame was drawn with.
        member.tabled = frameNumber;
        for (int k = 0; k < 16; ++k)
            t[k] = float(m[k]);
        // The normals take the matrix's cofactors: the inverse transpose of
        // its linear part times the determinant (the shader normalises the
        // length). A mirroring matrix turns the mesh's faces round on the
        // screen, and VTK's shader turns the normals of faces seen from
        // behind; the determinant's sign turns them first, so that a
        // mirrored structure is lit on its outside as its own actor is.
        double a[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a[r][c] = m[4 * r + c];
        double cof[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Stepping round the indices gives each cofactor its sign without a separate
                // factor: row 0, column 1 becomes a[1][2] * a[2][0] - a[1][0] * a[2][2]. A
                // mirroring diag(-1, 1, 1) gives diag(1, -1, -1), the inverse transpose times the
                // determinant -1.
                const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
                cof[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
            }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t[16 + 4 * r + c] = float(cof[r][c]);
        vtkProperty* p = actor->GetProperty();
        const double* ambient = p->GetAmbientColor();
        const double* diffuse = p->GetDiffuseColor();
        const double* specular = p->GetSpecularColor();
        for (int c = 0; c < 3; ++c) {
            // Index 28 is texel 7, and the two lines below fill texels 8 and 9. The strengths are
            // multiplied in here because the shader's products of intensity and colour were
            // replaced as a whole.
            t[28 + c] = float(p->GetAmbient() * ambient[c]);
            t[32 + c] = float(p->GetDiffuse() * diffuse[c]);
            t[36 + c] = float(p->GetSpecular() * specular[c]);
        }
        // The fourth values of texels 7 and 8 hold the drawn flag and the specular power.
        t[31] = 1.0f;
        t[35] = float(p->GetSpecularPower());
    }
}

// Draws the members in one call and returns 0 when there is nothing to draw or the frame is not
// the batch's. The merged mesh is rebuilt only if a structure or its mesh changed, and the table
// is sent only if its values differ from the last ones.
int StructureBatch::RenderOpaqueGeometry(vtkViewport* viewport)
{
    draws_ = 0;
    drawnCount = 0;
    auto* ren = vtkRenderer::SafeDownCast(viewport);
    if (!enabled || !inFrame || !ren || ren != renderer || ren->GetSelector())
        return 0;
    // Comes before collectPieces, which notes positions in members that pruning would shift.
    pruneGone();
    takeClipping();
    std::vector<Piece> current;
    collectPieces(current);
    // Order is part of the comparison, since a piece's place in the list is the number its points
    // carry.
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
        // The height follows from the size: 250 pieces make 12000 floats, and 12000 / (4 * 1000) =
        // 3 rows.
        mapper->setTable(table, structuresPerRow * texelsPerStructure, int(table.size() / (4 * structuresPerRow * texelsPerStructure)));
        uploaded = std::move(table);
    }
    draws_ = 1;
    return drawer->RenderOpaqueGeometry(ren);
}

void StructureBatch::ReleaseGraphicsResources(vtkWindow* window)
{
    drawer->ReleaseGraphicsResources(window);
    // Makes the next table count as new, so it is handed to the mapper again.
    uploaded.clear();
}

}  // namespace krv
