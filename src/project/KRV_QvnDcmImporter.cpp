/*
 * Reads a DICOM project archive and feeds its embedded container bytes to the container importer.
 * import() first maps the read status to an error text, then compares the declared size with the
 * real one, and finally presents the bytes as a seekable stream through MemoryBuffer. Progress of
 * the inner importer is passed on, and both importers share one stop check, which must be set
 * before import() to have an effect.
 */
#include "project/KRV_QvnDcmImporter.h"

#include "dicom/ProjectArchiveFile.h"
#include "project/ContainerProject.h"

#include <istream>
#include <streambuf>

namespace kernel {

namespace {

// The archive's bytes as they are, without a copy.
class MemoryBuffer : public std::streambuf {
public:
    // The get area takes char*, hence the const_cast; no put area is set. The bytes are borrowed
    // and must outlive the buffer.
    MemoryBuffer(const unsigned char* bytes, std::uint64_t count)
    {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes));
        setg(begin, begin, begin + count);
    }

protected:
    // The base class refuses every seek, so this override makes the stream seekable. With 100
    // bytes, offset -22 from the end lands on 78; target 100 is allowed as the end position, while
    // 101 or -1 returns -1 and leaves the position unchanged.
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
        const off_type target = base + offset;
        if (target < 0 || target > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + target, egptr());
        return pos_type(target);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }
};

}  // namespace

KRV_QvnDcmImporter::KRV_QvnDcmImporter(ProjectResourceManager* resources, QObject* parent)
    : QObject(parent), m_importer(new KRV_QvnCryptoImporter(resources, this))
{
    connect(m_importer, &KRV_QvnCryptoImporter::progressUpdated, this, &KRV_QvnDcmImporter::progressUpdated);
}

void KRV_QvnDcmImporter::setStopCheck(std::function<bool()> stopped)
{
    // Copy first, then move: after the move the argument no longer holds the function.
    m_stopped = stopped;
    m_importer->setStopCheck(std::move(stopped));
}

bool KRV_QvnDcmImporter::import(const QString& path, MedicalCaseRecordModule* holder)
{
    m_errorText.clear();
    m_warningText.clear();
    emit progressUpdated(0);
    const dcm::ProjectArchiveContents contents = dcm::readProjectArchive(path);
    switch (contents.status) {
    case dcm::ProjectArchiveContents::Unreadable:
        m_errorText = tr("File %1 could not be read: %2").arg(path, contents.reason);
        return false;
    case dcm::ProjectArchiveContents::NoProjectData:
        m_errorText = tr("File %1 could not be read: Project data is missing.").arg(path);
        return false;
    case dcm::ProjectArchiveContents::NoProjectDataSize:
        m_errorText = tr("File %1 could not be read: Size of project data is missing.").arg(path);
        return false;
    case dcm::ProjectArchiveContents::Ok:
        break;
    }
    if (m_stopped && m_stopped())
        return false;
    // DICOM pads odd values with one byte; only a real difference is worth a word.
    const bool padded = contents.dataLength == std::uint64_t(contents.declaredSize) + 1 && contents.bytes &&
                        contents.bytes[contents.declaredSize] == 0;
    if (contents.sizesDisagree() && !padded)
        m_warningText = tr("Warning: project data size mismatch: DICOM sais %1 und the quorvane tag sais %2")
                            .arg(qulonglong(contents.dataLength))
                            .arg(qulonglong(contents.declaredSize));
    // Gives the buffer a valid address when the archive holds no bytes.
    static const unsigned char nothing = 0;
    MemoryBuffer buffer(contents.bytes ? contents.bytes : &nothing, contents.usedLength());
    std::istream stream(&buffer);
    const bool imported = m_importer->importFromStream(&stream, holder);
    // Asked again because a stop also makes the inner import fail; returning here keeps its error
    // text from showing.
    if (!imported && m_stopped && m_stopped())
        return false;
    m_errorText = m_importer->errorText();
    return imported;
}

}  // namespace kernel

#include "moc_KRV_QvnDcmImporter.cpp"
