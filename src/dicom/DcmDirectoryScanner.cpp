#include "dicom/DcmDirectoryScanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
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


// A stamp's text as a number where it has the one form the listing writes
// (17 digits for a time; digits without a leading zero for a size): equal
// numbers then mean equal texts, and the texts need not be looked at. -1
// for any other text, which is compared as text.
// The text's value where it is only decimal digits, else -1.
qint64 digitsNumber(QStringView text)
{
    qint64 n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

qint64 timeNumber(QStringView text)
{
    return text.size() == 17 ? digitsNumber(text) : -1;
}

qint64 sizeNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text.front() == QLatin1Char('0')))
        return -1;
    return digitsNumber(text);
}

}  // namespace

namespace detail {

// The scanned files by path, for look-ups in constant time while listing:
// an open-addressed table into the scanner's table, filled without an
// allocation per file (a hash of nodes cost more to build and free than the
// look-ups it served). A slot holds what a look-up of an unchanged file
// reads: the path's characters and the stamp as numbers, so that it costs
// two reads from memory, not four.
class ScannedIndex {
public:
    struct Slot {
        uint hash = 0;
        int keyLength = 0;
        const QChar* key = nullptr;
        qint64 time = -1;
        qint64 size = -1;
        const DcmDirectoryScanner::ScannedFile* value = nullptr;  // null: a free slot
    };

    ScannedIndex() = default;
    explicit ScannedIndex(const DcmDirectoryScanner::ScannedFiles& scanned)
    {
        reserve(std::size_t(scanned.size()));
        for (auto it = scanned.cbegin(); it != scanned.cend(); ++it)
            add(it.key(), it.value());
    }

    bool isEmpty() const { return m_count == 0; }
    void clear()
    {
        m_slots.clear();
        m_mask = 0;
        m_count = 0;
    }
    // Room for `count` paths without a regrowth.
    void reserve(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * count)
            capacity *= 2;
        if (capacity > m_slots.size())
            regrow(capacity);
    }
    // A path not in the table yet; both must outlive the table. Called as
    // the scanner's table is filled, while the texts are still in the
    // processor's cache.
    void add(const QString& key, const DcmDirectoryScanner::ScannedFile& value)
    {
        if (2 * (m_count + 1) > m_slots.size())
            regrow(std::max<std::size_t>(16, 2 * m_slots.size()));
        const uint hash = qHash(QStringView(key));
        place(Slot{hash, int(key.size()), key.constData(), timeNumber(value.lastModified), sizeNumber(value.fileSize),
                   &value});
        ++m_count;
    }

    // Asks memory early for the slot a path of this hash starts at, and
    // then for that slot's path.
    void prefetchSlot(uint hash) const
    {
        if (m_count)
            __builtin_prefetch(&m_slots[hash & m_mask]);
    }
    void prefetchKey(uint hash) const
    {
        if (!m_count)
            return;
        const Slot& s = m_slots[hash & m_mask];
        if (s.value)
            __builtin_prefetch(s.key);
    }

    const Slot* find(QStringView path, uint hash) const
    {
        if (!m_count)
            return nullptr;
        for (std::size_t i = hash & m_mask; m_slots[i].value; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.hash == hash && QStringView(s.key, s.keyLength) == path)
                return &s;
        }
        return nullptr;
    }

private:
    void place(const Slot& slot)
    {
        std::size_t i = slot.hash & m_mask;
        while (m_slots[i].value)
            i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }
    void regrow(std::size_t capacity)
    {
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        m_mask = capacity - 1;
        for (const Slot& s : old)
            if (s.value)
                place(s);
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

}  // namespace detail

