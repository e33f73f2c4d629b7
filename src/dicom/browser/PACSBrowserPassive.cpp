/*
 * Receives DICOM files that other systems send to this computer and lists them as patients and
 * series. Starting to listen switches the network module to storage mode 1 and watches the receive
 * folder; a change there arms a timer, and its expiry collects the new files, moves them into the
 * library folder if one is set and gives them to a background task that fills the shared scanner
 * store. When that task ends, lists and buttons are refreshed and a waiting update is run. The
 * busy flag spans all of this and holds off both a second update and deletions.
 */
#include "dicom/browser/PACSBrowserPassive.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/services/FunctionTrace.h"
#include "app/services/MessageBoxPresenter.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/Prescanner.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/BrowserFormParts.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "dicom/net/DcmStorage.h"
#include "dicom/net/KRV_SCP.h"
#include "dicom/net/PACSNetworkModule.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskMultiMappedReduce.h"
#include "widgets/KRV_MessageBox.h"
#include "widgets/QTreeViewWithMouseSignals.h"

namespace {

using namespace krv::browserform;
// Stamped as each file is opened, before it is read, as a folder scan does.
using PrescanTask = KRV_TaskMultiMappedReduce<QString, krv::DcmDirectoryScanner::StampedDigest>;

// Lists files at any depth, hidden ones included, without following symbolic links. An empty name
// gives an empty list, which startListening relies on when no library is configured.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    if (folder.isEmpty())
        return files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Blocks until the box is closed and returns the pressed button's value for comparison with
// QDialogButtonBox constants. Timers and folder signals can still be delivered meanwhile, so
// callers must have their state in order before calling it.
int showBox(QWidget* parent, const QString& title, const QString& text, const char* icon,
            QDialogButtonBox::StandardButtons buttons)
{
    KRV_MessageBox box(parent);
    box.setModal(true);
    box.setTitle(title);
    box.setText(text);
    box.setIconType(QString::fromLatin1(icon));
    box.setStandardButtons(buttons);
    return box.exec();
}

}  // namespace

// The order matters: buildForm creates the widgets that retranslate, setupBrowser and setupPreview
// use. The scanner is held by a shared pointer because evaluation tasks keep their own reference
// to it.
PACSBrowserPassive::PACSBrowserPassive(PACSNetworkModule* module, QWidget* parent)
    : PACSBrowserBase(module, parent), directoryScanner(std::make_shared<krv::DcmDirectoryScanner>())
{
    buildForm();
    retranslate();
    setupBrowser(directoryScanner.get(), treeViewPatient, treeViewSeries);
    setupPreview(graphicsViewPreview, textBrowserInfo, treeViewSeries);
    showProfileName();
    connect(pushButtonDeletePatient, &QPushButton::clicked, this, [this]() { deleteSelected(true); });
    connect(pushButtonDeleteSeries, &QPushButton::clicked, this, [this]() { deleteSelected(false); });
    connect(pushButtonListen, &QPushButton::clicked, this, &PACSBrowserPassive::toggleListeningForDICOMs);
    connect(&directoryWatcher, &QFileSystemWatcher::directoryChanged, this,
            &PACSBrowserPassive::processFileModificationDetected);
    connect(&updateTimer, &QTimer::timeout, this, &PACSBrowserPassive::updateWithNewFiles);
    connect(&refusalTimer, &QTimer::timeout, this, &PACSBrowserPassive::tellLowDiskRefusals);
}

PACSBrowserPassive::~PACSBrowserPassive()
{
    // Only this browser's own evaluation: the manager is the program's.
    if (evaluationTask) {
        // Disconnected before the cancel, as taskTerminated would otherwise run finalUpdateModel
        // on a browser that is being destroyed.
        disconnect(evaluationTask, nullptr, this, nullptr);
        evaluationTask->cancel();
    }
    updateTimer.stop();
    refusalTimer.stop();
    directoryWatcher.disconnect(this);
    // Mode 1 is the one startListening sets. In any other mode the server is left running, since
    // this browser did not switch it on.
    if (networkModule && networkModule->storageMode() == 1) {
        // Half destroyed, the browser must see no event of a wait.
        networkModule->stopSCP();
        networkModule->setStorageMode(0);
    }
    disconnectPreview();
    disconnectViews();
}

