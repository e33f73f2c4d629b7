/*
 * Keeps a list of the projects below a folder and a cache file in that folder, so that a later
 * scan need not open unchanged files again. Loading the cache fills the map of entries, keyed by
 * file path, and announces them. The background run then drops vanished files, compares the rest
 * with the disk, loads what is new or changed and writes the cache back. Since starting a run does
 * not read the cache, it has to be loaded beforehand for its rows to be used. After a project is
 * saved, the caches of its folder and of the folders above are brought up to date.
 */
#include "project/ProjectDirectoryScanner.h"

#include "dicom/DicomProbe.h"
#include "project/PlainXml.h"
#include "tasks/BackgroundRun.h"
#include "kernel/SaveFileCommit.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <string_view>
#include <vector>

namespace kernel {

ProjectDirectoryScanner::ProjectDirectoryScanner(QObject* parent)
    : QObject(parent), m_worker(std::make_unique<BackgroundRun>())
{
}

// The worker's function uses this object, so the run is asked to stop and waited for before any
// member is destroyed.
ProjectDirectoryScanner::~ProjectDirectoryScanner()
{
    stop();
    wait();
}

void ProjectDirectoryScanner::start()
{
    // A start during a run is ignored, not queued.
    if (m_worker->isRunning())
        return;
    m_worker->start([this] { run(); });
}

bool ProjectDirectoryScanner::isRunning() const
{
    return m_worker->isRunning();
}

void ProjectDirectoryScanner::wait()
{
    m_worker->waitForFinished();
}

QString ProjectDirectoryScanner::indexCacheFilePath(const QDir& folder)
{
    return folder.absolutePath() + QLatin1Char('/') + QLatin1String(cacheFileName);
}

// Turns the plain pointer that entryFound carries into a shared one. The comparison matters when a
// file was read again: the path then leads to a newer entry, and the old pointer gets null. The
// given entry must still be alive, since its path is read.
ProjectDirectoryScanner::EntryPtr ProjectDirectoryScanner::sharedEntry(ProjectListEntry* entry) const
{
    if (!entry)
        return EntryPtr();
    const EntryPtr found = m_cache.value(entry->filePath());
    return found.data() == entry ? found : EntryPtr();
}

ProjectDirectoryScanner::FolderBounds ProjectDirectoryScanner::folderBounds() const
{
    FolderBounds bounds;
    bounds.folder = QDir::cleanPath(m_folder.absolutePath());
    // The closing slash keeps neighbours apart: with "/data/a/" as prefix, "/data/ab/x.qvn" does
    // not match. A root folder already ends in one and gets no second.
    bounds.prefix = bounds.folder.endsWith(QLatin1Char('/')) ? bounds.folder : bounds.folder + QLatin1Char('/');
    bounds.canonicalPrefix = QFileInfo(bounds.folder).canonicalFilePath();
    if (!bounds.canonicalPrefix.endsWith(QLatin1Char('/')))
        bounds.canonicalPrefix += QLatin1Char('/');
    return bounds;
}

bool ProjectDirectoryScanner::insideFolder(const QString& path, FolderBounds& bounds)
{
    // Relative paths are taken from the folder, and cleaning resolves ".." before the comparison:
    // below "/data/a/", the path "../b/x.qvn" becomes "/data/b/x.qvn" and is turned down.
    const QString file = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : bounds.prefix + path);
    if (!file.startsWith(bounds.prefix))
        return false;
    // A linked folder inside may still lead out of it; one look per folder.
    const QString parent = file.left(file.lastIndexOf(QLatin1Char('/')));
    auto known = bounds.parents.constFind(parent);
    if (known == bounds.parents.constEnd()) {
        const QString canonical = QFileInfo(parent).canonicalFilePath();
        // A parent that does not exist has no canonical path and passes here; run() later drops
        // entries whose file is gone. The middle test covers files directly in the folder, whose
        // canonical path lacks the prefix's closing slash.
        const bool inside = canonical.isEmpty() || canonical + QLatin1Char('/') == bounds.canonicalPrefix ||
                            canonical.startsWith(bounds.canonicalPrefix);
        known = bounds.parents.insert(parent, inside);
    }
    return *known;
}

