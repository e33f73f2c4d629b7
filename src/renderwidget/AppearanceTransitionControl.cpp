/*
 * Moves the look of structures and annotations from one state to another and converts such states
 * to and from tree nodes. startTransition() creates an animation whose ticks compute a blend
 * factor t, blend both maps and send them out through the control's signals; on stopping, the
 * exact targets are sent, followed by animationStepFinished(). The read and write functions work
 * on live structures, where uses of texture images are counted, or on stored list entries, where
 * they are not. The maps are keyed by the id of the structure referred to.
 */
#include "renderwidget/AppearanceTransitionControl.h"

#include "datasetops/OrientationSnapping.h"
#include "datasetsui/MeshSurfaceModes.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRAnnotationAppearance.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITListDataContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

namespace krv {

namespace {

// Mixes linearly by channel and makes the result opaque; red going from 0 to 1 is 0.25 at t =
// 0.25. The clamp catches rounding just outside 0 to 1.
QColor blendColor(const QColor& a, const QColor& b, double t)
{
    auto mix = [t](double x, double y) { return std::clamp((1 - t) * x + t * y, 0.0, 1.0); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()), 1.0);
}

// Accepts a matrix that is finite and clearly invertible. A uniform scale of 0.001 has determinant
// 1e-9 and passes, one of 0.00001 has 1e-15 and fails. The determinant gets its own finite check
// because finite elements can still overflow in the products.
bool usableMatrix(const double m[16])
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[i]))
            return false;
    vtkNew<vtkMatrix4x4> matrix;
    matrix->DeepCopy(m);
    const double det = matrix->Determinant();
    return std::isfinite(det) && std::abs(det) > 1e-12;
}

int clampedChannel(int v)
{
    return std::clamp(v, 0, 255);
}

