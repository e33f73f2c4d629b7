/*
 * Turns one project file into a list entry and fetches its preview pictures. load() picks a reader
 * by suffix: the qvnm and qvn paths end in takeProjectData(), while a dcm archive fills the fields
 * directly, and failures go through fail(). A qvnm file is first tried with the header-only reader
 * and falls back to the full one. The archive object made for a dcm file stays in the entry, so
 * loadPreviewImages() can use it later; for the other suffixes the previews are read from disk on
 * each call.
 */
#include "project/ProjectListEntry.h"

#include "kernel/CRProjectData.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/ArchiveProjectInfo.h"
#include "project/CaseRecordQueries.h"
#include "project/ContainerFile.h"
#include "project/ContainerProject.h"
#include "project/KRVXMLReader.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/XmlProjectHeader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <iostream>

namespace kernel {

namespace {

// A picture whose header names a size past the limit is not decoded: a
// small file may claim a huge image.
QImage readBoundedImage(QIODevice* device, const QByteArray& format = QByteArray())
{
    QImageReader reader(device, format);
    const QSize size = reader.size();
    // size() comes from the header, before any pixels are decoded. A format that reports no size
    // is refused as well. The limit is inclusive: 4096 x 4096 is decoded, 4097 x 10 is not.
    if (!size.isValid() || size.width() > ProjectListEntry::maxPreviewSide ||
        size.height() > ProjectListEntry::maxPreviewSide)
        return QImage();
    return reader.read();
}

QString stampText(const QFileInfo& info)
{
    // Fixed width down to the millisecond, so stamps can be compared as plain text: 5 March 2024,
    // 14:07:09.250 gives "20240305140709250". A file that does not exist has no valid time and
    // gives an empty stamp.
    return info.lastModified().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

QString text(ITStringAttribute* attribute)
{
    return attribute ? QString::fromUtf8(attribute->getValue().c_str()) : QString();
}

}  // namespace

ProjectListEntry::ProjectListEntry(int number, const QString& filePath) : m_number(number), m_filePath(filePath) {}

// Defined here because the header only forward-declares ArchiveProjectInfo, and unique_ptr needs
// the complete type to delete it.
ProjectListEntry::~ProjectListEntry() = default;

QString ProjectListEntry::statusText() const
{
    return m_status == Valid ? QStringLiteral("Valid") : QStringLiteral("Invalid");
}

void ProjectListEntry::setStatusFromText(const QString& text)
{
    // Any text other than exactly "Valid", the empty one included, counts as Invalid.
    m_status = text == QLatin1String("Valid") ? Valid : Invalid;
}

QString ProjectListEntry::dateText() const
{
    return m_date.isValid() ? m_date.toString(QLatin1String(dateFormat)) : QString();
}

void ProjectListEntry::setDateFromText(const QString& text)
{
    // The format's own shape is read directly: the general parser asks the
    // time zone many times per text, which dominated reading a large cache.
    // Any other text, and a time the zone does not have (it would be moved),
    // goes through the general parser.
    auto number = [&text](int at, int digits, int& value) {
        // Reads a fixed number of ASCII digits starting at a position; "07" gives 7. Signs, blanks
        // and other scripts' digits make it return false.
        value = 0;
        for (int i = at; i < at + digits; ++i) {
            const ushort c = text.at(i).unicode();
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    int day, month, year, hour, minute, second;
    // The size test must come first, since at() needs an index inside the text. The six numbers
    // start uninitialised and are used only when every number() call has succeeded.
    if (text.size() == 19 && text.at(2) == QLatin1Char('.') && text.at(5) == QLatin1Char('.') &&
        text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':') &&
        number(0, 2, day) && number(3, 2, month) && number(6, 4, year) && number(11, 2, hour) &&
        number(14, 2, minute) && number(17, 2, second)) {
        const QDate d(year, month, day);
        const QTime t(hour, minute, second);
        if (d.isValid() && t.isValid()) {
            const QDateTime local(d, t);
            // In a zone that skips from 02:00 to 03:00 in spring, 02:30 does not exist that day;
            // the comparison catches a date-time that was shifted or is invalid.
            if (local.isValid() && local.date() == d && local.time() == t) {
                m_date = local;
                return;
            }
        }
    }
    // Text that does not fit the format leaves an invalid date, which dateText() shows as empty.
    m_date = QDateTime::fromString(text, QLatin1String(dateFormat));
}

QString ProjectListEntry::stampOf(const QString& path)
{
    return stampText(QFileInfo(path));
}

QString ProjectListEntry::sizeOf(const QString& path)
{
    return QString::number(QFileInfo(path).size());
}

// Returns false so that callers can write "return fail()". The stamp and size that load() has just
// set are kept, as are any date and texts from an earlier load.
bool ProjectListEntry::fail()
{
    std::cout << "Cannot open file \"" << m_filePath.toLocal8Bit().constData() << "\"! Maybe wrong file format?"
              << std::endl;
    m_archive.reset();
    m_status = Invalid;
    return false;
}

bool ProjectListEntry::load(Reading reading)
{
    const QFileInfo info(m_filePath);
    // Taken before the contents are read: if the file changes during the read, the entry holds the
    // older stamp and a later comparison sees the difference.
    m_fileStamp = stampText(info);
    m_fileSize = QString::number(info.size());
    m_archive.reset();
    // The suffix comparison is case-sensitive, so "case.QVN" ends in fail().
    const QString suffix = QFileInfo(m_filePath).suffix();
    if (suffix == QLatin1String("qvnm"))
        return reading == Reading::ProjectData ? loadProjectDataOnly() : loadCaseRecordProject(false);
    if (suffix == QLatin1String("qvn"))
        return loadCaseRecordProject(true);
    if (suffix == QLatin1String("dcm")) {
        m_archive = std::make_unique<ArchiveProjectInfo>(m_filePath);
        if (!m_archive->loaded)
            return fail();
        m_date = m_archive->dateTime;
        m_name = m_archive->projectName;
        m_description = m_archive->abstract;
        m_author = m_archive->author;
        m_organisation = m_archive->organisation;
        m_status = Valid;
        return true;
    }
    return fail();
}

bool ProjectListEntry::loadCaseRecordProject(bool container)
{
    // Both owned and module are declared outside the branches because record is a bare pointer
    // that is still used after them.
    std::unique_ptr<MedicalCaseRecord> owned;
    MedicalCaseRecordModule module;
    MedicalCaseRecord* record = nullptr;
    if (!container) {
        KRVXMLReader reader(QFile::encodeName(m_filePath).toStdString());
        if (reader.ReadFile())
            owned = reader.GetCaseRecord();
        record = owned.get();
    } else {
        krv::file::ContainerFile file(m_filePath, krv::file::ContainerFile::Reading);
        if (file.mode() == krv::file::ContainerFile::Reading) {
            for (int i = 0; i < file.entryCount(); ++i) {
                const krv::file::ContainerFileEntry entry = file.entryAt(i);
                if (QFileInfo(QString::fromStdString(entry.name)).suffix() != QLatin1String("qvnm"))
                    continue;
                // The size comes from the file: checked before it sizes the buffer.
                if (entry.size <= KRV_QvnCryptoImporter::maxDocumentBytes) {
                    QByteArray bytes(int(entry.size), Qt::Uninitialized);
                    if (file.readEntry(entry.name, bytes.data(), entry.size) &&
                        module.openCaseRecordFromData(QString::fromStdString(entry.name), bytes))
                        record = module.caseRecord();
                }
                // Only the first qvnm entry is considered. If it is too large or cannot be read,
                // record stays null and the load fails.
                break;
            }
            file.close();
        }
    }
    if (!record)
        return fail();
    // Changes only the record in memory, which is dropped on return; the project file is not
    // written. It is set before projectDateTimeText() queries the record.
    if (ITStringAttribute* url = getCaseFileUrl(record))
        url->setValue(m_filePath.toUtf8().toStdString());
    takeProjectData(record->getProjectData(), projectDateTimeText(record));
    return true;
}

bool ProjectListEntry::loadProjectDataOnly()
{
    XmlProjectHeader header;
    if (readXmlProjectHeader(m_filePath, header) != HeaderRead::Read)
        return loadCaseRecordProject(false);
    // The stored date and time, each falling back to the file's time, as
    // the case record's queries give them.
    CRProjectData* data = header.projectData.get();
    const QFileInfo file(m_filePath);
    QDate day;
    ITDateAttribute* date = getProjectDate(data);
    if (date && !date->getValue().is_special()) {
        const auto ymd = date->getValue().year_month_day();
        day = QDate(ymd.year, ymd.month, ymd.day);
    } else {
        // A missing or special stored date takes the day from the file, or today when the file no
        // longer exists. The time below is decided separately, so the two may come from different
        // sources.
        day = file.exists() ? file.lastModified().date() : QDate::currentDate();
    }
    QTime clock;
    ITUTCTimeAttribute* time = getProjectTime(data);
    if (time && !time->getValue().is_special()) {
        const auto t = time->getValue().time_of_day();
        clock = QTime(int(t.hours()), int(t.minutes()), int(t.seconds()));
    } else {
        const QTime t = file.exists() ? file.lastModified().time() : QTime::currentTime();
        // Milliseconds are dropped, because the date text carries whole seconds only.
        clock = QTime(t.hour(), t.minute(), t.second());
    }
    // The joined text is parsed again by setDateFromText(), so both parts together must match
    // dateFormat or the entry ends up without a valid date.
    takeProjectData(data, formatDate(day, false) + QLatin1Char(' ') + formatTime(clock, false));
    return true;
}

void ProjectListEntry::takeProjectData(CRProjectData* data, const QString& dateText)
{
    setDateFromText(dateText);
    m_name = text(getProjectName(data));
    // An unnamed project is listed under its file name without the last suffix: "case.v2.qvnm"
    // becomes "case.v2".
    if (m_name.isEmpty())
        m_name = QFileInfo(m_filePath).completeBaseName();
    m_organisation = text(getProjectOrganisation(data));
    m_author = text(getProjectAuthor(data));
    const std::string language = QLocale().language() == QLocale::German ? "de" : "en";
    CRShortDescription* abstract = getProjectAbstract(data);
    m_description = abstract ? QString::fromUtf8(abstract->getDescription(language).c_str()) : QString();
    // Line breaks become blanks, which keeps the description on one line.
    m_description.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_status = Valid;
}

QList<QImage> ProjectListEntry::loadPreviewImages()
{
    QList<QImage> images;
    const QFileInfo info(m_filePath);
    const QString suffix = info.suffix();
    if (suffix == QLatin1String("qvnm")) {
        // The pictures of "case.v2.qvnm" are looked for in the sibling folder "case.v2.data". If
        // that folder is missing, the list is empty and so is the result.
        const QDir folder(info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".data")));
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            if (!file.fileName().startsWith(QLatin1String("thumb")))
                continue;
            QFile device(file.filePath());
            if (!device.open(QIODevice::ReadOnly))
                continue;
            const QImage image = readBoundedImage(&device);
            if (!image.isNull())
                images << image;
        }
    } else if (suffix == QLatin1String("qvn")) {
        krv::file::ContainerFile file(m_filePath, krv::file::ContainerFile::Reading);
        if (file.mode() == krv::file::ContainerFile::Reading) {
            for (int i = 0; i < file.entryCount(); ++i) {
                const krv::file::ContainerFileEntry entry = file.entryAt(i);
                // The cap is 64 x 2^20 = 67108864 bytes. It is checked before the buffer is
                // allocated and also keeps the size within the range of the int cast below.
                if (entry.name.compare(0, 5, "thumb") != 0 || entry.size > (std::uint64_t(64) << 20))
                    continue;
                QByteArray bytes(int(entry.size), Qt::Uninitialized);
                std::uint64_t read = 0;
                // The buffer starts uninitialised, so a short read is discarded rather than passed
                // to the decoder.
                if (!file.readEntryPart(i, bytes.data(), entry.size, 0, &read) || read != entry.size)
                    continue;
                // QBuffer works on bytes without owning it, so bytes must outlive the decoding.
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                const QImage image = readBoundedImage(&buffer);
                if (!image.isNull())
                    images << image;
            }
            file.close();
        }
    } else if (suffix == QLatin1String("dcm")) {
        // An entry whose fields were filled through the setters has no archive yet. load() then
        // reads the file again and also replaces the entry's stamp, size, date, texts and status.
        if (!m_archive && !load())
            return images;
        if (m_archive)
            images = m_archive->previewImages();
    }
    return images;
}

}  // namespace kernel