// Creates the widgets, leaving the listen button without text until retranslate runs. Each list
// part returns its two buttons in the order their names were passed: first is export, second is
// delete.
void PACSBrowserPassive::buildForm()
{
    const FormTop top = buildFormTop(QStringLiteral("PACSBrowserPassive"));
    top.infoRow->setObjectName(QStringLiteral("horizontalLayout"));
    pushButtonListen = button(QStringLiteral("pushButtonListen"), QString(), top.frameInfo);
    top.infoRow->addWidget(pushButtonListen);

    buildSplitters(top);
    const ListPart patients = buildPatientList(QStringLiteral("pushButtonPatientExport"),
                                               QStringLiteral("pushButtonDeletePatient"));
    patients.frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    patients.buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    pushButtonPatientExport = patients.first;
    pushButtonDeletePatient = patients.second;
    const ListPart series = buildSeriesList(QStringLiteral("pushButtonSeriesExport"),
                                            QStringLiteral("pushButtonDeleteSeries"));
    series.frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    series.buttonRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    pushButtonSeriesExport = series.first;
    pushButtonDeleteSeries = series.second;
    buildPreview()->setObjectName(QStringLiteral("horizontalLayout_8"));
    top.label->setText(tr("PACS Profile:"));
}

void PACSBrowserPassive::retranslate()
{
    // Looked up by object name, because buildForm keeps no pointer to this label.
    if (QLabel* label = findChild<QLabel*>(QStringLiteral("label")))
        label->setText(tr("PACS Profile:"));
    labelNoOfPatients->setToolTip(tr("Number of Patients"));
    labelNoOfSeries->setToolTip(tr("Number of Series"));
    pushButtonPatientExport->setText(tr("Export"));
    pushButtonDeletePatient->setText(tr("Delete"));
    pushButtonSeriesExport->setText(tr("Export"));
    pushButtonDeleteSeries->setText(tr("Delete"));
    // Chosen from the current state, so a language change while listening does not turn the button
    // back to "Start".
    pushButtonListen->setText(isListening() ? tr("Stop Receiving DICOM Files") : tr("Start Receiving DICOM Files"));
}

// Any mode but 0 counts, and without a network module the answer is false.
bool PACSBrowserPassive::isListening() const { return networkModule && networkModule->storageMode() != 0; }

// These keys identify the stored splitter sizes of this browser; renaming one makes the sizes
// saved under it unreachable.
PACSBrowserBase::SplitterKeys PACSBrowserPassive::splitterSettingsKeys() const
{
    return {QStringLiteral("patientmanagement/pacs_passive_horizontal_firstsplitsize"),
            QStringLiteral("patientmanagement/pacs_passive_horizontal_total_splitsize"),
            QStringLiteral("patientmanagement/pacs_passive_vertical_firstsplitsize"),
            QStringLiteral("patientmanagement/pacs_passive_vertical_total_splitsize")};
}


// The manager is kept but not owned. It has to be set before received files are processed, since
// startEvaluation adds its task to it.
void PACSBrowserPassive::initialize(KRV_TaskManager* manager)
{
    initializeBrowser();
    taskManager = manager;
}

// Decides from the module's mode rather than from a flag of its own, so the button cannot drift
// from the server's state. stopListening relies on the null check made here.
void PACSBrowserPassive::toggleListeningForDICOMs()
{
    if (networkModule && networkModule->storageMode() == 1)
        stopListening();
    else
        startListening();
}

