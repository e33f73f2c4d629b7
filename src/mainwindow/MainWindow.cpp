#include "mainwindow/MainWindow.h"

#include "caselayer/CaseEntries.h"
#include "caselayer/CaseLayer.h"
#include "caselayer/CaseRecordStore.h"
#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/services/BuildInfo.h"
#include "app/services/MessageBoxPresenter.h"
#include "app/services/UnshownErrorMessages.h"
#include "dataset/ImageDataset.h"
#include "io/ImporterFactory.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/InformationTreeNode.h"
#include "annotations/AnnotationControlsPanel.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewPlaneControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MaterialItemView.h"
#include "mainwindow/MainWindowPanelHost.h"
#include "projectui/ProjectScrollTable.h"
#include "mainwindow/RecentFilesMenu.h"
#include "mainwindow/CaseVolumeMasks.h"
#include "views/Crosshair.h"
#include "views/View3D.h"
#include "volumerender/TransferFunctionManager.h"
#include "volumerender/ui/View3DVolumeRendering.h"
#include "materials/MaterialsController.h"
#include "materialsui/MaterialsAssistant.h"
#include "meshgen/conversion/MaterialConversion.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/SideBarResizing.h"
#include "mainwindow/LeftControlPanel.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/MainWindowStateHelper.h"
#include "pictures/TextureImageDatabase.h"
#include "snapshots/SnapshotManager.h"
#include "mainwindow/StatusHelpControl.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/ViewMenu.h"
#include "mainwindow/ViewStateControl.h"
#include "mainwindow/ViewportsController.h"
#include "widgets/ForcedKeyHandler.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "materials/HistogramWidget.h"
#include "materials/MaterialsComboBox.h"
#include "materials/MaterialsToolHistogram.h"
#include "volumerender/CursorManager.h"
#include "structuretrees/TreeWidgetView.h"
#include "mainwindow/WindowLevelSubmenu.h"
#include "project/CaseRecordQueries.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/ResourceUserInterface.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/RawImportDialog.h"
#include "widgets/WindowLevelWidget.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowOpenHost.h"
#include "mainwindow/OpenController.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/SliceViewContainer.h"
#include "viewport/KRVViewport.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceLoadTask.h"
#include "resources/ResourceServices.h"
#include "resources/VolumeSourceText.h"
#include "tools/framework/ToolInputValidator.h"
#include "tools/bases/SegmentationParameterWidget.h"
#include "tools/bases/SegmentationTool.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolSet.h"
#include "mainwindow/RightControlPanel.h"
#include "views/View2D.h"
#include "widgets/AutomaticWindowLevel.h"
#include "widgets/FeedbackManager.h"
#include "widgets/StatusBarWidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QComboBox>
#include <QHeaderView>
#include <QToolButton>
#include <QWindowStateChangeEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenuBar>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTimer>

namespace {

// The window as its tools see it.
class WindowToolsHost : public MainWindowTools::Host {
public:
    explicit WindowToolsHost(MainWindow* window) : w(window) {}
    void setControlsEnabled(bool enabled, bool forTool) override { w->setMainWindowControlsEnabled(enabled, forTool); }
    void setToolsEnabled(bool enabled) override { w->setToolsEnabled(enabled); }
    void setVolumeRendererButtonsEnabled(bool enabled) override { w->setVolumeRendererButtonsEnabled(enabled); }
    void refreshVolumeRenderer(bool forced) override
    {
        if (forced)
            w->refreshVolumeRendererForced();
        else
            w->refreshVolumeRenderer();
    }
    const vorl::ImageDataset* currentDataset() const override { return w->currentDataset(); }
    void showDataset(const vorl::ImageDataset* dataset) override { w->SetVoxelData(dataset, true); }
    void fillWindow() override { w->fillQvnmUi(); }
    void finishCaseModification(const CaseModifier& modifier, const QVector<krv::ViewportState>& savedStates) override
    {
        w->finishCaseModification(modifier, savedStates);
    }
    void showToolError(const QString& text) override { w->showToolErrorDialog(text); }
    void markProjectModified() override
    {
        if (MainWindowProject* project = w->project())
            project->setProjectModified(true);
    }
    void followLineWidth(Tool* tool) override
    {
        QObject::connect(w, &MainWindow::annotationLineWidthChanged, tool, &Tool::setAnnotationLineWidth);
    }

private:
    MainWindow* w;
};

}  // namespace

