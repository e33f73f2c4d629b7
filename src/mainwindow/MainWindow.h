#pragma once

#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QModelIndex>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vtkSmartPointer.h>

#include "io/FileKind.h"
#include "resources/KRV_Resource.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/KRV_TaskManager.h"
#include "dicom/net/PACSNetworkModule.h"
#include "mainwindow/DicomImportDialogSeam.h"
#include "mainwindow/WindowBlockingRegistry.h"

class CaseModifier;
class FeedbackManager;
class MainWindowBuildObserver;
class ControllerToolMaterials;
class HistogramWidget;
class MainWindowProject;
struct MainWindowProjectState;
class MainWindowStructureCommands;
class MainWindowTools;
class MaskExporter;
class MaterialConversion;
class MaterialsAssistant;
class MaterialsController;
class MeshExporter;
class ExportStructureChoice;
class TextureImageDatabase;
class KRV_Task;
class vtkActor;
class vtkPolyData;
class VolumeTransferFunction;
class ToolSet;
class TreeWidgetWrapper;
namespace krv {
class CaseLayer;
class CaseRecordStore;
class KRVViewport;
class ViewPlaneControl;
enum class Background3D;
enum InteractorStyleMode : int;
struct VisibilityApplicationContext3D;
struct ViewportState;
struct VolumeRendererState;
}
class WindowLevelSubmenu;
class WindowLevelWidget;
namespace krv {
class ConversionControl;
class ForcedKeyHandler;
class OpenController;
class LeftControlPanel;
class MainMenuBar;
class MainWindowStateHelper;
class MultimediaExportControl;
class RecentFilesMenu;
class SnapshotManager;
class StatusHelpControl;
class RightControlPanel;
class TopToolBar;
class View3D;
class ViewStateControl;
class ViewportsController;
}
class SliceViewContainer;
struct MainWindowForm;
namespace kernel {
class CRSegmentedStructure;
class MedicalCaseRecord;
class MedicalCaseRecordModule;
}
namespace vorl {
class ImageDataset;
}

