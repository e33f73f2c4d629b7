/*
 * Turns a case record and a queue of pictures into one DICOM archive file. write() drives it: the
 * container exporter serialises the record into memory, collectFrames() drains the queue into one
 * RGB block, projectValues() gathers the descriptive texts, and the dcm functions put them into a
 * dataset and save it. A step that fails ends the write and leaves its reason in m_errorText.
 * setImageQueue() must be called before write(), and the queue's owner must keep it alive until
 * then; setProjectName() supplies the fallback for missing texts.
 */
#include "project/KRV_QvnDcmExporter.h"

#include "dicom/ProjectArchiveFile.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/ContainerProject.h"
#include "project/PreviewImageQueue.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <climits>
#include <sstream>

namespace kernel {

namespace {

// Shared by all exporters of the process; atomic because seriesNumber() may be called on a thread
// other than the one writing.
std::atomic<int> seriesNumberCounter{1001};

QString stringValue(ITStringAttribute* attribute)
{
    return attribute ? QString::fromUtf8(attribute->getValue().c_str()) : QString();
}

// Missing texts fall back to baseName: with baseName "Knee", a record with neither a project name
// nor an abstract gets "Knee" as both projectName and description. Organisation and author have no
// fallback and may stay empty.
dcm::ProjectArchiveValues projectValues(InformationTreeNode* caseRecord, const QString& baseName)
{
    dcm::ProjectArchiveValues values;
    auto* record = dynamic_cast<MedicalCaseRecord*>(caseRecord);
    CRProjectData* data = record ? record->getProjectData() : nullptr;
    values.projectName = stringValue(getProjectName(data));
    if (values.projectName.isEmpty())
        values.projectName = baseName;
    values.organisation = stringValue(getProjectOrganisation(data));
    values.author = stringValue(getProjectAuthor(data));
    // Date and time need a MedicalCaseRecord; for any other node they keep the defaults of
    // ProjectArchiveValues.
    if (record) {
        values.projectDate = projectDate(record);
        values.projectTime = projectTime(record);
    }
    // The default locale picks the language of the abstract; every language but German asks for
    // the English text.
    const std::string language = QLocale().language() == QLocale::German ? "de" : "en";
    if (CRShortDescription* abstract = getProjectAbstract(data))
        values.description = QString::fromUtf8(abstract->getDescription(language).c_str());
    if (values.description.isEmpty())
        values.description = baseName;
    values.seriesNumber = seriesNumberCounter.load();
    return values;
}

}  // namespace

KRV_QvnDcmExporter::KRV_QvnDcmExporter(ProjectResourceManager* resources, std::shared_ptr<const DcmItem> sourceHeader,
                                       QObject* parent)
    : QObject(parent),
      m_resources(resources),
      m_sourceHeader(std::move(sourceHeader)),
      m_exporter(std::make_shared<KRV_QvnCryptoExporter>(resources))
{
    connect(m_exporter.get(), &KRV_QvnCryptoExporter::progressUpdated, this, &KRV_QvnDcmExporter::progressUpdated);
}

KRV_QvnDcmExporter::~KRV_QvnDcmExporter() = default;

int KRV_QvnDcmExporter::seriesNumber()
{
    return seriesNumberCounter.load();
}

std::uint64_t KRV_QvnDcmExporter::sizeLimit()
{
    return dcm::ProjectArchiveLimit;
}

// The name goes two ways: to the container exporter together with keyId, and into m_projectName,
// the fallback used by projectValues(). The third argument is ignored.
void KRV_QvnDcmExporter::setProjectName(const QString& name, const QString& keyId, const QString&)
{
    m_projectName = name;
    m_exporter->setDescription(name, keyId);
}

// Takes as many pictures as the queue holds on entry and packs them back to back without row
// padding. Popped pictures are not put back, so a failure can leave the queue partly drained and
// frames half filled; use frames only after a true return.
bool KRV_QvnDcmExporter::collectFrames(PreviewImageQueue* queue, PreviewFrames& frames)
{
    const int n = queue ? queue->size() : 0;
    if (n == 0) {
        m_errorText = QStringLiteral("Empty image queue");
        return false;
    }
    // The first picture is taken ahead of the loop because its size fixes the length of every
    // frame and of the whole buffer.
    QImage first;
    if (!queue->tryPop(first) || first.isNull()) {
        m_errorText = QStringLiteral("Failed to pop first image off queue");
        return false;
    }
    // Calculated in 64 bits, as the total can exceed an int. At 1000 x 800 a frame takes 2,400,000
    // bytes, so 894 pictures (2,145,600,000 bytes) pass and 895 (2,148,000,000 bytes) are refused.
    const qint64 frameBytes = qint64(first.width()) * first.height() * 3;
    // The pixel data element has a 32-bit length, the byte array an int one.
    if (frameBytes * n > qint64(INT_MAX)) {
        m_errorText = tr("%1 pictures of %2 x %3 pixels are too large for one archive.")
                          .arg(n)
                          .arg(first.width())
                          .arg(first.height());
        return false;
    }
    frames.count = n;
    frames.size = first.size();
    frames.bytes = QByteArray(int(frameBytes * n), Qt::Uninitialized);
    QImage image = first;
    for (int i = 0; i < n; ++i) {
        // Picture 0 is already in image, so popping starts at i = 1.
        if (i > 0 && !queue->tryPop(image)) {
            m_errorText = QStringLiteral("Failed to pop image %1 off queue").arg(i);
            return false;
        }
        if (image.size() != frames.size) {
            m_errorText = QStringLiteral("Image %1 has different size (%2, %3) than first image (%4, %5)")
                              .arg(i)
                              .arg(image.width())
                              .arg(image.height())
                              .arg(frames.size.width())
                              .arg(frames.size.height());
            return false;
        }
        // RGB32 gives one QRgb per pixel whatever the source format; the cast of the scan line
        // relies on it.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        auto* out = reinterpret_cast<unsigned char*>(frames.bytes.data()) + qint64(i) * frameBytes;
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x) {
                *out++ = static_cast<unsigned char>(qRed(line[x]));
                *out++ = static_cast<unsigned char>(qGreen(line[x]));
                *out++ = static_cast<unsigned char>(qBlue(line[x]));
            }
        }
    }
    return true;
}

