/*
 * Saves a case record with its resource files into a container and loads it back. The exporter
 * changes only a working copy of the tree: it writes project.xml, then the resources while hashing
 * them, puts the digests into the copy and writes the case record after them. The importer pairs
 * entries by name, opens the case record, and checks each resource it loads against the digests
 * found there. ContainerExportJob holds the copy and the target so that an export can run on
 * another thread. Both directions gather messages for single files and may return true with an
 * error text set, so callers need to look at both.
 */
#include "ContainerProject.h"

#include "CaseRecordHelper.h"
#include "CaseRecordResourceTraversals.h"
#include "ContainerFile.h"
#include "HashStreams.h"
#include "MedicalCaseRecordModule.h"
#include "MedicalCaseRecordWriter.h"
#include "ProjectResourceManager.h"
#include "XMLStatus.h"
#include "kernel/InformationTreeNode.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <atomic>
#include <sstream>

namespace kernel {

using namespace krv::encryption;
using krv::file::ContainerFile;

namespace {
// One value for the whole process, not one per description: write stores it in the header and read
// replaces it. It is atomic because an export may read it on its own thread while another thread
// sets it.
std::atomic<double> g_stepDuration{1.0};

QString pointerText(const void* pointer)
{
    std::ostringstream text;
    text << pointer;
    return QString::fromStdString(text.str());
}
}  // namespace

// ---------------------------------------------------------------- description

double ContainerProjectDescription::meshAnimationStepDuration() { return g_stepDuration.load(); }

void ContainerProjectDescription::setMeshAnimationStepDuration(double seconds)
{
    // Only NaN differs from itself. clamp would let it through, since every comparison with it is
    // false.
    if (!(seconds == seconds))
        seconds = 1.0;
    g_stepDuration = std::clamp(seconds, minStepDuration, maxStepDuration);
}

bool ContainerProjectDescription::write(QByteArray* out) const
{
    out->clear();
    QXmlStreamWriter writer(out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("project"));
    writer.writeEmptyElement(QStringLiteral("description"));
    writer.writeAttribute(QStringLiteral("name"), projectName);
    writer.writeEmptyElement(QStringLiteral("key"));
    writer.writeAttribute(QStringLiteral("id"), keyId);
    writer.writeEmptyElement(QStringLiteral("encryption"));
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("Open"));
    writer.writeStartElement(QStringLiteral("configuration"));
    // Stored in whole milliseconds with the fraction cut off: 0.25 s becomes 250.
    writer.writeTextElement(QStringLiteral("mesh_animation_step_duration"),
                            QString::number(std::int32_t(meshAnimationStepDuration() * 1000)));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return !writer.hasError();
}

// Returns true only if the XML is well formed and name, key id and encryption type were all found.
// What was read before a failure stays set, and importContainer uses the name without looking at
// the result.
bool ContainerProjectDescription::read(const QByteArray& document)
{
    projectName.clear();
    keyId.clear();
    // Back to one second first, so a header without this setting does not keep the value of the
    // project opened before.
    setMeshAnimationStepDuration(1000 / 1000.0);
    bool haveName = false, haveKey = false, haveType = false;
    // Names of the elements now open, from the root down. Comparing the whole path ignores an
    // element of the same name elsewhere in the document.
    QStringList path;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path << reader.name().toString();
            const auto attributes = reader.attributes();
            // The flags make the first matching element win; later duplicates are ignored.
            if (!haveName && path == QStringList{"project", "description"} && attributes.hasAttribute("name")) {
                projectName = attributes.value("name").toString();
                haveName = true;
            } else if (!haveKey && path == QStringList{"project", "key"} && attributes.hasAttribute("id")) {
                keyId = attributes.value("id").toString();
                haveKey = true;
            } else if (!haveType && path == QStringList{"project", "encryption"} && attributes.hasAttribute("type")) {
                storageType = attributes.value("type") == QLatin1String("Open") ? 0 : 1;
                haveType = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
        } else if (token == QXmlStreamReader::Characters &&
                   path == QStringList{"project", "configuration", "mesh_animation_step_duration"}) {
            bool ok = false;
            // Text that is no whole number leaves the duration alone. 250 gives 0.25 s, which the
            // setter then clamps.
            const int ms = reader.text().toInt(&ok, 10);
            if (ok)
                setMeshAnimationStepDuration(ms / 1000.0);
        }
    }
    return !reader.hasError() && haveName && haveKey && haveType;
}

