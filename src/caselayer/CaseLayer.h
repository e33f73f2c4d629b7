#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>

#include "caselayer/ToolResult.h"
#include "dataset/ImageDatasetPtr.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_Resource.h"

class KRV_Resource;
class KRV_ResourceLoadTask;
class KRV_ResourceManager;
class KRV_ResourceMask;
class KRV_ResourceMesh;
class vtkMatrix4x4;
class vtkPolyData;
namespace kernel {
class CRAnnotation;
class CRAnnotationLeaf;
class CRSegmentedStructure;
class CRTreeElement;
class ITListDataContainer;
class MedicalCaseRecord;
}  // namespace kernel
namespace vorl {
class DatasetWorldEmbedding;
class ImageDataset;
}  // namespace vorl

namespace krv {

class CaseRecordStore;
class CaseResultHost;
struct VolumeSource;

// The one place that changes what the structures of the open case hold:
// a structure's record node (made here alone, by every road: a tool's
// result, the tree's own command, paste, import, copies), its mask or mesh
// entry in the case record (its "DB_ID", file name and placement) and the
// resource the entry names change together here, so record and resources
// never disagree. The trees observe structureAdded and structureRemoved to
// make and drop their rows. Annotation leaves of the record's
// "AnnotationRoot" tree, their pictures and colours are made and changed
// here too (a tool's result, an annotation file's import); the annotation
// rows follow annotationAdded, annotationChanged and annotationsRecoloured.
// The side bar's trees of the record ("AnnotationRoot", "DatasetRoot") are
// edited here too (new groups, moves, removals, names, an annotation's
// properties); their rows follow treeEntryAdded, treeEntryMoved,
// treeEntryRemoved and treeEntryChanged.
// Materials, the shown dataset and case-wide runs are no tool results of
// the layer's: the window hands them to their owners.
//
// Every operation returns an empty text when it succeeded, else why it
// failed, and a failed operation leaves the case as it was. Nothing throws.
// GUI thread only, like the resource manager's signals it relies on.
class CaseLayer : public QObject {
    Q_OBJECT
public:
    // The stored texture method of a new mesh with "RGB"/"RGBA" point
    // colours (coloured points); 0 for one without.
    static constexpr unsigned colouredPointsTextureMethod = 3;
    // The stored texture method of a mesh drawn with a picture through its
    // texture coordinates.
    static constexpr unsigned uvTextureMethod = 2;

    explicit CaseLayer(KRV_ResourceManager* resources, QObject* parent = nullptr);
    ~CaseLayer() override;

    KRV_ResourceManager* resources() const { return m_resources; }
    // The owner of the open case's record (not owned); without one the
    // operations on the whole case below refuse.
    void setRecordStore(CaseRecordStore* store) { m_store = store; }

    // --- The whole case: opening a volume, a new dataset, reloading, closing.
    struct VolumeLoad {
        // Not started yet: the caller adds its receivers, then hands it to
        // the resource manager's trackTask. Null when text says why not.
        KRV_ResourceLoadTask* task = nullptr;
        QString text;
    };
    // A case of the volume source: the record starts afresh now, and once
    // the load has read the volume the record's first dataset names it and
    // the resource joins the manager (recordResource then gives the entry
    // its id). A cancelled load leaves no resource behind and a fresh
    // record, also when the volume had joined the manager. Refused (no task)
    // for a source no volume resource reads, with the record as it was.
    VolumeLoad openVolume(const VolumeSource& source, KrvResourceType hint = KrvResourceType::Image);
    // A case of a volume made in the program, its dataset named name.
    QString newCase(vorl::ImageDatasetPtr dataset, const QString& name);
    // A resource joined the manager: the record's entries naming its file
    // take its id. False when no case is open or it holds no data.
    bool recordResource(KRV_Resource* resource);
    // The shown volume read again from its file into a fresh resource,
    // which takes the old one's place (name, world embedding, record entry);
    // reloadEnded tells the end. Refused while a reload runs or when no
    // image resource holds current.
    VolumeLoad reloadVolume(const vorl::ImageDataset* current);
    bool reloading() const { return m_reloadFresh != nullptr; }
    // The image resource that holds shown holds dataset instead (a tool's
    // changed volume); its id and the record stay. Refused when no image
    // resource of the case holds shown; nothing to do when an image resource
    // holds dataset already.
    QString replaceDataset(const vorl::ImageDataset* shown, vorl::ImageDataset* dataset);
    // A changed copy of the record takes its place: a case-wide change is
    // made on a copy while trees and panels go on reading the record.
    // previous is the old record, for the caller to keep while readers may
    // hold its nodes. Refused (the copy dropped) when no case is open.
    struct RecordSwap {
        std::unique_ptr<kernel::MedicalCaseRecord> previous;
        QString text;
    };
    RecordSwap adoptChangedRecord(std::unique_ptr<kernel::MedicalCaseRecord> record);
    // Every resource and the record go.
    void closeCase();