bool KRV_QvnDcmExporter::write(const QString& path, InformationTreeNode* caseRecord, bool isWorkingCopy)
{
    m_errorText.clear();
    std::ostringstream stream;
    // The exporter holds the queue weakly; this lock keeps it alive for the rest of the write.
    const std::shared_ptr<PreviewImageQueue> queue = m_queue.lock();
    if (!queue) {
        m_errorText = QStringLiteral("Missing preview image queue");
        return false;
    }
    // Must live to the end of the function: record points to it and is read again by
    // projectValues() after the export.
    std::unique_ptr<InformationTreeNode> ownedCopy;
    InformationTreeNode* record = caseRecord;
    if (!isWorkingCopy) {
        ownedCopy = KRV_QvnCryptoExporter::takeWorkingCopy(caseRecord);
        record = ownedCopy.get();
    }
    // Export and size test come before collectFrames(), so a project that fails here costs the
    // queue no pictures.
    const bool exported = m_exporter->exportToStream(&stream, record, true);
    m_errorText = m_exporter->errorText();
    if (!exported)
        return false;
    const std::string project = stream.str();
    if (project.size() >= dcm::ProjectArchiveLimit) {
        m_errorText = tr("The project is too large for a DICOM archive: %1 bytes, less than 4 GiB are possible.")
                          .arg(qulonglong(project.size()));
        return false;
    }
    PreviewFrames frames;
    if (!collectFrames(queue.get(), frames))
        return false;
    DcmFileFormat file;
    DcmDataset* data = file.getDataset();
    dcm::fillProjectArchiveModules(data, frames.count, frames.size.width(), frames.size.height(),
                                   projectValues(record, m_projectName), m_sourceHeader.get(),
                                   QDateTime::currentDateTime());
    if (!dcm::putProjectArchivePayload(data, project.data(), project.size(), frames.bytes)) {
        m_errorText = tr("File %1 could not be written: %2").arg(path, tr("the pictures do not fit into the file"));
        return false;
    }
    // Gives up this function's hold on the pixels, up to INT_MAX bytes, before the file is saved.
    frames.bytes.clear();
    const OFCondition status = dcm::saveProjectArchive(file, path);
    if (status.bad()) {
        m_errorText = tr("File %1 could not be written: %2").arg(path, QString::fromLatin1(status.text()));
        return false;
    }
    // Reached only after a successful save: if the write using 1001 fails, the next attempt uses
    // 1001 again, and once that is saved the following one gets 1002.
    ++seriesNumberCounter;
    return true;
}

}  // namespace kernel

#include "moc_KRV_QvnDcmExporter.cpp"