void ProjectDirectoryScanner::clearCache()
{
    m_cache.clear();
    m_pendingPaths.clear();
    m_stopRequested = false;
}

namespace {

// The values of one cache row, as its XML attributes give them.
struct CacheRow {
    QString path, status, author, date, description, name, organisation, stamp, size;
};

// Larger caches (none the scanner writes) are streamed, not read whole.
constexpr qint64 maxPlainCacheBytes = qint64(64) << 20;

// The rows of a well-formed cache, taken by the plain reader; anything it
// gives up on is read by the stream reader.
class PlainCacheRows final : public PlainXmlHandler {
public:
    bool startElement(std::string_view tag, const PlainXmlAttribute* attributes, int count) override
    {
        ++m_starts;
        // The first two elements must be "Cache" and "Projects" in that order. Returning false
        // refuses the document, and loadCache then ends without trying the stream reader.
        if (m_starts == 1)
            return tag == "Cache";
        if (m_starts == 2)
            return tag == "Projects";
        // Rows are recognised by the beginning of their name, since writeCache adds the entry
        // number to it, as in "Project12". Other elements are passed over.
        if (tag.substr(0, 7) != "Project")
            return true;
        CacheRow row;
        for (int i = 0; i < count; ++i) {
            const std::string_view key = attributes[i].name;
            QString* field = key == "FilePath"       ? &row.path
                             : key == "Status"       ? &row.status
                             : key == "Author"       ? &row.author
                             : key == "Date"         ? &row.date
                             : key == "Description"  ? &row.description
                             : key == "Name"         ? &row.name
                             : key == "Organisation" ? &row.organisation
                             : key == "LastModified" ? &row.stamp
                             : key == "FileSize"     ? &row.size
                                                     : nullptr;
            if (field)
                *field = QString::fromUtf8(attributes[i].value.data(), int(attributes[i].value.size()));
        }
        // Rows are collected and not announced at once: if the reader gives up further on, the
        // stream reader starts from the beginning and would deliver them a second time.
        rows.push_back(std::move(row));
        return true;
    }
    // All values of a row are attributes, so the text between the elements need not be decoded.
    bool wantsText() const override { return false; }
    void text(std::string_view) override {}
    void endElement() override {}

    std::vector<CacheRow> rows;

private:
    int m_starts = 0;
};

}  // namespace

