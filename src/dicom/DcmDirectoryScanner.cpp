#include "dicom/DcmDirectoryScanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include "core/ParallelFor.h"
#include "dicom/DcmScanCache.h"
#include "dicom/Prescanner.h"

namespace krv {

namespace {

const QString projectIndexCache = QStringLiteral("quorvane-project-index.cache");

using FileStamp = DcmDirectoryScanner::FileStamp;

// Local times of modification seconds, the last one kept: files written
// together share their second, and a conversion costs more than the stat.
class LocalTimes {
public:
    LocalTimes()
    {
        // Qt calls tzset() for every local time, which stats the zone file
        // each time; once is enough here.
        static const bool zoneRead = [] {
            tzset();
            return true;
        }();
        (void)zoneRead;
    }
    const struct tm* of(time_t seconds)
    {
        if (!m_valid || seconds != m_seconds) {
            m_valid = localtime_r(&seconds, &m_local) != nullptr;
            m_seconds = seconds;
        }
        return m_valid ? &m_local : nullptr;
    }

private:
    time_t m_seconds = 0;
    struct tm m_local {};
    bool m_valid = false;
};

// What QFileInfo gives, without allocating: a rescan's whole cost is this
// look-up per file.
struct StampText {
    QChar time[17];
    int timeLength = 0;  // 0 when the time cannot be converted
    QChar size[24];
    int sizeLength = 0;

    StampText(qint64 bytes, const struct timespec& modified, LocalTimes& times)
    {
        char digits[24];
        int n = 0;
        do
            digits[n++] = char('0' + bytes % 10);
        while ((bytes /= 10) > 0 && n < 23);
        for (int i = 0; i < n; ++i)
            size[i] = QLatin1Char(digits[n - 1 - i]);
        sizeLength = n;
        const struct tm* local = times.of(modified.tv_sec);
        if (!local)
            return;
        const auto put = [this](int at, int count, int value) {
            for (int i = count - 1; i >= 0; --i, value /= 10)
                time[at + i] = QLatin1Char(char('0' + value % 10));
        };
        put(0, 4, local->tm_year + 1900);
        put(4, 2, local->tm_mon + 1);
        put(6, 2, local->tm_mday);
        put(8, 2, local->tm_hour);
        put(10, 2, local->tm_min);
        put(12, 2, local->tm_sec);
        put(14, 3, int(modified.tv_nsec / 1000000));
        timeLength = 17;
    }

    FileStamp texts() const { return {QString(time, timeLength), QString(size, sizeLength)}; }
    bool matches(const DcmDirectoryScanner::ScannedFile& known) const
    {
        return QStringView(time, timeLength) == QStringView(known.lastModified) &&
               QStringView(size, sizeLength) == QStringView(known.fileSize);
    }
};


// The scanned files by path, for look-ups in constant time while listing:
// an open-addressed table of pointers into the scanner's table, filled
// without an allocation per file (a hash of nodes cost more to build and
// free than the look-ups it served).
class ScannedIndex {
public:
    ScannedIndex() = default;
    explicit ScannedIndex(const DcmDirectoryScanner::ScannedFiles& scanned)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * std::size_t(scanned.size()))
            capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        for (auto it = scanned.cbegin(); it != scanned.cend(); ++it) {
            const uint hash = qHash(QStringView(it.key()));
            std::size_t i = hash & m_mask;
            while (m_slots[i].key)
                i = (i + 1) & m_mask;
            m_slots[i] = Slot{hash, &it.key(), &it.value()};
        }
    }