void PACSBrowserPassive::startListening()
{
    if (!networkModule)
        return;
    // A failed start returns before the mode, the watcher or the button text has changed, so the
    // user can simply press the button again.
    if (!networkModule->startSCP()) {
        showBox(this, tr("Local Storage Unavailable"),
                tr("The local storage could not be initialized. It is not possible to receive files."), "Critical",
                QDialogButtonBox::Close);
        return;
    }
    // Read at every start: a library folder changed in the settings takes effect the next time
    // listening begins, not during a running session.
    QSettings settings;
    libraryDirectory = settings.value(QStringLiteral("pacs/passivePersistentDirPath")).toString();
    const bool askAgain = settings.value(QStringLiteral("pacs/passivePersistentDirPathAskAgain"), true).toBool();
    // Only a hint, not a condition. Without a library, listening goes on and received files stay
    // in the receive folder, where they are evaluated in place.
    if (askAgain && libraryDirectory.isEmpty()) {
        KRV_MessageBox box(this);
        box.setModal(true);
        box.setTitle(tr("No Library Directory for Received DICOM Files Configured"));
        box.setText(tr("You have not configured a library directory.") + QLatin1Char('\n') +
                    tr("Configure a library directory in the PACS settings in order to automatically save received "
                       "DICOM files to this computer."));
        box.setIconType(QStringLiteral("Warning"));
        box.setStandardButtons(QDialogButtonBox::Close);
        box.showDoNotShowAgain();
        box.exec();
        if (box.doNotShowAgain())
            settings.setValue(QStringLiteral("pacs/passivePersistentDirPathAskAgain"), false);
    }
    networkModule->setStorageMode(1);
    // Takes the server's current count as the baseline, so refusals from before this start are not
    // reported as new.
    if (krv::DcmStorage* server = networkModule->storageServer())
        toldLowDiskRefusals = seenLowDiskRefusals = server->server().lowDiskRefusals();
    refusalTimer.start(500);
    // Asked for after the mode is set, because the server's folder depends on the mode. The path
    // is kept so that an update due after the stop still reads the right folder.
    receiveDirectory = networkModule->storageDirectory().absolutePath();
    const QString& storage = receiveDirectory;
    // The store writes its scan cache into its folder when files are
    // deleted: the library (or the receive folder), never the working one.
    directoryScanner->setDirectory(QDir(libraryDirectory.isEmpty() ? storage : libraryDirectory));
    if (!directoryWatcher.addPath(storage))
        qWarning("Cannot watch the receive folder %s", qPrintable(storage));
    // Called by hand once, since the watcher reports only later changes: this adds existing
    // sub-folders and schedules an update for files already lying there.
    processFileModificationDetected(storage);
    pushButtonListen->setText(tr("Stop Receiving DICOM Files"));
    emit storageIsInCMoveMode(true);
    // Matters where the receive folder overlaps the library: files already there are then not
    // taken for new ones. The timer cannot fire before this loop is done, as both run on the same
    // thread.
    for (const QString& f : filesBelow(libraryDirectory))
        knownFiles.insert(f);
}

// Polled every 500 ms while listening. Two counters are kept: the count seen at the last tick, to
// notice that a burst has ended, and the count already told, to report only the difference.
void PACSBrowserPassive::tellLowDiskRefusals()
{
    krv::DcmStorage* server = networkModule ? networkModule->storageServer() : nullptr;
    if (!server || tellingLowDisk)
        return;
    // Told once a burst of refusals has ended: one box for one push.
    const int refusals = server->server().lowDiskRefusals();
    // Example: told and seen are 0 and three files are refused. The first tick finds 3 against 0,
    // stores 3 and waits; the next finds 3 again, tells of 3 files and sets the told count to 3.
    // Two more refusals later are told as 2.
    const bool stillComing = refusals != seenLowDiskRefusals;
    seenLowDiskRefusals = refusals;
    if (stillComing || refusals <= toldLowDiskRefusals)
        return;
    const int count = refusals - toldLowDiskRefusals;
    toldLowDiskRefusals = refusals;
    // Keeps the timer from opening a second box if it fires while this one is still shown.
    tellingLowDisk = true;
    krv::MessageBoxRequest request;
    request.title = tr("Not Enough Free Disk Space");
    request.text = tr("%n file(s) sent to this computer could not be stored, as %1 MB must stay free.", nullptr, count)
                       .arg(server->server().minimumFreeBytes() / (1024 * 1024));
    request.iconType = QStringLiteral("Warning");
    request.parent = this;
    krv::MessageBoxPresenter::show(request);
    tellingLowDisk = false;
}

// Leaves updateTimer running on purpose: files that arrived just before the stop are still picked
// up from receiveDirectory. Needs a network module, which toggleListeningForDICOMs has checked.
void PACSBrowserPassive::stopListening()
{
    refusalTimer.stop();
    networkModule->stopSCP();
    networkModule->setStorageMode(0);
    const QStringList watched = directoryWatcher.directories() + directoryWatcher.files();
    // QFileSystemWatcher prints a warning when asked to remove an empty list.
    if (!watched.isEmpty())
        directoryWatcher.removePaths(watched);
    pushButtonListen->setText(tr("Start Receiving DICOM Files"));
    emit storageIsInCMoveMode(false);
}