namespace {

using detail::ScannedIndex;

// The program's own caches change with every scan and are never DICOM.
bool isCacheName(QLatin1String name)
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

// The files a listing kept in one folder, before they are compared with
// what the scanner knows: reading folders needs nothing of the scanner, so
// it can run while the scanner's cache is read.
struct ListedFolder {
    QString prefix;  // the folder's path with a trailing '/'
    std::string names;
    std::vector<ListedEntry> files;  // regular files, in listing order
    std::vector<uint> hashes;        // of the files' paths, when asked for
};

// Appends an entry's name, decoded as the file system names it.
void appendName(QString& path, const char* name)
{
    const char* c = name;
    while (*c && uchar(*c) < 0x80)
        ++c;
    if (*c)
        path += QFile::decodeName(name);
    else
        path += QLatin1String(name, int(c - name));
}

// One read of the folder, at most one stat per entry (none for a plain
// folder): files (links to files included), then the subfolders not reached
// through a link; hidden entries (dot names) are left out, as QDir leaves
// them out. Folders in the order their files are listed: each folder's
// files, then its subfolders'.
void readTree(const QString& folder, bool recursive, bool includeAll, const DcmDirectoryScanner::StopCheck& stop,
              std::vector<ListedFolder>& out)
{
    // Files are looked up by path unless all are listed: the hashes are
    // taken here, where the scanner's table is not needed yet.
    const bool hashPaths = !includeAll;
    if (DcmDirectoryScanner::isProjectDataFolder(folder))
        return;
    const auto stopped = [&] { return stop && stop(); };
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    ListedFolder listed;
    std::string& names = listed.names;
    std::vector<ListedEntry>& entries = listed.files;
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

    listed.prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList subfolders;
    bool interrupted = false;
    // The regular files move to the front, in their order.
    std::size_t kept = 0;
    for (const ListedEntry& e : entries) {
        const char* entryName = names.data() + e.nameAt;
        const auto nameText = [&] {
            QString name;
            appendName(name, entryName);
            return name;
        };
        if (e.type == DT_DIR) {
            subfolders << nameText();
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
                subfolders << nameText();
            continue;
        }
        // The cache names are ASCII: their bytes are their text.
        if (!S_ISREG(e.mode) || isCacheName(QLatin1String(entryName)))
            continue;
        if (stopped()) {
            interrupted = true;
            break;
        }
        entries[kept++] = e;
    }
    ::closedir(dir);
    entries.resize(kept);
    if (hashPaths) {
        QString path = listed.prefix;
        path.reserve(listed.prefix.size() + 256);
        listed.hashes.reserve(kept);
        for (const ListedEntry& e : entries) {
            path.truncate(listed.prefix.size());
            appendName(path, names.data() + e.nameAt);
            listed.hashes.push_back(qHash(QStringView(path)));
        }
    }
    const QString prefix = listed.prefix;
    if (!entries.empty())
        out.push_back(std::move(listed));
    if (interrupted || !recursive)
        return;
    for (const QString& name : subfolders) {
        if (stopped())
            return;
        readTree(prefix + name, true, includeAll, stop, out);
    }
}

// The numbers timeNumber and sizeNumber give for the texts StampText
// writes; false where a text would not have their form.
bool stampNumbers(qint64 bytes, const struct timespec& modified, LocalTimes& times, qint64& time, qint64& size)
{
    if (bytes < 0 || bytes >= qint64(1000000000000000000))
        return false;
    const struct tm* local = times.of(modified.tv_sec);
    if (!local)
        return false;
    const qint64 year = local->tm_year + 1900, ms = modified.tv_nsec / 1000000;
    if (year < 0 || year > 9999 || ms < 0 || ms > 999)
        return false;
    time = (((((year * 100 + local->tm_mon + 1) * 100 + local->tm_mday) * 100 + local->tm_hour) * 100 +
              local->tm_min) * 100 + local->tm_sec) * 1000 + ms;
    size = bytes;
    return true;
}

// Files [begin, end) of one folder whose stamp the index does not hold.
void pickRange(const ListedFolder& folder, std::size_t begin, std::size_t end, const ScannedIndex& scanned,
               QStringList& out)
{
    LocalTimes times;
    // One path text for all entries, its name part rewritten in place: no
    // allocation for a file found unchanged.
    QString path = folder.prefix;
    path.reserve(folder.prefix.size() + 256);
    // The look-ups wait on memory: each file's slot is asked for well ahead
    // of its turn, and its path once the slot is likely in.
    const std::vector<uint>& hashes = folder.hashes;
    constexpr std::size_t slotAhead = 16, keyAhead = 8;
    for (std::size_t i = begin; i < std::min(end, begin + slotAhead); ++i)
        scanned.prefetchSlot(hashes[i]);
    for (std::size_t i = begin; i < end; ++i) {
        if (i + slotAhead < end)
            scanned.prefetchSlot(hashes[i + slotAhead]);
        if (i + keyAhead < end)
            scanned.prefetchKey(hashes[i + keyAhead]);
        const ListedEntry& e = folder.files[i];
        path.truncate(folder.prefix.size());
        appendName(path, folder.names.data() + e.nameAt);
        const ScannedIndex::Slot* known = scanned.find(path, hashes[i]);
        if (!known) {
            out << path;
            continue;
        }
        qint64 time = -1, size = -1;
        const bool same = known->time >= 0 && known->size >= 0 && stampNumbers(e.size, e.modified, times, time, size)
                              ? time == known->time && size == known->size
                              : StampText(e.size, e.modified, times).matches(*known->value);
        if (!same)
            out << path;
    }
}

// The listed files the scanner does not know with the stamp they have now
// (all of them with `includeAll`).
void pickChanged(const std::vector<ListedFolder>& folders, bool includeAll, const ScannedIndex& scanned,
                 QStringList& out)
{
    for (const ListedFolder& folder : folders) {
        const std::size_t count = folder.files.size();
        if (includeAll || scanned.isEmpty()) {
            // Each path is kept: one allocation each, of its final size.
            for (const ListedEntry& e : folder.files) {
                const char* name = folder.names.data() + e.nameAt;
                QString path;
                path.reserve(folder.prefix.size() + int(std::strlen(name)));
                path += folder.prefix;
                appendName(path, name);
                out << path;
            }
            continue;
        }
        // On one thread: split over a few, the look-ups of ten thousand
        // files took longer on a busy machine.
        pickRange(folder, 0, count, scanned, out);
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

DcmDirectoryScanner::StampedDigest DcmDirectoryScanner::prescanStamped(const dcm::Prescanner& prescanner,
                                                                       const QString& filePath)
{
    StampedDigest result;
    std::optional<dcm::FileTimes> opened;
    result.digest = prescanner.prescan(filePath, opened);
    result.stamp = opened ? stampOf(opened->size, opened->seconds, opened->nanoseconds) : stampOf(filePath);
    return result;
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
    if (m_filling)
        m_filling->clear();
}

void DcmDirectoryScanner::scan(bool recursive, bool rescanAll)
{
    m_recursive = recursive;
    m_rescanAll = rescanAll;
    scan();
}

void DcmDirectoryScanner::scan()
{
    examine(listFiles(m_directory, m_recursive, m_rescanAll, m_scannedFiles));
}

void DcmDirectoryScanner::rescanFromCache(bool recursive)
{
    m_recursive = recursive;
    m_rescanAll = false;
    // Both halves wait mostly on the kernel and on memory, one on the
    // folder's names, the other on the cache's bytes and the tables' blocks:
    // side by side they take about the time of the longer one.
    std::vector<ListedFolder> listed;
    ScannedIndex index;
    vorl::parallelPieces(2, 2, [&](std::size_t k) {
        if (k == 1) {
            readTree(QDir::cleanPath(m_directory.absolutePath()), recursive, false, StopCheck(), listed);
            return;
        }
        // Filled as the cache's files are put, each while its texts are at
        // hand (a pass over the table afterwards waited on memory for each).
        m_filling = &index;
        m_fillingStale = false;
        try {
            DcmScanCache::load(*this);
        } catch (...) {
            m_filling = nullptr;
            throw;
        }
        m_filling = nullptr;
        if (m_fillingStale)
            index = ScannedIndex(m_scannedFiles);
    });
    QStringList files;
    pickChanged(listed, false, index, files);
    examine(files);
}

void DcmDirectoryScanner::examine(const QStringList& files)
{
    // Its rule tables cost more than a rescan of an unchanged folder.
    if (!files.isEmpty()) {
        const dcm::Prescanner prescanner;
        for (const QString& path : files) {
            const StampedDigest examined = prescanStamped(prescanner, path);
            addPrescanDigest(path, examined.digest, examined.stamp);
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
    std::vector<ListedFolder> listed;
    readTree(QDir::cleanPath(folder.absolutePath()), recursive, includeAll, stop, listed);
    QStringList out;
    pickChanged(listed, includeAll, includeAll ? ScannedIndex() : ScannedIndex(scanned), out);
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
    // The cache lists the files in the table's order: each goes at the end
    // (the hint is checked, a file out of order goes where it belongs).
    const int before = m_scannedFiles.size();
    const auto it = m_scannedFiles.insert(m_scannedFiles.cend(), fileName, entry);
    if (!m_filling)
        return;
    if (m_scannedFiles.size() > before)
        m_filling->add(it.key(), it.value());
    else
        m_fillingStale = true;  // a file named twice: its slot would be stale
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