// The program's main window. Owns the modules it creates; start-up drives it
// through the slots below.
class ProjectBrowser;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum OpenFileType {
        OpenProject = 1,
        OpenImage = 2,
        OpenMesh = 4,
        OpenProjectFiles = OpenProject,
        OpenImageFiles = OpenImage,
        OpenMeshFiles = OpenMesh
    };
    Q_DECLARE_FLAGS(OpenFileTypes, OpenFileType)

    // A stored window smaller than this is replaced by 1600 x 900, centred.
    static constexpr QSize MinimumRestoredWindowSize{500, 400};

    // buildObserver, when given, hears of each module built and taken down.
    explicit MainWindow(MainWindowBuildObserver* buildObserver = nullptr);
    ~MainWindow() override;

    // The frame moved, and shrunk where it must be, to lie wholly inside the
    // area; an empty area changes nothing.
    static QRect fittedInto(const QRect& frame, const QRect& area);

    bool startedWithoutData() const { return m_startedWithoutData; }
    QStringList masksToImport() const { return m_masksToImport; }
    QStringList meshesToImport() const { return m_meshesToImport; }
    QStringList recentFiles() const;
    FeedbackManager* feedbackManager() const { return m_feedbackManager; }
    bool lateInitDone() const { return m_lateInitDone; }
    int viewportLineWidth() const { return m_lineWidth; }
    void setViewportBackground3D(krv::Background3D background);
    bool maskDatasetBlendingEnabled() const { return m_maskDatasetBlending; }

    MainWindowForm* form() const { return m_form.get(); }
    SliceViewContainer* viewContainer() const;
    KRV_TaskManager* taskManager() { return &m_taskManager; }
    KRV_ResourceManager* resourceManager() { return &m_resourceManager; }
    // The one way the open case's structures change their masks and meshes.
    krv::CaseLayer* caseLayer() const { return m_caseLayer.get(); }
    kernel::MedicalCaseRecordModule* caseRecordModule() const { return m_caseRecordModule; }
    ToolSet* toolSet() const { return m_toolSet; }
    // The right side bar: the tool panel and its input validator.
    krv::RightControlPanel* toolSideBar() const { return m_toolSideBar; }
    // Saving, backups and opening projects.
    MainWindowProject* project() const { return m_project.get(); }
    // The project file name, last folder, load flag and recent files the project files change.
    MainWindowProjectState projectState();
    const vorl::ImageDataset* currentDataset() const { return m_currentDataset; }
    bool mainWindowControlsEnabled() const { return !m_blocking.isBlocked(QStringLiteral("MainWindowControls")); }
    bool toolsEnabled() const { return !m_blocking.isBlocked(QStringLiteral("Tools")); }
    const WindowBlockingRegistry& blockingRegistry() const { return m_blocking; }
    QString projectFileName() const { return m_projectFileName; }
    QString lastDirectory() const { return m_lastDir; }
    QString maskDirectory() const { return m_lastMaskDir; }
    // Opacity of a structure's stored transparency level (1, 2, other).
    static double maskOpacity(int level);
    static double meshOpacity(int level);
    // Whether the structure's stored visibility shows it (none stored: shown).
    static bool storedVisible(kernel::CRSegmentedStructure* structure);
    // The 3D model button: off hides every mesh.
    bool meshesVisible() const { return m_meshesVisible; }
    // The window and level the views show (stored values).
    void windowLevel(double& window, double& level) const;

    // --- Viewports, window level and window events
    static constexpr int viewportCount = 4;
    // The viewports with their view state and options; the window's slots
    // below hand on to it where menus, keys and tests know them by name.
    krv::ViewportsController* viewports() const { return m_viewportsController.get(); }
    krv::KRVViewport* viewport(int index) const;
    // Puts a viewport into slot index (the window owns it from now on; null
    // empties the slot) and wires it as late initialisation wires its own.
    void setViewport(int index, krv::KRVViewport* viewport);
    // Whether window-level drags reach every viewport alike: the view-state
    // control's choice (its menu action).
    bool windowLevelSynchronized() const;
    void setWindowLevelSynchronized(bool on);
    WindowLevelWidget* windowLevelWidget() const { return m_windowLevelWidget; }
    WindowLevelSubmenu* windowLevelMenu() const { return m_windowLevelMenu; }
    bool firstPaintDone() const { return m_firstPaintDone; }
    // The shared crosshair and the free planes of the four viewports; made
    // by late initialisation, null before.
    krv::ViewPlaneControl* viewPlaneControl() const { return m_viewPlaneControl; }

    // --- The loaded case
    // The "Filename" of the case's first dataset, as the dataset root last gave it.
    QString currentDatasetFileName() const { return m_currentDatasetFileName; }
    // The first viewport showing a 3D view, or null.
    krv::KRVViewport* getViewport3D() const;

    // --- Opening by type: file dialogs and recent files
    krv::RecentFilesMenu* recentFilesMenu() const { return m_recentFilesMenu; }
    static QStringList projectFilters();
    static QStringList imageFilters();
    static QStringList meshFilters();
    static QStringList fileFilters(OpenFileTypes typeMask);
    QStringList getOpenFilenames(OpenFileTypes typeMask);
    // The ordered resource ids of the masks as the mask tree lists them.
    using MaskOrderSource = std::function<QList<int>()>;
    void setMaskOrderSource(MaskOrderSource source) { m_maskOrderSource = std::move(source); }

    // --- The modules the window builds and owns
    TextureImageDatabase* textureImageDatabase() const { return m_textureDatabase; }
    krv::MainMenuBar* mainMenuBar() const { return m_mainMenuBar; }
    krv::TopToolBar* topToolBar() const { return m_topToolBar; }
    krv::ForcedKeyHandler* forcedKeyHandler() const { return m_forcedKeyHandler; }
    krv::ViewStateControl* viewStateControl() const { return m_viewStateControl; }
    MaterialsController* materialsController() const { return m_materialsController; }
    MaterialsAssistant* materialsAssistant() const { return m_materialsAssistant; }
    MaterialConversion* materialConversion() const { return m_materialConversion; }
    MaskExporter* maskExporter() const { return m_maskExporter; }
    MeshExporter* meshExporter() const { return m_meshExporter; }
    krv::SnapshotManager* snapshotManager() const { return m_snapshotManager; }
    PACSNetworkModule* pacsNetworkModule() const { return m_pacsModule; }
    krv::MainWindowStateHelper* windowStateHelper() const { return m_windowStateHelper; }
    krv::StatusHelpControl* statusHelpControl() const { return m_statusHelpControl; }
    krv::LeftControlPanel* leftControlPanel() const { return m_leftControlPanel; }
    krv::MultimediaExportControl* multimediaExportControl() const { return m_multimediaExportControl; }
    krv::ConversionControl* conversionControl() const { return m_conversionControl; }
    HistogramWidget* histogramWidget() const { return m_histogramWidget; }
    TreeWidgetWrapper* treeWrapper() const { return m_treeWrapper; }
    // Tool activation and tool results.
    MainWindowTools* tools() const { return m_tools; }
    MainWindowStructureCommands* structureCommands() const { return m_structureCommands.get(); }
    // The open controller's DICOM Collection answered by the seam instead.
    void setDicomImportDialog(krv::DicomImportDialog dialog);
    // The volume layers the views are to show: those of the active tool's
    // render mode, or the panels' 3D buttons (mode 0 or no tool).
    krv::VolumeRendererState volumeLayers() const;
    // Refreshes with the context's forcing, blocking and future.
    void refreshVolumeRendererEx(const krv::VisibilityApplicationContext3D& context);
    // As the slot, and after a change of the world embedding the views move
    // to the states they had before it (one per viewport, moved along).
    void finishCaseModification(const CaseModifier& modifier, const QVector<krv::ViewportState>& savedStates);