    // What a new structure holds when it is made: an empty mask or mesh, or
    // nothing yet (the caller gives it its data at once: a pasted copy, an
    // imported file).
    enum class NewData { Empty, None };
    // A new structure of kind MaskKind or MeshKind (of CaseResultHost) in the
    // record's structure list: its id "mask_<n>_<name>" ("mesh_...") with the
    // first n no structure of the record holds, its name, colour and the
    // defaults of a new row. structureAdded tells the trees, then it gets its
    // data as asked (a mask in the given world embedding, null: the default
    // one). Null when no case is open or the kind holds no structures.
    kernel::CRSegmentedStructure* createStructure(int kind, const QString& name, const QColor& color,
                                                  const vorl::DatasetWorldEmbedding* embedding,
                                                  NewData data = NewData::Empty);
    // A node made as a copy of another (a mask's mesh twin) joins the
    // record's list; a name or key the list holds already gets "_Copy",
    // "_Copy2", ... (the key would otherwise replace the entry under it).
    // structureAdded follows; null (the node dropped) without a case.
    kernel::CRSegmentedStructure* addStructure(std::unique_ptr<kernel::CRSegmentedStructure> node, int kind);
    // A structure made for data that could not be stored after all leaves
    // the case: its resources go (releaseStructure), structureRemoved lets
    // the trees drop its rows, then its node leaves the record.
    void removeStructure(kernel::CRSegmentedStructure* structure);

