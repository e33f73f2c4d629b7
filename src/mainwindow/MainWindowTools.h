#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include "tools/framework/ToolResult.h"

class CaseModifier;
class MainWindow;
class Material;
class Tool;
class ToolWidget;
class TreeWidgetItem;
namespace kernel {
class CRSegmentedStructure;
}
namespace krv {
class ToolResultProcessor;
}

// The window's side of the tools: a tool the tool panel opens gets its
// inputs, views, icon and locks here, and the results it applies reach the
// project through the window's result processor.
class MainWindowTools : public QObject {
    Q_OBJECT
public:
    // Side of the icon a tool shows in the views, in pixels.
    static constexpr int iconSide = 40;

    explicit MainWindowTools(MainWindow* window);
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

    MainWindow* m_window;
    std::shared_ptr<Tool> m_activeTool;
    kernel::CRSegmentedStructure* m_inputStructure = nullptr;
    QList<QPersistentModelIndex> m_ownSelection;
    int m_toolRenderMode = 0;
    std::function<int(QWidget*)> m_runCreationDialog;
    OverwriteQuestion m_overwriteQuestion;
    // Applies the tools' result lists; made on the first one.
    std::unique_ptr<krv::ToolResultProcessor> m_processor;
};
