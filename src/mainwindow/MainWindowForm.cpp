#include "mainwindow/MainWindowForm.h"

#include "mainwindow/CategoryFrame.h"
#include "mainwindow/SliceViewContainer.h"
#include "widgets/StatusBarWidget.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QAction* makeAction(QMainWindow* window, const char* name, bool checkable, bool checked)
{
    auto* action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(checkable);
    if (checkable)
        action->setChecked(checked);
    return action;
}

// A head panel: its label, a spacer and the open/close button.
CategoryFrame* makeHead(QWidget* parent, const char* name, const char* layoutName, const char* labelName,
                        QLabel*& label)
{
    auto* head = new CategoryFrame(parent);
    head->setObjectName(QLatin1String(name));
    head->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    head->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(head);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(head);
    label->setObjectName(QLatin1String(labelName));
    layout->addWidget(label);
    layout->addStretch(1);
    return head;
}

QToolButton* makeOpenClose(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    button->setChecked(true);
    button->setProperty("LayoutType", QStringLiteral("ControlButton"));
    button->setProperty("ButtonType", QStringLiteral("OpenClose"));
    return button;
}

// One button of a joined group; a border flag of -1 is not set.
QToolButton* makeGroupButton(QWidget* parent, QHBoxLayout* group, const char* name, const char* type, int left,
                             int right, int width, int height)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("LayoutType", QStringLiteral("ControlButton"));
    button->setProperty("Type", QStringLiteral("ButtonGroup"));
    button->setProperty("ButtonType", QLatin1String(type));
    if (left >= 0)
        button->setProperty("RoundBorderLeft", left == 1);
    if (right >= 0)
        button->setProperty("RoundBorderRight", right == 1);
    button->setFixedSize(width, height);
    button->setIconSize(QSize(40, 28));
    group->addWidget(button);
    return button;
}

QHBoxLayout* makeGroup(const char* name)
{
    auto* group = new QHBoxLayout();
    group->setObjectName(QLatin1String(name));
    group->setSpacing(0);
    return group;
}

}  // namespace