MainWindow::MainWindow(MainWindowBuildObserver* buildObserver)
    : QMainWindow(nullptr)
    , m_buildObserver(buildObserver)
    , m_viewportsController(std::make_unique<krv::ViewportsController>())
    , m_viewports(m_viewportsController->viewports())
    , m_viewPlaneControl(m_viewportsController->viewPlaneControlSlot())
    , m_resourceManager(&m_taskManager, this)
    , m_caseRecordModule(new kernel::MedicalCaseRecordModule)
    , m_form(new MainWindowForm)
{
    m_lastDir = m_lastMaskDir = m_lastMeshDir = QDir::homePath();
    wireProgramServices();
    // Without a parent while the window is built; it becomes the window's child last.
    m_feedbackManager = new FeedbackManager;
    qRegisterMetaType<vorl::ImageDataset*>("vorl::ImageDataset*");
    m_textureDatabase = new TextureImageDatabase(&m_resourceManager, this);
    noteBuilt(m_textureDatabase, "TextureImageDatabase");
    if (auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance()))
        setWindowIcon(application->getApplicationIcon());

    m_form->setupUi(this);
    MainWindowForm& f = *m_form;
    // One cursor for the window, whoever asks for it.
    connect(krv::CursorManager::instance(), &krv::CursorManager::cursorChanged, this, &QWidget::setCursor);
    f.statusBarWidget->connectManagers(&m_resourceManager, &m_taskManager);
    // Load problems and questions of the resources reach the user as boxes.
    m_resourceManager.setAsker([this](const krv::ResourceQuestion& question) {
        if (question.iconType == QLatin1String("Critical"))
            emit fileErrorReported(question.text);
        krv::MessageBoxRequest request;
        request.iconType = question.iconType;
        request.title = question.title;
        request.text = question.text;
        request.details = question.details;
        request.buttons = question.buttons;
        request.parent = question.parent;
        return krv::MessageBoxPresenter::show(request);
    });
    // Texts of resources that failed on a loading thread wait for this window.
    krv::ResourceUserInterface::setMessageSink(&addUnshownErrorMessages);
    connect(&m_resourceManager, &KRV_ResourceManager::resourceAdded, this, &MainWindow::addResource);
    // The shown volume's resource going (a load stopped after it was shown):
    // the views let go of it while it still exists.
    connect(&m_resourceManager, &KRV_ResourceManager::resourceAboutToBeRemoved, this, [this](KRV_Resource* res) {
        const auto* image = res && res->typeId() == KrvResourceType::Image ? static_cast<KRV_ResourceImage*>(res) : nullptr;
        if (image && m_currentDataset && image->dataset() == m_currentDataset)
            SetVoxelData(nullptr, false);
    });
    f.datasetsControlsPanel->createConnections();
    connect(f.datasetsControlsPanel, &DatasetsControlsPanel::requestNewDataset, this, &MainWindow::newDataset);
    connect(f.datasetsControlsPanel, &DatasetsControlsPanel::requestImportDataset, this, &MainWindow::openImage);
    // Not currentDatasetModified: that refreshes the dataset's row, which
    // would come back here.
    connect(f.datasetsControlsPanel, &DatasetsControlsPanel::caserecordModified, f.projectsPanel,
            [this] { m_form->projectsPanel->setProjectModified(true); });
    createRightControlPanel();
    m_mainMenuBar = new krv::MainMenuBar(this);
    noteBuilt(m_mainMenuBar, "MainMenuBar");
    setMenuBar(m_mainMenuBar);
    createMenus();
    // The render widget's forced-key handler, until the render widget brings its own.
    m_forcedKeyHandler = new krv::ForcedKeyHandler(this);
    m_topToolBar = new krv::TopToolBar(m_mainMenuBar, m_forcedKeyHandler, this);
    noteBuilt(m_topToolBar, "TopToolBar");
    f.verticalLayout->insertWidget(0, m_topToolBar, 0);
    m_viewStateControl = new krv::ViewStateControl(f.leftControlsPanel, m_toolSideBar, m_mainMenuBar, m_topToolBar,
                                                   f.statusBarWidget, this);
    noteBuilt(m_viewStateControl, "ViewStateControl");
    f.viewContainer->followLayoutChoice(m_viewStateControl);
    krv::MainWindowStateHelper::Parts stateParts;
    stateParts.viewports = m_viewportsController.get();
    stateParts.trees = [this] { return m_treeWrapper; };
    stateParts.textures = m_textureDatabase;
    stateParts.resources = &m_resourceManager;
    stateParts.currentDataset = [this] { return m_currentDataset; };
    m_windowStateHelper =
        new krv::MainWindowStateHelper(m_form.get(), m_viewStateControl, std::move(stateParts), this);
    noteBuilt(m_windowStateHelper, "MainWindowStateHelper");
    registerConditionalPanels();

    // Window/level: its presets and shortcuts live in the View menu.
    m_windowLevelWidget = new WindowLevelWidget;
    connect(m_windowLevelWidget, &WindowLevelWidget::windowLevelChanged, this, &MainWindow::activateWindowLevel);
    connect(m_windowLevelWidget, &WindowLevelWidget::changeWindowLevelAutomatically, this,
            &MainWindow::computeWindowLevelAutomatically);
    MainWindowPanelHost::Parts panelParts;
    panelParts.caseRecordModule = m_caseRecordModule;
    panelParts.projectMenu = m_mainMenuBar->projectMenu();
    panelParts.hasCurrentImageDataset = [this] { return m_currentDataset != nullptr; };
    panelParts.saveCase = [this] { return m_project && m_project->saveCase(); };
    f.projectsPanel->setMainWindow(new MainWindowPanelHost(std::move(panelParts), this));
    f.projectsPanel->initContextMenu();
    m_windowLevelWidget->addToViewMenu(m_windowLevelMenu);

    // The project buttons trigger the project menu's actions; as their
    // default actions they would show the actions' texts where the style
    // sheet puts icons.
    connect(f.openProject, &QToolButton::clicked, m_mainMenuBar->projectMenu()->openAction(), &QAction::trigger);
    connect(f.saveProjectButton, &QToolButton::clicked, m_project->saveAction(), &QAction::trigger);
    krv::ProjectMenu* projectMenu = m_mainMenuBar->projectMenu();
    connect(f.projectManagementButton, &QToolButton::clicked, projectMenu->projectCollectionAction(), &QAction::trigger);
    connect(f.projectPropertiesButton, &QToolButton::clicked, projectMenu->propertiesAction(), &QAction::trigger);
    connect(f.closeProjectButton, &QToolButton::clicked, projectMenu->closeAction(), &QAction::trigger);
    for (QToolButton* button : {f.structureControlsDeleteStructure, f.meshControlsDeleteMesh, f.materialsControlsDeleteButton})
        button->hide();

    createToolSet();
    m_statusHelpControl = new krv::StatusHelpControl(f.statusBarWidget, this);
    noteBuilt(m_statusHelpControl, "StatusHelpControl");
    krv::ViewportsController::Parts viewParts;
    viewParts.window = this;
    viewParts.container = f.viewContainer;
    viewParts.annotations = f.annotationControlsPanel;
    viewParts.viewState = m_viewStateControl;
    viewParts.help = m_statusHelpControl;
    viewParts.resources = &m_resourceManager;
    viewParts.linkToWindow = [this](krv::KRVViewport* viewport) { linkViewport(viewport); };
    m_viewportsController->attach(std::move(viewParts));
    f.maskTreeView->setCategory(1);
    f.meshTreeView->setCategory(2);
    createMaterialModules();
    createTreeModules();
    connectStructureTrees();
    connectFileExports();
    MainWindowTools::Parts toolParts;
    toolParts.window = this;
    toolParts.toolSideBar = m_toolSideBar;
    toolParts.toolSet = m_toolSet;
    toolParts.materials = m_materialsController;
    toolParts.trees = m_treeWrapper;
    toolParts.annotations = f.annotationControlsPanel;
    toolParts.caseLayer = m_caseLayer.get();
    toolParts.caseRecordModule = m_caseRecordModule;
    toolParts.tasks = &m_taskManager;
    toolParts.resources = &m_resourceManager;
    toolParts.viewports = m_viewportsController.get();
    toolParts.container = f.viewContainer;
    toolParts.help = m_statusHelpControl;
    m_tools = new MainWindowTools(std::move(toolParts), std::make_unique<WindowToolsHost>(this), this);
    // A dragged side bar lays out its contents once the drag has ended.
    if (krv::OverlayResize::ActivationFilter* resizing = krv::installSideBarResizing(this))
        connect(resizing, &krv::OverlayResize::ActivationFilter::widgetResized, this, &MainWindow::sideBarResized,
                Qt::QueuedConnection);
    setMainWindowControlsEnabled(false, false);
    createExportModules();
    connectVolumeLayers();

    f.recentlyOpenedButton->setMenu(m_recentFilesMenu);
    // Without recent files the button has nothing to offer.
    connect(m_recentFilesMenu, &krv::RecentFilesMenu::recentFilesAvailableChanged, this,
            &MainWindow::setRecentFilesAvailable);
    loadLastDirectories();
    setToolsEnabled(false);
    m_histogramWidget = new HistogramWidget;
    noteBuilt(m_histogramWidget, "HistogramWidget");
    m_histogramWidget->setupConnections();
    m_histogramWidget->presetComboBox()->setMaterialsModel(m_materialsController->comboBoxModel());
    connect(this, &MainWindow::datasetChanged, m_materialsController, &MaterialsController::datasetChanged);
    connect(this, &MainWindow::datasetChanged, m_histogramWidget,
            [this](const vorl::ImageDataset* d) { m_histogramWidget->setDataset(d); });
    giveToolInputQueries();
    prepareSegmentationPanels();
    setAttribute(Qt::WA_MouseTracking);
    m_pacsModule = new PACSNetworkModule;
    noteBuilt(m_pacsModule, "PACSNetworkModule");
    createOpenController();
    m_feedbackManager->setParent(this);
    TextureImageDatabase::setResourceManager(&m_resourceManager);
    setViewContainerVisible(false);
    setWindowTitle(QString::fromUtf8(krv::buildinfo::productTitle));
}