// ---------------------------------------------------------------- case record entry

QString KRV_QvnCryptoCaseFile::statusText(const XMLStatus& status)
{
    if (status.category != XMLStatus::Success)
        return QStringLiteral("Failed to save %1 error code %2")
            .arg(QLatin1String(entryName()), QString::fromStdString(status.toString()));
    return QStringLiteral("Successfully saved %1").arg(QLatin1String(entryName()));
}

// Fills out only on success; on failure it stays untouched and the reason is in the error text.
bool KRV_QvnCryptoCaseFile::write(InformationTreeNode* caseRecord, QByteArray* out)
{
    XMLStatus status;
    std::string text;
    if (!MedicalCaseRecordWriter::writeDocument(status, text, caseRecord)) {
        m_errorText = statusText(status);
        return false;
    }
    // The length is passed to QByteArray as an int, so a text of more than 2147483647 bytes is
    // refused instead of being cast to a wrong length.
    if (text.size() > std::size_t(std::numeric_limits<int>::max())) {
        m_errorText = statusText({XMLStatus::Project, XMLStatus::SerializerWriteFailed});
        return false;
    }
    *out = QByteArray(text.data(), int(text.size()));
    return true;
}

// ---------------------------------------------------------------- exporter

KRV_QvnCryptoExporter::KRV_QvnCryptoExporter(ProjectResourceManager* resources, QObject* parent)
    : QObject(parent), m_resources(resources)
{
}

// Call this before an export: the name and key id go into project.xml, which is written first.
void KRV_QvnCryptoExporter::setDescription(const QString& projectName, const QString& keyId)
{
    m_projectName = projectName;
    m_keyId = keyId;
    m_resultText.clear();
}

// The caller owns the result. A null record gives a null copy, which exportProject reports as an
// error.
std::unique_ptr<InformationTreeNode> KRV_QvnCryptoExporter::takeWorkingCopy(InformationTreeNode* caseRecord)
{
    return std::unique_ptr<InformationTreeNode>(caseRecord ? CaseRecordHelper::createDeepCopy(caseRecord) : nullptr);
}

QString KRV_QvnCryptoExporter::errorText() const
{
    // value(0) gives an empty string for an empty list, so no error means empty text and a single
    // error appears without the heading.
    if (m_errors.size() <= 1)
        return m_errors.value(0);
    return QStringLiteral("The following errors occurred while saving the project file:\n") +
           m_errors.join(QLatin1Char('\n'));
}

// Pass isWorkingCopy as true only for a tree that may be altered; the export then works on it
// directly instead of copying it.
bool KRV_QvnCryptoExporter::exportToFile(const QString& path, InformationTreeNode* caseRecord, bool isWorkingCopy)
{
    ContainerFile container(path, ContainerFile::Writing);
    if (container.mode() != ContainerFile::Writing) {
        m_errors = QStringList(QStringLiteral("File %1 could not be written.").arg(path));
        return false;
    }
    return exportProject(container, caseRecord, isWorkingCopy);
}

bool KRV_QvnCryptoExporter::exportToStream(std::ostream* stream, InformationTreeNode* caseRecord, bool isWorkingCopy)
{
    if (!stream) {
        m_errors = QStringList(QStringLiteral("Stream %1 could not be written.").arg(pointerText(stream)));
        return false;
    }
    ContainerFile container(stream);
    return exportProject(container, caseRecord, isWorkingCopy);
}

