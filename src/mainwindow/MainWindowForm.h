#pragma once

#include <QList>

class CategoryFrame;
class QAction;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QToolButton;
class QVBoxLayout;
class QWidget;
class SliceViewContainer;
class StatusBarWidget;

// The fixed widget tree of the main window. Style sheets select its widgets
// by these object names and dynamic properties, so they are part of the
// interface. The side-panel categories other than the project head arrive
// with their modules; their heads are here already.
struct MainWindowForm {
    QAction* actionToggleProject = nullptr;
    QAction* actionToggleDatasets = nullptr;
    QAction* actionToggleMaterials = nullptr;
    QAction* actionToggleSegmentations = nullptr;
    QAction* actionToggleMeshes = nullptr;
    QAction* actionToggleAnnotations = nullptr;
    QAction* actionToggleDatasetTools = nullptr;
    QAction* actionToggleMaterialTools = nullptr;
    QAction* actionToggleSegmentationTools = nullptr;
    QAction* actionToggleAnalysisTools = nullptr;
    QAction* actionToggleAnnotationTools = nullptr;
    QAction* actionExportMaterialToGeneral = nullptr;
    QAction* actionExportMaterialToModality = nullptr;

    QWidget* centralwidget = nullptr;
    QGridLayout* gridLayout = nullptr;
    StatusBarWidget* statusBarWidget = nullptr;
    QWidget* leftControlsPanel = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QWidget* projectControlsPanel = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    CategoryFrame* projectControlsHeadPanel = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QLabel* label_5 = nullptr;
    QToolButton* projectControlsOpenCloseButton = nullptr;
    QFrame* projectControlsButtonPanel = nullptr;
    QHBoxLayout* horizontalLayout_10 = nullptr;
    QHBoxLayout* horizontalLayout_22 = nullptr;
    QHBoxLayout* horizontalLayout_30 = nullptr;
    QHBoxLayout* horizontalLayout_31 = nullptr;
    QToolButton* projectManagementButton = nullptr;
    QToolButton* openProject = nullptr;
    QToolButton* recentlyOpenedButton = nullptr;
    QToolButton* projectPropertiesButton = nullptr;
    QToolButton* saveProjectButton = nullptr;
    QToolButton* closeProjectButton = nullptr;
    CategoryFrame* materialsControlsHeadPanel = nullptr;
    QLabel* labelMaterial = nullptr;
    CategoryFrame* structureControlsHeadPanel = nullptr;
    QLabel* label_2 = nullptr;
    CategoryFrame* meshControlsHeadPanel = nullptr;
    QLabel* label_6 = nullptr;
    QWidget* widgetSpacerLeft = nullptr;
    QWidget* centralPanel = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    SliceViewContainer* viewContainer = nullptr;
    QWidget* widgetBackground = nullptr;
    QVBoxLayout* verticalLayout_26 = nullptr;
    QLabel* backgroundLogoLabel = nullptr;
    QLabel* logoLabel = nullptr;

    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
    QList<CategoryFrame*> categoryHeads() const;
};