MainWindow::~MainWindow()
{
    // The resource manager empties itself as it goes, after this body: its
    // removals must not reach a window that is half gone.
    disconnect(&m_resourceManager, &KRV_ResourceManager::resourceAboutToBeRemoved, this, nullptr);
    // A project still opening stops while the window is whole; nothing fills.
    if (m_project)
        m_project->stopOpening();
    // A tool still open (a window destroyed without being closed) goes
    // first: the modules that go below reset the lists its panel shows, and
    // the drawing tool then works and draws on views already gone.
    if (m_toolSideBar) {
        m_toolSideBar->panel()->closeAllTools();
        // The tool input queries reach into modules that go below.
        m_toolSideBar->validator()->setInputProviders({});
    }
    // Viewports and views first, while the data they show still exists.
    m_viewportsController->deleteViewports();
    if (m_form->viewContainer)
        m_form->viewContainer->clearViews();
    deleteOwnedModules();
    TextureImageDatabase::release();
    krv::CursorManager::destroyInstance();
    // The form's widgets (with the tools open in the tool panel) go while
    // the resources they show still exist.
    delete m_form->centralwidget;
    m_form->centralwidget = nullptr;
    m_resourceManager.clear();
}

void MainWindow::createRightControlPanel()
{
    m_toolSideBar = new krv::RightControlPanel(this);
    m_toolSideBar->setObjectName(QStringLiteral("rightControlPanel"));
    m_toolSideBar->setMinimumWidth(280);
    m_toolSideBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_form->gridLayout->addWidget(m_toolSideBar, 0, 2, 1, 1);
}