// Returns false at once if the header, the object list or an image cannot be handled, and leaves
// the container without its directory. Other troubles only add a message, and the result is then
// that of close.
bool KRV_QvnCryptoExporter::exportProject(ContainerFile& container, InformationTreeNode* caseRecord,
                                          bool isWorkingCopy)
{
    std::unique_ptr<InformationTreeNode> ownedCopy;
    InformationTreeNode* copy = caseRecord;
    // The steps below remove nodes and write digests into the tree, so the caller's own record is
    // copied first. ownedCopy keeps that copy alive until the function returns.
    if (!isWorkingCopy) {
        ownedCopy = takeWorkingCopy(caseRecord);
        copy = ownedCopy.get();
    }
    m_resultText.clear();
    m_errors.clear();
    emit progressUpdated(0);
    if (!copy) {
        m_errors << QStringLiteral("Failed to create object list.");
        return false;
    }

    ContainerProjectDescription description;
    description.projectName = m_projectName;
    description.keyId = m_keyId;
    QByteArray header;
    if (!description.write(&header)) {
        m_errors << QStringLiteral("Failed to create file header.");
        return false;
    }
    // Has to be the first entry: importContainer takes the size of entry 0 as the size of
    // project.xml.
    if (!container.addEntry("project.xml", header.constData(), std::uint64_t(header.size()))) {
        m_errors << QStringLiteral("Failed to write project header.");
        return false;
    }
    emit progressUpdated(0.1);

    m_resources->prepareFileNames(2);
    removeUnloadedResources(copy, m_resources);
    ResourceFileList files;
    QStringList messages;
    const bool extracted = extractResourceFiles(copy, m_resources, true, true, files, messages);
    // A failure with messages is not final: the messages are kept and the export goes on with the
    // files that were found. Only a failure without any explanation ends it.
    if (!extracted && messages.isEmpty()) {
        m_errors << QStringLiteral("Failed to create object list.");
        return false;
    }
    m_errors << messages;
    emit progressUpdated(0.2);

    // One resource on its way into the container. fileName starts as the name the tree uses and,
    // for a resource of two files, is replaced by the name of its main entry.
    struct Record {
        int id;
        QString fileName;
        bool twoFile = false;
        QString companion;
        std::string mainDigest;
        std::string companionDigest;
        bool exported = false;
    };
    std::vector<Record> records;
    for (const auto& [name, id] : files)
        records.push_back(Record{id, QString::fromStdString(name), false, {}, {}, {}, false});

    const std::size_t n = records.size();
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = records[i];
        ProjectResourceManager::Info info;
        m_resources->resource(r.id, info);
        // Decides how hard a failure is: one that cannot be saved ends the export, while other
        // resources leave a message.
        const bool image = info.typeId == 1;
        QString main;
        r.twoFile = m_resources->resourceFileNames(r.id, r.fileName, main, r.companion);
        QStringList errors;
        if (r.twoFile) {
            // The container can take only one growing entry at a time, so the main part is
            // gathered in memory while the companion streams straight into its entry.
            std::ostringstream headerStream;
            CryptoContainerFileAddStream data(&container, r.companion.toStdString(), HashKind::Sha1);
            if (!m_resources->saveResourceToStreams(r.id, r.fileName, &headerStream, &data, errors)) {
                m_errors << QStringLiteral("Failed to save resource (%1).").arg(errors.join(QLatin1Char('\n')));
                if (image)
                    return false;
            }
            // Must come before digest, which is empty until then, and before addEntry below: it
            // pushes the companion's buffered bytes out, so they do not end up behind those of the
            // main entry.
            data.finalize();
            r.companionDigest = bytesToHex(data.digest());
            const std::string headerBytes = headerStream.str();
            // Taken over the same bytes that addEntry stores next.
            r.mainDigest = bytesToHex(sha1Digest(headerBytes));
            if (!container.addEntry(main.toStdString(), headerBytes.data(), headerBytes.size())) {
                m_errors << QStringLiteral("Resource %1 could not be encrypted.").arg(main);
                if (image)
                    return false;
            }
            // From here on the resource goes by its main entry, and its digests are listed under
            // that name.
            r.fileName = main;
        } else {
            CryptoContainerFileAddStream entry(&container, r.fileName.toStdString(), HashKind::Sha1);
            if (!m_resources->saveResourceToStreams(r.id, r.fileName, &entry, nullptr, errors)) {
                m_errors << errors.join(QLatin1Char('\n'));
                if (image)
                    return false;
            }
            entry.finalize();
            r.mainDigest = bytesToHex(entry.digest());
        }
        r.exported = true;
        // Runs from 0.2 towards 0.5: the last of four files reports 3 / 4 * 0.3 + 0.2 = 0.425.
        emit progressUpdated(double(i) / double(n) * 0.3 + 0.2);
    }

    ResourceHashList hashes;
    for (const Record& r : records) {
        if (!r.exported)
            continue;
        // The order is fixed: the main digest first, then the companion's. importContainer reads
        // them by index, 0 for the main entry and 1 for the companion.
        std::vector<std::string> digests{r.mainDigest};
        if (r.twoFile && !r.companionDigest.empty())
            digests.push_back(r.companionDigest);
        hashes.emplace_back(r.fileName.toStdString(), digests);
    }
    // Has to happen after the last resource is hashed and before the tree is serialized, or the
    // saved record would lack the digests and the import would refuse the files.
    if (!applyResourceHashes(copy, hashes))
        m_errors << QStringLiteral("Failed to create file signatures.");
    emit progressUpdated(0.9);

    KRV_QvnCryptoCaseFile caseFile;
    QByteArray document;
    if (!caseFile.write(copy, &document))
        m_errors << caseFile.errorText();
    m_resultText = caseFile.resultText();
    // The entry ends before the first zero byte in the text, if there is one.
    const int zero = document.indexOf('\0');
    if (zero >= 0)
        document.truncate(zero);
    if (!container.addEntry(KRV_QvnCryptoCaseFile::entryName(), document.constData(), std::uint64_t(document.size())))
        m_errors << QStringLiteral("Failed to save project data.");
    // Decides the result, because a container without its directory cannot be read back. Messages
    // collected earlier do not turn it into false.
    const bool closed = container.close();
    if (!closed)
        m_errors << QStringLiteral("Failed to save project data.");
    emit progressUpdated(0.95);
    emit progressUpdated(1);
    return closed;
}

