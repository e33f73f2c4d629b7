#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QColor>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QModelIndex>
#include <QObject>
#include <QSize>
#include <QString>

#include "tools/annotate/StructureColoring.h"
#include "tools/framework/ToolResult.h"

class AnnotationControlsPanel;
class CaseModifier;
class KRV_ResourceManager;
class MaterialsController;
class QMainWindow;
class TreeItemCreationInteraction;
class TreeWidgetItem;
class TreeWidgetWrapper;
struct AnnotationsData;
namespace kernel {
class CRTreeElement;
class MedicalCaseRecord;
}  // namespace kernel
namespace krv {
class KRVViewport;
}

// Where a list of tool results lands: the caller fills the record, dataset,
// proposed name and colour; the processor fills the two selections and
// replaces the dataset with each dataset result.
struct ToolResultTarget {
    QList<QModelIndex> selectedMasks;
    QList<QModelIndex> selectedMeshes;
    kernel::MedicalCaseRecord* caseRecord = nullptr;
    const vorl::ImageDataset* currentDataset = nullptr;
    QString name;
    QColor color;
};

namespace krv {

// Turns one list of tool results into changes of the project: masks and
// meshes into new or selected structures, materials, a new current dataset,
// case modifications, annotations and annotation colourings. Made for one
// list on the GUI thread and dropped afterwards.
class ToolResultProcessor : public QObject {
    Q_OBJECT
public:
    using DatasetHandler = std::function<void(vorl::ImageDataset*)>;
    using CaseModifierHandler = std::function<void(std::shared_ptr<CaseModifier>, QString)>;
    // The overwrite question for a category (1 mask, 2 mesh, 4 annotation)
    // and a name: QDialogButtonBox::Yes overwrites, No makes a new item,
    // anything else cancels (annotations: makes a new one).
    using OverwriteQuestion = std::function<int(int category, const QString& name)>;
    // Told of every structure whose mask was written.
    using MaskWrittenHandler = std::function<void(TreeWidgetItem*)>;

    // Pictures of image annotations are scaled to at most this many pixels a side.
    static constexpr int maxPictureSide = 8192;
    // Names taken from an annotation's text keep this many characters.
    static constexpr int nameFromTextLength = 64;

    ToolResultProcessor(TreeWidgetWrapper* trees, KRV_ResourceManager* resources,
                        AnnotationControlsPanel* annotations, MaterialsController* materials,
                        CaseModifierHandler caseModifierHandler, DatasetHandler datasetHandler,
                        const std::array<KRVViewport*, 4>& viewports, QMainWindow* mainWindow,
                        QObject* parent = nullptr);
    ~ToolResultProcessor() override;

    // Applies the list in order; true when every result was applied or
    // skipped. A list with a result that cannot be applied at all (no or a
    // wrong payload, an empty mask, a mesh without points or with a
    // non-finite transform) is refused before anything changes.
    bool processResults(ToolResultTarget& target, const QList<ToolResult>& results);

    // Replaces the overwrite question (tests; default: the message boxes).
    void setOverwriteQuestion(OverwriteQuestion question) { m_askOverwrite = std::move(question); }
    // Runs the creation dialogs (tests; default: modal exec).
    void setCreationDialogRunner(std::function<int(QWidget*)> runner) { m_runCreationDialog = std::move(runner); }
    void setMaskWrittenHandler(MaskWrittenHandler handler) { m_maskWritten = std::move(handler); }

    // Why the last list was refused before it started; empty otherwise.
    QString refusal() const { return m_refusal; }

    // The stored texture method of a new mesh: 3 (coloured points) when the
    // mesh carries an "RGB" or "RGBA" point array, else 0.
    static int textureMethodFor(bool hasPointColors);
    // The name an annotation result takes from its text.
    static QString nameFromText(const QString& text);
    // The picture size an image annotation is scaled to: a side of 0 or less
    // takes the picture's own (at least 1), a larger one is clamped.
    static QSize clampedPictureSize(int width, int height, const QSize& pictureSize);

    // Whether the last results made a new structure and selected it.
    bool selectedNewStructure() const { return m_selectedNew; }

private:
    bool processMaskResult(TreeItemCreationInteraction& interaction, ToolResultTarget& target, const ToolResult& result);
    bool processMeshResult(TreeItemCreationInteraction& interaction, ToolResultTarget& target, const ToolResult& result);
    bool processAnnotationResult(TreeItemCreationInteraction& interaction, const ToolResult& result);
    void selectNewStructure(TreeWidgetItem* item, int category);
    bool writeMaskToStructure(TreeWidgetItem* item, const vorl::ImageDataset* mask);
    // The tree item a selection entry shows when it is a structure of that category.
    TreeWidgetItem* structureItem(const QModelIndex& index, int category) const;
    QString checkResults(const QList<ToolResult>& results) const;
    int askOverwrite(int category, const QString& name) const;

    TreeWidgetWrapper* m_trees;
    KRV_ResourceManager* m_resources;
    AnnotationControlsPanel* m_annotations;
    MaterialsController* m_materials;
    CaseModifierHandler m_caseModifierHandler;
    DatasetHandler m_datasetHandler;
    std::array<KRVViewport*, 4> m_viewports;
    QMainWindow* m_mainWindow;
    OverwriteQuestion m_askOverwrite;
    std::function<int(QWidget*)> m_runCreationDialog;
    MaskWrittenHandler m_maskWritten;
    QString m_refusal;
    bool m_selectedNew = false;
};

// The annotation record a result of kind 6 carries, whichever of the two
// annotation payload types the tool used; false for any other payload.
bool annotationFromResult(const ToolResult& result, AnnotationsData& data);

}  // namespace krv