void MainWindow::createToolSet()
{
    m_toolSet = new ToolSet(&m_taskManager, &m_resourceManager, this);
    connect(m_toolSet, &ToolSet::showErrorMessage, this, &MainWindow::showToolErrorDialog);
    connect(m_toolSet, &ToolSet::exportOutcome, m_form->statusBarWidget, &StatusBarWidget::showOutcome);
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    const int styleId = application && application->applicationState()
                            ? application->applicationState()->stylesheetId()
                            : 0;
    // No queries yet: every tool starts disabled.
    m_toolSideBar->initialize(m_toolSet, styleId, {});
}

void MainWindow::giveToolInputQueries()
{
    krv::ToolInputValidator::InputProviders providers;
    providers.hasDataset = [this] { return m_currentDataset != nullptr; };
    providers.selectedMaskCount = [this] { return m_treeWrapper ? int(m_treeWrapper->selectedItems(1).size()) : 0; };
    providers.selectedMeshCount = [this] { return m_treeWrapper ? int(m_treeWrapper->selectedItems(2).size()) : 0; };
    providers.currentAnnotation = [this](AnnotationType& kind, bool& flag) {
        return m_form->annotationControlsPanel->currentAnnotationType(kind, flag) ? 1 : 0;
    };
    m_toolSideBar->validator()->setInputProviders(providers);
    // A selection change in either tree, emptied ones included, may enable
    // or disable the one-mask and one-mesh tools.
    for (TreeWidgetView* tree : {m_form->maskTreeView, m_form->meshTreeView})
        connect(tree, qOverload<int>(&TreeWidgetView::selectionChanged), m_toolSideBar->validator(),
                &krv::ToolInputValidator::checkToolInput, Qt::UniqueConnection);
}

void MainWindow::prepareSegmentationPanels()
{
    MaterialsToolHistogram::installAsToolHistogram();
    m_toolMaterials = std::make_unique<ControllerToolMaterials>(m_materialsController);
    // A segmentation panel starts from the panel histogram: its bars, data
    // range and materials; the tool finds the program's materials.
    connect(m_toolSideBar->panel(), &krv::ToolPanel::activeToolChanged, this,
            [this](std::shared_ptr<Tool> tool, ToolWidget* widget) {
                if (auto* segmentation = dynamic_cast<SegmentationTool*>(tool.get()))
                    segmentation->setMaterialsController(m_toolMaterials.get());
                auto* panel = qobject_cast<SegmentationParameterWidget*>(widget);
                if (auto* h = panel ? qobject_cast<MaterialsToolHistogram*>(panel->histogram()) : nullptr)
                    h->copyFrom(*m_histogramWidget);
            });
}

