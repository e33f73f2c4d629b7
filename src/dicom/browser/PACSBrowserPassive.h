#pragma once

#include <memory>

#include <QFileSystemWatcher>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include "dicom/browser/PACSBrowserBase.h"

class KRV_Task;
class KRV_TaskManager;
class QPushButton;

namespace krv {
class DcmDirectoryScanner;
}

// The "Receive" tab: switches the local storage server into receive mode,
// watches its folder and, a few seconds after files arrive, moves them into
// the library folder of the settings and shows them as patients and series.
//
// The server writes each instance under a temporary name and renames it when
// complete; only complete files are taken. One update runs at a time and at
// most one more waits, so a folder filling faster than the timer loses no
// file and evaluates none twice.
class PACSBrowserPassive : public PACSBrowserBase {
    Q_OBJECT
public:
    static constexpr int updateDelayMs = 3000;

    explicit PACSBrowserPassive(PACSNetworkModule* module, QWidget* parent = nullptr);
    ~PACSBrowserPassive() override;

    void initialize(KRV_TaskManager* manager);
    bool hasLocalChanges() const { return refreshNeeded || filesDeleted || filesReceived; }
    void clearLocalChanges()
    {
        filesDeleted = false;
        filesReceived = false;
    }

    void retranslate() override;
    bool getSeriesWasRetrieved(const QString&) override { return true; }
    SplitterKeys splitterSettingsKeys() const override;
    void updatePacsButtonAvailability(const QList<QModelIndex>& patientIndexes, const QModelIndex& currentSeries) override;

    // Copies the received files below `storageDir` into the same sub-folders
    // of `libraryDir`; the library paths written (or, for a file that could
    // not be saved, the received file, which is kept).
    QStringList copyToLibrary(const QStringList& files, const QDir& storageDir, const QString& libraryDir);
    // A name the server uses while it still writes the instance.
    static bool isIncompleteName(const QString& path);

    bool isListening() const;
    QString library() const { return libraryDirectory; }
    bool isUpdateTimerActive() const { return updateTimer.isActive(); }
    bool isUpdatePending() const { return updatePending; }
    krv::DcmDirectoryScanner* directoryStore() const { return directoryScanner.get(); }
    QPushButton* listenButton() const { return pushButtonListen; }
    QPushButton* deletePatientButton() const { return pushButtonDeletePatient; }
    QPushButton* deleteSeriesButton() const { return pushButtonDeleteSeries; }
    int updatesStarted() const { return updateCount; }

signals:
    void taskStarted(KRV_Task* task);
    void cancelRequested();
    void storageIsInCMoveMode(bool modeIsCMove);
    // An evaluation's lists are complete (tests wait for it).
    void updateFinished();

public slots:
    void seriesViewDoubleClicked(const QModelIndex& idx) override;
    void processProgressUpdate(int newProgress);
    void updateModel();
    void finalUpdateModel();
    void processFileModificationDetected(const QString& directoryPath);
    void updateWithNewFiles();
    void deleteSelected(bool forPatient);
    void toggleListeningForDICOMs();

private:
    void buildForm();
    void startListening();
    void stopListening();
    void startEvaluation(const QStringList& files);
    // The export and delete buttons as the lists' selection now stands.
    void refreshButtonsFromSelection();
    // Files a sender pushed that the server refused for lack of free disk
    // leave nothing in the folder to see: they are told here.
    void tellLowDiskRefusals();

    std::shared_ptr<krv::DcmDirectoryScanner> directoryScanner;
    KRV_TaskManager* taskManager = nullptr;
    QString libraryDirectory;
    // The folder the server received into while listening. Updates read
    // only it, also one due after the stop: by then the server's folder is
    // the one retrievals fill, whose files the query tab opens from there.
    QString receiveDirectory;
    bool filesDeleted = false;
    bool filesReceived = false;
    QTimer updateTimer;
    QTimer refusalTimer;
    int toldLowDiskRefusals = 0;
    int seenLowDiskRefusals = 0;
    bool tellingLowDisk = false;
    QFileSystemWatcher directoryWatcher;
    QSet<QString> knownFiles;
    QStringList evaluatedFiles;
    bool updatePending = false;
    int updateCount = 0;
    // The one task this browser added: closing cancels it and nothing else
    // of the shared manager.
    QPointer<KRV_Task> evaluationTask;

    QPushButton* pushButtonListen = nullptr;
    QPushButton* pushButtonDeletePatient = nullptr;
    QPushButton* pushButtonDeleteSeries = nullptr;
};
