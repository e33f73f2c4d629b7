#include "views/RenderWindow.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <unordered_map>

#include <QColor>
#include <QCoreApplication>

#include <vtkAbstractMapper.h>
#include <vtkAbstractVolumeMapper.h>
#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkAssembly.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDemandDrivenPipeline.h>
#include <vtkImageData.h>
#include <vtkImageMapper.h>
#include <vtkImageMapper3D.h>
#include <vtkImageProperty.h>
#include <vtkImageSlice.h>
#include <vtkLight.h>
#include <vtkLightCollection.h>
#include <vtkMapper.h>
#include <vtkMapper2D.h>
#include <vtkNew.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLState.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkRenderPass.h>
#include <vtkSmartPointer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkTexture.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVolume.h>
#include <vtkVolumeCollection.h>
#include <vtkVolumeMapper.h>
#include <vtkVolumeProperty.h>
#include <vtkWindowToImageFilter.h>
#include <vtk_glew.h>

#include "vtkAddons/DrawnParts.h"
#include "vtkAddons/DrawsForProps.h"
#include "views/ViewportLogo.h"

namespace krv {

// One viewport rectangle's renderers and what they showed when last drawn.
struct RenderWindow::Region {
    std::array<double, 4> rect{};
    std::array<int, 4> pixels{};  // origin and size
    // Draw order of its first and last layer-0 renderer in the window; -1: none.
    int firstBackground = -1, lastBackground = -1;
    std::vector<vtkRenderer*> renderers;
    std::vector<std::uint64_t> baseState;  // the state of its layer-0 renderers
    std::vector<std::uint64_t> overlayState;  // the state of the others
    vtkRenderer* firstOverlay = nullptr;  // its lowest renderer above layer 0 that draws
    bool known = true;  // every visible prop is of a kind addRenderer() describes
    bool drawn = false;  // some renderer of it draws
    // Read against the region as last drawn: its scene differs from it (and
    // baseState was left unfinished), or it was not read at all (there was
    // no such region, so it is drawn anyway).
    bool baseChanged = false;
    bool read = true;
};

namespace {

std::int64_t steadyMsecs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The values a region's state is made of. Given the region's state as last
// drawn, it compares them on the way: a frame only asks whether a region
// changed, so the reading may stop at the first difference (a tick moving
// 500 meshes differs at the first one).
class SceneState {
public:
    explicit SceneState(std::vector<std::uint64_t>& into, const std::vector<std::uint64_t>* drawn = nullptr)
        : values(into), drawn(drawn)
    {
    }
    void push_back(std::uint64_t v)
    {
        if (drawn && !differs_)
            differs_ = values.size() >= drawn->size() || (*drawn)[values.size()] != v;
        values.push_back(v);
    }
    void reserve(std::size_t n) { values.reserve(n); }
    std::size_t size() const { return values.size(); }
    // Some value differs from the drawn state: the rest need not be read.
    bool differs() const { return differs_; }
    // All values are read: whether they are the drawn state.
    bool same() const { return drawn && !differs_ && values.size() == drawn->size(); }

private:
    std::vector<std::uint64_t>& values;
    const std::vector<std::uint64_t>* drawn;
    bool differs_ = false;
};

void addPointer(SceneState& s, const void* p)
{
    s.push_back(std::uint64_t(reinterpret_cast<std::uintptr_t>(p)));
}

void addNumber(SceneState& s, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    s.push_back(bits);
}

void addClipping(SceneState& s, vtkAbstractMapper* mapper)
{
    vtkPlaneCollection* planes = mapper->GetClippingPlanes();
    if (!planes)
        return;
    s.push_back(planes->GetMTime());
    vtkCollectionSimpleIterator it;
    planes->InitTraversal(it);
    while (vtkPlane* p = planes->GetNextPlane(it))
        s.push_back(p->GetMTime());
}

// A consumer's chain of single inputs as last walked. Looking the inputs up
// goes through the executives' information objects, which costs more than
// the rest of a mesh's state; a changed connection marks its consumer, which
// is in the chain, so the chain stands while no time in it has moved.
struct InputChain {
    vtkWeakPointer<vtkAlgorithm> consumer;
    vtkWeakPointer<vtkDataObject> input;  // the consumer's
    std::vector<vtkWeakPointer<vtkAlgorithm>> algorithms;
    vtkWeakPointer<vtkAlgorithm> fork;  // where the chain forks; null when it does not
    vtkMTimeType walkedAt = 0;
    unsigned pass = 0;
    bool walkAgain = false;
};

void walkChain(InputChain& chain, vtkAlgorithm* consumer)
{
    chain = InputChain{};
    chain.consumer = consumer;
    chain.input = consumer->GetInputDataObject(0, 0);
    chain.walkedAt = consumer->GetMTime();
    vtkAlgorithm* algorithm = consumer;
    for (int depth = 0; depth < 64; ++depth) {
        const int ports = algorithm->GetNumberOfInputPorts();
        const int connections = ports == 1 ? algorithm->GetNumberOfInputConnections(0) : -1;
        if (ports == 0 || connections == 0)
            return;
        if (connections != 1)
            break;
        algorithm = algorithm->GetInputAlgorithm(0, 0);
        if (!algorithm)
            return;
        chain.algorithms.emplace_back(algorithm);
        chain.walkedAt = std::max(chain.walkedAt, algorithm->GetMTime());
    }
    chain.fork = algorithm;
}

}  // namespace

// A renderer's props that answer for others, as found when its prop list
// last changed.
struct Answering {
    vtkWeakPointer<vtkRenderer> renderer;
    vtkMTimeType propsTime = 0;
    std::vector<vtkWeakPointer<vtkProp>> props;
    std::vector<DrawsForProps*> answering;  // props[i]'s
};

struct RenderWindow::InputChains {
    std::unordered_map<vtkAlgorithm*, InputChain> chains;
    unsigned pass = 0;
    std::unordered_map<vtkRenderer*, Answering> answering;
};

// Copies of regions' layer-0 pixels taken before their overlays drew: a
// region whose overlay alone changed (a tool icon, a cursor text) gets its
// scene back from the copy instead of drawing it again (a ray cast costs
// seconds a frame on a software renderer).
struct RenderWindow::BaseCopies {
    vtkSmartPointer<vtkOpenGLFramebufferObject> buffer;
    int size[2] = {0, 0};
    std::vector<std::array<int, 4>> valid;  // pixel rectangles the buffer holds
    struct Step {
        vtkRenderer* overlay;  // at its start
        std::array<int, 4> pixels;
        bool restore;  // else copy
    };
    std::vector<Step> steps;  // of the frame being drawn
    // Seams of kept regions a neighbour drawn before them clears, copied at
    // the start of the frame and put back at its end.
    vtkSmartPointer<vtkOpenGLFramebufferObject> seamBuffer;
    std::vector<std::array<int, 4>> seams;
    bool seamsCopied = false;
    void invalidate(const std::array<int, 4>& pixels)
    {
        valid.erase(std::remove(valid.begin(), valid.end(), pixels), valid.end());
    }
    bool holds(const std::array<int, 4>& pixels) const
    {
        return std::find(valid.begin(), valid.end(), pixels) != valid.end();
    }
};

namespace {

// The pipeline feeding a mapper, including filters not yet run: the times
// of the algorithms up its chain of single inputs (a trivial producer's
// includes its data), which is what the pipeline's own time is made of,
// without its request pass (a mesh has a chain of its own, and this runs for
// every one twice a frame). Where the chain forks, the pipeline's time of the
// fork, brought up to date.
void addInput(SceneState& s, vtkAlgorithm* consumer, RenderWindow::InputChains& known)
{
    InputChain& chain = known.chains[consumer];
    chain.pass = known.pass;
    bool current = chain.consumer == consumer && (chain.input || chain.algorithms.empty());
    vtkMTimeType newest = consumer->GetMTime();
    // The times read for the check are the ones the state takes when the
    // chain stands (a producer's time reads its data's, the costly part).
    constexpr std::size_t keptTimes = 8;
    vtkMTimeType times[keptTimes];
    for (std::size_t i = 0; current && i < chain.algorithms.size(); ++i) {
        current = bool(chain.algorithms[i]);
        if (current) {
            const vtkMTimeType t = chain.algorithms[i]->GetMTime();
            if (i < keptTimes)
                times[i] = t;
            newest = std::max(newest, t);
        }
    }
    // A chain that changed is walked again in the next pass as well: the
    // render between the two may have run it and given a producer a new
    // output.
    const bool changed = !current || newest > chain.walkedAt;
    const bool walked = changed || chain.walkAgain;
    if (walked) {
        walkChain(chain, consumer);
        chain.pass = known.pass;
        chain.walkAgain = changed;
    }
    if (chain.input)
        s.push_back(chain.input->GetMTime());
    for (std::size_t i = 0; i < chain.algorithms.size(); ++i)
        s.push_back(!walked && i < keptTimes ? times[i] : chain.algorithms[i]->GetMTime());
    if (vtkAlgorithm* fork = chain.fork) {
        fork->UpdateInformation();
        if (auto* exec = vtkDemandDrivenPipeline::SafeDownCast(fork->GetExecutive()))
            s.push_back(exec->GetPipelineMTime());
    }
}

// A position and the coordinates it is given relative to.
void addCoordinate(SceneState& s, vtkCoordinate* c)
{
    for (int depth = 0; c && depth < 8; ++depth, c = c->GetReferenceCoordinate())
        s.push_back(c->GetMTime());
}

// A 2D actor whose mapper draws what its input, its settings and (for a
// text) its text property say; false for other mappers.
bool addActor2D(SceneState& s, vtkActor2D* actor, RenderWindow::InputChains& chains)
{
    addCoordinate(s, actor->GetPositionCoordinate());
    addCoordinate(s, actor->GetPosition2Coordinate());
    vtkMapper2D* mapper = actor->GetMapper();
    if (!mapper)
        return true;
    s.push_back(mapper->GetMTime());
    if (auto* text = vtkTextMapper::SafeDownCast(mapper)) {
        if (vtkTextProperty* p = text->GetTextProperty())
            s.push_back(p->GetMTime());
    } else if (!vtkImageMapper::SafeDownCast(mapper) && !vtkPolyDataMapper2D::SafeDownCast(mapper)) {
        return false;
    }
    addClipping(s, mapper);
    addInput(s, mapper, chains);
    return true;
}

bool addProp(SceneState& s, vtkProp* prop, RenderWindow::InputChains& chains);

// A prop drawn by another one: it may draw whether or not it is visible.
bool addPart(SceneState& s, vtkProp* part, RenderWindow::InputChains& chains)
{
    addPointer(s, part);
    s.push_back(std::uint64_t(part->GetVisibility()));
    return addProp(s, part, chains);
}

// What decides how a visible prop is drawn, for the kinds whose modification
// times tell it; false for any other kind.
bool addProp(SceneState& s, vtkProp* prop, RenderWindow::InputChains& chains)
{
    s.push_back(prop->GetMTime());
    auto* actor = vtkActor::SafeDownCast(prop);
    auto* composite = dynamic_cast<DrawnParts*>(prop);
    // An actor's redraw time brings its input up to date on every call (a
    // pipeline update per mesh, twice a frame); a plain actor's mapper,
    // input and texture are taken below without one. Props drawing parts
    // are few and may draw by their own mapper as well.
    if (!actor || composite)
        s.push_back(prop->GetRedrawMTime());
    const std::string kind = prop->GetClassName();
    if (composite) {
        std::vector<vtkProp*> parts;
        composite->drawnParts(parts);
        s.push_back(parts.size());
        bool known = true;
        for (vtkProp* part : parts)
            known = addPart(s, part, chains) && known;
        return known;
    }
    if (kind == "vtkAssembly") {
        bool known = true;
        vtkProp3DCollection* parts = static_cast<vtkAssembly*>(prop)->GetParts();
        s.push_back(parts->GetMTime());
        vtkCollectionSimpleIterator it;
        parts->InitTraversal(it);
        while (vtkProp3D* part = parts->GetNextProp3D(it))
            known = addPart(s, part, chains) && known;
        return known;
    }
    if (kind == "vtkImageSlice") {
        auto* slice = static_cast<vtkImageSlice*>(prop);
        s.push_back(slice->GetProperty()->GetMTime());
        if (vtkImageMapper3D* mapper = slice->GetMapper()) {
            s.push_back(mapper->GetMTime());
            addClipping(s, mapper);
            addInput(s, mapper, chains);
        }
        return true;
    }
    if (kind == "vtkActor2D" || kind == "vtkKrvTextActor" || kind == "ToolDisplay")
        return addActor2D(s, static_cast<vtkActor2D*>(prop), chains);
    if (auto* volume = vtkVolume::SafeDownCast(prop)) {
        if (vtkAbstractVolumeMapper* mapper = volume->GetMapper()) {
            s.push_back(mapper->GetMTime());
            addClipping(s, mapper);
            addInput(s, mapper, chains);
        }
        return true;
    }
    if (actor) {
        // Subclasses (followers, level-of-detail actors) draw by more than these.
        if (kind != "vtkOpenGLActor" && kind != "vtkActor")
            return false;
        if (vtkMapper* mapper = actor->GetMapper()) {
            s.push_back(mapper->GetMTime());
            addClipping(s, mapper);
            addInput(s, mapper, chains);
        }
        if (vtkTexture* texture = actor->GetTexture()) {
            s.push_back(texture->GetMTime());
            addInput(s, texture, chains);
        }
        return true;
    }
    if (auto* logo = ViewportLogo::SafeDownCast(prop)) {
        if (vtkImageData* image = logo->getImage())
            s.push_back(image->GetMTime());
        return true;
    }
    return false;
}

// A prop as the renderer's list gives it: visible or not, and what decides
// its drawing when visible.
bool addListedProp(SceneState& s, vtkProp* prop, RenderWindow::InputChains& chains)
{
    addPointer(s, prop);
    s.push_back(std::uint64_t(prop->GetVisibility()));
    return !prop->GetVisibility() || addProp(s, prop, chains);
}

// The values a prop answering for others gives, into the renderer's state.
class AnsweredState final : public DrawsForProps::State {
public:
    AnsweredState(SceneState& s, RenderWindow::InputChains& chains) : s(s), chains(chains) {}
    void add(std::uint64_t value) override { s.push_back(value); }
    void addProp(vtkProp* prop) override { known = addListedProp(s, prop, chains) && known; }
    bool differs() const override { return s.differs(); }
    bool known = true;

private:
    SceneState& s;
    RenderWindow::InputChains& chains;
};

// The props of r answering for others (found again only after its list changed).
const Answering& answeringProps(vtkRenderer* r, vtkPropCollection* props, RenderWindow::InputChains& chains)
{
    Answering& known = chains.answering[r];
    const bool current = known.renderer == r && known.propsTime == props->GetMTime() &&
                         std::all_of(known.props.begin(), known.props.end(), [](const auto& p) { return bool(p); });
    if (!current) {
        known = Answering{};
        known.renderer = r;
        known.propsTime = props->GetMTime();
        vtkCollectionSimpleIterator it;
        props->InitTraversal(it);
        while (vtkProp* prop = props->GetNextProp(it))
            if (auto* answering = dynamic_cast<DrawsForProps*>(prop)) {
                known.props.emplace_back(prop);
                known.answering.push_back(answering);
            }
    }
    return known;
}

// The renderer's own state and its props'; false when a visible prop is of
// a kind that cannot be told. justDrawn: the renderer's frame was just drawn.
bool addRenderer(SceneState& s, vtkRenderer* r, RenderWindow::InputChains& chains, bool justDrawn)
{
    addPointer(s, r);
    s.push_back(std::uint64_t(r->GetLayer()));
    s.push_back(std::uint64_t(r->GetDraw()));
    // Its own settings one by one: its modification time moves with every
    // frame (the read-back and the render touch it).
    for (const double* v : {r->GetBackground(), r->GetBackground2(), r->GetAmbient()})
        for (int i = 0; i < 3; ++i)
            addNumber(s, v[i]);
    addNumber(s, r->GetBackgroundAlpha());
    for (const bool flag : {r->GetGradientBackground(), r->GetTexturedBackground(), bool(r->GetErase()),
                            bool(r->GetPreserveColorBuffer()), bool(r->GetPreserveDepthBuffer()),
                            bool(r->GetUseDepthPeeling()), bool(r->GetUseFXAA()), bool(r->GetUseShadows()),
                            bool(r->GetTwoSidedLighting()), bool(r->GetLightFollowCamera()),
                            bool(r->GetUseImageBasedLighting()), bool(r->GetInteractive())})
        s.push_back(std::uint64_t(flag));
    addPointer(s, r->GetPass());
    if (r->GetPass())
        s.push_back(r->GetPass()->GetMTime());
    const int* size = r->GetSize();
    s.push_back(std::uint64_t(size[0]));
    s.push_back(std::uint64_t(size[1]));
    if (r->IsActiveCameraCreated()) {
        addPointer(s, r->GetActiveCamera());
        s.push_back(r->GetActiveCamera()->GetMTime());
    }
    if (vtkTexture* background = r->GetBackgroundTexture())
        s.push_back(background->GetMTime());
    vtkLightCollection* lights = r->GetLights();
    s.push_back(lights->GetMTime());
    vtkCollectionSimpleIterator lit;
    lights->InitTraversal(lit);
    while (vtkLight* light = lights->GetNextLight(lit))
        s.push_back(light->GetMTime());
    vtkPropCollection* props = r->GetViewProps();
    s.reserve(s.size() + 16 * std::size_t(props->GetNumberOfItems()));
    s.push_back(props->GetMTime());
    bool known = true;
    const Answering& answering = answeringProps(r, props, chains);
    const std::vector<DrawsForProps*>& answers = answering.answering;
    vtkCollectionSimpleIterator pit;
    props->InitTraversal(pit);
    while (vtkProp* prop = props->GetNextProp(pit)) {
        if (s.differs())
            return known;
        if (std::any_of(answers.begin(), answers.end(), [&](DrawsForProps* a) { return a->answersFor(prop, r); }))
            continue;
        known = addListedProp(s, prop, chains) && known;
        for (std::size_t i = 0; i < answers.size(); ++i)
            if (answering.props[i] == prop) {
                AnsweredState answered(s, chains);
                answers[i]->drawnState(r, answered, justDrawn);
                known = answered.known && known;
            }
    }
    return known;
}

// A volume every sample of which is fully transparent: composited, it leaves
// every pixel as it was. Only the settings read here are trusted; anything
// else (other blend modes, labels, 2D transfer functions, opacities not set,
// several inputs) counts as drawing.
bool drawsNothing(vtkVolume* volume)
{
    auto* mapper = vtkVolumeMapper::SafeDownCast(volume->GetMapper());
    vtkVolumeProperty* property = volume->GetProperty();
    // The CPU ray caster leaps over transparent space itself, and VTK shows
    // nothing of its first image in a window: left out while transparent, its
    // first visible frame came out black.
    if (mapper && mapper->IsA("vtkFixedPointVolumeRayCastMapper"))
        return false;
    if (!mapper || !property || mapper->GetBlendMode() != vtkVolumeMapper::COMPOSITE_BLEND ||
        mapper->GetNumberOfInputConnections(0) != 1 || property->GetNumberOfLabels() > 0 ||
        property->GetTransferFunctionMode() != vtkVolumeProperty::TF_1D)
        return false;
    vtkDataSet* input = mapper->GetInput();
    if (!input)
        return false;
    int cellFlag = 0;
    vtkDataArray* scalars = vtkAbstractMapper::GetScalars(input, mapper->GetScalarMode(), mapper->GetArrayAccessMode(),
                                                          mapper->GetArrayId(), mapper->GetArrayName(), cellFlag);
    if (!scalars || scalars->GetNumberOfComponents() < 1 || scalars->GetNumberOfComponents() > VTK_MAX_VRCOMP)
        return false;
    const int functions = property->GetIndependentComponents() ? scalars->GetNumberOfComponents() : 1;
    for (int c = 0; c < functions; ++c) {
        // An opacity never set would be made as a default ramp.
        if (property->GetScalarOpacityMTime(c).GetMTime() == 0)
            return false;
        vtkPiecewiseFunction* opacity = property->GetScalarOpacity(c);
        double node[4];
        for (int i = 0; i < opacity->GetSize(); ++i)
            if (opacity->GetNodeValue(i, node) != 1 || node[1] != 0)
                return false;
        if (opacity->GetSize() < 1)
            return false;
    }
    return true;
}

// Whether two regions share pixels, and whether more than a seam of one
// pixel column (or row).
bool overlap(const std::array<int, 4>& a, const std::array<int, 4>& b, int margin = 0)
{
    return std::max(a[0], b[0]) + margin < std::min(a[0] + a[2], b[0] + b[2]) &&
           std::max(a[1], b[1]) + margin < std::min(a[1] + a[3], b[1] + b[3]);
}

// A region's pixels less the seams it shares with its neighbours, which
// they paint.
template <class Regions, class R>
std::array<int, 4> withoutSeams(const R& region, const Regions& all)
{
    const std::array<int, 4>& p = region.pixels;
    int x0 = p[0], x1 = p[0] + p[2], y0 = p[1], y1 = p[1] + p[3];
    for (const R& other : all) {
        if (&other == &region || !other.drawn || !overlap(other.pixels, p))
            continue;
        const std::array<int, 4>& o = other.pixels;
        const int ix0 = std::max(p[0], o[0]), ix1 = std::min(p[0] + p[2], o[0] + o[2]);
        const int iy0 = std::max(p[1], o[1]), iy1 = std::min(p[1] + p[3], o[1] + o[3]);
        if (ix1 - ix0 == 1) {
            if (ix0 == p[0])
                x0 = std::max(x0, ix1);
            else
                x1 = std::min(x1, ix0);
        } else if (iy1 - iy0 == 1) {
            if (iy0 == p[1])
                y0 = std::max(y0, iy1);
            else
                y1 = std::min(y1, iy0);
        }
    }
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

RenderWindow::RenderRequestEvent::RenderRequestEvent(int counter) : QEvent(eventType()), renderCounter(counter) {}

QEvent::Type RenderWindow::RenderRequestEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void RenderWindow::RenderRequestObserver::Execute(vtkObject*, unsigned long eventId, void*)
{
    if (window && eventId == RenderRequestVtkEvent)
        window->AddRenderRequest();
}

RenderWindow* RenderWindow::New()
{
    auto* window = new RenderWindow;
    window->InitializeObjectBase();
    return window;
}

RenderWindow::RenderWindow()
    : QObject(nullptr),
      inputChains(std::make_unique<InputChains>()),
      baseCopies(std::make_unique<BaseCopies>()),
      clock(&steadyMsecs)
{
    renderRequestObserver = vtkSmartPointer<RenderRequestObserver>::New();
    renderRequestObserver->window = this;
    AddObserver(RenderRequestVtkEvent, renderRequestObserver, 0.0f);
    auto foreign = vtkSmartPointer<vtkCallbackCommand>::New();
    foreign->SetClientData(this);
    foreign->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
        auto* window = static_cast<RenderWindow*>(self);
        if (!window->inOwnRender)
            window->foreignRender = true;
    });
    foreignRenderObserver = foreign;
    auto overlay = vtkSmartPointer<vtkCallbackCommand>::New();
    overlay->SetClientData(this);
    overlay->SetCallback([](vtkObject* caller, unsigned long, void* self, void*) {
        auto* window = static_cast<RenderWindow*>(self);
        if (!window->inOwnRender)
            return;
        window->keepSeams(false);
        if (!window->baseCopies->steps.empty())
            window->copyBase(static_cast<vtkRenderer*>(caller));
    });
    overlayStartObserver = overlay;
}

RenderWindow::~RenderWindow()
{
    // Renderers taken out of the window may outlive it.
    for (vtkRenderer* r : watched)
        if (r) {
            r->RemoveObserver(foreignRenderObserver);
            r->RemoveObserver(overlayStartObserver);
        }
    renderRequestObserver->window = nullptr;
    RemoveObserver(renderRequestObserver);
}

void RenderWindow::setClock(std::function<std::int64_t()> msecs)
{
    clock = msecs ? std::move(msecs) : std::function<std::int64_t()>(&steadyMsecs);
}

void RenderWindow::Render()
{
    if (GetOffScreenRendering())
        RenderImmediately();
    else
        AddRenderRequest();
}

void RenderWindow::MakeCurrent()
{
    vtkOpenGLState* state = Initialized ? GetState() : nullptr;
    if (!state || !inOwnRender) {
        vtkGenericOpenGLRenderWindow::MakeCurrent();
        return;
    }
    // The state's record: what the renderer drawing now set.
    int viewport[4], scissor[4];
    state->vtkglGetIntegerv(GL_VIEWPORT, viewport);
    state->vtkglGetIntegerv(GL_SCISSOR_BOX, scissor);
    vtkGenericOpenGLRenderWindow::MakeCurrent();
    // Read back what GL holds now, then set the record's values where they differ.
    state->ResetGLViewportState();
    state->ResetGLScissorState();
    state->vtkglViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    state->vtkglScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
}

void RenderWindow::AddRenderRequest()
{
    QCoreApplication::postEvent(this, new RenderRequestEvent(renderCounter.load(std::memory_order_relaxed)),
                                Qt::NormalEventPriority);
    if (restartTimerOnRequest) {
        restartTimerOnRequest = false;
        requestTimerStart = clock();
    }
}

bool RenderWindow::event(QEvent* e)
{
    if (e->type() == RenderRequestEvent::eventType()) {
        // A render since the request was posted has served it already.
        if (static_cast<RenderRequestEvent*>(e)->counter() == renderCounter.load(std::memory_order_relaxed))
            RenderImmediately();
        return true;
    }
    return QObject::event(e);
}

void RenderWindow::RenderImmediately()
{
    renderCounter.fetch_add(1);
    // Requests waiting over 2 s while the widget has not shown the last frame:
    // paint first, so a busy loop does not leave an old frame up for good.
    if (requestTimerStart >= 0 && clock() - requestTimerStart > 2000 && !GetOffScreenRendering() &&
        paintEventPending)
        emit sendPaintEvent();
    restartTimerOnRequest = true;
    paintEventPending = true;
    // Stereo frames and off-screen captures draw into other buffers.
    const bool onScreen = !GetStereoRender() && !GetOffScreenRendering() && GetReadyForRendering();
    const std::vector<vtkRenderer*> held = onScreen ? holdUnchangedRegions() : std::vector<vtkRenderer*>();
    if (held.empty())
        framePixels.clear();
    // Its ray cast costs seconds a frame on a software renderer for nothing.
    std::vector<vtkVolume*> skipped;
    if (skipVolumesDrawingNothing) {
        vtkCollectionSimpleIterator it;
        GetRenderers()->InitTraversal(it);
        while (vtkRenderer* r = GetRenderers()->GetNextRenderer(it)) {
            vtkVolumeCollection* volumes = r->GetVolumes();
            vtkCollectionSimpleIterator vit;
            volumes->InitTraversal(vit);
            while (vtkVolume* v = volumes->GetNextVolume(vit))
                if (r->GetDraw() && v->GetVisibility() && drawsNothing(v)) {
                    v->VisibilityOff();
                    skipped.push_back(v);
                }
        }
    }
    inOwnRender = true;
    framed = false;
    vtkGenericOpenGLRenderWindow::Render();
    keepSeams(true);
    inOwnRender = false;
    // A render that showed nothing leaves the display buffer behind.
    if (!framed)
        displayCurrent = false;
    framePixels.clear();
    baseCopies->steps.clear();
    baseCopies->seams.clear();
    for (vtkVolume* v : skipped)
        v->VisibilityOn();
    for (vtkRenderer* r : held)
        r->DrawOn();
    if (onScreen) {
        recordDrawnRegions();
    } else {
        drawnRegions.clear();
        drawnSize[0] = drawnSize[1] = 0;
    }
}

void RenderWindow::forgetKeptRegions()
{
    drawnRegions.clear();
    baseCopies->valid.clear();
    drawnSize[0] = drawnSize[1] = 0;
    displayCurrent = false;
}

void RenderWindow::watchRenderers()
{
    vtkCollectionSimpleIterator it;
    GetRenderers()->InitTraversal(it);
    while (vtkRenderer* r = GetRenderers()->GetNextRenderer(it))
        if (!r->HasObserver(vtkCommand::StartEvent, foreignRenderObserver)) {
            r->AddObserver(vtkCommand::StartEvent, foreignRenderObserver);
            r->AddObserver(vtkCommand::StartEvent, overlayStartObserver);
            watched.erase(std::remove(watched.begin(), watched.end(), nullptr), watched.end());
            watched.emplace_back(r);
        }
}

std::vector<vtkRenderer*> RenderWindow::holdUnchangedRegions()
{
    std::vector<vtkRenderer*> held;
    BaseCopies& copies = *baseCopies;
    copies.steps.clear();
    copies.seams.clear();
    copies.seamsCopied = false;
    framePixels.clear();
    const int* size = GetSize();
    // A resized buffer or one another render drew into holds nothing kept.
    if (foreignRender || size[0] != drawnSize[0] || size[1] != drawnSize[1]) {
        drawnRegions.clear();
        copies.valid.clear();
        return held;
    }
    // The seams are copied when the first renderer starts: every one is watched.
    watchRenderers();
    // Copies are taken from a single-sampled frame buffer of this size.
    const bool copying = GetMultiSamples() == 0 && RenderFramebuffer;
    const std::vector<Region> now = currentRegions(&drawnRegions);
    const std::size_t n = now.size();
    enum class Plan { keep, overlays, draw };
    std::vector<Plan> plan(n, Plan::draw);
    std::vector<const Region*> last(n, nullptr);
    // Whether a neighbour drawn before this region shares its pixels (a copy
    // of the scene would hold some of its pixels, and the one kept below the
    // overlays would not show the seam as a fresh frame does).
    std::vector<bool> covered(n, false);
    for (std::size_t i = 0; i < n; ++i)
        for (const Region& other : now)
            if (&other != &now[i] && other.drawn && overlap(other.pixels, now[i].pixels))
                covered[i] = covered[i] || overlap(other.pixels, now[i].pixels, 1) || other.firstBackground < 0 ||
                             other.firstBackground < now[i].lastBackground;
    for (std::size_t i = 0; i < n; ++i) {
        const Region& region = now[i];
        if (!region.known || !region.drawn || !region.read)
            continue;
        const auto before = std::find_if(drawnRegions.begin(), drawnRegions.end(), [&](const Region& r) {
            return r.rect == region.rect && r.renderers == region.renderers;
        });
        if (before == drawnRegions.end())
            continue;
        last[i] = &*before;
        if (region.baseChanged)
            continue;
        if (before->overlayState == region.overlayState)
            plan[i] = Plan::keep;
        else if (copying && !covered[i] && region.firstOverlay && copies.size[0] == size[0] &&
                 copies.size[1] == size[1] && copies.holds(region.pixels))
            plan[i] = Plan::overlays;
    }
    const auto seam = [&](std::size_t i, std::size_t j) {
        const std::array<int, 4>& a = now[i].pixels;
        const std::array<int, 4>& b = now[j].pixels;
        const int x0 = std::max(a[0], b[0]), y0 = std::max(a[1], b[1]);
        return std::array<int, 4>{x0, y0, std::min(a[0] + a[2], b[0] + b[2]) - x0,
                                  std::min(a[1] + a[3], b[1] + b[3]) - y0};
    };
    // A kept region drawn after a neighbour drawn again owns the seam they
    // share in a fresh frame: it keeps it when the neighbour's layers above
    // the scene are as they were (what they left on the seam still stands)
    // and nothing else drawn in this frame reaches it.
    const auto keepsSeam = [&](std::size_t i, std::size_t j) {
        if (!copying || plan[i] != Plan::keep || plan[j] != Plan::draw || !last[j] ||
            last[j]->overlayState != now[j].overlayState || now[j].lastBackground < 0 ||
            now[j].lastBackground >= now[i].firstBackground)
            return false;
        const std::array<int, 4> strip = seam(i, j);
        for (std::size_t k = 0; k < n; ++k)
            if (k != i && k != j && now[k].drawn && plan[k] != Plan::keep && overlap(now[k].pixels, strip))
                return false;
        return true;
    };
    // Whether a neighbour drawn in this frame paints into the region's pixels.
    const auto paintsInto = [&](std::size_t j, std::size_t i) {
        if (!overlap(now[j].pixels, now[i].pixels))
            return false;
        // Neighbouring viewports share a seam; one whose background is drawn
        // after this region's paints it in every frame.
        return overlap(now[j].pixels, now[i].pixels, 1) || now[j].firstBackground < 0 ||
               (now[j].firstBackground < now[i].lastBackground && !keepsSeam(i, j));
    };
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n && plan[i] != Plan::draw; ++j)
                if (j != i && now[j].drawn && plan[j] != Plan::keep && paintsInto(j, i)) {
                    plan[i] = Plan::draw;
                    again = true;
                }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Region& region = now[i];
        // Seams put back lie inside the drawn neighbour.
        if (plan[i] != Plan::keep && region.drawn && region.pixels[2] > 0 && region.pixels[3] > 0)
            framePixels.push_back(region.pixels);
        if (plan[i] == Plan::keep) {
            for (std::size_t j = 0; j < n; ++j)
                if (j != i && now[j].drawn && overlap(now[j].pixels, region.pixels) && keepsSeam(i, j))
                    copies.seams.push_back(seam(i, j));
            for (vtkRenderer* r : region.renderers)
                if (r->GetDraw()) {
                    r->DrawOff();
                    held.push_back(r);
                }
            continue;
        }
        if (plan[i] == Plan::overlays) {
            // Only what lies above the scene changed: its pixels come back
            // from the copy just before the overlays draw.
            for (vtkRenderer* r : region.renderers)
                if (r->GetLayer() == 0 && r->GetDraw()) {
                    r->DrawOff();
                    held.push_back(r);
                }
            copies.steps.push_back({region.firstOverlay, withoutSeams(region, now), true});
            continue;
        }
        copies.invalidate(region.pixels);
        if (!region.known || !region.drawn)
            continue;
        // A scene drawn again within an animation's frame time of its last
        // drawing is cheap to draw once more when only its overlays change
        // after: copying it in every frame (a full region through a software
        // GL) would cost more.
        const std::int64_t now = clock();
        auto drawnAt = std::find_if(sceneDrawTimes.begin(), sceneDrawTimes.end(),
                                    [&](const auto& t) { return t.first == region.rect; });
        if (drawnAt == sceneDrawTimes.end())
            drawnAt = sceneDrawTimes.insert(sceneDrawTimes.end(), {region.rect, std::int64_t(-1)});
        const bool animated = drawnAt->second >= 0 && now - drawnAt->second < 100;
        drawnAt->second = now;
        if (copying && !covered[i] && region.firstOverlay && !animated)
            copies.steps.push_back({region.firstOverlay, region.pixels, false});
    }
    return held;
}