MainWindowProjectState MainWindow::projectState()
{
    return {m_projectFileName, m_lastDir, m_loading, [this](const QString& fileName) { addRecentFile(fileName); }};
}

SliceViewContainer* MainWindow::viewContainer() const
{
    return m_form->viewContainer;
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        lateInit();
        // Late initialisation filled the shell (tool bar labels, panels): the
        // window's least size must count them before the geometry is set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        restoreWindowGeometry();
        loadFullScreenSetting();
        loadSideBarSettings();
        m_form->viewContainer->warmUpGLAfterFirstPaint(m_form->widgetBackground);
    }
    QMainWindow::showEvent(event);
}

void MainWindow::lateInit()
{
    if (m_lateInitDone)
        return;
    m_lateInitDone = true;
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    ApplicationState* state = application ? application->applicationState() : nullptr;
    QSettings settings;
    if (state) {
        state->setVoxelInterpolation(settings.value(QStringLiteral("ui/viewport2d_interpolation"), 1).toInt());
        state->setDisplayWorldCoords(settings.value(QStringLiteral("ui/display_world_coordinates"), true).toBool());
        // 0 medical, 1 scientific; anything else is the first.
        const int profile = settings.value(QStringLiteral("ui/profile"), 0).toInt();
        state->setProfileId(profile == 1 ? 1 : 0);
    }
    // Keep the splash out of the way of a feedback dialog.
    connect(m_feedbackManager, &FeedbackManager::feedbackDialogShown, this, &MainWindow::hideSplashScreen);
    connect(m_feedbackManager, &FeedbackManager::feedbackDialogHidden, this, &MainWindow::showSplashScreen);
    // The view area's four viewports: slice views in slots 0 to 2, the 3D view in slot 3.
    SliceViewContainer* views = m_form->viewContainer;
    for (int i = 0; i < SliceViewContainer::viewCount; ++i)
        if (!m_viewports[i])
            setViewport(i, views->viewport(i));
    if (!m_viewports[SliceViewContainer::viewCount]) {
        setViewport(SliceViewContainer::viewCount, views->viewport(SliceViewContainer::viewCount));
        // The 3D view draws through the volume render module and its chain,
        // which reads the case's masks.
        auto rendering = std::make_unique<krv::View3DVolumeRendering>(
            std::make_unique<CaseVolumeMasks>(m_treeWrapper, &m_resourceManager));
        krv::View3DVolumeRendering* volume = rendering.get();
        // Later changes of the options reach it through its viewport's wiring.
        if (state)
            volume->applyVolumeRenderOptions(state->volumeRenderOptions());
        views->view3D()->setVolumeRendering(std::move(rendering));
        connect(m_materialsController, &MaterialsController::transferFunctionChanged, this,
                &MainWindow::materialChanged);
    }
    // One crosshair and the free planes for all four, and the view-state
    // control's current switches in every viewport.
    m_viewportsController->createViewPlaneControl();
    for (krv::KRVViewport* v : m_viewports)
        m_viewportsController->applyViewStateTo(v);
    // Aligning a free plane to an annotation animates the views to their new states.
    // Focusing a structure moves the views onto its box the same way.
    if (krv::RenderWidget* area = views->renderWidget())
        if (krv::ViewportStateTransitionControl* transitions = area->viewportStateTransitionControl()) {
            connect(m_form->annotationControlsPanel->treeWidget(), &AnnotationsTreeWidget::animateViews, transitions,
                    &krv::ViewportStateTransitionControl::applyViewportStates, Qt::UniqueConnection);
            QPointer<krv::ViewportStateTransitionControl> target(transitions);
            m_structureCommands->setFocusHandler([target](double* bounds) {
                if (target)
                    target->focusOnBounds(bounds);
            });
        }
    if (state) {
        connect(state, &ApplicationState::voxelInterpolationChanged, this, &MainWindow::applyVoxelInterpolation);
        connect(state, &ApplicationState::profileChanged, m_windowLevelMenu,
                [this](krv::ProfileId profile) { m_windowLevelMenu->setProfile(int(profile)); });
        m_windowLevelMenu->setProfile(int(state->profileId()));
        // The profile was read before the views listened, and a view left in
        // the start profile shows axial slices upside down for the medical one.
        for (krv::KRVViewport* v : m_viewports)
            if (v)
                v->setProfile(int(state->profileId()));
        state->emitCurrentState();
    }
    wireShell();
    wireDialogsAndLocks();
    wireModules();
    applyStoredViewSettings();
    applyInitialDisplayButtons();
    m_feedbackManager->notifyGuiStarted();
    loadSettings();
    // The lines and planes as the loaded view state has them.
    m_viewPlaneControl->updateVisibility();
    // A load started before the window came up keeps the controls until it
    // has filled the window.
    if (!m_loading)
        setMainWindowControlsEnabled(true, false);
}