void MainWindowForm::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(2244, 1016);
    window->setProperty("LayoutType", QStringLiteral("Background"));
    window->setWindowTitle(QString());
    window->setStyleSheet(QString());

    actionToggleProject = makeAction(window, "actionToggleProject", true, true);
    actionToggleDatasets = makeAction(window, "actionToggleDatasets", true, true);
    actionToggleMaterials = makeAction(window, "actionToggleMaterials", true, true);
    actionToggleSegmentations = makeAction(window, "actionToggleSegmentations", true, true);
    actionToggleMeshes = makeAction(window, "actionToggleMeshes", true, true);
    actionToggleAnnotations = makeAction(window, "actionToggleAnnotations", true, true);
    actionToggleDatasetTools = makeAction(window, "actionToggleDatasetTools", true, false);
    actionToggleMaterialTools = makeAction(window, "actionToggleMaterialTools", true, false);
    actionToggleSegmentationTools = makeAction(window, "actionToggleSegmentationTools", true, false);
    actionToggleAnalysisTools = makeAction(window, "actionToggleAnalysisTools", true, false);
    actionToggleAnnotationTools = makeAction(window, "actionToggleAnnotationTools", true, false);
    actionExportMaterialToGeneral = makeAction(window, "actionExportMaterialToGeneral", false, false);
    actionExportMaterialToModality = makeAction(window, "actionExportMaterialToModality", false, false);

    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    centralwidget->setStyleSheet(QString());
    gridLayout = new QGridLayout(centralwidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(6);
    gridLayout->setContentsMargins(6, 6, 6, 0);

    statusBarWidget = new StatusBarWidget(centralwidget);
    statusBarWidget->setObjectName(QStringLiteral("statusBarWidget"));
    statusBarWidget->setMinimumSize(0, 25);

    leftControlsPanel = new QWidget(centralwidget);
    leftControlsPanel->setObjectName(QStringLiteral("leftControlsPanel"));
    leftControlsPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    leftControlsPanel->setMinimumSize(290, 0);
    leftControlsPanel->setMaximumSize(290, 16777215);
    verticalLayout_5 = new QVBoxLayout(leftControlsPanel);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(6);
    verticalLayout_5->setContentsMargins(0, 0, 0, 6);

    projectControlsPanel = new QWidget(leftControlsPanel);
    projectControlsPanel->setObjectName(QStringLiteral("projectControlsPanel"));
    projectControlsPanel->setProperty("LayoutType", QStringLiteral("ControlsPanel"));
    verticalLayout_9 = new QVBoxLayout(projectControlsPanel);
    verticalLayout_9->setObjectName(QStringLiteral("verticalLayout_9"));
    verticalLayout_9->setSpacing(1);
    verticalLayout_9->setContentsMargins(0, 0, 0, 0);
    projectControlsHeadPanel =
        makeHead(projectControlsPanel, "projectControlsHeadPanel", "horizontalLayout_6", "label_5", label_5);
    horizontalLayout_6 = static_cast<QHBoxLayout*>(projectControlsHeadPanel->layout());
    projectControlsOpenCloseButton = makeOpenClose(projectControlsHeadPanel, "projectControlsOpenCloseButton");
    horizontalLayout_6->addWidget(projectControlsOpenCloseButton);
    verticalLayout_9->addWidget(projectControlsHeadPanel);

    projectControlsButtonPanel = new QFrame(projectControlsPanel);
    projectControlsButtonPanel->setObjectName(QStringLiteral("projectControlsButtonPanel"));
    projectControlsButtonPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    projectControlsButtonPanel->setMaximumHeight(46);
    projectControlsButtonPanel->setProperty("LayoutType", QStringLiteral("ControlsButtonPanel"));
    horizontalLayout_10 = new QHBoxLayout(projectControlsButtonPanel);
    horizontalLayout_10->setObjectName(QStringLiteral("horizontalLayout_10"));
    horizontalLayout_10->setSpacing(0);
    horizontalLayout_10->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_22 = makeGroup("horizontalLayout_22");
    horizontalLayout_30 = makeGroup("horizontalLayout_30");
    horizontalLayout_31 = makeGroup("horizontalLayout_31");
    QWidget* bp = projectControlsButtonPanel;
    projectManagementButton = makeGroupButton(bp, horizontalLayout_22, "projectManagementButton", "ProjectManagement", 1, 0, 42, 36);
    openProject = makeGroupButton(bp, horizontalLayout_22, "openProject", "OpenProject", -1, 0, 42, 36);
    recentlyOpenedButton = makeGroupButton(bp, horizontalLayout_22, "recentlyOpenedButton", "RecentlyOpened", -1, 1, 42, 36);
    recentlyOpenedButton->setPopupMode(QToolButton::InstantPopup);
    projectPropertiesButton = makeGroupButton(bp, horizontalLayout_30, "projectPropertiesButton", "ProjectProperties", 1, 1, 44, 38);
    saveProjectButton = makeGroupButton(bp, horizontalLayout_31, "saveProjectButton", "SaveProject", 1, -1, 42, 36);
    closeProjectButton = makeGroupButton(bp, horizontalLayout_31, "closeProjectButton", "CloseProject", -1, 1, 42, 36);
    horizontalLayout_10->addLayout(horizontalLayout_22);
    horizontalLayout_10->addStretch(1);
    horizontalLayout_10->addLayout(horizontalLayout_30);
    horizontalLayout_10->addStretch(1);
    horizontalLayout_10->addLayout(horizontalLayout_31);
    verticalLayout_9->addWidget(projectControlsButtonPanel);
    verticalLayout_5->addWidget(projectControlsPanel);

    materialsControlsHeadPanel =
        makeHead(leftControlsPanel, "materialsControlsHeadPanel", "horizontalLayout_21", "labelMaterial", labelMaterial);
    structureControlsHeadPanel =
        makeHead(leftControlsPanel, "structureControlsHeadPanel", "horizontalLayout_5", "label_2", label_2);
    meshControlsHeadPanel = makeHead(leftControlsPanel, "meshControlsHeadPanel", "horizontalLayout_15", "label_6", label_6);
    for (CategoryFrame* head : {materialsControlsHeadPanel, structureControlsHeadPanel, meshControlsHeadPanel})
        verticalLayout_5->addWidget(head);

    widgetSpacerLeft = new QWidget(leftControlsPanel);
    widgetSpacerLeft->setObjectName(QStringLiteral("widgetSpacerLeft"));
    widgetSpacerLeft->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    widgetSpacerLeft->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    verticalLayout_5->addWidget(widgetSpacerLeft);

    centralPanel = new QWidget(centralwidget);
    centralPanel->setObjectName(QStringLiteral("centralPanel"));
    verticalLayout = new QVBoxLayout(centralPanel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    viewContainer = new SliceViewContainer(centralPanel);
    viewContainer->setStyleSheet(QString());
    verticalLayout->addWidget(viewContainer, 1);
    widgetBackground = new QWidget(centralPanel);
    widgetBackground->setObjectName(QStringLiteral("widgetBackground"));
    widgetBackground->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    widgetBackground->setMinimumSize(370, 73);
    verticalLayout_26 = new QVBoxLayout(widgetBackground);
    verticalLayout_26->setObjectName(QStringLiteral("verticalLayout_26"));
    verticalLayout_26->setContentsMargins(9, -1, -1, -1);
    backgroundLogoLabel = new QLabel(widgetBackground);
    backgroundLogoLabel->setObjectName(QStringLiteral("backgroundLogoLabel"));
    backgroundLogoLabel->setMinimumSize(370, 73);
    backgroundLogoLabel->setAlignment(Qt::AlignCenter);
    verticalLayout_26->addWidget(backgroundLogoLabel);
    verticalLayout->addWidget(widgetBackground);
    logoLabel = new QLabel(centralPanel);
    logoLabel->setObjectName(QStringLiteral("logoLabel"));
    logoLabel->setMinimumSize(110, 19);
    logoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalLayout->addWidget(logoLabel);

    gridLayout->addWidget(leftControlsPanel, 0, 0);
    gridLayout->addWidget(centralPanel, 0, 1);
    gridLayout->addWidget(statusBarWidget, 1, 0, 1, 3);
    window->setCentralWidget(centralwidget);
    QWidget::setTabOrder(projectControlsOpenCloseButton, viewContainer);
    retranslateUi(window);
}

void MainWindowForm::retranslateUi(QMainWindow*)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("MainWindow", text); };
    actionToggleProject->setText(tr("Expand Project"));
    actionToggleDatasets->setText(tr("Expand Datasets"));
    actionToggleMaterials->setText(tr("Expand Materials"));
    actionToggleSegmentations->setText(tr("Expand Segmentations"));
    actionToggleMeshes->setText(tr("Expand 3D Models"));
    actionToggleAnnotations->setText(tr("Expand Annotations"));
    actionToggleDatasetTools->setText(tr("Dataset"));
    actionToggleMaterialTools->setText(tr("Material"));
    actionToggleSegmentationTools->setText(tr("Segmentation"));
    actionToggleAnalysisTools->setText(tr("Analysis"));
    actionToggleAnnotationTools->setText(tr("Annotation"));
    actionExportMaterialToGeneral->setText(tr("Add Material to General Presets"));
    actionExportMaterialToModality->setText(tr("Add Material to Modality Presets"));
    label_5->setText(tr("Project"));
    labelMaterial->setText(tr("Materials"));
    label_2->setText(tr("Segmentations"));
    label_6->setText(tr("3D Models"));
    recentlyOpenedButton->setToolTip(tr("Recent Files"));
    projectPropertiesButton->setToolTip(tr("Project Properties ..."));
    backgroundLogoLabel->setText(QString());
    logoLabel->setText(QString());
}

QList<CategoryFrame*> MainWindowForm::categoryHeads() const
{
    return {projectControlsHeadPanel, materialsControlsHeadPanel, structureControlsHeadPanel, meshControlsHeadPanel};
}
