#include "dicom/browser/DicomBrowser.h"

#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTreeView>

#include <optional>
#include <vector>

#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmScanCache.h"
#include "dicom/DicomProbe.h"
#include "dicom/KRV_DcmPreviewImage.h"
#include "dicom/Prescanner.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskMultiMappedReduce.h"
#include "widgets/KRV_MessageBox.h"

namespace {

// The stamp is taken on the node when the file is opened, before it is
// read: the owner's thread then only files the result.
using StampedDigest = krv::DcmDirectoryScanner::StampedDigest;
using StampedPrescanTask = KRV_TaskMultiMappedReduce<QString, StampedDigest>;

// While a scan runs the lists are refreshed at most this often; the end of
// the scan refreshes them once more.
constexpr qint64 listRefreshMs = 100;

constexpr int prescanNodes = 4;

// A node's start and end go through the GUI thread, which on a busy
// machine answers a finished node only after milliseconds, and every node
// starts a thread. Up to a few hundred files each has its node; beyond,
// the runs start at an eighth of the files over the nodes that run at once
// and shrink with what is left, down to a few dozen files: the nodes spend
// their time prescanning, and the last ones, which end together, are short
// (equal runs left one node working alone for a run's length at the end).
std::vector<int> prescanRunLengths(int files, int parallelNodes)
{
    constexpr int filesWithOwnNode = 256, shortestRun = 32;
    if (files <= filesWithOwnNode)
        return {1};
    std::vector<int> runs;
    for (int left = files; left > 0;) {
        const int run = std::min(left, std::max(shortestRun, left / (2 * parallelNodes)));
        runs.push_back(run);
        left -= run;
    }
    return runs;
}

}  // namespace

bool DicomBrowser::scanDirectory(int recursive, bool onlyChangedFiles)
{
    if (!taskManager || isBusy())
        return false;
    scanRunning = true;
    chainActive = true;
    if (onlyChangedFiles)
        directoryScanner->removeMissingFiles();
    else
        directoryScanner->clear();
    lister = std::make_unique<krv::DcmDirectoryLister>(&directoryScanner->scannedFiles());
    lister->configure(directoryScanner->directory(), recursive == 1, !onlyChangedFiles);
    krv::DcmDirectoryLister* own = lister.get();
    listedFiles.clear();
    // Emitted on the worker: the list is stored there and read here after
    // the join.
    connect(own, &krv::DcmDirectoryLister::resultAvailable, own,
            [this](const QStringList& files) { listedFiles = files; }, Qt::DirectConnection);
    connect(this, &DicomBrowser::cancelRequested, own, [own]() { own->requestInterruption(); });
    listingRun.start([own]() { own->startScan(); });
    return true;
}

void DicomBrowser::continueScan(const QStringList& filesToProcess)
{
    if (!scanRunning) {
        finalUpdateModel();
        return;
    }
    emit progressTextChanged(tr("Searching for DICOMs ..."));
    startPrescanTask(filesToProcess);
}

void DicomBrowser::startPrescanTask(const QStringList& files)
{
    auto prescanner = std::make_shared<const dcm::Prescanner>();
    prescanFiles = files;
    auto* task = new StampedPrescanTask(
        &prescanFiles,
        [prescanner](const QString& file, ThreadProgress*) {
            return krv::DcmDirectoryScanner::prescanStamped(*prescanner, file);
        },
        [this](const QString& file, const StampedDigest& result) {
            directoryScanner->addPrescanDigest(file, result.digest, result.stamp);
        },
        prescanRunLengths(files.size(), prescanNodes));
    task->setName(tr("Searching for DICOMs ..."));
    task->setMaxParallelNodes(prescanNodes);
    prescanTask = task;
    connect(task, &KRV_Task::taskStarted, this, &DicomBrowser::taskStarted);
    connect(task, qOverload<int>(&KRV_Task::taskProgressUpdated), this,
            qOverload<int>(&DicomBrowser::progressChanged));
    connect(task, qOverload<double>(&KRV_Task::taskProgressUpdated), this, &DicomBrowser::processProgressUpdate);
    connect(task, &KRV_Task::taskFinished, this, &DicomBrowser::startPreviewImageUpdate);
    // A cancelled task never finishes: its end must still write the cache.
    connect(task, &KRV_Task::taskTerminated, this, &DicomBrowser::startPreviewImageUpdate);
    connect(this, &QObject::destroyed, task, &KRV_Task::cancel, Qt::DirectConnection);
    lastListRefresh = 0;
    taskManager->addTask(task, false);
}

void DicomBrowser::processProgressUpdate(double newProgress)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (newProgress >= 1.0 || now - lastListRefresh >= listRefreshMs) {
        lastListRefresh = now;
        patientModel->updateFromScanner(scanner);
        const QString key = currentPatientKey();
        if (!key.isEmpty())
            studyModel->updateFromScanner(scanner, key);
    }
    emit progressChanged(newProgress);
    // Once per stage, not once per file.
    const bool importing = importRunning;
    if (newProgress <= 0.0 || importing != lastTextImporting) {
        lastTextImporting = importing;
        emit progressTextChanged(importing ? tr("Processing new DICOMs ...") : tr("Searching for DICOMs ..."));
    }
}