QRect MainWindow::fittedInto(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    fitted.moveLeft(qBound(area.left(), fitted.left(), area.left() + area.width() - fitted.width()));
    fitted.moveTop(qBound(area.top(), fitted.top(), area.top() + area.height() - fitted.height()));
    return fitted;
}

void MainWindow::postShowEventProcessing()
{
    if (!m_startedWithoutData)
        return;
    m_startedWithoutData = false;
    if (QSettings().value(QStringLiteral("ui/show_getting_started_dialog"), true).toBool())
        QMetaObject::invokeMethod(this, &MainWindow::openGettingStartedDialog, Qt::QueuedConnection);
}

void MainWindow::openGettingStartedDialog()
{
    // A box raised during the start (a debug log or a settings folder that
    // cannot be written, a crash report) is answered first: the start page
    // opened over it would block it out of sight, leaving nothing to click.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        QTimer::singleShot(250, this, &MainWindow::openGettingStartedDialog);
        return;
    }
    showGettingStartedDialog();
}

void MainWindow::addResource(KRV_Resource* res)
{
    // The record names the resource first; then the first image is shown.
    if (!m_caseLayer || !m_caseLayer->recordResource(res))
        return;
    if (res->typeId() == KrvResourceType::Image && !m_currentDataset)
        if (auto* image = static_cast<KRV_ResourceImage*>(res); image->dataset())
            SetVoxelData(image->dataset(), false);
}

void MainWindow::SetVoxelData(const vorl::ImageDataset* dataset, bool refreshOnly)
{
    if (mainWindowControlsEnabled() && m_toolSideBar)
        m_toolSideBar->validator()->checkToolInput();
    if (dataset == m_currentDataset) {
        // The same dataset: the views only take it again, and nobody is told.
        for (krv::KRVViewport* v : m_viewports)
            if (v)
                v->setInput(dataset, false);
        return;
    }
    emit datasetChanged(nullptr);
    m_currentDataset = dataset;
    // Crosshair and view geometry follow the dataset before the views take
    // it: the crosshair keeps its place in a changed dataset and starts in
    // the middle of a new one.
    if (m_viewPlaneControl) {
        m_viewPlaneControl->setDataset(dataset);
        if (dataset && !refreshOnly) {
            krv::Crosshair* cross = m_viewPlaneControl->crosshair();
            cross->setDataset(cross->embedding(), cross->bounds(), true);
        }
    }
    m_form->viewContainer->setDataset(dataset);
    if (refreshOnly)
        emit datasetAltered(m_currentDataset);
    else
        emit datasetChanged(m_currentDataset);
    // The helpers the view state asks for, drawn over the new dataset.
    if (m_viewPlaneControl)
        m_viewPlaneControl->updateVisibility();
    for (krv::KRVViewport* v : m_viewports)
        if (v && v->inputDataset())
            m_viewportsController->applyViewStateTo(v);
    m_viewportsController->rememberWindowLevel();
    // The 3D slice planes show the grey of the 2D views, as after a 2D drag.
    if (m_currentDataset) {
        double window = 0.0, level = 0.0;
        m_viewportsController->windowLevel(window, level);
        for (krv::KRVViewport* v : m_viewports)
            if (v && v->viewType() == krv::KRVViewport::View3DType)
                v->setPlaneWindowLevel(window, level);
    }
}