// QFileSystemWatcher does not watch sub-folders of a watched folder, so each one is added as it
// appears. Files that landed in a new folder before it was watched are not missed, because the
// update searches the whole tree.
void PACSBrowserPassive::processFileModificationDetected(const QString& directoryPath)
{
    // addPath also returns false for a path already watched; without this list each change would
    // log a warning for every known folder.
    const QStringList watched = directoryWatcher.directories();
    QDirIterator it(directoryPath, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        if (!watched.contains(dir) && !directoryWatcher.addPath(dir))
            qWarning("Cannot watch the receive folder %s", qPrintable(dir));
    }
    // The update runs 3 s after the first change of a burst; later changes
    // do not postpone it.
    if (!updateTimer.isActive())
        updateTimer.start(updateDelayMs);
}

// Tests only the end of the name, case-sensitively: "a.part" is incomplete, "a.part.dcm" is not.
bool PACSBrowserPassive::isIncompleteName(const QString& path) { return path.endsWith(QLatin1String(".part")); }

// Runs on the timer, or from finalUpdateModel when an update had to wait. It rereads the whole
// receive folder instead of tracking single changes, so several changes need only one run.
void PACSBrowserPassive::updateWithNewFiles()
{
    // The timer repeats by default. Stopping it also lets the next folder change arm it again, as
    // that is done only while it is inactive.
    updateTimer.stop();
    // However many requests come while busy, one flag is enough: the single later run finds all
    // files that arrived meanwhile.
    if (busy) {
        updatePending = true;
        return;
    }
    // Never listened: nothing was received.
    if (!networkModule || receiveDirectory.isEmpty())
        return;
    // Set before the copying, whose message boxes let the timer fire; such a nested call then only
    // marks an update as pending.
    busy = true;
    ++updateCount;
    QStringList newFiles;
    for (const QString& f : filesBelow(receiveDirectory)) {
        // Still being written: the rename that completes it is a change of
        // the folder, so a later update takes it.
        if (!knownFiles.contains(f) && !isIncompleteName(f))
            newFiles << f;
    }
    // From here on the list holds the places where the files now are, so the evaluation reads the
    // library copies and not the removed originals.
    if (!libraryDirectory.isEmpty())
        newFiles = copyToLibrary(newFiles, QDir(receiveDirectory), libraryDirectory);
    else
        // The files stay where they are: evaluated once, not at every update.
        for (const QString& f : newFiles)
            knownFiles.insert(f);
    if (taskManager) {
        emit processCancelable(false);
        emit processStarted();
        startEvaluation(newFiles);
    }
}

// Works as a move made of copy and remove. The answers "to all" hold for this call only, so the
// next update asks again.
QStringList PACSBrowserPassive::copyToLibrary(const QStringList& files, const QDir& storageDir,
                                              const QString& libraryDir)
{
    QStringList written;
    bool yesToAll = false;
    bool noToAll = false;
    const QString storageRoot = storageDir.absolutePath();
    const QString libraryRoot = QDir(libraryDir).absolutePath();
    for (const QString& p : files) {
        const QFileInfo info(p);
        // The part below the receive folder is carried over: with /recv as storage and /lib as
        // library, /recv/a/b/x.dcm gives the sub-path /a/b and the destination /lib/a/b/x.dcm.
        QString subPath = info.absolutePath();
        subPath.remove(storageRoot, Qt::CaseSensitive);
        const QString folder = libraryRoot + subPath;
        // QFile::copy does not create missing folders.
        QDir().mkpath(folder);
        const QString destination = QDir(folder).absoluteFilePath(info.fileName());
        // QFile::copy never overwrites, so a failure with the destination present is treated as a
        // name clash, and one without it as a real error.
        bool saved = QFile::copy(p, destination);
        bool skipped = false;
        if (!saved && QFileInfo::exists(destination)) {
            // After "Yes to all" this starts as true and no question follows; after "No to all" it
            // stays false, again without a question, and the file is skipped.
            bool replace = yesToAll;
            if (!yesToAll && !noToAll) {
                const int answer = showBox(
                    this, tr("File already exists"),
                    tr("The file %1 already exists. Do you want to replace the existing file?").arg(destination),
                    "Question",
                    QDialogButtonBox::Yes | QDialogButtonBox::YesToAll | QDialogButtonBox::No |
                        QDialogButtonBox::NoToAll);
                yesToAll = answer == QDialogButtonBox::YesToAll;
                noToAll = answer == QDialogButtonBox::NoToAll;
                replace = answer == QDialogButtonBox::Yes || yesToAll;
            }
            // The old file has to go first, as the copy would refuse to overwrite it.
            if (replace)
                saved = QFile::remove(destination) && QFile::copy(p, destination);
            else
                skipped = true;
        }
        if (saved) {
            written << destination;
            QFile::remove(p);
        } else if (skipped) {
            // The user kept the library's file, so the received one is dropped; otherwise the next
            // update would ask again. It is not added to the result and therefore not evaluated.
            QFile::remove(p);
        } else {
            showBox(this, tr("Could not save file"), tr("The file %1 could not be saved.").arg(destination),
                    "Critical", QDialogButtonBox::Close);
            // Kept where it was received and shown from there, so nothing
            // is lost; not offered again at every update.
            knownFiles.insert(p);
            written << p;
        }
    }
    return written;
}

