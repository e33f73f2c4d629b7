#pragma once

#include <atomic>
#include <functional>

#include <QDir>
#include <QMap>
#include <QObject>
#include <QStringList>

#include "dicom/DcmAbstractScanner.h"
#include "dicom/ScanCacheTarget.h"

namespace dcm {
class Prescanner;
}

namespace krv {

namespace detail {
class ScannedIndex;
}

// Fills the scanner store from the DICOM files of a folder tree and keeps,
// for every file it examined, its modification time, size and keys, so that
// the next scan (after loading the folder's scan cache) examines only new
// or changed files. It also deletes a patient's or series' files from disk
// and keeps the scan caches of the folders involved up to date.
//
// Listing skips hidden entries, folders reached through a link (a link to
// an ancestor would recurse for ever), a project's ".data" resource folder
// beside its ".qvnm" file, and the program's own cache files. Empty folders
// left by a deletion are removed up to, not including, the scanned folder.
// A scanner without a folder writes no cache.
class DcmDirectoryScanner : public DcmAbstractScanner, public ScanCacheTarget {
public:
    using ScannedFile = ScannedFileEntry;
    using ScannedFiles = QMap<QString, ScannedFile>;

    DcmDirectoryScanner();
    ~DcmDirectoryScanner() override;

    QDir directory() const { return m_directory; }
    void setDirectory(const QDir& folder);
    // False until setDirectory was called.
    bool hasDirectory() const { return m_hasDirectory; }
    // Not guarded: only the owner's thread (or a lister it waits for) uses it.
    ScannedFiles& scannedFiles() { return m_scannedFiles; }
    const ScannedFiles& scannedFiles() const { return m_scannedFiles; }

    // Synchronous: lists, prescans each listed file on this thread and
    // rebuilds the filtered view.
    void scan() override;
    void scan(bool recursive, bool rescanAll);
    // The next look at a folder scanned before: what DcmScanCache::load and
    // then scan(recursive, false) do, the cache read while the folder is
    // listed.
    void rescanFromCache(bool recursive);
    void clear() override;
    // A file's modification time (local, "yyyyMMddhhmmsszzz"; empty when
    // the file is missing) and size as the scanned-files list keeps them.
    struct FileStamp {
        QString lastModified;
        QString size;
    };
    static FileStamp stampOf(const QString& filePath);
    // The same from a size and time read elsewhere (the prescan's open).
    static FileStamp stampOf(qint64 size, qint64 seconds, long nanoseconds);
    // A file prescanned and stamped as the prescan opened it, before it was
    // read (by its path when it could not be opened, and so was not read):
    // a change while it was read shows at the next scan. For any thread.
    struct StampedDigest {
        FileStamp stamp;
        dcm::PrescanDigest digest;
    };
    static StampedDigest prescanStamped(const dcm::Prescanner& prescanner, const QString& filePath);
    // One examined file: replaces what the store knew of it.
    void addPrescanDigest(const QString& filePath, const dcm::PrescanDigest& digest);
    // The same with the stamp taken before the file was read (on the thread
    // that read it): a change while it was read shows at the next scan.
    void addPrescanDigest(const QString& filePath, const dcm::PrescanDigest& digest, const FileStamp& stamp);
    // Forgets files that are gone from disk.
    void removeMissingFiles();
    // True when every file was deleted.
    bool deletePatientFiles(const QString& patientKey);
    bool deleteSeriesFiles(const QString& seriesKey);

    using StopCheck = std::function<bool()>;
    static QStringList listFiles(const QDir& folder, bool recursive, bool includeAll, const ScannedFiles& scanned,
                                 const StopCheck& stop = StopCheck());
    static bool needsScan(const ScannedFiles& scanned, const QString& filePath);
    static bool isProjectDataFolder(const QString& path);
    // Files written elsewhere (exports, saves, received files) go into the
    // caches of the folders that hold them.
    static void scanFiles(const QStringList& filePaths);

    // The scan cache reader's view of the scanner.
    QDir folder() const override { return m_directory; }
    void putScannedFile(const QString& fileName, const ScannedFileEntry& entry) override;
    void putPatient(const QString& key, const dcm::PatientRecord& patient) override;
    void putStudy(const QString& key, const dcm::StudyRecord& study) override;
    void putSeries(const QString& key, const dcm::SeriesRecord& series, const SeriesFileSet& files) override;
    void putSeriesPaths(const QString& key, const dcm::SeriesRecord& series, std::set<QString>&& paths) override;

private:
    bool deleteFiles(const QString& key, bool forPatient);
    // Removes the folder and its ancestors below the scanned folder while
    // they hold nothing but cache files; the cache files removed.
    QStringList removeEmptyDirectories(const QString& folder) const;
    void removeFromRelatedCaches(const QStringList& deleted, const QStringList& removedCaches, bool allDeleted,
                                 const QString& patientKey, const QString& studyKey,
                                 const QString& seriesKey) const;
    void recordFile(const QString& filePath, const dcm::PrescanDigest& digest, const FileStamp& stamp);
    // Prescans the files on this thread, then rebuilds the filtered view.
    void examine(const QStringList& files);

    QDir m_directory;
    bool m_hasDirectory = false;
    bool m_recursive = false;
    bool m_rescanAll = false;
    ScannedFiles m_scannedFiles;
    // While a rescan reads the cache: the look-up table its files go into
    // as they are put, and whether one was put twice.
    detail::ScannedIndex* m_filling = nullptr;
    bool m_fillingStale = false;
};

// Lists a folder for a scan on whatever thread it lives on; interruptible
// through its thread's interruption request or requestInterruption().
class DcmDirectoryLister : public QObject {
    Q_OBJECT
public:
    explicit DcmDirectoryLister(const DcmDirectoryScanner::ScannedFiles* scanned, QObject* parent = nullptr);

    void configure(const QDir& folder, bool recursive, bool includeAll);
    void requestInterruption() { m_stop = true; }

public slots:
    // Emits resultAvailable, also when interrupted or the folder is missing.
    void startScan();

signals:
    void resultAvailable(const QStringList& result);

private:
    bool m_recursive = true;
    bool m_includeAll = false;
    QDir m_directory;
    const DcmDirectoryScanner::ScannedFiles* m_scanned;
    std::atomic<bool> m_stop{false};
};

}  // namespace krv