signals:
    void showSplashScreen();
    void hideSplashScreen();
    // A file could not be opened or imported; the text is what the user is shown.
    void fileErrorReported(const QString& message);
    // The line width annotations and tool drawings use changed.
    void annotationLineWidthChanged(int width);
    // The window was filled after a load (with or without a dataset).
    void windowFilled();
    void datasetChanged(const vorl::ImageDataset* dataset);
    void datasetAltered(const vorl::ImageDataset* dataset);
    void voxelInterpolationChanged(int mode);
    // Full screen was entered (true) or left.
    void fullscreenModeChanged(bool fullscreen);
    void sideBarGeometryRestored();

public slots:
    void lateInit();
    // Asks to save a modified case, then takes it out of the window; false
    // when the case stays open (cancelled, or its save did not succeed).
    bool closeCase();
    void finalizeCloseCase();
    void openFile(QStringList filenames, MainWindow::OpenFileTypes openTypes);
    void openFile(QString filename, QString filetype = QString(), bool addRecentFiles = true);
    void openDataset(QString filename, KrvResourceType type_hint = KrvResourceType::Image,
                     QString filetype = QString());
    void addResource(KRV_Resource* res);
    void fillQvnmUi();
    void reloadDataset();
    void SetVoxelData(const vorl::ImageDataset* dataset, bool refreshOnly);
    void setMainWindowControlsEnabled(bool enabled, bool forTool);
    void setVolumeRendererButtonsEnabled(bool enabled);
    // While an exporter works: the controls are held as during a load.
    void disableMainWindowControls();
    void enableMainWindowControls();
    // The tool panel of the right control panel, as a whole.
    void setToolsEnabled(bool enabled);
    void setViewContainerVisible(bool visible);
    // Blocks the recent-files button while the list is empty.
    void setRecentFilesAvailable(bool available);
    void setWindowLevel(double window, double level);
    void showFileErrorDialog(QString message);
    void showLoadingErrorDialog(QString message, QString details);
    void showLoadingWarningDialog(QString message, QString details);
    void showToolErrorDialog(QString message);
    void showMessageDialog(QString icon, QString title, QString message, QString details);
    void showConversionError(QString message);
    void showUnsupportedFileFormatDialog();
    // *confirm becomes true exactly when Yes was pressed.
    void showOverwriteMaterialDialog(bool* confirm, QString name);
    void showAboutDialog();
    void showAcknowledgementDialog();
    void showLicenseAgreementDialog();
    void showOnlineTutorialsWebpage();
    void showGettingStartedDialog();
    void showDatasetProperties();
    void showProjectProperties();
    void importMasks(QStringList maskList);
    void importMeshes(QStringList filenames);
    // The file dialogs, and the side panels' Import buttons by sender.
    void importMasks();
    void importMeshes();
    void importStructures();
    // The trees' Convert buttons: masks to 3D models, or 3D models to masks.
    void convertStructures();
    // Paste in a structure tree: cut rows move, a copied structure is duplicated.
    void pasteActionInTreeWidget(int category);
    // The views show a structure with its colour, transparency and visibility.
    void maskStructureChanged(kernel::CRSegmentedStructure* structure);
    void meshStructureChanged(kernel::CRSegmentedStructure* structure);
    void showAllStructures();
    // The 3D model button: every mesh shown or hidden at once.
    void showMeshes(bool visible);
    // The volume layers reach every 3D view: a default refresh, one that
    // computes afresh even when nothing changed.
    void refreshVolumeRenderer();
    void refreshVolumeRendererForced();
    // Export Project (legacy XML project) and Export Dataset; true when the
    // writing started.
    bool exportCase();
    bool exportDataset();
    // Completes a finished case modification: the structures whose masks it
    // emptied are removed, the views reset and the controls unlocked.
    void finishCaseModification(const CaseModifier& modifier);
    void setMasksToImport(QStringList maskList);
    void setMeshesToImport(QStringList fileNames);
    void setStartedWithoutData(bool startedWithoutData);
    void saveSettings();
    void saveRecentlyOpened();
    void saveWindowGeometry();
    void loadSettings();
    void loadSideBarSettings();
    void loadFullScreenSetting();
    // The navigation keys, speeds and window-level sensitivity of the views.
    void updateControlsFromSettings();
    // Runs the settings window modally; the views take the controls settings after it.
    void showSettingsWindow();
    // Emits annotationLineWidthChanged when the width changes.
    void setViewportLineWidth(int width);
    void toggleShowLogo(bool show);
    // View options for all four viewports (3D ones where only a 3D view has them).
    void resetWindowLevel();
    void setClosedSurfaceClipping(bool on);
    void setHighQualityRendering(bool quality);
    void setMaskDatasetBlendingEnabled(bool enabled);
    void setMeshClippingActive(bool on);
    void setParallelProjection(bool on);
    // Selects the structure whose mask (mesh) has that resource id; a negative
    // id clears the tree's selection. Nothing changes while a tool works.
    void selectMask(int dbId);
    void selectMesh(int dbId);
    // Selects the annotation of that name in the annotation panel.
    void selectAnnotation(const std::string& name);
    void updateCategoryBarLayout();
    // The patient and study texts of the 2D views from the current image's
    // DICOM attributes; without any the views keep what they show.
    void updateViewMetaData();
    void stylesheetSelected();
    // Free planes off, then every viewport back to its initial view.
    void resetViews(bool animated = true);
    void showMultimediaExportDialog();
    // Hides the whole data bar, or shows it again as far as its button allows.
    void setLeftControlPanelVisible(bool visible);
    // The mask under a world point of the first slice view, or the mesh an
    // actor shows, is selected; nothing found clears that tree's selection.
    void selectMask(const double* worldPos);
    void selectMesh(vtkActor* actor);
    // The materials collection, its presets cut to the current dataset's values.
    void openMaterialsAssistant();
    // A resource about to go leaves the views (an image that is the current
    // dataset stops being shown).
    void removeResource(KRV_Resource* res);
    // A selection in the structure trees clears the annotation selection and
    // the other way round.
    void clearDependentTreeSelections();
    void updateMaterialWidget();
    // The materials' combined function reaches the 3D view, which draws anew.
    void materialChanged(VolumeTransferFunction* tf);

    void activateWindowLevel(double window, double level, bool isHU = true);
    void computeWindowLevelAutomatically();
    void applyVoxelInterpolation(int mode);
    void postShowEventProcessing();
    void restoreSideBarGeometry();
    void retranslateWindow();

    void openProject();
    void openImage();
    void openRecentFile(QString fileName);
    void newDataset();
    void OnCRDatasetRootChanged();
    void currentDatasetModified();
    void displayUnshownErrorMessages();
    void reloadMaskOrder();
    void addDefaultData();
    void currentDescription(QString& description, QString& name);
    krv::View3D* getView3D() const;
    void openPatientCollection(krv::Tribool showPacsTab = krv::Tribool::Indeterminate, bool importDicom = true);
    void openDiskWithPatientCollection(QDir diskDrive);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Offered once when the program started without anything to open.
    virtual void openGettingStartedDialog();