void DicomBrowser::startPreviewImageUpdate()
{
    prescanTask = nullptr;
    if (!scanRunning) {
        finalUpdateModel();
        return;
    }
    emit progressTextChanged(tr("Updating DICOM preview ..."));
    // What each series needs is decided here, where the scanned-files list
    // belongs; the pool thread only reads the store, which locks itself.
    QList<Thumbnail> work;
    for (const dcm::SeriesRecord& series : directoryScanner->series()) {
        Thumbnail t;
        t.seriesKey = series.key;
        const QStringList files = directoryScanner->filesOfSeries(series.key);
        t.middleFile = files.isEmpty() ? QString() : files.at(files.size() / 2);
        t.wanted = !t.middleFile.isEmpty() &&
                   (krv::DcmDirectoryScanner::needsScan(directoryScanner->scannedFiles(), t.middleFile) ||
                    !directoryScanner->hasPreview(series.key));
        work << t;
    }
    previewPass.start([this, work]() { updatePreviewImages(work); });
}

void DicomBrowser::updatePreviewImages(const QList<Thumbnail>& work)
{
    const int n = work.size();
    if (n == 0) {
        emit progressChanged(100);
        return;
    }
    for (int i = 0; i < n && scanRunning; ++i) {
        const Thumbnail& t = work.at(i);
        if (previewsShown && t.wanted) {
            KRV_DcmPreviewImage::ScratchBuffer buffer;
            QImage picture = KRV_DcmPreviewImage::loadPreviewImage(t.middleFile, buffer);
            if (!picture.isNull()) {
                picture = picture.scaled(50, 50, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                directoryScanner->setPreview(t.seriesKey, picture);
            }
            // Pixmaps and the list belong to the GUI thread.
            const QString key = t.seriesKey;
            QMetaObject::invokeMethod(
                this,
                [this, key, picture]() {
                    studyModel->setSeriesPreview(key, QPixmap::fromImage(picture));
                    seriesView->viewport()->update();
                },
                Qt::QueuedConnection);
        }
        emit progressChanged(100 * i / n);
    }
    if (scanRunning)
        emit progressChanged(100);
}

void DicomBrowser::finalUpdateModel()
{
    emit endOfTask();
    scanRunning = false;
    importRunning = false;
    // Written from a copy beside this thread: the flush to disk alone
    // took longer than the rest of this stage.
    auto snapshot = std::make_shared<const krv::DcmScanCache::Snapshot>(krv::DcmScanCache::snapshot(*directoryScanner));
    cacheWrite.start([snapshot]() { krv::DcmScanCache::write(*snapshot); });
    updatePatients();
}

void DicomBrowser::haltScan()
{
    // Flags first: the cancelled task's end goes straight to the last stage.
    scanRunning = false;
    importRunning = false;
    if (taskManager && prescanTask)
        prescanTask->cancel();
    emit endOfTask();
}

QString DicomBrowser::importFolderName()
{
    return QStringLiteral("Import_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
}

bool DicomBrowser::startImport(const QDir& sourceDir)
{
    if (!taskManager || isBusy())
        return false;
    importRunning = true;
    chainActive = true;
    const QDir target = directoryScanner->directory();
    importResult.clear();
    importRun.start([this, sourceDir, target]() {
        importResult = copyIntoImportFolder(sourceDir, target, importRunning, [this](int percent) {
            emit progressChanged(percent);
            emit progressTextChanged(tr("Importing DICOMs ..."));
        });
    });
    return true;
}

QStringList DicomBrowser::copyIntoImportFolder(const QDir& sourceDir, const QDir& target,
                                               const std::atomic<bool>& running,
                                               const std::function<void(int)>& progress)
{
    const QString source = sourceDir.canonicalPath();
    const QStringList files = source.isEmpty()
                                  ? QStringList()
                                  : krv::DcmDirectoryScanner::listFiles(QDir(source), true, true, {},
                                                                        [&running]() { return !running; });
    const QString name = importFolderName();
    QDir importDir(target);
    if (!importDir.mkdir(name) || !importDir.cd(name))
        return {QStringLiteral("error")};
    // Paths are taken relative to the canonical source, the form the list
    // has (a source reached through a link would garble a text cut).
    const QDir sourceRoot(source);
    QStringList copies;
    bool ok = true;
    const int count = files.size();
    for (int k = 1; k <= count; ++k) {
        const QString& file = files.at(k - 1);
        if (dcm::looksLikeDicomFile(file)) {
            const QString relative = sourceRoot.relativeFilePath(file);
            const QString destination = QDir::cleanPath(importDir.absoluteFilePath(relative));
            if (relative.startsWith(QLatin1String("..")) || !QDir().mkpath(QFileInfo(destination).absolutePath()))
                ok = false;
            else if (QFile::copy(file, destination))
                copies << destination;
            else
                ok = false;
        }
        if (progress)
            progress(static_cast<int>(double(k) / count * 100.0));
        if (!running) {
            importDir.removeRecursively();
            return copies;
        }
    }
    copies.prepend(ok ? QString() : QStringLiteral("error"));
    return copies;
}

void DicomBrowser::continueImport()
{
    if (!importRunning) {
        finalUpdateModel();
        return;
    }
    QStringList result = importResult;
    if (!result.isEmpty() && !result.first().isEmpty()) {
        KRV_MessageBox box(this);
        box.setModal(true);
        box.setTitle(tr("Import Incomplete"));
        box.setText(tr("Not all files could be imported."));
        box.setIconType(QStringLiteral("Warning"));
        box.setStandardButtons(QDialogButtonBox::Ok);
        box.exec();
    }
    if (!result.isEmpty())
        result.removeFirst();
    scanRunning = true;
    emit progressTextChanged(tr("Processing new DICOMs ..."));
    startPrescanTask(result);
}