// Replaces the current entries with those of the folder's cache file. True means that at least one
// row was taken; a missing or unreadable file and one without usable rows all give false.
bool ProjectDirectoryScanner::loadCache()
{
    clearCache();
    QFile file(indexCacheFilePath(m_folder));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    int number = 0;
    FolderBounds bounds = folderBounds();
    // Shared by both readers, so that a row is checked and numbered alike whichever one delivers
    // it. Numbers count accepted rows from 0; those stored in the file are not used.
    auto take = [&](const CacheRow& row) {
        if (row.path.isEmpty() || !insideFolder(row.path, bounds))
            return;
        auto entry = EntryPtr::create(number++, row.path);
        entry->setStatusFromText(row.status);
        entry->setAuthor(row.author);
        if (!row.date.isEmpty())
            entry->setDateFromText(row.date);
        entry->setDescription(row.description);
        entry->setName(row.name);
        entry->setOrganisation(row.organisation);
        entry->setFileStamp(row.stamp);
        entry->setFileSize(row.size);
        // The key is the path exactly as stored, because run() looks entries up by the path its
        // directory walk yields. The entry is in the map before the signal, so a receiver can
        // already call sharedEntry.
        m_cache.insert(row.path, entry);
        emit entryFound(entry.data());
    };
    QByteArray bytes;
    // Up to 64 MiB, or 67108864 bytes, the file is read in one piece; above that, bytes stays
    // empty and the stream reader takes the file itself.
    if (file.size() <= maxPlainCacheBytes) {
        bytes = file.readAll();
        PlainCacheRows plain;
        switch (readPlainXml(bytes, plain)) {
        case PlainXmlOutcome::Read:
            for (const CacheRow& row : plain.rows)
                take(row);
            return !m_cache.isEmpty();
        case PlainXmlOutcome::Refused:
            return false;
        case PlainXmlOutcome::GaveUp:
            break;
        }
    }
    QXmlStreamReader xml;
    // After the plain reader gave up, the file has been read to its end, so the stream reader gets
    // the bytes already in memory.
    if (bytes.isEmpty())
        xml.setDevice(&file);
    else
        xml.addData(bytes);
    auto nextStart = [&xml] {
        // The loop also ends on a parse error, because atEnd() is then true.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement)
                return true;
        return false;
    };
    // Relies on evaluation from left to right: each nextStart() moves on to the element whose name
    // is tested after it.
    if (!nextStart() || xml.name() != QLatin1String("Cache") || !nextStart() ||
        xml.name() != QLatin1String("Projects"))
        return false;
    // A truncated or malformed file ends the reading; what came before stays.
    while (nextStart()) {
        if (!xml.name().startsWith(QLatin1String("Project")))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        CacheRow row;
        row.path = a.value(QLatin1String("FilePath")).toString();
        row.status = a.value(QLatin1String("Status")).toString();
        row.author = a.value(QLatin1String("Author")).toString();
        row.date = a.value(QLatin1String("Date")).toString();
        row.description = a.value(QLatin1String("Description")).toString();
        row.name = a.value(QLatin1String("Name")).toString();
        row.organisation = a.value(QLatin1String("Organisation")).toString();
        row.stamp = a.value(QLatin1String("LastModified")).toString();
        row.size = a.value(QLatin1String("FileSize")).toString();
        take(row);
    }
    return !m_cache.isEmpty();
}

void ProjectDirectoryScanner::writeCache()
{
    // With no entries nothing is written, and a cache file already in the folder stays as it is.
    if (m_cache.isEmpty())
        return;
    // Written beside and renamed: a reader never sees half a cache.
    QSaveFile file(indexCacheFilePath(m_folder));
    if (!file.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("Cache"));
    xml.writeStartElement(QStringLiteral("Projects"));
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it) {
        const ProjectListEntry& e = **it;
        // The number only forms the element name. It need not be unique, since both readers look
        // at the beginning of the name and number the rows anew.
        xml.writeEmptyElement(QStringLiteral("Project") + QString::number(e.number()));
        xml.writeAttribute(QStringLiteral("Status"), e.statusText());
        xml.writeAttribute(QStringLiteral("Name"), e.name());
        xml.writeAttribute(QStringLiteral("Date"), e.dateText());
        xml.writeAttribute(QStringLiteral("Author"), e.author());
        xml.writeAttribute(QStringLiteral("Description"), e.description());
        xml.writeAttribute(QStringLiteral("FilePath"), e.filePath());
        xml.writeAttribute(QStringLiteral("Organisation"), e.organisation());
        xml.writeAttribute(QStringLiteral("LastModified"), e.fileStamp());
        xml.writeAttribute(QStringLiteral("FileSize"), e.fileSize());
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer's error state is passed along because the temporary file may only replace the old
    // cache if it was written in full.
    krv::file::commitSaveFile(file, !xml.hasError());
}

ProjectDirectoryScanner::EntryPtr ProjectDirectoryScanner::readEntry(const QString& path, int number)
{
    auto entry = EntryPtr::create(number, path);
    entry->load();
    return entry;
}

// Advances the caller's number only after an entry was made, so files skipped by the caller leave
// no gap.
void ProjectDirectoryScanner::createEntry(const QString& path, int& number)
{
    EntryPtr entry = readEntry(path, number);
    m_cache.insert(path, entry);
    emit entryFound(entry.data());
    ++number;
}