void MainWindow::fillQvnmUi()
{
    m_loading = false;
    if (!m_caseRecordModule->hasCaseRecord() || !m_currentDataset) {
        // Nothing usable was loaded: what went wrong is shown, and the
        // window must not stay locked.
        displayUnshownErrorMessages();
        resetAfterEmptyLoad();
        emit windowFilled();
        return;
    }
    kernel::MedicalCaseRecord* caseRecord = m_caseRecordModule->caseRecord();
    attachCaseModules(caseRecord);
    m_form->annotationControlsPanel->setCaseRecord(caseRecord);
    m_form->datasetsControlsPanel->setModule(caseRecord);
    m_form->datasetsControlsPanel->updateDataset(m_currentDataset);
    OnCRDatasetRootChanged();
    m_form->materialsTreeView->setCaseRecord(caseRecord);
    setMainWindowControlsEnabled(true, false);
    setToolsEnabled(true);
    m_statusHelpControl->projectLoadedChanged();
    m_windowLevelWidget->setValueRange(m_currentDataset->getMinValue(), m_currentDataset->getMaxValue());
    m_windowLevelWidget->setAutomaticWindowLevel();
    // Reset Views returns to what the new dataset showed first, not to the
    // window level the views held when the initial states were taken.
    if (krv::RenderWidget* area = m_form->viewContainer->renderWidget())
        if (krv::ViewportStateTransitionControl* transitions = area->viewportStateTransitionControl())
            transitions->adoptWindowLevel();
    updateViewMetaData();
    // The files given with the volume are read while the window runs: it
    // shows the volume meanwhile.
    const auto structureCount = [this] {
        return m_treeWrapper ? m_treeWrapper->structuresInTreeOrder(TreeWidgetItem::Mask).size()
                                   + m_treeWrapper->structuresInTreeOrder(TreeWidgetItem::Mesh).size()
                             : 0;
    };
    const int structuresBefore = structureCount();
    if (!m_masksToImport.isEmpty() || !m_meshesToImport.isEmpty()) {
        setViewContainerVisible(true);
        m_form->viewContainer->renderAll();
    }
    if (!m_masksToImport.isEmpty()) {
        importMasks(m_masksToImport);
        m_masksToImport.clear();
    }
    if (!m_meshesToImport.isEmpty()) {
        importMeshes(m_meshesToImport);
        m_meshesToImport.clear();
    }
    reloadMaskOrder();
    showAllStructures();
    finishFillingCaseModules();
    setViewContainerVisible(true);
    m_form->viewContainer->renderAll();
    m_form->projectsPanel->projectOpened();
    displayUnshownErrorMessages();
    m_form->projectsPanel->setProjectModified(false);
    const bool structuresAdded = structureCount() != structuresBefore;
    emit windowFilled();
    // Masks and meshes given with the file (-s, -m) are additions to the
    // opened case, after the fill started it unmodified: they wait to be
    // saved, and closing asks about them.
    if (structuresAdded && m_project)
        m_project->setProjectModified(true);
}

void MainWindow::OnCRDatasetRootChanged()
{
    kernel::MedicalCaseRecord* caseRecord = m_caseRecordModule->caseRecord();
    if (!caseRecord)
        return;
    const KRV_ResourceManager::ResourcePtr image =
        m_currentDataset ? m_resourceManager.findResourceByData(m_currentDataset, KrvResourceType::Image) : nullptr;
    kernel::CRDatasetLeaf* leaf = image ? kernel::firstDatasetLeaf(caseRecord) : nullptr;
    if (image && leaf) {
        // A series names its files joined into one name: the first one names the dataset.
        const QString fileName = QFileInfo(krv::VolumeSourceText::files(image->fileName()).value(0)).fileName();
        if (kernel::InformationTreeAttribute* name = leaf->findByPath("Name"); name && name->toString().empty())
            name->fromText(fileName.toStdString());
        if (kernel::InformationTreeAttribute* file = leaf->findByPath("Filename"))
            m_currentDatasetFileName = QString::fromStdString(file->toString());
    }
    adoptDatasetRoot(caseRecord, image.get());
}

void MainWindow::currentDatasetModified()
{
    m_form->projectsPanel->setProjectModified(true);
    m_form->datasetsControlsPanel->updateDataset(m_currentDataset);
}

void MainWindow::displayUnshownErrorMessages()
{
    if (hasUnshownErrorMessages())
        showUnshownErrorMessages(tr("Some files could not be loaded."), tr("Resource Load Error"),
                                 QStringLiteral("Critical"), QDialogButtonBox::Ok, nullptr);
}

void MainWindow::detachPanelsFromCase()
{
    m_form->annotationControlsPanel->removeAllActors();
    m_form->annotationControlsPanel->setCaseRecord(nullptr);
    m_form->datasetsControlsPanel->setModule(nullptr);
    m_form->materialsTreeView->setCaseRecord(nullptr);
    m_form->projectsPanel->removeProjectEntry();
    detachCaseModules();
}

void MainWindow::resetAfterEmptyLoad()
{
    // The views let go of the volume before the case frees it.
    SetVoxelData(nullptr, false);
    detachPanelsFromCase();
    m_currentDatasetFileName.clear();
    m_caseLayer->closeCase();
    m_projectFileName.clear();
    setViewContainerVisible(false);
    setMainWindowControlsEnabled(true, false);
}

void MainWindow::reloadDataset()
{
    if (m_loading)
        return;
    const krv::CaseLayer::VolumeLoad load = m_caseLayer->reloadVolume(m_currentDataset);
    if (!load.task)
        return;
    setMainWindowControlsEnabled(false, false);
    // A tool working on the old data must not outlive it.
    m_toolSideBar->panel()->closeAllTools();
    m_loading = true;
    // Shown by the resource manager already, as for an open.
    connect(load.task, &KRV_Task::taskFinished, this, [] { takeUnshownErrorMessages(); });
    m_resourceManager.trackTask(load.task);
}