// Reads the leading integer of a text: "50" and "50%" give 50, and text without a number gives 0.
// The clamp is needed where long is wider than int, as the cast would otherwise cut off high bits.
int numberOf(const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return 0;
    return int(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// Callers take null to mean that the node lacks the key. The word template is required because
// Node is a template parameter.
template <class T, class Node>
T* attribute(Node& node, const char* key)
{
    return node.template getChild<T>(key);
}

}  // namespace

// One structure present in both states. The pointers refer to keys and values inside m_from and
// m_to of the owning blend, so a Pair must not outlive it.
struct StructureAppearanceBlend::Pair {
    const std::string* key;
    const StructureAppearance* from;
    const StructureAppearance* to;
    // Only for two usable matrices; otherwise the end's own.
    bool blendsMatrix;
    ImageDatasetOps::TransformationBlend matrix;
};

// Pairs up the structures of both states by key and prepares their matrix blends once, so that
// at() has less to do on each tick. A structure missing from the start state gets no pair.
StructureAppearanceBlend::StructureAppearanceBlend(StructureAppearances from, StructureAppearances to)
    : m_from(std::move(from)), m_to(std::move(to))
{
    // The pointers stay valid: both maps are only read from here on, so
    // they never detach.
    m_pairs.reserve(std::size_t(m_to.size()));
    for (auto it = m_to.cbegin(); it != m_to.cend(); ++it) {
        const auto start = m_from.constFind(it.key());
        if (start == m_from.cend())
            continue;
        Pair pair{&it.key(), &*start, &*it, usableMatrix(start->worldMatrix) && usableMatrix(it->worldMatrix), {}};
        if (pair.blendsMatrix)
            pair.matrix = ImageDatasetOps::prepareTransformationBlend(start->worldMatrix, it->worldMatrix);
        m_pairs.push_back(std::move(pair));
    }
}

StructureAppearanceBlend::~StructureAppearanceBlend() = default;

// From t = 1 on, the target map is returned whole, including structures that had no start. Below
// that, just the pairs appear, so a structure new in the target shows up at the end and one
// missing from the target is gone from the first step.
StructureAppearances StructureAppearanceBlend::at(double t) const
{
    if (t >= 1)
        return m_to;
    t = std::max(t, 0.0);
    StructureAppearances result;
    for (const Pair& pair : m_pairs) {
        const StructureAppearance& a = *pair.from;
        // Starting from the target means that colour, texture scale and matrix move gradually,
        // while the remaining values, transparency and visibility among them, switch at once.
        StructureAppearance r = *pair.to;
        r.color = blendColor(a.color, r.color, t);
        // For example, a scale going from 1 to 3 is 1.5 at t = 0.25.
        r.textureScale = t * r.textureScale + (1 - t) * a.textureScale;
        if (pair.blendsMatrix && !pair.matrix.endOnly) {
            double m[16];
            ImageDatasetOps::blendTransformation(pair.matrix, t, m);
            // A blend with a non-finite element is dropped, and the target's matrix copied above
            // stays in place.
            if (std::all_of(m, m + 16, [](double v) { return std::isfinite(v); }))
                std::copy(m, m + 16, r.worldMatrix);
        }
        // In key order: each goes in at the end.
        result.insert(result.cend(), *pair.key, r);
    }
    return result;
}

// Prepares the matrices anew on each call. For many values of t, keep a StructureAppearanceBlend
// instead, as the animation does.
StructureAppearances interpolateStructures(const StructureAppearances& from, const StructureAppearances& to, double t)
{
    return StructureAppearanceBlend(from, to).at(t);
}

// Follows the same rules as StructureAppearanceBlend::at(): the whole target from t = 1 on, and
// before that just the ids found in both maps. Unlike for structures, transparency is blended too,
// so 0.2 to 0.8 gives 0.5 halfway; visibility switches at once.
AnnotationAppearances interpolateAnnotations(const AnnotationAppearances& from, const AnnotationAppearances& to,
                                             double t)
{
    if (t >= 1)
        return to;
    t = std::max(t, 0.0);
    AnnotationAppearances result;
    for (auto it = to.cbegin(); it != to.cend(); ++it) {
        const auto start = from.constFind(it.key());
        if (start == from.cend())
            continue;
        AnnotationAppearance r = *it;
        r.color = blendColor(start->color, r.color, t);
        r.transparency = (1 - t) * start->transparency + t * r.transparency;
        result.insert(it.key(), r);
    }
    return result;
}

namespace {

// The structure's own keys, on a live node or a snapshot entry.
template <class Node>
void readDisplayKeys(Node& node, StructureAppearance& r)
{
    // A missing key leaves the field of r as it was, here and for the keys below. Channels are
    // clamped to 0 to 255 and the stored alpha is ignored.
    if (auto* a = attribute<kernel::ITVec4iAttribute>(node, "Color")) {
        const auto& c = a->getValue();
        r.color = QColor(clampedChannel(c[0]), clampedChannel(c[1]), clampedChannel(c[2]), 255);
    }
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "Transparency"))
        r.transparency = numberOf(a->getValue());
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "Visibility"))
        r.visibility = numberOf(a->getValue());
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "Clipping"))
        r.clipping = numberOf(a->getValue());
    if (auto* a = attribute<kernel::ITBoolAttribute>(node, "Wireframe"))
        r.wireframe = a->getValue();
}

// The mesh's keys, on the first mesh or a snapshot entry.
template <class Node>
void readMeshKeys(Node& node, StructureAppearance& r)
{
    // The methods are stored in a different coding from the viewport's; writeMeshKeys() converts
    // back.
    if (auto* a = attribute<kernel::ITUIntAttribute>(node, "TextureMethod"))
        r.textureMethod = toViewportColorTextureMode(int(a->getValue()));
    if (auto* a = attribute<kernel::ITUIntAttribute>(node, "NormalMapMethod"))
        r.normalMapMethod = toViewportNormalMappingMode(int(a->getValue()));
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "TextureFileHash"))
        r.textureFileHash = a->getValue();
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "NormalMapFileHash"))
        r.normalMapFileHash = a->getValue();
    if (auto* a = attribute<kernel::ITDoubleAttribute>(node, "TextureScale")) {
        const double s = a->getValue();
        // A scale that is zero, negative or not finite is replaced by 1.
        r.textureScale = std::isfinite(s) && s > 0 ? s : 1.0;
    }
    if (auto* a = attribute<kernel::ITVec16dAttribute>(node, "WorldMatrix")) {
        const auto& m = a->getValue();
        // An unusable matrix is ignored, so r keeps the one it came with.
        if (usableMatrix(m.data()))
            std::copy(m.begin(), m.end(), r.worldMatrix);
    }
}