    // A new mask structure's empty mask, in the given world embedding (null:
    // the default one).
    QString attachEmptyMask(kernel::CRSegmentedStructure* structure, const vorl::DatasetWorldEmbedding* embedding);
    // A new mesh structure's empty mesh.
    QString attachEmptyMesh(kernel::CRSegmentedStructure* structure);
    // The structure's mask becomes a copy of mask cropped to its content
    // (the caller's mask is left as it is). A structure without a mask
    // resource gets one.
    QString replaceMask(kernel::CRSegmentedStructure* structure, const vorl::ImageDataset* mask);
    // The structure's mask becomes mask as it is (held, neither copied nor
    // cropped: a pasted copy keeps its source's grid voxel for voxel). The
    // resource it had goes only after the new one is in place.
    QString adoptMask(kernel::CRSegmentedStructure* structure, vorl::ImageDatasetPtr mask);
    // The target's mask (kind MaskKind of CaseResultHost) or mesh becomes a
    // copy of the source's: a mask voxel for voxel on the source's grid, a
    // mesh as a deep copy whose entry names its file bare, as a mask's does.
    // The source keeps its own; why it failed otherwise (a source without
    // that data included).
    QString copyStructureData(kernel::CRSegmentedStructure* source, kernel::CRSegmentedStructure* target, int kind);
    // The structure's mesh becomes mesh (held, not copied) with the given
    // placement (null: the stored one stays). A fresh structure also gets
    // the texture method of the mesh's point colours. The old resource goes
    // only after the new one is in place.
    QString replaceMesh(kernel::CRSegmentedStructure* structure, vtkPolyData* mesh, vtkMatrix4x4* placement,
                        bool fresh);
    // A mesh read from a file becomes the first mesh of a new structure:
    // the resource joins the manager, the structure's entry names it, its
    // texture scale is the longest side of its box, the structure's
    // original size its count of polygons, and a mesh with point colours
    // is drawn with them. Refused, with the resource dropped and the case
    // as it was, for a structure that cannot hold a mesh or holds one
    // already, or for a resource checkImportedMesh refuses.
    QString addImportedMesh(kernel::CRSegmentedStructure* structure, std::unique_ptr<KRV_ResourceMesh> mesh);
    // Why a read mesh cannot become a structure's; empty when it can.
    static QString checkImportedMesh(const KRV_ResourceMesh* mesh);
    // The structure's mesh is drawn with the texture picture of that hash
    // (the texture database's MD5 of it) through its texture coordinates.
    // Refused for a structure whose mesh entry names no resource.
    QString setMeshTexture(kernel::CRSegmentedStructure* structure, const QString& textureHash);
    // The resources the structure's entries name; null without one. Held,
    // so that a receiver of a signal removing one meanwhile frees nothing
    // under the caller.
    std::shared_ptr<KRV_ResourceMask> maskOf(kernel::CRSegmentedStructure* structure) const;
    std::shared_ptr<KRV_ResourceMesh> meshOf(kernel::CRSegmentedStructure* structure) const;
    // Removes the resources the structure's entries name and clears the
    // entries, before the trees drop its node; structureAboutToBeReleased
    // comes first when it names any.
    void releaseStructure(kernel::CRSegmentedStructure* structure);
    // A picture resource of an annotation; its id, or -1 when none was made.
    int addPicture(const QImage& picture);

    // --- Annotations, the leaves of the record's "AnnotationRoot" tree.
    // Pictures of image annotations are scaled to at most this many pixels a side.
    static constexpr int maxPictureSide = 8192;
    // Names taken from an annotation's text keep this many characters.
    static constexpr int nameFromTextLength = 64;
    // The name an annotation result takes from its text.
    static QString nameFromText(const QString& text);
    // The picture size an image annotation is scaled to: a side of 0 or less
    // takes the picture's own (at least 1), a larger one is clamped.
    static QSize clampedPictureSize(int width, int height, const QSize& pictureSize);

    // A new leaf holding record (as rewriteAnnotation writes it), named name
    // and coloured color (an invalid one leaves the default), appended to
    // the group where stands for: a group itself, a leaf its group, null or
    // an element outside the record's annotation tree the root; its key is a
    // fresh one. annotationAdded tells the rows. Null when no case is open.
    kernel::CRAnnotationLeaf* addAnnotation(const AnnotationsData& record, const QString& name, const QColor& color,
                                            kernel::CRAnnotation* where);
    // The leaf takes the record: its points, styles, text, text size, type,
    // visibility, transparency, viewports, descriptions (added to the ones
    // it holds) and area points (replacing its own); the picture id when the
    // record names a picture or a file, with the file's folder and name for
    // a file. Its name and colour stay. annotationChanged follows; then a
    // picture it named before and no more goes, when no other annotation
    // names it.
    QString rewriteAnnotation(kernel::CRAnnotationLeaf* leaf, const AnnotationsData& record);
    // Every element of the annotation tree the colouring names takes its
    // colour, a group for every leaf below it, in the tree's breadth-first
    // order (so a leaf's own colour wins over its group's). Keys that are no
    // element of the tree and invalid colours change nothing; the keys are
    // compared, never read. annotationsRecoloured names the leaves coloured.
    void recolourAnnotations(const StructureColoring& coloring);

