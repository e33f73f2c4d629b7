#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QVector>

#include "tools/framework/OwnerResult.h"
#include "tools/framework/ToolResult.h"

class AnnotationControlsPanel;
class CaseModifier;
class KRV_ResourceManager;
class KRV_ResourceMask;
class KRV_TaskManager;
class Material;
class MaterialsController;
class QWidget;
class SliceViewContainer;
class Tool;
class ToolSet;
class ToolWidget;
class TreeWidgetItem;
class TreeWidgetWrapper;
namespace kernel {
class CRSegmentedStructure;
class MedicalCaseRecordModule;
}
namespace krv {
class CaseLayer;
class KRVViewport;
class RightControlPanel;
class StatusHelpControl;
class ToolResultProcessor;
class ViewportsController;
struct ViewportState;
}
namespace vorl {
class ImageDataset;
}

// The window's side of the tools: a tool the tool panel opens gets its
// inputs, views, icon and locks here, and the results it applies reach the
// project through the window's result processor.
class MainWindowTools : public QObject {
    Q_OBJECT
public:
    // Side of the icon a tool shows in the views, in pixels.
    static constexpr int iconSide = 40;

    // What the tools ask of the window they work in: its locks, the dataset
    // it shows, its volume layers, and its refill after a case modification.
    // The window implements it.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void setControlsEnabled(bool enabled, bool forTool) = 0;
        virtual void setToolsEnabled(bool enabled) = 0;
        virtual void setVolumeRendererButtonsEnabled(bool enabled) = 0;
        virtual void refreshVolumeRenderer(bool forced) = 0;
        virtual const vorl::ImageDataset* currentDataset() const = 0;
        // The views take the dataset again, or another in its place.
        virtual void showDataset(const vorl::ImageDataset* dataset) = 0;
        // Trees and panels filled anew from the case record.
        virtual void fillWindow() = 0;
        virtual void finishCaseModification(const CaseModifier& modifier,
                                            const QVector<krv::ViewportState>& savedStates) = 0;
        virtual void showToolError(const QString& text) = 0;
        virtual void markProjectModified() = 0;
        // The tool takes the annotation line width whenever it changes, until it goes.
        virtual void followLineWidth(Tool* tool) = 0;
    };

    // The window's modules the tools work with; any may be missing (and
    // those that go before the tools do are then missing too).
    struct Parts {
        // Parent of the questions and the widget whose events the active tool filters.
        QWidget* window = nullptr;
        QPointer<krv::RightControlPanel> toolSideBar;
        QPointer<ToolSet> toolSet;
        QPointer<MaterialsController> materials;
        QPointer<TreeWidgetWrapper> trees;
        QPointer<AnnotationControlsPanel> annotations;
        QPointer<krv::CaseLayer> caseLayer;
        QPointer<kernel::MedicalCaseRecordModule> caseRecordModule;
        KRV_TaskManager* tasks = nullptr;
        KRV_ResourceManager* resources = nullptr;
        QPointer<krv::ViewportsController> viewports;
        QPointer<SliceViewContainer> container;
        QPointer<krv::StatusHelpControl> help;
    };

    MainWindowTools(Parts parts, std::unique_ptr<Host> host, QObject* parent);
    ~MainWindowTools() override;

    std::shared_ptr<Tool> activeTool() const { return m_activeTool; }
    // The volume layers the active tool asked for (Tool::ToolRenderMode):
    // 0, the window's own choice, at the start and after a tool closed.
    int toolRenderMode() const { return m_toolRenderMode; }
    // The structure the last activation handed to its tool (null for none).
    kernel::CRSegmentedStructure* inputStructure() const { return m_inputStructure; }

    // The icon as the views show it: rows flipped bottom-up, a grey ring of
    // 170 with alpha 85 on the border, transparent pixels black, and alpha
    // at least 25. Returned as RGBA rows, bottom row first.
    static QImage viewIcon(const QImage& icon);

    // The creation dialogs and overwrite questions of tool results, answered
    // by the given functions instead of modal dialogs (tests).
    using OverwriteQuestion = std::function<int(int category, const QString& name)>;
    void answerDialogsWith(std::function<int(QWidget*)> creation, OverwriteQuestion overwrite)
    {
        m_runCreationDialog = std::move(creation);
        m_overwriteQuestion = std::move(overwrite);
    }

signals:
    // A case modification has run and the window shows its outcome.
    void caseModified();

public slots:
    void setActiveTool(std::shared_ptr<Tool> tool, ToolWidget* parameterWidget);
    void closeActiveTool();
    void setToolIcon(std::shared_ptr<Tool> tool);
    void setToolRenderMode(int mode);
    bool rewriteStructures(Tool* sourceTool, QList<ToolResult> results);
    // A result whose owner sits above the case layer goes to that owner: a
    // material to the materials list, a dataset to the views and the case's
    // image resource, a case modification to runCaseModifier. True when it
    // was applied (the tools close and the project is marked modified); an
    // empty result is refused with a message, a declined material is not.
    bool takeOwnerResult(Tool* sourceTool, OwnerResult result);
    // Closes the tools and runs the modifier over the case record in a
    // background task of that title; the window is filled anew afterwards.
    void runCaseModifier(std::shared_ptr<CaseModifier> modifier, QString title);
    // A dataset result becomes the shown dataset; null does nothing.
    void setCurrentDatasetFromTool(vorl::ImageDataset* dataset);
    // The structure rows selected now are the window's choice (a new
    // structure), not the user's: a tool started on them still takes them
    // as its input, but its new annotations keep their own colour.
    void noteOwnSelection();

private:
    void askForNewMaterial(Material* material, bool* accepted);
    kernel::CRSegmentedStructure* structureFromSelection() const;
    bool selectionIsOwn() const;
    // The active tool follows the crosshair, the line width and the
    // annotation colour, and moves slice views; the links end with the tool.
    void linkTool(Tool* tool);
    // The mask of a structure as an overlay of every slice view, in the structure's colour.
    void showMaskOverlay(TreeWidgetItem* item);
    krv::KRVViewport* viewportAt(int index) const;
    // The input structure's own overlay, hidden in the slice views that show
    // it while a tool whose preview replaces it is active, and shown again.
    void hideInputMaskOverlay(const Tool& tool);
    void showInputMaskOverlay();

    Parts m_parts;
    std::unique_ptr<Host> m_host;
    std::shared_ptr<Tool> m_activeTool;
    kernel::CRSegmentedStructure* m_inputStructure = nullptr;
    QList<QPersistentModelIndex> m_ownSelection;
    int m_toolRenderMode = 0;
    std::shared_ptr<KRV_ResourceMask> m_hiddenMaskResource;  // keeps the hidden overlay's mask
    const vorl::ImageDataset* m_hiddenMask = nullptr;
    QList<QPointer<krv::KRVViewport>> m_maskHiddenIn;
    std::function<int(QWidget*)> m_runCreationDialog;
    OverwriteQuestion m_overwriteQuestion;
    // Applies the tools' result lists; made on the first one.
    std::unique_ptr<krv::ToolResultProcessor> m_processor;
};