// Sets values on attributes the node already has and creates none; a missing key is skipped.
// Numbers go out as the decimal text that numberOf() reads back.
template <class Node>
void writeDisplayKeys(const StructureAppearance& r, Node& node)
{
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "Clipping"))
        a->setValue(std::to_string(r.clipping));
    if (auto* a = attribute<kernel::ITVec4iAttribute>(node, "Color"))
        a->setValue({r.color.red(), r.color.green(), r.color.blue(), 255});
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "Transparency"))
        a->setValue(std::to_string(r.transparency));
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "Visibility"))
        a->setValue(std::to_string(r.visibility));
    if (auto* a = attribute<kernel::ITBoolAttribute>(node, "Wireframe"))
        a->setValue(r.wireframe);
}

template <class Node>
void writeMeshKeys(const StructureAppearance& r, Node& node)
{
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "NormalMapFileHash"))
        a->setValue(r.normalMapFileHash);
    if (auto* a = attribute<kernel::ITUIntAttribute>(node, "NormalMapMethod"))
        a->setValue(r.normalMapMethod == 1 ? 1u : 0u);
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "TextureFileHash"))
        a->setValue(r.textureFileHash);
    if (auto* a = attribute<kernel::ITUIntAttribute>(node, "TextureMethod"))
        a->setValue(unsigned(toStoredColorTextureMode(r.textureMethod)));
    if (auto* a = attribute<kernel::ITDoubleAttribute>(node, "TextureScale"))
        a->setValue(r.textureScale);
    if (auto* a = attribute<kernel::ITVec16dAttribute>(node, "WorldMatrix")) {
        kernel::ITVec16dAttribute::ValueType m;
        std::copy(r.worldMatrix, r.worldMatrix + 16, m.begin());
        a->setValue(m);
    }
}

// An empty hash stands for no image and is not counted; release() keeps the same rule, so the two
// stay balanced.
void retain(TextureImageUses& images, const std::string& hash)
{
    if (!hash.empty())
        images.retainImage(hash);
}

void release(TextureImageUses& images, const std::string& hash)
{
    if (!hash.empty())
        images.releaseImage(hash);
}

// Accepts null, which lets callers pass the mesh of a structure that has none.
std::string textOf(kernel::InformationTreeNode* node, const char* key)
{
    auto* a = node ? attribute<kernel::ITStringAttribute>(*node, key) : nullptr;
    return a ? a->getValue() : std::string();
}

}  // namespace

// Display values come from the structure itself, texture values and matrix from its first mesh.
// Each image named by the mesh is retained once on behalf of the returned snapshot.
StructureAppearance readStructureAppearance(kernel::CRSegmentedStructure& node, TextureImageUses& images)
{
    StructureAppearance r;
    kernel::CRSegmentationMesh* mesh = node.getMesh(0);
    retain(images, textOf(mesh, "TextureFileHash"));
    retain(images, textOf(mesh, "NormalMapFileHash"));
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "Id"))
        r.id = a->getValue();
    readDisplayKeys(node, r);
    if (mesh)
        readMeshKeys(*mesh, r);
    return r;
}

void writeStructureAppearance(const StructureAppearance& r, kernel::CRSegmentedStructure& node,
                              TextureImageUses& images)
{
    kernel::CRSegmentationMesh* mesh = node.getMesh(0);
    // The new image is retained before the old one is released, so if both are the same its count
    // never drops in between. This has to happen before writeMeshKeys(), which overwrites the
    // hashes that textOf() reads here.
    retain(images, r.textureFileHash);
    release(images, textOf(mesh, "TextureFileHash"));
    retain(images, r.normalMapFileHash);
    release(images, textOf(mesh, "NormalMapFileHash"));
    writeDisplayKeys(r, node);
    if (mesh)
        writeMeshKeys(r, *mesh);
}