namespace {

void blitColour(vtkOpenGLState* state, vtkOpenGLFramebufferObject* from, vtkOpenGLFramebufferObject* to,
                const std::array<int, 4>& p)
{
    from->Bind(GL_READ_FRAMEBUFFER);
    from->ActivateReadBuffer(0);
    to->Bind(GL_DRAW_FRAMEBUFFER);
    to->ActivateDrawBuffer(0);
    vtkOpenGLState::ScopedglEnableDisable scissor(state, GL_SCISSOR_TEST);
    state->vtkglDisable(GL_SCISSOR_TEST);
    vtkOpenGLState::ScopedglColorMask mask(state);
    state->vtkglColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(p[0], p[1], p[0] + p[2], p[1] + p[3], p[0], p[1], p[0] + p[2], p[1] + p[3], GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

// A single-sampled colour buffer of the given size, made or resized.
void sizeBuffer(vtkSmartPointer<vtkOpenGLFramebufferObject>& buffer, vtkOpenGLRenderWindow* window, const int* size)
{
    if (!buffer) {
        buffer = vtkSmartPointer<vtkOpenGLFramebufferObject>::New();
        buffer->SetContext(window);
        buffer->PopulateFramebuffer(size[0], size[1], true, 1, VTK_UNSIGNED_CHAR, false, 0, 0);
    } else {
        const int* has = buffer->GetLastSize();
        if (has[0] != size[0] || has[1] != size[1])
            buffer->Resize(size[0], size[1]);
    }
}

}  // namespace

void RenderWindow::copyBase(vtkRenderer* overlay)
{
    BaseCopies& copies = *baseCopies;
    for (BaseCopies::Step& step : copies.steps) {
        if (step.overlay != overlay)
            continue;
        step.overlay = nullptr;
        const int* size = GetSize();
        vtkOpenGLState* state = GetState();
        state->PushFramebufferBindings();
        if (!step.restore && (!copies.buffer || copies.size[0] != size[0] || copies.size[1] != size[1])) {
            sizeBuffer(copies.buffer, this, size);
            copies.size[0] = size[0];
            copies.size[1] = size[1];
            copies.valid.clear();
        }
        if (step.restore)
            blitColour(state, copies.buffer, RenderFramebuffer, step.pixels);
        else
            blitColour(state, RenderFramebuffer, copies.buffer, step.pixels);
        state->PopFramebufferBindings();
        if (!step.restore)
            copies.valid.push_back(step.pixels);
    }
}

void RenderWindow::keepSeams(bool restore)
{
    BaseCopies& copies = *baseCopies;
    if (copies.seams.empty() || copies.seamsCopied != restore)
        return;
    vtkOpenGLState* state = GetState();
    state->PushFramebufferBindings();
    if (!restore)
        sizeBuffer(copies.seamBuffer, this, GetSize());
    for (const std::array<int, 4>& strip : copies.seams)
        if (restore)
            blitColour(state, copies.seamBuffer, RenderFramebuffer, strip);
        else
            blitColour(state, RenderFramebuffer, copies.seamBuffer, strip);
    state->PopFramebufferBindings();
    copies.seamsCopied = !restore;
    if (restore)
        copies.seams.clear();
}

void RenderWindow::Frame()
{
    ++frames;
    if (inOwnRender)
        keepSeams(true);
    const bool own = inOwnRender && !GetOffScreenRendering() && !GetStereoRender();
    framed = framed || inOwnRender;
    // The display buffer's other pixels are the last frame's as kept: copy
    // only what this frame drew (a full-window copy through a software GL
    // costs more than the frame's drawing when one view changed), and only
    // its colours: the paint shows those, and depth is read back (picking)
    // from the render buffer, so a depth copy would double the copy for
    // nothing.
    if (own && displayCurrent && !framePixels.empty() && GetFrameBlitMode() == NoBlit && GetMultiSamples() <= 1 &&
        RenderFramebuffer && DisplayFramebuffer && DisplayFramebuffer->GetNumberOfColorAttachments() > 0) {
        vtkOpenGLState* state = GetState();
        state->PushFramebufferBindings();
        DisplayFramebuffer->Bind();
        DisplayFramebuffer->ActivateDrawBuffer(0);
        RenderFramebuffer->Bind(GL_READ_FRAMEBUFFER);
        RenderFramebuffer->ActivateReadBuffer(0);
        {
            vtkOpenGLState::ScopedglEnableDisable scissor(state, GL_SCISSOR_TEST);
            state->vtkglDisable(GL_SCISSOR_TEST);
            for (const std::array<int, 4>& p : framePixels)
                glBlitFramebuffer(p[0], p[1], p[0] + p[2], p[1] + p[3], p[0], p[1], p[0] + p[2], p[1] + p[3],
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        // As VTK's own frame leaves them.
        state->vtkglViewport(0, 0, Size[0], Size[1]);
        state->vtkglScissor(0, 0, Size[0], Size[1]);
        state->PopFramebufferBindings();
        InvokeEvent(vtkCommand::WindowFrameEvent, nullptr);
        return;
    }
    vtkGenericOpenGLRenderWindow::Frame();
    displayCurrent = own && GetMultiSamples() <= 1;
}

void RenderWindow::ReleaseGraphicsResources(vtkWindow* window)
{
    for (vtkSmartPointer<vtkOpenGLFramebufferObject>* buffer : {&baseCopies->buffer, &baseCopies->seamBuffer}) {
        if (*buffer)
            (*buffer)->ReleaseGraphicsResources(window);
        *buffer = nullptr;
    }
    baseCopies->size[0] = baseCopies->size[1] = 0;
    baseCopies->valid.clear();
    displayCurrent = false;
    vtkGenericOpenGLRenderWindow::ReleaseGraphicsResources(window);
}

std::vector<RenderWindow::Region> RenderWindow::currentRegions(const std::vector<Region>* drawn)
{
    ++inputChains->pass;
    std::vector<Region> regions;
    vtkCollectionSimpleIterator it;
    GetRenderers()->InitTraversal(it);
    for (int index = 0; vtkRenderer* r = GetRenderers()->GetNextRenderer(it); ++index) {
        const double* v = r->GetViewport();
        const std::array<double, 4> rect{v[0], v[1], v[2], v[3]};
        auto region =
            std::find_if(regions.begin(), regions.end(), [&](const Region& d) { return d.rect == rect; });
        if (region == regions.end()) {
            regions.emplace_back();
            region = regions.end() - 1;
            region->rect = rect;
            const int* origin = r->GetOrigin();
            const int* size = r->GetSize();
            region->pixels = {origin[0], origin[1], size[0], size[1]};
        }
        region->renderers.push_back(r);
        if (r->GetLayer() == 0) {
            if (region->firstBackground < 0)
                region->firstBackground = index;
            region->lastBackground = index;
        }
        if (r->GetLayer() != 0 && r->GetDraw() && r->GetSize()[0] > 0 && r->GetSize()[1] > 0 &&
                 (!region->firstOverlay || r->GetLayer() < region->firstOverlay->GetLayer()))
            region->firstOverlay = r;
        region->drawn = region->drawn || (r->GetDraw() && r->GetSize()[0] > 0 && r->GetSize()[1] > 0);
    }
    for (Region& region : regions) {
        const Region* before = nullptr;
        if (drawn) {
            const auto found = std::find_if(drawn->begin(), drawn->end(), [&](const Region& d) {
                return d.rect == region.rect && d.renderers == region.renderers;
            });
            // A region not drawn so is drawn anyway.
            if (found == drawn->end()) {
                region.read = false;
                continue;
            }
            before = &*found;
        }
        // Its layer-0 state is read as far as it agrees with the drawn one
        // (a region whose scene changed is drawn whatever else changed); the
        // overlays' in full, since a kept scene may come back below them.
        SceneState base(region.baseState, before ? &before->baseState : nullptr);
        SceneState overlay(region.overlayState);
        for (vtkRenderer* r : region.renderers) {
            const bool layer0 = r->GetLayer() == 0;
            if (layer0 && base.differs())
                continue;
            region.known = addRenderer(layer0 ? base : overlay, r, *inputChains, !drawn) && region.known;
        }
        region.baseChanged = before && !base.same();
    }
    // Chains of props no longer shown go (only a full reading sees them all).
    if (!drawn)
        for (auto it = inputChains->chains.begin(); it != inputChains->chains.end();)
            it = it->second.pass == inputChains->pass ? std::next(it) : inputChains->chains.erase(it);
    return regions;
}

void RenderWindow::recordDrawnRegions()
{
    watchRenderers();
    foreignRender = false;
    drawnSize[0] = GetSize()[0];
    drawnSize[1] = GetSize()[1];
    drawnRegions = currentRegions();
}

void RenderWindow::ResetPaintEventPending()
{
    paintEventPending = false;
}

QImage RenderWindow::grabOffscreenImage(int width, int height)
{
    const int w0 = GetSize()[0], h0 = GetSize()[1];
    int target[2] = {w0, h0};
    if (width >= 1 && height >= 1) {
        target[0] = width;
        target[1] = height;
        if (width != w0 || height != h0)
            SetSize(width, height);
    }
    SetOffScreenRendering(1);

    QImage image;
    {
        vtkNew<vtkWindowToImageFilter> filter;
        filter->SetInput(this);
        filter->SetScale(1, 1);
        filter->SetInputBufferTypeToRGBA();
        // A fresh frame from the back buffer at the current size.
        filter->ReadFrontBufferOff();
        filter->ShouldRerenderOn();
        filter->Update();
        vtkImageData* out = filter->GetOutput();
        int dims[3] = {0, 0, 0};
        out->GetDimensions(dims);
        const int W = dims[0], H = dims[1];
        if (W >= 1 && H >= 1 && out->GetPointData()->GetScalars()) {
            const int comps = out->GetNumberOfScalarComponents();
            const auto* src = static_cast<const unsigned char*>(out->GetScalarPointer());
            image = QImage(W, H, QImage::Format_RGB32);
            for (int y = 0; y < H; ++y) {
                // VTK's row 0 is the bottom one.
                const unsigned char* row = src + std::size_t(H - 1 - y) * W * comps;
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < W; ++x, row += comps)
                    line[x] = comps >= 3 ? qRgba(row[0], row[1], row[2], 255) : qRgba(row[0], row[0], row[0], 255);
            }
            if (W != target[0] || H != target[1])
                image = image.scaled(target[0], target[1], Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
    }
    SetOffScreenRendering(0);
    if (w0 >= 1 && h0 >= 1 && (w0 != target[0] || h0 != target[1]))
        SetSize(w0, h0);
    return image;
}

}  // namespace krv

#include "moc_RenderWindow.cpp"