// Body of the background run. It works in two passes: the walk sorts out which files have to be
// read, and the second pass reads them, which is why the total is known for the progress.
void ProjectDirectoryScanner::run()
{
    m_stopRequested = false;
    m_pendingPaths.clear();
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (!QFileInfo::exists(it.key()))
            it = m_cache.erase(it);
        else
            ++it;
    }
    // Written before the walk, so that the dropped rows are gone from the file even if the scan is
    // stopped, as long as some entry remains.
    writeCache();
    const QString searching = QCoreApplication::translate("ProjectDirectoryScanner", "Searching for Projects ...");
    if (!m_stopRequested && m_folder.isReadable()) {
        emit progressUpdated(0.0, QCoreApplication::translate("ProjectDirectoryScanner",
                                                              "Preparing search for Projects ..."));
        QDirIterator walk(m_folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot,
                          m_recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (!m_stopRequested && walk.hasNext()) {
            const QString path = walk.next();
            if (!path.endsWith(QLatin1String("qvnm")) && !path.endsWith(QLatin1String("qvn")) &&
                !path.endsWith(QLatin1String("dcm")))
                continue;
            const auto cached = m_cache.find(path);
            // A path falls into one of three cases: unknown ones are queued, those with the same
            // stamp and size are announced from the cache unread, and changed ones lose their
            // entry and are queued.
            if (cached == m_cache.end()) {
                m_pendingPaths << path;
            } else if ((*cached)->fileStamp() == ProjectListEntry::stampOf(path) &&
                       (*cached)->fileSize() == ProjectListEntry::sizeOf(path)) {
                emit entryFound(cached->data());
            } else {
                // If the scan stops before this file is read again, it is simply missing from the
                // cache, and the next scan treats it as new.
                m_cache.remove(path);
                m_pendingPaths << path;
            }
        }
    }
    if (!m_stopRequested && !m_pendingPaths.isEmpty()) {
        const int n = m_pendingPaths.size();
        int number = 0;
        for (int i = 0; i < n && !m_stopRequested; ++i) {
            const QString& path = m_pendingPaths[i];
            // Counts the file about to be read: with four pending files the values are 0.25, 0.5,
            // 0.75 and 1.0. Skipped files count too.
            emit progressUpdated(double(i + 1) / n, searching);
            // Ordinary DICOM files are no projects and are not listed.
            if (path.endsWith(QLatin1String("dcm"))) {
                const dcm::ProbeResult probe = dcm::probeFile(path);
                // Both conditions are needed: a "dcm" file that the probe does not recognise as
                // DICOM is still listed, as is a project archive.
                if (probe.isDicom() && !probe.isProjectArchive())
                    continue;
            }
            createEntry(path, number);
        }
        // Reached after a stop as well, so that entries read up to then are kept for the next
        // scan.
        writeCache();
    }
    // Sent at the end of a stopped run too, so scanFinished does not tell whether the whole folder
    // was covered.
    emit progressUpdated(1.0, searching);
    emit scanFinished();
}

// Works through this object's own folder and entries, replacing both, so it must not be called
// during a scan or while its entries are still needed.
void ProjectDirectoryScanner::updateIndexCaches(const QString& filePath)
{
    QStringList folders;
    QDir folder = QFileInfo(filePath).absoluteDir();
    for (;;) {
        // Collects the file's folder and those above it: "/data/a/x.qvn" gives "/data/a", "/data"
        // and "/".
        folders << folder.absolutePath();
        if (folder.isRoot() || !folder.cdUp())
            break;
    }
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    for (const QString& path : folders) {
        setDirectory(QDir(path));
        // Only folders that already have a cache with usable rows are updated; no cache is created
        // in the others.
        if (!loadCache())
            continue;
        // The cache lists the paths as the browser passed its folder; a
        // saved file is looked up under its absolute path and, failing
        // that, added so.
        EntryPtr entry = m_cache.value(absolute);
        if (!entry) {
            // loadCache numbers rows from 0, so the number of entries is the next one to use:
            // after five rows the new entry gets 5.
            int number = m_cache.size();
            createEntry(absolute, number);
        } else {
            // The entry is refreshed in place and keeps its number and its place in the map.
            entry->load();
        }
        writeCache();
    }
    // Leaves no entries of the last folder behind, as they belong to whichever cache was loaded
    // last.
    clearCache();
}

}  // namespace kernel