// The deep copy is made here, on the thread that creates the job. resources is kept as a plain
// pointer and must stay valid until run has returned.
ContainerExportJob::ContainerExportJob(ProjectResourceManager* resources, InformationTreeNode* caseRecord,
                                       QString targetPath, QString projectName)
    : m_resources(resources),
      m_copy(KRV_QvnCryptoExporter::takeWorkingCopy(caseRecord)),
      m_target(std::move(targetPath)),
      m_projectName(std::move(projectName))
{
}

ContainerExportJob::~ContainerExportJob() = default;

// Intended for one call: the export alters m_copy, so a second run would start from a tree already
// stripped and hashed.
bool ContainerExportJob::run(const std::function<void(double)>& progress)
{
    KRV_QvnCryptoExporter exporter(m_resources);
    // Without a receiver object the function is called directly on the thread that runs the
    // export. The connection ends with the local exporter.
    if (progress)
        QObject::connect(&exporter, &KRV_QvnCryptoExporter::progressUpdated, progress);
    exporter.setDescription(m_projectName, QString());
    const bool ok = exporter.exportToFile(m_target, m_copy.get(), true);
    // Read on success too, since an export that returns true may still have messages.
    m_errorText = exporter.errorText();
    return ok;
}

// ---------------------------------------------------------------- importer

KRV_QvnCryptoImporter::KRV_QvnCryptoImporter(ProjectResourceManager* resources, QObject* parent)
    : QObject(parent), m_resources(resources)
{
}