    const DcmDirectoryScanner::ScannedFile* value(QStringView path) const
    {
        if (m_slots.empty())
            return nullptr;
        const uint hash = qHash(path);
        for (std::size_t i = hash & m_mask; m_slots[i].key; i = (i + 1) & m_mask)
            if (m_slots[i].hash == hash && QStringView(*m_slots[i].key) == path)
                return m_slots[i].value;
        return nullptr;
    }

private:
    struct Slot {
        uint hash = 0;
        const QString* key = nullptr;
        const DcmDirectoryScanner::ScannedFile* value = nullptr;
    };
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

// The program's own caches change with every scan and are never DICOM.
bool isCacheName(QStringView name)
{
    return name == DcmScanCache::fileName() || name == projectIndexCache;
}

// By path component, on cleaned absolute paths.
bool isInside(const QString& folder, const QString& path)
{
    if (folder.endsWith(QLatin1Char('/')))
        return path.startsWith(folder);
    return path.startsWith(folder + QLatin1Char('/'));
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The file's folder and every folder above it, nearest first.
QStringList foldersAbove(const QString& filePath)
{
    QStringList out;
    QDir dir = QFileInfo(filePath).absoluteDir();
    while (true) {
        out << QDir::cleanPath(dir.absolutePath());
        if (!dir.cdUp())
            break;
    }
    return out;
}

// An entry of a folder as its listing gives it.
struct ListedEntry {
    int nameAt;  // in the folder's name buffer, NUL-ended
    unsigned char type;
    // Filled by the stat for all but plain folders.
    bool found = false;
    mode_t mode = 0;
    qint64 size = 0;
    struct timespec modified {};
};

// Stats in pieces of this many entries, on a few threads for large folders:
// the kernel's name look-up is most of a rescan, and look-ups in one folder
// run side by side. Fixed pieces: which entry lands where is the same for
// every thread count.
constexpr std::size_t statsPerPiece = 1024 / vorl::pieceSizeDivisor;
constexpr unsigned maxStatThreads = 4;

// False when `stopped` ended the stats early: asked on the calling thread
// only, before each of its pieces where there are several; a folder of one
// piece is asked per file only, in the comparison that follows.
bool statEntries(int folderFd, const std::string& names, std::vector<ListedEntry>& entries, bool plainFilesTyped,
                 const std::function<bool()>& stopped)
{
    std::atomic<bool> halt{false};
    const std::thread::id caller = std::this_thread::get_id();
    const auto statRange = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            ListedEntry& e = entries[i];
            if (e.type == DT_DIR)
                continue;  // never a link: d_type tells links apart
            if (plainFilesTyped && e.type == DT_REG) {
                // No stamp is compared: the listing's type is all we need.
                e.found = true;
                e.mode = S_IFREG;
                continue;
            }
            struct stat st;
            if (::fstatat(folderFd, names.data() + e.nameAt, &st, 0) != 0)
                continue;  // gone meanwhile, or a broken link
            e.found = true;
            e.mode = st.st_mode;
            e.size = qint64(st.st_size);
            e.modified = st.st_mtim;
        }
    };
    if (entries.empty())
        return true;
    const std::size_t pieces = (entries.size() + statsPerPiece - 1) / statsPerPiece;
    const unsigned threads = unsigned(std::min<std::size_t>({pieces, vorl::hardwareThreads(), maxStatThreads}));
    vorl::parallelPieces(pieces, threads, [&](std::size_t k) {
        if (halt.load(std::memory_order_relaxed))
            return;
        if (pieces > 1 && std::this_thread::get_id() == caller && stopped()) {
            halt = true;
            return;
        }
        statRange(k * statsPerPiece, std::min(entries.size(), (k + 1) * statsPerPiece));
    });
    return !halt.load();
}