// A stored entry holds display and mesh keys in a single node, so both readers run on it. Image
// uses are not touched.
StructureAppearance readStoredStructureAppearance(kernel::CRStructureAppearance& node)
{
    StructureAppearance r;
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "ReferringStructure"))
        r.id = a->getValue();
    readDisplayKeys(node, r);
    readMeshKeys(node, r);
    return r;
}

void writeStoredStructureAppearance(const StructureAppearance& r, kernel::CRStructureAppearance& node)
{
    if (auto* a = attribute<kernel::ITStringAttribute>(node, "ReferringStructure"))
        a->setValue(r.id);
    writeDisplayKeys(r, node);
    writeMeshKeys(r, node);
}

// Collects the list's entries by id, skipping nodes of other types. Of two entries with the same
// id the later one remains, and a node without a list gives an empty map.
StructureAppearances readStructureAppearances(kernel::InformationTreeNode& list)
{
    StructureAppearances map;
    kernel::ITListDataContainer* entries = list.getEntries();
    if (!entries)
        return map;
    for (int i = 0; i < int(entries->getChildCount()); ++i)
        if (auto* entry = dynamic_cast<kernel::CRStructureAppearance*>(entries->childAt(i))) {
            StructureAppearance r = readStoredStructureAppearance(*entry);
            map.insert(r.id, r);
        }
    return map;
}

// Appends one entry for each structure, in key order and named with numbers from 0. Entries
// already in the list stay, so a second call adds to them instead of replacing them.
void writeStructureAppearances(const StructureAppearances& map, kernel::InformationTreeNode& list)
{
    kernel::ITListDataContainer* entries = list.getEntries();
    if (!entries)
        return;
    int i = 0;
    for (const StructureAppearance& r : map) {
        auto* entry = new kernel::CRStructureAppearance("StructureAppearance " + std::to_string(i++));
        writeStoredStructureAppearance(r, *entry);
        entries->insertAt(entry, int(entries->getChildCount()));
    }
}

AnnotationAppearances readAnnotationAppearances(kernel::InformationTreeNode& list)
{
    AnnotationAppearances map;
    kernel::ITListDataContainer* entries = list.getEntries();
    if (!entries)
        return map;
    for (int i = 0; i < int(entries->getChildCount()); ++i) {
        auto* entry = dynamic_cast<kernel::CRAnnotationAppearance*>(entries->childAt(i));
        if (!entry)
            continue;
        AnnotationAppearance r;
        if (auto* a = attribute<kernel::ITStringAttribute>(*entry, "ReferringStructure"))
            r.id = a->getValue();
        if (auto* a = attribute<kernel::ITVec4iAttribute>(*entry, "Color")) {
            const auto& c = a->getValue();
            r.color = QColor(clampedChannel(c[0]), clampedChannel(c[1]), clampedChannel(c[2]), 255);
        }
        if (auto* a = attribute<kernel::ITBoolAttribute>(*entry, "Visibility"))
            r.visible = a->getValue();
        if (auto* a = attribute<kernel::ITDoubleAttribute>(*entry, "Transparency")) {
            const double v = a->getValue();
            // A finite value is limited to 0 to 1; any other becomes 1.
            r.transparency = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0;
        }
        map.insert(r.id, r);  // a later entry of the same id wins
    }
    return map;
}

// Appends like writeStructureAppearances(), leaving present entries in place. Visibility is a bool
// and transparency a double here, not text as for structures.
void writeAnnotationAppearances(const AnnotationAppearances& map, kernel::InformationTreeNode& list)
{
    kernel::ITListDataContainer* entries = list.getEntries();
    if (!entries)
        return;
    int i = 0;
    for (const AnnotationAppearance& r : map) {
        auto* entry = new kernel::CRAnnotationAppearance("AnnotationAppearance " + std::to_string(i++));
        if (auto* a = attribute<kernel::ITStringAttribute>(*entry, "ReferringStructure"))
            a->setValue(r.id);
        if (auto* a = attribute<kernel::ITVec4iAttribute>(*entry, "Color"))
            a->setValue({r.color.red(), r.color.green(), r.color.blue(), 255});
        if (auto* a = attribute<kernel::ITBoolAttribute>(*entry, "Visibility"))
            a->setValue(r.visible);
        if (auto* a = attribute<kernel::ITDoubleAttribute>(*entry, "Transparency"))
            a->setValue(r.transparency);
        entries->insertAt(entry, int(entries->getChildCount()));
    }
}

