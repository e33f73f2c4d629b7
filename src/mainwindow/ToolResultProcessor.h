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

#include "caselayer/CaseResultHost.h"
#include "tools/framework/ToolResult.h"

class AnnotationControlsPanel;
class QMainWindow;
class vtkPolyData;
class TreeItemCreationInteraction;
class TreeWidgetItem;
class TreeWidgetWrapper;
struct AnnotationsData;
namespace kernel {
class CRTreeElement;
class MedicalCaseRecord;
}  // namespace kernel
namespace krv {
class CaseLayer;
class KRVViewport;
}

// Where a list of tool results lands: the caller fills the record, dataset,
// proposed name and colour; the processor fills the two selections.
struct ToolResultTarget {
    QList<QModelIndex> selectedMasks;
    QList<QModelIndex> selectedMeshes;
    kernel::MedicalCaseRecord* caseRecord = nullptr;
    const vorl::ImageDataset* currentDataset = nullptr;
    QString name;
    QColor color;
};

namespace krv {

// The window's side of applying one list of tool results: the case layer
// changes the case and makes its structures, this answers its questions
// (overwrite, name and colour, the selected structures and the current
// annotation), and keeps trees and views up to date with the layer's
// signals while it applies a list; the annotation rows follow the layer
// themselves. Made once with the window and
// kept across cases: everything of one list (target, selection, new
// structures, the answers so far) lives only while processResults runs, and
// the layer's signals are followed only then. GUI thread.
class ToolResultProcessor : public QObject, private CaseResultHost {
    Q_OBJECT
public:
    // The overwrite question for a category (1 mask, 2 mesh, 4 annotation)
    // and a name: QDialogButtonBox::Yes overwrites, No makes a new item,
    // anything else cancels (annotations: makes a new one).
    using OverwriteQuestion = std::function<int(int category, const QString& name)>;
    // Told of every structure whose mask was written.
    using MaskWrittenHandler = std::function<void(TreeWidgetItem*)>;

    ToolResultProcessor(CaseLayer* caseLayer, TreeWidgetWrapper* trees, AnnotationControlsPanel* annotations,
                        const std::array<KRVViewport*, 4>& viewports, QMainWindow* mainWindow,
                        QObject* parent = nullptr);
    ~ToolResultProcessor() override;

    // Applies the list in order through the case layer; true when every
    // result was applied or skipped. A refused list changes nothing; a
    // refusal or failure is told to the user, a cancel is not.
    bool processResults(ToolResultTarget& target, const QList<ToolResult>& results);

    // The views to update: the window replaces its viewports over its life,
    // so it hands the current ones before each list.
    void setViewports(const std::array<KRVViewport*, 4>& viewports) { m_viewports = viewports; }
    // Replaces the overwrite question (tests; default: the message boxes).
    void setOverwriteQuestion(OverwriteQuestion question) { m_askOverwrite = std::move(question); }
    // Runs the creation dialogs (tests; default: modal exec).
    void setCreationDialogRunner(std::function<int(QWidget*)> runner) { m_runCreationDialog = std::move(runner); }
    void setMaskWrittenHandler(MaskWrittenHandler handler) { m_maskWritten = std::move(handler); }

    // Why the last list was refused or failed; empty otherwise.
    QString refusal() const { return m_refusal; }

    // Whether the last list made a new structure and selected it.
    bool selectedNewStructure() const { return m_selectedNew; }

private:
    // CaseResultHost
    kernel::CRSegmentedStructure* takeSelectedStructure(int kind) override;
    Overwrite askOverwrite(int kind, kernel::CRSegmentedStructure* structure) override;
    bool askNewStructure(int kind, NewStructure& answer) override;
    kernel::CRAnnotation* currentAnnotation() override;
    Overwrite askOverwriteAnnotation(kernel::CRAnnotationLeaf* current) override;
    bool askNewAnnotation(NewAnnotation& answer) override;
    void notePictureSize(const QSize& asked, const QSize& stored) override;

    // The layer's changes reach the trees and views. A structure the layer
    // made for this list is the one selected at its end.
    void structureAdded(kernel::CRSegmentedStructure* structure, int kind);
    void structureRemoved(kernel::CRSegmentedStructure* structure);
    void maskChanged(kernel::CRSegmentedStructure* structure);
    void meshAboutToBeReplaced(kernel::CRSegmentedStructure* structure, vtkPolyData* old);
    void meshChanged(kernel::CRSegmentedStructure* structure);
    // Brings the structure's tree item up to date; null when there is none
    // (or while the trees make the node).
    TreeWidgetItem* refreshItem(kernel::CRSegmentedStructure* structure, int category);

    // The tree item a selection entry shows when it is a structure of that category.
    TreeWidgetItem* structureItem(const QModelIndex& index, int category) const;
    TreeWidgetItem* itemOf(kernel::CRSegmentedStructure* structure, int category) const;
    void selectNewStructure(kernel::CRSegmentedStructure* structure, int category);
    // Makes a copy of the result's material the new structure's base material.
    void linkBaseMaterial(kernel::CRSegmentedStructure* structure, const std::shared_ptr<Material>& material);
    int askOverwriteByName(int category, const QString& name) const;

    CaseLayer* m_caseLayer;
    TreeWidgetWrapper* m_trees;
    AnnotationControlsPanel* m_annotations;
    std::array<KRVViewport*, 4> m_viewports;
    QMainWindow* m_mainWindow;
    OverwriteQuestion m_askOverwrite;
    std::function<int(QWidget*)> m_runCreationDialog;
    MaskWrittenHandler m_maskWritten;
    QString m_refusal;
    // Set while processResults runs.
    ToolResultTarget* m_target = nullptr;
    TreeItemCreationInteraction* m_interaction = nullptr;
    // While the layer makes a node, the signal of its empty mask or mesh
    // is passed over.
    bool m_creating = false;
    bool m_structuresChanged = false;
    // The last structure of each kind the results made, selected at the end.
    kernel::CRSegmentedStructure* m_newMask = nullptr;
    kernel::CRSegmentedStructure* m_newMesh = nullptr;
    bool m_selectedNew = false;
};

}  // namespace krv