private:
    void detachPanelsFromCase();
    void retranslateMenus();
    void registerConditionalPanels();
    void wireShell();
    // An item whose work joins in a later version says so.
    void notAvailableYet(const QString& what);
    void projectImport();
    // A conversion task's run: tools held, cancel offered until it ends.
    void followConversionTask(KRV_Task* task);
    // While an export's save runs the status bar offers to cancel it.
    void followExportTask(KRV_TaskInfo* task);
    // Shows the mesh generation preview in the views (null removes it).
    void showMeshPreview(vtkPolyData* mesh);
    // A large mesh the 3D view has not drawn yet is shown once what the view
    // draws of it has been computed on a worker thread: on the GUI thread
    // orienting its normals would hold the window for seconds to minutes.
    // True when the mesh waits for that (queued or under way).
    bool preparesBeforeShowing(krv::KRVViewport* view3D, vtkPolyData* mesh);
    void startMeshPreparation();
    void meshPreparationEnded(bool stopped);
    // A viewport put into a slot follows the window: picks select rows, the
    // shown dataset and the voxel interpolation reach it.
    void linkViewport(krv::KRVViewport* viewport);

    class OpenHost;
    void restoreWindowGeometry();
    // The viewports' stored look: profile, line width, projection, clipping, blending, logo.
    void applyStoredViewSettings();
    // The display buttons a first start begins with, before the stored ones.
    void applyInitialDisplayButtons();
    // Exporters' locks of the tools and the material questions.
    void wireDialogsAndLocks();
    // The connections between the modules that late initialisation makes.
    void wireModules();
    // A side bar was dragged to a new width.
    void sideBarResized(QWidget* bar);
    // A description's project link: the file opens once the user has seen its path and agreed.
    void createRightControlPanel();
    void createToolSet();
    void giveToolInputQueries();
    void prepareSegmentationPanels();
    void createMenus();
    void loadLastDirectories();
    // The close question's answer: Save, SaveAll ("Save Project As ..."), Discard or another.
    int askSaveBeforeClose();
    // Saves for a close and waits for that save's outcome.
    bool saveBeforeClose(bool saveAs);
    void releaseModulesOnShutdown();
    void resetAfterEmptyLoad();
    // A reload ended: the fresh volume shown, or null when nothing was read.
    void reloadFinished(const vorl::ImageDataset* dataset);
    void addRecentFile(const QString& fileName);
    void reportFileError(const QString& message);
    void reportFileError(const QString& message, const QString& details);
    // Tell the build observer, if any; a QObject module's teardown is told
    // when it is destroyed, another's by noteTakenDown.
    void noteBuilt(QObject* module, const char* name);
    void noteBuilt(const char* name);
    void noteTakenDown(const char* name);
    // Building and taking down the modules the window owns.
    void createMaterialModules();
    void createTreeModules();
    void createExportModules();
    void deleteOwnedModules();
    void releasePacsModule();
    void attachCaseModules(kernel::MedicalCaseRecord* caseRecord);
    void detachCaseModules();
    void finishFillingCaseModules();
    void adoptDatasetRoot(kernel::MedicalCaseRecord* caseRecord, KRV_Resource* image);
    // The open controller over the window's parts, made once they exist.
    void createOpenController();
    void connectStructureTrees();
    void connectFileExports();
    // The 3D buttons, the volume's view toggle and the snapshots refresh the layers.
    void connectVolumeLayers();

    MainWindowBuildObserver* m_buildObserver = nullptr;
    // The viewports with their view state; first, so that it goes last of
    // the members. The window's files read its slots and crosshair through
    // the two references.
    std::unique_ptr<krv::ViewportsController> m_viewportsController;
    const std::array<krv::KRVViewport*, viewportCount>& m_viewports;
    krv::ViewPlaneControl* const& m_viewPlaneControl;
    KRV_TaskManager m_taskManager;
    ProjectBrowser* m_projectBrowser = nullptr;
    KRV_ResourceManager m_resourceManager;
    // The record's owner as the case layer reaches it; outlives the layer.
    std::unique_ptr<krv::CaseRecordStore> m_recordStore;
    std::unique_ptr<krv::CaseLayer> m_caseLayer;
    kernel::MedicalCaseRecordModule* m_caseRecordModule = nullptr;
    std::unique_ptr<MainWindowForm> m_form;
    FeedbackManager* m_feedbackManager = nullptr;
    ToolSet* m_toolSet = nullptr;
    krv::RightControlPanel* m_toolSideBar = nullptr;
    const vorl::ImageDataset* m_currentDataset = nullptr;
    bool m_loading = false;
    WindowBlockingRegistry m_blocking;
    QString m_projectFileName;
    bool m_firstShowDone = false;
    bool m_lateInitDone = false;
    bool m_startedWithoutData = false;
    QStringList m_masksToImport;
    QStringList m_meshesToImport;
    QString m_lastDir;
    QString m_lastMaskDir;
    QString m_lastMeshDir;

    // Viewports, window level and window events
    // Set while clearDependentTreeSelections clears the other side.
    bool m_clearingSelections = false;
    WindowLevelWidget* m_windowLevelWidget = nullptr;
    WindowLevelSubmenu* m_windowLevelMenu = nullptr;
    bool m_firstPaintDone = false;
    QString m_currentDatasetFileName;
    // Opening by type
    krv::RecentFilesMenu* m_recentFilesMenu = nullptr;
    MaskOrderSource m_maskOrderSource;
    std::unique_ptr<MainWindowProject> m_project;
    // The modules the window builds and owns
    TextureImageDatabase* m_textureDatabase = nullptr;
    krv::MainMenuBar* m_mainMenuBar = nullptr;
    krv::TopToolBar* m_topToolBar = nullptr;
    krv::ForcedKeyHandler* m_forcedKeyHandler = nullptr;
    krv::ViewStateControl* m_viewStateControl = nullptr;
    MaterialsController* m_materialsController = nullptr;
    MaterialsAssistant* m_materialsAssistant = nullptr;
    MaterialConversion* m_materialConversion = nullptr;
    MaskExporter* m_maskExporter = nullptr;
    MeshExporter* m_meshExporter = nullptr;
    ExportStructureChoice* m_exportChoice = nullptr;
    krv::SnapshotManager* m_snapshotManager = nullptr;
    PACSNetworkModule* m_pacsModule = nullptr;
    krv::MainWindowStateHelper* m_windowStateHelper = nullptr;
    krv::StatusHelpControl* m_statusHelpControl = nullptr;
    krv::LeftControlPanel* m_leftControlPanel = nullptr;
    krv::MultimediaExportControl* m_multimediaExportControl = nullptr;
    krv::ConversionControl* m_conversionControl = nullptr;
    HistogramWidget* m_histogramWidget = nullptr;
    TreeWidgetWrapper* m_treeWrapper = nullptr;
    std::unique_ptr<MainWindowStructureCommands> m_structureCommands;
    MainWindowTools* m_tools = nullptr;
    std::unique_ptr<ControllerToolMaterials> m_toolMaterials;
    // Closing: a close waits for background work; the note says so once.
    bool m_shutdownRequested = false;
    int m_lineWidth = 0;
    bool m_maskDatasetBlending = true;
    // Whether meshes are shown at all (the 3D model button).
    bool m_meshesVisible = true;
    // Shown meshes waiting for their display geometry, those being prepared
    // and the task preparing them; the task holds its meshes itself.
    std::vector<vtkSmartPointer<vtkPolyData>> m_meshesToPrepare, m_meshesInPreparation;
    QPointer<KRV_Task> m_meshPreparation;
    bool m_meshPreparationQueued = false;
    int m_closePending = 0;
    QWidget* m_busyBox = nullptr;
    // Opening files and importing structures; the opening slots forward to
    // it. Last: it goes before the parts it was handed.
    std::unique_ptr<OpenHost> m_openHost;
    std::unique_ptr<krv::OpenController> m_opening;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MainWindow::OpenFileTypes)
