#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include <vtkProp.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include "actors/DrawnParts.h"
#include "vtkAddons/DrawsForProps.h"

class vtkActor;
class vtkCallbackCommand;
class vtkMatrix4x4;
class vtkPlaneCollection;
class vtkPolyData;
class vtkRenderer;

namespace krv {

// Draws the structure meshes of one 3D view in one draw call. Each
// structure stays an actor of the view's renderer, with its own matrix,
// property, bounds and picking; its mapper leaves the drawing to the batch
// whenever the batch can draw it as the actor would: visible, opaque, plainly
// coloured, surface only, lit, untextured, clipped by the mapper as the
// others are (the view's clipping box), a mesh of triangles with normals and at most maxPoints points. The others
// (translucent, textured, vertex-coloured, edges shown, very large meshes)
// and every structure during a hardware pick draw themselves as before.
//
// The meshes' points go into one vertex buffer once, each with the number of
// its structure; a small float texture holds every structure's matrix,
// normal matrix, colours and whether the batch draws it, so a frame in which
// only places and colours changed uploads that table and draws once. A mesh
// that changes, joins or leaves rebuilds the buffer.
//
// The batch also answers for its structures where the renderer would walk
// them one by one: it reports the union of the shown ones' bounds (their own
// are left out of the renderer's sum, so the clipping range and a camera
// reset read one prop), and a culler put first in the renderer's list takes
// the structures it draws out of the frame's prop list (no per-actor culling
// or draw call). Each structure's bounds and matrix stay VTK's own when asked.
// So the batch must stay a prop of its renderer while it has structures (the
// viewport keeps it there), and its structures are props of that renderer.
//
// The render window's check of what changed takes its structures' state from
// the batch: for the ones it draws, the mesh, matrix and property it draws
// them by (a tick writes 500 matrices; their actors' objects would be read
// one by one), the others as any prop.
class StructureBatch : public vtkProp, public DrawnParts, public DrawsForProps {
public:
    static StructureBatch* New();
    vtkTypeMacro(StructureBatch, vtkProp);

    StructureBatch(const StructureBatch&) = delete;
    void operator=(const StructureBatch&) = delete;

    // Larger meshes draw alone: their drawing costs far more than a draw
    // call, and rebuilding the shared buffer for an edit of one would not pay.
    static constexpr long long maxPoints = 200000;

    // The renderer the batch is a prop of; it draws only in that one.
    void setRenderer(vtkRenderer* renderer);
    // A structure's actor, whose mapper is a TextureMapping; others are ignored.
    // A member's own bounds are left out of the renderer's sum (its
    // UseBounds is off until it leaves).
    void add(vtkActor* structure);
    void remove(vtkActor* structure);
    void clear();
    // Off: every structure draws itself.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled; }
    bool contains(vtkActor* structure) const { return memberIndex.count(structure) != 0; }
    // Whether the batch draws the structure in the frame ren is drawing.
    bool draws(vtkActor* structure, vtkRenderer* ren);

    // Read-outs of the last frame, for the tests and the benchmark.
    int drawnStructures() const { return drawnCount; }
    int bufferBuilds() const { return builds; }
    int drawCalls() const { return draws_; }