    // --- The record's trees the side bar shows: their entries are groups and
    // leaves in the order of their lists, as the rows show them.
    enum RecordTree { AnnotationTree = 0, DatasetTree = 1 };
    // The tree's root in the record; null without a record or for another tree.
    static kernel::CRTreeElement* recordTreeRoot(kernel::MedicalCaseRecord* record, int tree);
    // The root of the tree in the open case's record.
    kernel::CRTreeElement* treeRoot(int tree) const;
    // Whether the element is an entry of the tree (the root is none).
    bool holdsEntry(int tree, const kernel::CRTreeElement* element) const;
    // The name, or name_1, name_2, ... when an element of the tree has that key.
    std::string uniqueEntryName(int tree, const std::string& name) const;
    // A new group or leaf named uniqueEntryName(name), appended to where
    // (a group), to where's group (a leaf) or to the root (null). Its key is
    // the one the tree's kind gives it (an annotation a fresh one, a dataset
    // its name). treeEntryAdded follows. Null when no case is open or where
    // is no entry of the tree.
    kernel::CRTreeElement* addTreeEntry(int tree, kernel::CRTreeElement* where, const std::string& name, bool group);
    // The entry moves into group (null: the root) at index of its list
    // counted without the entry (outside the list: the end). Refused for an
    // element or group the tree does not hold and for a group moved into
    // itself or below itself. treeEntryMoved follows.
    QString moveTreeEntry(int tree, kernel::CRTreeElement* element, kernel::CRTreeElement* group, int index);
    // The entry and everything below it leave the tree; treeEntryRemoved
    // comes first, while the node is still there.
    QString removeTreeEntry(int tree, kernel::CRTreeElement* element);
    // Every entry leaves the tree, each top entry announced by treeEntryRemoved.
    void clearTree(int tree);
    // The entry's "Name"; its key stays. treeEntryChanged follows.
    QString renameTreeEntry(int tree, kernel::CRTreeElement* element, const QString& name);
    // A dataset leaf's shown dimensions and element type; empty texts stay
    // as they are. treeEntryChanged follows a change.
    QString setDatasetInfo(kernel::CRTreeElement* leaf, const QString& size, const QString& type);

    // What an annotation's properties change; what is not given stays.
    struct AnnotationProperties {
        std::optional<QString> name;
        // An invalid colour changes nothing.
        std::optional<QColor> color;
        std::optional<bool> visible;
        std::optional<double> transparency;
        // A leaf's caption ("AnnotationText").
        std::optional<QString> text;
        // A leaf's descriptions by language code.
        QMap<QString, QString> descriptions;
    };
    // The annotation takes the properties; a group passes colour,
    // visibility and transparency to every leaf below it (its name is its
    // own). treeEntryChanged follows; a new caption also brings
    // annotationChanged, for the actors that show it.
    QString setAnnotationProperties(kernel::CRAnnotation* element, const AnnotationProperties& properties);

    // Why the list cannot be applied at all (no or an empty mask, a mesh
    // without points or with a non-finite placement); empty when it can.
    static QString checkResults(const QList<ToolResult>& results);