// One read of the folder, at most one stat per entry (none for a plain
// folder): files (links to files included), then the subfolders not reached
// through a link; hidden entries (dot names) are left out, as QDir leaves
// them out.
void listInto(const QString& folder, bool recursive, bool includeAll, const ScannedIndex& scanned,
              const DcmDirectoryScanner::StopCheck& stop, QStringList& out)
{
    if (DcmDirectoryScanner::isProjectDataFolder(folder))
        return;
    const auto stopped = [&] { return stop && stop(); };
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    std::string names;
    std::vector<ListedEntry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        ListedEntry e;
        e.nameAt = int(names.size());
        e.type = entry->d_type;
        names.append(entry->d_name);
        names.push_back('\0');
        entries.push_back(e);
    }
    if (!statEntries(::dirfd(dir), names, entries, includeAll, stopped)) {
        ::closedir(dir);
        return;
    }

    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList subfolders;
    bool interrupted = false;
    LocalTimes times;
    // One path text for all entries, its name part rewritten in place: no
    // allocation for a file found unchanged.
    QString path = prefix;
    path.reserve(prefix.size() + 256);
    for (const ListedEntry& e : entries) {
        const char* entryName = names.data() + e.nameAt;
        path.truncate(prefix.size());
        const char* c = entryName;
        while (*c && uchar(*c) < 0x80)
            ++c;
        if (*c)
            path += QFile::decodeName(entryName);
        else
            path += QLatin1String(entryName, int(c - entryName));
        const QStringView name = QStringView(path).mid(prefix.size());
        if (e.type == DT_DIR) {
            subfolders << name.toString();
            continue;
        }
        if (!e.found)
            continue;
        if (S_ISDIR(e.mode)) {
            struct stat own;
            const bool link = e.type == DT_LNK ||
                              (e.type == DT_UNKNOWN &&
                               (::fstatat(::dirfd(dir), entryName, &own, AT_SYMLINK_NOFOLLOW) != 0 ||
                                S_ISLNK(own.st_mode)));
            if (!link)
                subfolders << name.toString();
            continue;
        }
        if (!S_ISREG(e.mode) || isCacheName(name))
            continue;
        if (stopped()) {
            interrupted = true;
            break;
        }
        const DcmDirectoryScanner::ScannedFile* known = includeAll ? nullptr : scanned.value(path);
        if (includeAll || !known || !StampText(e.size, e.modified, times).matches(*known))
            out << path;
    }
    ::closedir(dir);
    if (interrupted || !recursive)
        return;
    for (const QString& name : subfolders) {
        if (stopped())
            return;
        listInto(prefix + name, true, includeAll, scanned, stop, out);
    }
}

}  // namespace

DcmDirectoryScanner::FileStamp DcmDirectoryScanner::stampOf(const QString& filePath)
{
    struct stat st;
    if (::stat(QFile::encodeName(filePath).constData(), &st) != 0)
        return {QString(), QStringLiteral("0")};
    return stampOf(qint64(st.st_size), qint64(st.st_mtim.tv_sec), long(st.st_mtim.tv_nsec));
}

DcmDirectoryScanner::FileStamp DcmDirectoryScanner::stampOf(qint64 size, qint64 seconds, long nanoseconds)
{
    // Per thread: files stamped one after another mostly share their
    // second, and each conversion takes the C library's zone lock, for
    // which the prescan nodes queued.
    thread_local LocalTimes times;
    struct timespec modified {};
    modified.tv_sec = time_t(seconds);
    modified.tv_nsec = nanoseconds;
    return StampText(size, modified, times).texts();
}

DcmDirectoryScanner::DcmDirectoryScanner() : m_directory(QString()) {}

DcmDirectoryScanner::~DcmDirectoryScanner() = default;

void DcmDirectoryScanner::setDirectory(const QDir& folder)
{
    m_directory = folder;
    m_hasDirectory = true;
}

void DcmDirectoryScanner::clear()
{
    DcmAbstractScanner::clear();
    m_scannedFiles.clear();
}

void DcmDirectoryScanner::scan(bool recursive, bool rescanAll)
{
    m_recursive = recursive;
    m_rescanAll = rescanAll;
    scan();
}

void DcmDirectoryScanner::scan()
{
    const QStringList files = listFiles(m_directory, m_recursive, m_rescanAll, m_scannedFiles);
    // Its rule tables cost more than a rescan of an unchanged folder.
    if (!files.isEmpty()) {
        const dcm::Prescanner prescanner;
        for (const QString& path : files) {
            const FileStamp stamp = stampOf(path);
            addPrescanDigest(path, prescanner.prescan(path), stamp);
        }
    }
    applyFilter();
}