    // The union of the bounds of the shown structures whose own bounds would
    // count; null when there are none.
    double* GetBounds() VTK_SIZEHINT(6) override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    vtkTypeBool HasOpaqueGeometry() override { return 1; }
    void ReleaseGraphicsResources(vtkWindow* window) override;
    // The structures' actors are props of the same renderer and are
    // described there; the batch draws nothing else.
    void drawnParts(std::vector<vtkProp*>&) override {}
    bool answersFor(vtkProp* prop, vtkRenderer* ren) override;
    void drawnState(vtkRenderer* ren, DrawsForProps::State& state, bool justDrawn) override;

protected:
    StructureBatch();
    ~StructureBatch() override;

private:
    class Mapper;
    class Culler;
    struct Piece {
        vtkActor* actor = nullptr;
        vtkPolyData* input = nullptr;
        unsigned long long inputTime = 0;
        long long points = 0;
    };
    struct Decision {
        vtkPolyData* mesh = nullptr;  // null: not in the buffer
        bool drawn = false;
        vtkMTimeType meshTime = 0;  // the mesh's time and points when decided
        long long points = 0;
    };
    // A structure's world matrix as VTK would compute it, without VTK's
    // transform stack when the actor's own place is the identity (the
    // matrix is then its user matrix); and its bounds from that matrix.
    struct Place {
        vtkMTimeType ownTime = 0;  // the actor's own time the check below is for
        bool ownIdentity = false;
        double matrix[16] = {};
        vtkMatrix4x4* user = nullptr;    // the user matrix as of ownTime
        bool userDirect = true;          // user is VTK's own source of the matrix
        const void* matrixOf = nullptr;  // the user matrix it was taken from
        vtkMTimeType matrixTime = 0;
        double meshBounds[6] = {};
        double bounds[6] = {};
        bool boundsKnown = false;
    };
    // What the last full check of whether the batch can draw a structure
    // read: while none of these times moved, its answer stands. Planes
    // change in place without their holders' times, so the batch observes
    // the planes it compared and counts their changes (planeChanges).
    struct Drawable {
        bool known = false;
        bool drawable = false;
        vtkMTimeType actorTime = 0;
        const void* property = nullptr;
        vtkMTimeType propertyTime = 0;
        const void* mapper = nullptr;
        vtkMTimeType mapperTime = 0;
        const void* planes = nullptr;
        vtkMTimeType planesTime = 0;
        const void* reference = nullptr;
        vtkMTimeType referenceTime = 0;
        unsigned planeChanges = 0;
        const void* mesh = nullptr;
        vtkMTimeType meshTime = 0;
    };
    // Observed planes, with the collection and its time they were taken from.
    struct PlaneWatch {
        std::vector<std::pair<vtkWeakPointer<vtkObject>, unsigned long>> planes;
        const void* of = nullptr;
        vtkMTimeType at = 0;
    };
    struct Member {
        vtkActor* key = nullptr;
        vtkWeakPointer<vtkActor> actor;
        bool usesBounds = true;  // the actor's own setting, given back on leaving
        unsigned frame = 0;      // the frame decision is for
        unsigned tabled = 0;     // the frame whose table took place.matrix
        Decision decision;
        Drawable checked;
        PlaneWatch watched;  // its mapper's planes
        Place place;
        // Whether the mesh plainOf at time plainAt is one the buffer takes.
        const vtkPolyData* plainOf = nullptr;
        vtkMTimeType plainAt = 0;
        long long plainPoints = 0;
        bool plain = false;
    };
    // Decided once a frame for each structure (its state cannot change
    // while the renderer draws); outside a frame each time.
    Decision decide(Member& member);
    Member* find(vtkProp* prop);
    // The same for props asked in the order the structures joined: the
    // member after the last one found is tried before the index.
    Member* findNext(vtkProp* prop, std::size_t& next);
    // The mesh of a structure the batch may hold in its buffer, brought up
    // to date; null for one it cannot.
    vtkPolyData* batchableMesh(Member& member);
    bool drawable(vtkActor* structure, vtkPolyData* mesh);
    bool drawableNow(Member& member, vtkPolyData* mesh);
    void watchPlanes(PlaneWatch& watch, vtkPlaneCollection* planes);
    void unwatchPlanes(PlaneWatch& watch);
    bool drawsMember(Member& member, vtkRenderer* ren);
    const double* placeMatrix(Member& member);
    const double* worldBounds(Member& member);
    vtkPlaneCollection* referencePlanes() const;
    void takeClipping();
    void pruneGone();
    void reindex();
    void collectPieces(std::vector<Piece>& out);
    void buildGeometry();
    void fillTable(std::vector<float>& table);
    void cull(vtkRenderer* ren, vtkProp** props, int& count);
    void takeCuller(vtkRenderer* from, vtkRenderer* to);

    std::vector<Member> members;
    vtkSmartPointer<vtkCallbackCommand> planeChanged;
    unsigned planeChanges = 0;  // changes reported by the planes observed
    PlaneWatch referenceWatched;  // the planes the batch clips by
    std::size_t cullNext = 0;    // the member the next prop of a cull likely is
    std::size_t answerNext = 0;  // and of the render window's check
    std::unordered_map<const vtkProp*, std::size_t> memberIndex;
    vtkWeakPointer<vtkRenderer> renderer;
    vtkSmartPointer<vtkCallbackCommand> frameStart;
    vtkSmartPointer<vtkCallbackCommand> frameEnd;
    unsigned long frameStartTag = 0;
    unsigned long frameEndTag = 0;
    bool drawing = false;  // between the renderer's start and end
    unsigned frameNumber = 1;
    bool inFrame = false;  // in the renderer's props when its frame began
    bool enabled = true;
    std::vector<Piece> pieces;  // the structures in the vertex buffer, in order
    std::vector<std::size_t> pieceMembers;  // pieces[i]'s member, this frame
    vtkSmartPointer<vtkActor> drawer;
    vtkSmartPointer<Mapper> mapper;
    vtkSmartPointer<Culler> culler;
    vtkSmartPointer<Culler> tailCuller;
    bool othersCulled = false;  // the cullers after the batch's first one are at work
    vtkSmartPointer<vtkPolyData> geometry;
    std::vector<float> uploaded;
    double unionBounds[6] = {};
    int drawnCount = 0;
    int builds = 0;
    int draws_ = 0;
};

}  // namespace krv