void MainWindow::reloadFinished(const vorl::ImageDataset* dataset)
{
    // A reload that read nothing must not lock the window for good.
    m_loading = false;
    setMainWindowControlsEnabled(true, false);
    if (!dataset)
        return;
    SetVoxelData(dataset, false);
    m_windowLevelWidget->setValueRange(dataset->getMinValue(), dataset->getMaxValue());
    m_windowLevelWidget->setAutomaticWindowLevel();
    m_form->datasetsControlsPanel->updateDataset(m_currentDataset);
}

void MainWindow::setMainWindowControlsEnabled(bool enabled, bool forToolUse)
{
    const QString element = QStringLiteral("MainWindowControls");
    m_blocking.setBlocked(forToolUse ? WindowBlockingRegistry::ToolInUse : WindowBlockingRegistry::MainWindowControls,
                          element, !enabled);
    const bool usable = !m_blocking.isBlocked(element);
    m_form->leftControlsPanel->setEnabled(usable);
    // A working tool holds only the project's own menu: the others (views,
    // navigation, settings, help) stay open to the user beside it. A load
    // or save holds the whole bar.
    const bool held = m_blocking.blockedFor(WindowBlockingRegistry::MainWindowControls).contains(element);
    menuBar()->setEnabled(!held);
    // The menu itself, not only its item: a modal box over the window
    // disables and re-enables the window's children, and a menu re-enabled
    // so gives its item back, lock or not. One disabled on its own stays so.
    if (m_mainMenuBar && m_mainMenuBar->projectMenu()) {
        m_mainMenuBar->projectMenu()->setEnabled(usable);
        m_mainMenuBar->projectMenu()->menuAction()->setEnabled(usable);
    }
    if (m_toolSideBar) {
        if (usable)
            m_toolSideBar->validator()->checkToolInput();
        else
            m_toolSideBar->validator()->disableAllTools();
    }
}

void MainWindow::disableMainWindowControls()
{
    setMainWindowControlsEnabled(false, false);
}

void MainWindow::enableMainWindowControls()
{
    setMainWindowControlsEnabled(true, false);
}

void MainWindow::setToolsEnabled(bool enabled)
{
    const QString element = QStringLiteral("Tools");
    m_blocking.setBlocked(WindowBlockingRegistry::Tools, element, !enabled);
    if (m_toolSideBar)
        m_toolSideBar->panel()->setEnabled(!m_blocking.isBlocked(element));
}

void MainWindow::setVolumeRendererButtonsEnabled(bool enabled)
{
    const QString element = QStringLiteral("VolumeRendererButtons");
    m_blocking.setBlocked(WindowBlockingRegistry::VolumeRendererButtons, element, !enabled);
    const bool usable = !m_blocking.isBlocked(element);
    for (QToolButton* button :
         {m_form->volumeRendererMaterialsButton, m_form->volumeRendererMasksButton, m_form->volumeRendererMeshesButton})
        if (button)
            button->setEnabled(usable);
}

void MainWindow::setViewContainerVisible(bool visible)
{
    const QString element = QStringLiteral("ViewContainer");
    m_blocking.setBlocked(WindowBlockingRegistry::ViewContainer, element, !visible);
    const bool shown = !m_blocking.isBlocked(element);
    // The background goes first: showing the container lays the panel out at
    // once, and with the background still in it the views would get a size
    // they lose in the next turn, drawing their first frame twice.
    m_form->widgetBackground->setVisible(!shown);
    m_form->viewContainer->setVisible(shown);
}

void MainWindow::setRecentFilesAvailable(bool available)
{
    const QString element = QStringLiteral("RecentFiles");
    m_blocking.setBlocked(WindowBlockingRegistry::RecentFilesUnavailable, element, !available);
    m_form->recentlyOpenedButton->setEnabled(!m_blocking.isBlocked(element));
}

void MainWindow::showFileErrorDialog(QString message)
{
    reportFileError(message);
}

void MainWindow::reportFileError(const QString& message)
{
    reportFileError(message, QString());
}

void MainWindow::reportFileError(const QString& message, const QString& details)
{
    qWarning("%s", qUtf8Printable(message));
    // Not blocking: start-up goes on, and the box closes with the window.
    krv::MessageBoxRequest request;
    request.iconType = QStringLiteral("Warning");
    request.title = tr("File Error");
    request.text = message;
    request.details = details;
    request.buttons = QDialogButtonBox::Ok;
    request.parent = this;
    krv::MessageBoxPresenter::notify(request);
    emit fileErrorReported(message);
}

void MainWindow::setMasksToImport(QStringList maskList)
{
    m_masksToImport = maskList;
}

void MainWindow::setMeshesToImport(QStringList fileNames)
{
    m_meshesToImport = fileNames;
}

void MainWindow::setStartedWithoutData(bool startedWithoutData)
{
    m_startedWithoutData = startedWithoutData;
}

#include "moc_MainWindow.cpp"