// Sorts an entry by its suffix, and a png also by the start of its name: picture1.png is 3,
// texture1.png is 4, another png is 2. Kinds 0 to 4 are resources, 5 is the case record and 6 is
// anything else. The comparison is case-sensitive, so scan.DCM is 6, while the tif prefix takes
// tiff as well.
int KRV_QvnCryptoImporter::classifyEntryName(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix();
    if (suffix == QLatin1String("dcm") || suffix.startsWith(QLatin1String("tif")) || suffix == QLatin1String("mhd") ||
        suffix == QLatin1String("raw"))
        return 0;
    if (suffix == QLatin1String("vtp"))
        return 1;
    if (suffix == QLatin1String("qvnm"))
        return 5;
    if (suffix == QLatin1String("png")) {
        if (name.startsWith(QLatin1String("picture")))
            return 3;
        if (name.startsWith(QLatin1String("texture")))
            return 4;
        return 2;
    }
    return 6;
}

bool KRV_QvnCryptoImporter::importFromFile(const QString& path, MedicalCaseRecordModule* module)
{
    emit progressUpdated(0);
    ContainerFile container(path, ContainerFile::Reading);
    if (container.mode() != ContainerFile::Reading) {
        m_errorText = QStringLiteral("File %1 could not be read.").arg(path);
        return false;
    }
    return importContainer(container, module);
}

bool KRV_QvnCryptoImporter::importFromStream(std::istream* stream, MedicalCaseRecordModule* module)
{
    emit progressUpdated(0);
    // Built before the null check, which is fine because the constructor turns a null stream into
    // mode None.
    ContainerFile container(stream);
    if (!stream || container.mode() != ContainerFile::Reading) {
        m_errorText = QStringLiteral("Stream %1 could not be read.").arg(pointerText(stream));
        return false;
    }
    return importContainer(container, module);
}

namespace {
// A whole entry into memory, refused above the limit before anything is
// allocated.
bool readWhole(ContainerFile& container, const std::string& name, std::uint64_t size, QByteArray& out)
{
    if (size > KRV_QvnCryptoImporter::maxDocumentBytes)
        return false;
    out.resize(int(size));
    // Fails as well when size differs from what the directory gives for the first entry of that
    // name.
    return container.readEntry(name, out.data(), size);
}
}  // namespace