// Reads the files in a background task of up to four parallel nodes: the first function turns a
// file into a stamped digest, the second puts that digest into the store. The lists are refreshed
// from the store by the slots connected below.
void PACSBrowserPassive::startEvaluation(const QStringList& files)
{
    auto prescanner = std::make_shared<const dcm::Prescanner>();
    // The task receives a pointer to this member, not a copy, so it must stay unchanged until the
    // task ends. The busy flag ensures that, as updateWithNewFiles does not get here while it is
    // set.
    evaluatedFiles = files;
    // Captured by value in the task, so the store outlives the browser if the task is still
    // running when the tab is closed.
    std::shared_ptr<krv::DcmDirectoryScanner> store = directoryScanner;
    auto* task = new PrescanTask(
        &evaluatedFiles,
        [prescanner](const QString& file, ThreadProgress*) {
            return krv::DcmDirectoryScanner::prescanStamped(*prescanner, file);
        },
        [store](const QString& file, const krv::DcmDirectoryScanner::StampedDigest& result) {
            store->addPrescanDigest(file, result.digest, result.stamp);
        });
    task->setName(tr("Updating with new DICOMs ..."));
    task->setMaxParallelNodes(4);
    // A QPointer, which turns null by itself if the task is deleted elsewhere, so the destructor
    // never cancels a dangling task.
    evaluationTask = task;
    // All connections are made before addTask, so that no signal of a quickly started task is
    // lost.
    connect(task, &KRV_Task::taskStarted, this, &PACSBrowserPassive::taskStarted);
    connect(task, qOverload<int>(&KRV_Task::taskProgressUpdated), this, &PACSBrowserPassive::progressChanged);
    connect(task, qOverload<int>(&KRV_Task::taskProgressUpdated), this, &PACSBrowserPassive::processProgressUpdate);
    connect(task, &KRV_Task::taskFinished, this, &PACSBrowserPassive::finalUpdateModel);
    // A cancelled evaluation never finishes: the browser is usable again.
    connect(task, &KRV_Task::taskTerminated, this, &PACSBrowserPassive::finalUpdateModel);
    connect(this, &QObject::destroyed, task, &KRV_Task::cancel, Qt::DirectConnection);
    taskManager->addTask(task, false);
}

// Shows patients while the evaluation is still running. The number is ignored here, as
// progressChanged already passes it on.
void PACSBrowserPassive::processProgressUpdate(int)
{
    updateModel();
    emit newProgressTextAvailable(tr("Updating with new DICOMs ..."));
}

// Studies are refreshed only for the current patient; with none selected, the patient list alone
// is updated.
void PACSBrowserPassive::updateModel()
{
    if (!isValid)
        return;
    patientModel->updateFromScanner(scanner);
    const QString key = currentPatientKey();
    if (!key.isEmpty())
        studyModel->updateFromScanner(scanner, key);
}