// Takes over both states, and building the structure blend prepares the matrices before the first
// tick. The owner is parent and signal source at once.
AppearanceTransitionAnimation::AppearanceTransitionAnimation(AppearanceTransitionControl* owner,
                                                             StructureAppearances sFrom, StructureAppearances sTo,
                                                             AnnotationAppearances aFrom, AnnotationAppearances aTo,
                                                             Interpolation interpolation)
    : QAbstractAnimation(owner)
    , control(owner)
    , structures(std::move(sFrom), std::move(sTo))
    , annotationsFrom(std::move(aFrom))
    , annotationsTo(std::move(aTo))
    , interp(interpolation)
{
}

// In mode 1 the duration counts ticks: with duration 4, frame 1 gives t = 0.25, and frame 4 gives
// 1 and stops. In other modes it is compared with the elapsed milliseconds, so 125 of 500 gives
// 0.25, and ending is left to the base class. A duration of 0 or less gives t = 1, the target, at
// once.
void AppearanceTransitionAnimation::updateCurrentTime(int msecs)
{
    bool last = false;
    if (interp.mode == 1) {
        ++frame;
        last = frame >= interp.duration;
    } else {
        frame = msecs;
    }
    const double t = interp.duration > 0 ? std::clamp(double(frame) / interp.duration, 0.0, 1.0) : 1.0;
    // stop() runs updateState() before it returns, so the targets and animationStepFinished() go
    // out ahead of the two signals below, which repeat the targets because t is 1.
    if (last)
        stop();
    emit control->applyStructureAppearance(structures.at(t));
    emit control->applyAnnotationAppearance(interpolateAnnotations(annotationsFrom, annotationsTo, t));
}

void AppearanceTransitionAnimation::updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState)
{
    // Reached at the natural end as well as through stop(). The targets go first, so that a
    // receiver of animationStepFinished() finds them applied. Stopping from the paused state sends
    // nothing.
    if (oldState == Running && newState == Stopped) {
        emit control->applyStructureAppearance(structures.to());
        emit control->applyAnnotationAppearance(annotationsTo);
        emit control->animationStepFinished();
    }
}

AppearanceTransitionControl::AppearanceTransitionControl(QObject* parent) : QObject(parent)
{
    // Registration lets these map types travel through queued signal connections.
    qRegisterMetaType<StructureAppearances>();
    qRegisterMetaType<AnnotationAppearances>();
}

AppearanceTransitionControl::~AppearanceTransitionControl()
{
    if (running) {
        // Destroying a running animation would still report its state change, hence the block. The
        // targets are not applied either, since the base destructor cannot reach the updateState()
        // override. Deleting it here keeps it from outliving this part of its owner.
        running->blockSignals(true);
        delete running.data();
    }
}

void AppearanceTransitionControl::startTransition(const StructureAppearances& sFrom, const StructureAppearances& sTo,
                                                  const AnnotationAppearances& aFrom,
                                                  const AnnotationAppearances& aTo, const Interpolation& interpolation)
{
    if (running) {
        running->stop();  // its stop still applies its own target
        // Deferred because this call may come from a receiver of animationStepFinished(), while
        // the old animation's own methods are still on the stack.
        running->deleteLater();
    }
    running = new AppearanceTransitionAnimation(this, sFrom, sTo, aFrom, aTo, interpolation);
    // Kept after stopping, so the finished animation stays in running until the next start or the
    // destructor removes it. Calling stop() on it again changes no state and so sends nothing.
    running->start(QAbstractAnimation::KeepWhenStopped);
}

}  // namespace krv

#include "moc_AppearanceTransitionControl.cpp"