void DcmDirectoryScanner::recordFile(const QString& filePath, const dcm::PrescanDigest& digest,
                                     const FileStamp& stamp)
{
    m_scannedFiles[filePath] =
        ScannedFile{stamp.lastModified, stamp.size, digest.patient.key, digest.study.key, digest.series.key};
}

void DcmDirectoryScanner::addPrescanDigest(const QString& filePath, const dcm::PrescanDigest& digest)
{
    addPrescanDigest(filePath, digest, stampOf(filePath));
}

void DcmDirectoryScanner::addPrescanDigest(const QString& filePath, const dcm::PrescanDigest& digest,
                                           const FileStamp& stamp)
{
    // Only this file leaves the series it was in: the series' other files,
    // unchanged and so not examined again, stay with it. Every file of the
    // store came in through here or the cache, both of which record it; a
    // file without a record is new.
    const auto known = m_scannedFiles.constFind(filePath);
    if (known != m_scannedFiles.cend() && !known->seriesKey.isEmpty())
        removeFile(filePath, false, known->seriesKey, known->studyKey, known->patientKey);
    addDigest(digest, false);
    recordFile(filePath, digest, stamp);
}

void DcmDirectoryScanner::removeMissingFiles()
{
    ScannedFiles missing;
    for (auto it = m_scannedFiles.cbegin(); it != m_scannedFiles.cend(); ++it)
        if (!QFileInfo::exists(it.key()))
            missing.insert(it.key(), it.value());
    for (auto it = missing.cbegin(); it != missing.cend(); ++it) {
        removeFile(it.key(), false, it->seriesKey, it->studyKey, it->patientKey);
        m_scannedFiles.remove(it.key());
    }
}

bool DcmDirectoryScanner::deletePatientFiles(const QString& patientKey)
{
    return deleteFiles(patientKey, true);
}

bool DcmDirectoryScanner::deleteSeriesFiles(const QString& seriesKey)
{
    return deleteFiles(seriesKey, false);
}

bool DcmDirectoryScanner::deleteFiles(const QString& key, bool forPatient)
{
    const QStringList files = forPatient ? filesOfPatient(key) : filesOfSeries(key);
    QStringList folders;
    QStringList deleted;
    bool allDeleted = true;
    for (const QString& file : files) {
        const QString folder = QDir::cleanPath(QFileInfo(file).absolutePath());
        if (!folders.contains(folder))
            folders << folder;
        if (QFile::remove(file))
            deleted << file;
        else
            allDeleted = false;
    }
    QStringList removedCaches;
    for (const QString& folder : folders)
        removedCaches << removeEmptyDirectories(folder);

    QString patientKey, studyKey, seriesKey;
    if (forPatient) {
        patientKey = key;
    } else {
        seriesKey = key;
        if (!deleted.isEmpty()) {
            const ScannedFile first = m_scannedFiles.value(deleted.first());
            patientKey = first.patientKey;
            studyKey = first.studyKey;
        }
    }
    for (const QString& file : deleted) {
        if (!allDeleted) {
            const ScannedFile own = m_scannedFiles.value(file);
            if (forPatient)
                removeFile(file, false, own.seriesKey, own.studyKey, patientKey);
            else
                removeFile(file, false, seriesKey, studyKey, patientKey);
        }
        m_scannedFiles.remove(file);
    }
    for (const QString& cache : removedCaches)
        m_scannedFiles.remove(cache);
    if (allDeleted) {
        if (forPatient)
            removePatient(patientKey);
        else
            removeSeries(seriesKey, patientKey, studyKey);
    }
    if (m_hasDirectory)
        DcmScanCache::write(*this);
    if (forPatient)
        removeFromRelatedCaches(deleted, removedCaches, allDeleted, patientKey, QString(), QString());
    else if (!deleted.isEmpty())
        removeFromRelatedCaches(deleted, removedCaches, allDeleted, patientKey, studyKey, seriesKey);
    return allDeleted;
}

