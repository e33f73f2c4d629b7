#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QDir>
#include <QPointer>
#include <QStringList>

#include "dicom/browser/DicomPreviewBrowser.h"
#include "tasks/BackgroundRun.h"

class KRV_Task;
class KRV_TaskManager;
class QFrame;
class QGraphicsView;
class QLabel;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QThread;
class QTreeView;
class QTreeViewWithMouseSignals;
class QVBoxLayout;

namespace krv {
class DcmDirectoryLister;
class DcmDirectoryScanner;
}

// The local tab of the DICOM import dialog: the DICOM files of one folder
// as patients and series with previews, and deletion, export and upload of
// the selected ones. Its store is a directory scanner it owns, filled from
// the folder's scan cache, by a scan or by importing another folder.
//
// Background work, each stage starting the next: listing (own thread) ->
// prescan (a task of the given manager, four files at a time, results
// added on this thread) -> thumbnails (pool thread; pictures made as
// QImage there and handed to the list on this thread) -> end (cache
// written, lists refreshed, endOfTask()). An import first copies the DICOM
// files of the source into "Import_<date>" below the folder, keeping their
// layout, then goes on as a scan of the copies. haltScan() cuts any stage
// short: it cancels this browser's own task only, and the chain still
// ends with the cache written. One scan or import at a time; the destructor
// halts and waits for its workers.
class DicomBrowser : public DicomPreviewBrowser {
    Q_OBJECT
public:
    explicit DicomBrowser(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DicomBrowser() override;

    void setTaskManager(KRV_TaskManager* manager);
    bool hasTaskManager() const { return taskManager != nullptr; }
    bool hasPatients() const;
    QDir directory() const;
    void setDirectory(const QDir& dir);
    void setSearchText(const QString& text);
    void setPreviewsShown(bool shown);
    void setUploadAvailable(bool available);
    void setUploadButtonsVisible(bool visible);
    bool loadFromScanCache();
    void addFilesToStore(const QStringList& files);
    // recursive 1 descends into subfolders. False when nothing started (no
    // task manager, or a scan or import is under way).
    bool scanDirectory(int recursive, bool onlyChangedFiles);
    bool startImport(const QDir& sourceDir);
    // From the start of a scan or import until its last stage has run and
    // the scan cache it writes is in place (also after a halt, until the
    // chain has wound down).
    bool isBusy() const { return chainActive; }

    krv::DcmDirectoryScanner* directoryStore() const { return directoryScanner.get(); }
    // Tests answer the delete question through the modal box.
    QPushButton* deletePatientButton() const { return pushButtonDeletePatient; }
    QPushButton* deleteSeriesButton() const { return pushButtonDeleteSeries; }
    QLabel* patientCountLabel() const { return labelNoOfPatients; }
    QLabel* seriesCountLabel() const { return labelNoOfSeries; }
    QSplitter* horizontalSplitter() const { return splitterDicomBrowser; }
    QSplitter* verticalSplitter() const { return splitterPatientSeries; }

    // Copies the DICOM files below `sourceDir` into a new dated folder of
    // `target`: entry 0 is "" when all were copied, "error" otherwise, then
    // the copies. `running` turning false stops it after the current file,
    // removes the new folder and returns the copies without status.
    static QStringList copyIntoImportFolder(const QDir& sourceDir, const QDir& target,
                                            const std::atomic<bool>& running,
                                            const std::function<void(int percent)>& progress);
    static QString importFolderName();

signals:
    void taskStarted(KRV_Task* task);
    void progressChanged(int percent);
    void progressChanged(double fraction);
    void endOfTask();
    void progressTextChanged(const QString& newText);
    void patientExportRequested();
    void seriesExportRequested();
    void uploadPatientToPACSRequested();
    void uploadSeriesToPACSRequested();
    void cancelRequested();

public slots:
    void saveSettings();
    void processProgressUpdate(double newProgress);
    void updateModel();
    void startPreviewImageUpdate();
    void finalUpdateModel();
    void seriesViewDoubleClicked(const QModelIndex& idx) override;
    void haltScan();
    void disablePatientAndSeriesButtons();
    void updatePatientButtonAvailability();
    void updateSeriesButtonAvailability();

protected slots:
    void refreshListNumbers() override;

private slots:
    void deleteSelected(bool forPatient);
    void continueScan(const QStringList& filesToProcess);
    void continueImport();

private:
    struct Thumbnail {
        QString seriesKey;
        QString middleFile;
        bool wanted = false;
    };

    void buildForm();
    void restoreSplitterSizes();
    void startPrescanTask(const QStringList& files);
    void updatePreviewImages(const QList<Thumbnail>& work);
    void refreshFromCache();

    std::shared_ptr<krv::DcmDirectoryScanner> directoryScanner;
    std::atomic<bool> previewsShown{false};
    std::atomic<bool> scanRunning{false};
    std::atomic<bool> importRunning{false};

    QVBoxLayout* verticalLayout = nullptr;
    QSplitter* splitterDicomBrowser = nullptr;
    QSplitter* splitterPatientSeries = nullptr;
    QFrame* framePatient = nullptr;
    QTreeView* patientTree = nullptr;
    QLabel* labelNoOfPatients = nullptr;
    QFrame* framePatientButtons = nullptr;
    QPushButton* pushButtonExportPatient = nullptr;
    QPushButton* pushButtonUploadPatient = nullptr;
    QPushButton* pushButtonDeletePatient = nullptr;
    QFrame* frameSeries = nullptr;
    QTreeViewWithMouseSignals* seriesTree = nullptr;
    QLabel* labelNoOfSeries = nullptr;
    QFrame* frameSeriesButtons = nullptr;
    QPushButton* pushButtonExportSeries = nullptr;
    QPushButton* pushButtonUploadSeries = nullptr;
    QPushButton* pushButtonDeleteSeries = nullptr;
    QGraphicsView* gvPreview = nullptr;
    QTextBrowser* textBrowserInfo = nullptr;

    KRV_TaskManager* taskManager = nullptr;
    // Each run's result is read on this thread once its finished() came.
    BackgroundRun listingRun;
    BackgroundRun importRun;
    BackgroundRun previewPass;
    // The scan cache of a copy of the store, written after the chain's
    // last stage; the chain stays busy until it is in place.
    BackgroundRun cacheWrite;
    QStringList listedFiles;
    QStringList importResult;
    bool chainActive = false;
    QStringList prescanFiles;
    // The one task this browser added: halting cancels it and nothing else
    // of the manager.
    QPointer<KRV_Task> prescanTask;
    std::unique_ptr<krv::DcmDirectoryLister> lister;
    qint64 lastListRefresh = 0;
    bool lastTextImporting = false;
};