// Works in passes: sort the entries and open the case record, load the resources against its
// digests, then look for files that no entry brought. A resource that fails only adds a message
// and the result stays true. A stop request returns false without setting an error text.
bool KRV_QvnCryptoImporter::importContainer(ContainerFile& container, MedicalCaseRecordModule* module)
{
    emit progressUpdated(0.1);
    const int n = container.entryCount();
    if (n == 0) {
        m_errorText = QStringLiteral("The loaded file did not contain any objects.");
        return false;
    }
    QString projectName;
    QByteArray header;
    // The header is optional: if it is missing, too large or not of the size of entry 0, the
    // import goes on with an empty project name.
    if (readWhole(container, "project.xml", container.entrySize(0), header)) {
        ContainerProjectDescription description;
        description.read(header);
        projectName = description.projectName;
    }

    // One resource to load, made of one entry, or of a main entry and a companion with the same
    // base name.
    struct Record {
        int kind;
        QString main;
        bool twoFile = false;
        QString companion;
    };
    std::vector<Record> records;
    // Records by the base name they share with their companion: a lookup per
    // entry, not a walk over all records.
    QHash<QString, std::size_t> recordByBase;
    bool haveCaseRecord = false;
    for (int i = 0; i < n; ++i) {
        const auto entry = container.entryAt(i);
        const QString name = QString::fromStdString(entry.name);
        if (name.contains(QLatin1String("preview")))
            continue;
        const int kind = classifyEntryName(name);
        // Everything up to the last dot, so scan.1.mhd and scan.1.raw share the base scan.1.
        const QString base = QFileInfo(name).completeBaseName();
        const auto at = recordByBase.constFind(base);
        // The map holds indexes because the vector moves its records when it grows. This pointer
        // is used only within the same round, before any push_back.
        Record* found = at == recordByBase.constEnd() ? nullptr : &records[*at];
        // Tested before the kind, so that an entry of any suffix joins the record with its base
        // name.
        if (found) {
            if (found->main.isEmpty())
                found->main = name;
            if (found->companion.isEmpty()) {
                found->companion = name;
                found->twoFile = true;
            }
            const QString suffix = QFileInfo(name).suffix();
            // These two suffixes are the main part whatever the order of entries: after ct.raw,
            // the entry ct.mhd first lands as companion and is then swapped, giving main ct.mhd
            // and companion ct.raw. With ct.mhd first, no swap is needed.
            if (suffix == QLatin1String("mhd") || suffix == QLatin1String("dcm"))
                std::swap(found->main, found->companion);
        } else if (kind <= 4) {
            recordByBase.insert(base, records.size());
            records.push_back(Record{kind, name, false, {}});
        } else if (kind == 5 && !haveCaseRecord) {
            // Last chance to stop before the whole document is read and parsed.
            if (stopped())
                return false;
            QByteArray document;
            if (!readWhole(container, entry.name, entry.size, document) ||
                !module->openCaseRecordFromData(projectName, document)) {
                m_errorText = QStringLiteral("Could not evaluate the project file.");
                return false;
            }
            haveCaseRecord = true;
        }
        emit progressUpdated(double(i) / n * 0.35 + 0.1);
    }

    std::map<QString, QStringList> hashes;
    // Without a case record the map stays empty, and every resource below is refused for want of a
    // digest.
    if (haveCaseRecord)
        module->getHashMap(hashes);
    QStringList messages;
    int added = 0;
    for (const Record& r : records) {
        if (stopped())
            return false;
        // count is asked first because operator[] alone would add an empty item for an unknown
        // name to the map that is walked again below.
        const QStringList digests = hashes.count(r.main) ? hashes[r.main] : QStringList();
        // Nothing is loaded unchecked: a pair needs two digests, since each of its entries is
        // hashed on its own.
        if (digests.isEmpty() || (r.twoFile && digests.size() < 2)) {
            messages << QStringLiteral("The hash for the file \"%1\" is missing. The file won't be loaded.").arg(r.main);
            continue;
        }
        CryptoContainerFileExtractStream main(&container, r.main.toStdString(), HashKind::Sha1,
                                              hexToBytes(digests[0].toStdString()));
        std::unique_ptr<CryptoContainerFileExtractStream> companion;
        if (r.twoFile)
            companion = std::make_unique<CryptoContainerFileExtractStream>(
                &container, r.companion.toStdString(), HashKind::Sha1, hexToBytes(digests[1].toStdString()));
        bool valid = false;
        // The loader gets the hash check as a callback, because the digests can be judged only
        // once it has read the streams. valid starts as false, so a loader that never asks ends in
        // the invalid-hash message below.
        const bool loaded = m_resources->loadResourceFromStreams(r.kind, r.main, &main, companion.get(), [&] {
            valid = main.isHashValid() && (!companion || companion->isHashValid());
            return valid;
        });
        if (!loaded) {
            messages << QStringLiteral("The file \"%1\" does not exist or is corrupted.").arg(r.main);
        } else if (!valid) {
            messages << QStringLiteral("The hash for the file \"%1\" is invalid. The file won't be loaded.").arg(r.main);
        } else {
            // Counts loaded files only: the third of four gives 2 / 4 * 0.55 + 0.45 = 0.725.
            emit progressUpdated(double(added) / double(records.size()) * 0.55 + 0.45);
            ++added;
        }
    }
    if (stopped())
        return false;
    // A file the case record vouches for that no entry brought (its entry
    // lost or renamed) is missing, not silently absent.
    QSet<QString> brought;
    for (const Record& r : records) {
        // Files refused above are included too, so the loop below does not report them a second
        // time.
        brought.insert(r.main);
        brought.insert(r.companion);
    }
    for (const auto& [file, digests] : hashes) {
        const bool present = brought.contains(file);
        // A file listed without digests is not vouched for, and its absence is not reported.
        if (!present && !digests.isEmpty())
            messages << QStringLiteral("The file \"%1\" does not exist or is corrupted.").arg(file);
    }
    if (!messages.isEmpty())
        m_errorText = messages.join(QLatin1Char('\n'));
    emit progressUpdated(1);
    return true;
}

}  // namespace kernel

#include "moc_ContainerProject.cpp"