QStringList DcmDirectoryScanner::removeEmptyDirectories(const QString& folder) const
{
    QStringList removedCaches;
    // Without a scanned folder nothing above the file's own folder goes.
    const QString top = m_hasDirectory ? QDir::cleanPath(m_directory.absolutePath()) : QString();
    QString current = QDir::cleanPath(folder);
    while (!top.isEmpty() && isInside(top, current)) {
        const QDir dir(current);
        const int count = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        const QString scanCache = DcmScanCache::filePath(dir);
        const QString indexCache = dir.absoluteFilePath(projectIndexCache);
        const bool hasScanCache = QFileInfo::exists(scanCache);
        const bool hasIndexCache = QFileInfo::exists(indexCache);
        bool removed = count == 0;
        if (count > 0 && count == int(hasScanCache) + int(hasIndexCache)) {
            removed = true;
            if (hasScanCache) {
                removed = QFile::remove(scanCache);
                if (removed)
                    removedCaches << scanCache;
            }
            if (removed && hasIndexCache) {
                removed = QFile::remove(indexCache);
                if (removed)
                    removedCaches << indexCache;
            }
        }
        if (!removed || !QDir().rmdir(current))
            break;
        current = QFileInfo(current).absolutePath();
    }
    return removedCaches;
}

void DcmDirectoryScanner::removeFromRelatedCaches(const QStringList& deleted, const QStringList& removedCaches,
                                                  bool allDeleted, const QString& patientKey,
                                                  const QString& studyKey, const QString& seriesKey) const
{
    const QString top = m_hasDirectory ? QDir::cleanPath(m_directory.absolutePath()) : QString();
    QStringList below;  // hold only files of this scanner's folder
    QStringList above;  // may hold files from elsewhere as well
    for (const QString& file : deleted) {
        for (const QString& folder : foldersAbove(file)) {
            if (folder == top || below.contains(folder) || above.contains(folder))
                continue;
            (!top.isEmpty() && !isInside(top, folder) ? above : below) << folder;
        }
    }
    const auto update = [&](const QString& folder, bool whole) {
        if (!DcmScanCache::exists(QDir(folder)))
            return;
        DcmDirectoryScanner cache;
        cache.setDirectory(QDir(folder));
        DcmScanCache::load(cache);
        if (cache.m_scannedFiles.isEmpty())
            return;
        for (const QString& file : deleted) {
            if (!whole || !allDeleted) {
                const ScannedFile own = cache.m_scannedFiles.value(file);
                const bool patient = seriesKey.isEmpty();
                cache.removeFile(file, false, patient ? own.seriesKey : seriesKey,
                                 patient ? own.studyKey : studyKey, patientKey);
            }
            cache.m_scannedFiles.remove(file);
        }
        for (const QString& removed : removedCaches)
            cache.m_scannedFiles.remove(removed);
        if (whole && allDeleted) {
            if (seriesKey.isEmpty())
                cache.removePatient(patientKey);
            else
                cache.removeSeries(seriesKey, patientKey, studyKey);
        }
        DcmScanCache::write(cache);
    };
    for (const QString& folder : below)
        update(folder, true);
    for (const QString& folder : above)
        update(folder, false);
}

void DcmDirectoryScanner::scanFiles(const QStringList& filePaths)
{
    QStringList folders;
    QStringList files;
    for (const QString& path : filePaths) {
        files << cleanAbsolute(path);
        for (const QString& folder : foldersAbove(files.last()))
            if (!folders.contains(folder))
                folders << folder;
    }
    std::unique_ptr<dcm::Prescanner> prescanner;
    QHash<QString, dcm::PrescanDigest> digests;
    for (const QString& folder : folders) {
        if (!DcmScanCache::exists(QDir(folder)))
            continue;
        DcmDirectoryScanner cache;
        cache.setDirectory(QDir(folder));
        DcmScanCache::load(cache);
        for (const QString& file : files) {
            // Only the caches of folders that hold the file list it.
            if (!isInside(folder, file) || isProjectDataFolder(QFileInfo(file).absolutePath()))
                continue;
            if (!QFileInfo::exists(file)) {
                cache.removeFile(file, false);
                cache.m_scannedFiles.remove(file);
                continue;
            }
            if (!digests.contains(file)) {
                if (!prescanner)
                    prescanner = std::make_unique<dcm::Prescanner>();
                digests.insert(file, prescanner->prescan(file));
            }
            cache.addPrescanDigest(file, digests.value(file));
        }
        cache.applyFilter();
        DcmScanCache::write(cache);
    }
}

