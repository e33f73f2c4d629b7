#pragma once

// Finds the project files under a folder (suffixes qvnm, qvn and dcm) and
// keeps their entries in an index cache file in that folder,
// "quorvane-project-index.cache", so that showing the folder again reads
// only the cache; a scan re-reads files that are new or whose stamp or size
// changed. run() is the scanner's thread; every other call runs on the
// caller's thread while the thread is not running. The scan runs on a
// worker of the task framework; its signals reach receivers on other
// threads queued.
//
// The cache owns its entries through shared pointers: a reader on another
// thread (the browser's preview loader) holds its own reference, so an entry
// that a scan or loadCache drops stays alive until that reader is done.
// Entries whose FilePath lies outside the folder are ignored when a cache is
// read: a cache file is outside input and must not send the browser
// elsewhere.

#include "project/ProjectListEntry.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>
#include <QObject>

#include <atomic>
#include <memory>

class BackgroundRun;

namespace kernel {

class ProjectDirectoryScanner : public QObject {
    Q_OBJECT
public:
    using EntryPtr = QSharedPointer<ProjectListEntry>;

    explicit ProjectDirectoryScanner(QObject* parent = nullptr);
    ~ProjectDirectoryScanner() override;

    void setDirectory(const QDir& folder) { m_folder = folder; }
    QDir directory() const { return m_folder; }
    void setRecursive(bool recursive) { m_recursive = recursive; }

    bool loadCache();
    void writeCache();
    void clearCache();
    void updateIndexCaches(const QString& filePath);
    static QString indexCacheFilePath(const QDir& folder);
    static constexpr const char* cacheFileName = "quorvane-project-index.cache";

    // The scan on the worker; nothing while one runs.
    void start();
    bool isRunning() const;
    void wait();
    // The scan on the calling thread (tests, benchmarks).
    void runHere() { run(); }

    // The cached entry of a path (null when none); shared with the caller.
    EntryPtr entryFor(const QString& path) const { return m_cache.value(path); }
    EntryPtr sharedEntry(ProjectListEntry* entry) const;
    int cacheSize() const { return m_cache.size(); }

signals:
    void progressUpdated(double progress, QString text);
    void entryFound(kernel::ProjectListEntry* entry);
    void scanFinished();

public slots:
    void stop() { m_stopRequested = true; }

private:
    void run();
    // A new entry with everything it holds, read from the project file. The
    // scan thread writes an entry only here, before entryFound hands it
    // over queued; it only reads it afterwards (scripts/tsan.supp names
    // this function: ThreadSanitizer cannot see Qt 5's queue).
    static EntryPtr readEntry(const QString& path, int number);
    void createEntry(const QString& path, int& number);
    struct FolderBounds {
        QString folder, prefix, canonicalPrefix;
        QHash<QString, bool> parents;
    };
    FolderBounds folderBounds() const;
    static bool insideFolder(const QString& path, FolderBounds& bounds);

    QDir m_folder{QString()};
    bool m_recursive = false;
    std::atomic<bool> m_stopRequested{false};
    QStringList m_pendingPaths;
    QMap<QString, EntryPtr> m_cache;
    std::unique_ptr<BackgroundRun> m_worker;
};

}  // namespace kernel