// Common end of finished and cancelled evaluations. It must clear busy, or no later update or
// deletion would run.
void PACSBrowserPassive::finalUpdateModel()
{
    evaluationTask = nullptr;
    updatePatients();
    emit processFinished();
    krv::DcmDirectoryScanner::scanFiles(evaluatedFiles);
    filesReceived = true;
    // Cleared before the buttons are refreshed, as they are held off while busy, and before the
    // pending update, which would otherwise only mark itself pending again.
    busy = false;
    // The export buttons were held off while busy: the selection may have
    // been made meanwhile.
    if (isValid && patientView->selectionModel())
        refreshButtonsFromSelection();
    refreshListNumbers();
    emit updateFinished();
    if (updatePending) {
        // Reset before the call, so that a request arriving during the new update is noted and not
        // wiped out.
        updatePending = false;
        updateWithNewFiles();
    }
}

// Refused while busy, so files are not deleted under a running evaluation. The selection is read
// again after the question, and it is that later selection which is deleted.
void PACSBrowserPassive::deleteSelected(bool forPatient)
{
    // A click that comes after the selection went asks about nothing.
    if (busy || (forPatient ? selectedPatients().isEmpty() : selectedSeries(false).isEmpty()))
        return;
    const int answer = showBox(this, forPatient ? tr("Delete Patient") : tr("Delete Series"),
                               forPatient ? tr("Do you want to delete all files related to the selected patient?")
                                          : tr("Do you want to delete all files related to the selected series?"),
                               "Question", QDialogButtonBox::Yes | QDialogButtonBox::Abort);
    if (answer != QDialogButtonBox::Yes)
        return;
    // The delete call stands left of "&& ok", so a failure does not stop the rest: if the second
    // of three keys fails, the third is still deleted and ok ends as false.
    bool ok = true;
    if (forPatient) {
        for (const QString& key : selectedPatients())
            ok = directoryScanner->deletePatientFiles(key) && ok;
    } else {
        for (const QString& seriesKey : selectedSeries(false))
            ok = directoryScanner->deleteSeriesFiles(seriesKey) && ok;
    }
    clearModel(false);
    updatePatients();
    // What was deleted is neither shown nor offered any more.
    clearSelection();
    refreshButtonsFromSelection();
    if (!ok)
        showBox(this, tr("Delete"),
                forPatient ? tr("Not all files related to the selected patient could be deleted.")
                           : tr("Not all files related to the selected series could be deleted."),
                "Warning", QDialogButtonBox::Ok);
    filesDeleted = true;
    if (networkModule && !networkModule->storageDirectory().exists())
        networkModule->setStorageMode(1);
}

// Only a single selected series row counts as current. With none or several, an invalid index is
// passed on, which disables deleting series.
void PACSBrowserPassive::refreshButtonsFromSelection()
{
    if (!isValid || !patientView->selectionModel() || !seriesView->selectionModel())
        return;
    QModelIndex current;
    const QModelIndexList rows = seriesView->selectionModel()->selectedRows(0);
    if (rows.size() == 1)
        current = rows.first();
    updatePacsButtonAvailability(patientView->selectionModel()->selectedRows(0), current);
}

// Extends the base class's rules to the delete buttons. A series must be valid and have text under
// role 258; for patients one selected row is enough, and deleteSelected then handles all selected
// ones.
void PACSBrowserPassive::updatePacsButtonAvailability(const QList<QModelIndex>& patientIndexes,
                                                      const QModelIndex& currentSeries)
{
    FunctionTrace trace("void __cdecl PACSBrowserPassive::updatePacsButtonAvailability(const class QList<class "
                        "QModelIndex> &,const class QModelIndex &)");
    PACSBrowserBase::updatePacsButtonAvailability(patientIndexes, currentSeries);
    pushButtonDeleteSeries->setEnabled(currentSeries.isValid() && !currentSeries.data(258).toString().isEmpty());
    pushButtonDeletePatient->setEnabled(!patientIndexes.isEmpty() && patientIndexes.first().isValid());
}

// Confirms the selection as a whole, but only if the clicked row can be selected; other rows and
// clicks during an update do nothing.
void PACSBrowserPassive::seriesViewDoubleClicked(const QModelIndex& idx)
{
    if (busy || !seriesView || !seriesView->model())
        return;
    if (seriesView->model()->flags(idx) & Qt::ItemIsSelectable)
        emit selectionConfirmed();
}