QStringList DcmDirectoryScanner::listFiles(const QDir& folder, bool recursive, bool includeAll,
                                           const ScannedFiles& scanned, const StopCheck& stop)
{
    QStringList out;
    const ScannedIndex index = includeAll ? ScannedIndex() : ScannedIndex(scanned);
    listInto(QDir::cleanPath(folder.absolutePath()), recursive, includeAll, index, stop, out);
    return out;
}

bool DcmDirectoryScanner::needsScan(const ScannedFiles& scanned, const QString& filePath)
{
    const auto it = scanned.constFind(filePath);
    if (it == scanned.cend())
        return true;
    const FileStamp stamp = stampOf(filePath);
    return stamp.lastModified != it->lastModified || stamp.size != it->fileSize;
}

bool DcmDirectoryScanner::isProjectDataFolder(const QString& path)
{
    const QString marker = QStringLiteral(".data");
    if (!path.contains(marker))
        return false;
    const QFileInfo info(path);
    QString project = info.completeBaseName();
    project.remove(marker);
    return QFileInfo::exists(info.dir().absoluteFilePath(project + QStringLiteral(".qvnm")));
}

void DcmDirectoryScanner::putScannedFile(const QString& fileName, const ScannedFileEntry& entry)
{
    // The cache lists the files in the table's order: each goes at the end.
    if (m_scannedFiles.isEmpty() || m_scannedFiles.lastKey() < fileName)
        m_scannedFiles.insert(m_scannedFiles.cend(), fileName, entry);
    else
        m_scannedFiles.insert(fileName, entry);
}

void DcmDirectoryScanner::putPatient(const QString& key, const dcm::PatientRecord& patient)
{
    putPatientEntry(key, patient);
}

void DcmDirectoryScanner::putStudy(const QString& key, const dcm::StudyRecord& study)
{
    putStudyEntry(key, study);
}

void DcmDirectoryScanner::putSeries(const QString& key, const dcm::SeriesRecord& series, const SeriesFileSet& files)
{
    SeriesEntry entry{series, {}};
    // In path order when all positions are equal, as the cache's are.
    for (const auto& file : files)
        entry.files.insert(entry.files.end(), file.first.path);
    putSeriesEntry(key, std::move(entry));
}

void DcmDirectoryScanner::putSeriesPaths(const QString& key, const dcm::SeriesRecord& series,
                                         std::set<QString>&& paths)
{
    putSeriesEntry(key, SeriesEntry{series, std::move(paths)});
}

// ---- lister -------------------------------------------------------------------

DcmDirectoryLister::DcmDirectoryLister(const DcmDirectoryScanner::ScannedFiles* scanned, QObject* parent)
    : QObject(parent), m_directory(QString()), m_scanned(scanned)
{
}

void DcmDirectoryLister::configure(const QDir& folder, bool recursive, bool includeAll)
{
    m_directory = folder;
    m_recursive = recursive;
    m_includeAll = includeAll;
}

void DcmDirectoryLister::startScan()
{
    QStringList result;
    if (m_directory.exists()) {
        static const DcmDirectoryScanner::ScannedFiles none;
        result = DcmDirectoryScanner::listFiles(
            m_directory, m_recursive, m_includeAll, m_scanned ? *m_scanned : none,
            [this] { return m_stop.load() || QThread::currentThread()->isInterruptionRequested(); });
    }
    emit resultAvailable(result);
}

}  // namespace krv

#include "moc_DcmDirectoryScanner.cpp"