    enum class Outcome { Applied, Refused, Cancelled, Failed };
    // A new mask structure whose result asks for the result's material as
    // its base material.
    struct MaterialLink {
        kernel::CRSegmentedStructure* structure = nullptr;
        std::shared_ptr<Material> material;
    };
    struct ApplyReport {
        Outcome outcome = Outcome::Applied;
        // Why it was refused or failed; empty otherwise.
        QString text;
        // In the list's order, also when a later entry stopped it. Material,
        // which copies the material and makes its record node, stands floors
        // above the layer: the caller links these.
        std::vector<MaterialLink> materialLinks;
    };
    // Applies the list in order. A list checkResults refuses changes
    // nothing. Otherwise it stops at the first entry the user declines or
    // that fails; that entry leaves the case as it was, the ones before it
    // stay applied. Entries that hold nothing are skipped.
    ApplyReport applyResults(const QList<ToolResult>& results, CaseResultHost& host);

signals:
    // A structure joined the record (kind MaskKind or MeshKind): the trees
    // give it a row. Its data follows with maskChanged or meshChanged.
    void structureAdded(kernel::CRSegmentedStructure* structure, int kind);
    // A structure is about to leave the record; its node is still there.
    void structureRemoved(kernel::CRSegmentedStructure* structure);
    // Before the resources of a structure's mask and mesh go: views drop
    // the overlay and the mesh they show of it.
    void structureAboutToBeReleased(kernel::CRSegmentedStructure* structure);
    // After a structure's mask changed (also a new structure's first one).
    void maskChanged(kernel::CRSegmentedStructure* structure);
    // Before the resource of a structure's replaced mesh goes: views drop
    // the old mesh by its poly data.
    void meshAboutToBeReplaced(kernel::CRSegmentedStructure* structure, vtkPolyData* old);
    // After a structure's mesh changed.
    void meshChanged(kernel::CRSegmentedStructure* structure);
    // A leaf joined the annotation tree (by addAnnotation); its group holds
    // it last.
    void annotationAdded(kernel::CRAnnotationLeaf* leaf);
    // A leaf took a record (rewriteAnnotation).
    void annotationChanged(kernel::CRAnnotationLeaf* leaf);
    // Leaves took new colours, in the order coloured.
    void annotationsRecoloured(const QList<kernel::CRAnnotationLeaf*>& leaves);
    // An entry joined a tree of the record (addTreeEntry); its group's list
    // holds it at its place.
    void treeEntryAdded(int tree, kernel::CRTreeElement* element);
    // An entry took its new place (moveTreeEntry).
    void treeEntryMoved(int tree, kernel::CRTreeElement* element);
    // An entry is about to leave its tree, with everything below it; its
    // node is still there.
    void treeEntryRemoved(int tree, kernel::CRTreeElement* element);
    // An entry's name or properties changed (for a group also the leaves
    // below it).
    void treeEntryChanged(int tree, kernel::CRTreeElement* element);
    // A reload ended. dataset is the fresh volume, whose resource is in
    // place already; the old resource is removed once the receivers have
    // returned. Null when nothing was read (the old one stays).
    void reloadEnded(const vorl::ImageDataset* dataset);

private:
    void reloadAdded(KRV_Resource* resource);
    void endReload();

    // The structure a mask or mesh result goes to: the selected one when the
    // user lets it be overwritten (fresh false), else a new one; null when
    // the user cancels.
    kernel::CRSegmentedStructure* targetFor(int kind, CaseResultHost& host, bool& fresh, bool& cancelled);
    QString applyMask(const MaskResult& result, CaseResultHost& host, bool& cancelled, ApplyReport& report);
    QString applyMesh(const MeshResult& result, CaseResultHost& host, bool& cancelled);
    QString applyAnnotation(const AnnotationResult& result, CaseResultHost& host, bool& cancelled);
    // The picture an image annotation result stores, at the size it is stored at.
    static QImage annotationPicture(const AnnotationResult& result, CaseResultHost& host);
    kernel::CRAnnotation* annotationRoot() const;

    // Whether a structure of the record holds text as its key or "Id": the
    // texts are read once and kept while the list is the one last read with
    // the count it had (the layer alone adds structures; a removal or a new
    // record is read afresh).
    bool idTaken(kernel::ITListDataContainer* entries, const std::string& text);
    void noteAdded(kernel::ITListDataContainer* entries, kernel::CRSegmentedStructure* structure);
    struct TakenIds {
        const kernel::ITListDataContainer* list = nullptr;
        std::uint32_t count = 0;
        std::unordered_set<std::string> texts;
    };

    KRV_ResourceManager* m_resources;
    CaseRecordStore* m_store = nullptr;
    TakenIds m_takenIds;
    // The reload under way: the resource it reads and the one it replaces.
    KRV_Resource* m_reloadFresh = nullptr;
    int m_reloadOldId = -1;
    QMetaObject::Connection m_reloadConnection;
};

}  // namespace krv
