#include "ArchiveProjectInfo.h"

#include "dicom/Dcm2Qt.h"
#include "dicom/PersonName.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QFile>

#include <mutex>

namespace kernel {

namespace {
std::mutex g_builderMutex;
ArchiveProjectInfo::PreviewBuilder g_builder;

QByteArray rawText(DcmItem& item, const DcmTagKey& tag)
{
    const char* value = nullptr;
    if (item.findAndGetString(tag, value).bad() || !value)
        return QByteArray();
    return QByteArray(value);
}
}  // namespace

ArchiveProjectInfo::ArchiveProjectInfo(const QString& path)
{
    DcmFileFormat file;
    if (file.loadFile(OFFilename(QFile::encodeName(path).constData())).bad() || !file.getDataset())
        return;
    loaded = true;
    m_dataset = std::make_unique<DcmDataset>(*file.getDataset());
    DcmItem& item = *m_dataset;
    const Dcm2Qt::CodecList codecs = Dcm2Qt::codecsForItem(&item);
    auto text = [&](const DcmTagKey& tag) { return Dcm2Qt::decode(rawText(item, tag), codecs, 0).trimmed(); };

    const QDate date = Dcm2Qt::parseDate(QString::fromLatin1(rawText(item, DCM_SeriesDate)));
    const QTime time = Dcm2Qt::parseTime(QString::fromLatin1(rawText(item, DCM_SeriesTime)));
    if (date.isValid())
        dateTime = QDateTime(date, time.isValid() ? time : QTime(0, 0));
    projectName = text(DcmTagKey(0x0009, 0x1003));
    abstract = text(DCM_SeriesDescription);
    organisation = text(DCM_InstitutionName);
    dcm::PersonName author = dcm::PersonName::fromDicom(rawText(item, DCM_OperatorsName), codecs);
    this->author = dcm::joinNameComponents(author.alphabetic);
}

ArchiveProjectInfo::~ArchiveProjectInfo() = default;

void ArchiveProjectInfo::setPreviewBuilder(PreviewBuilder builder)
{
    std::lock_guard<std::mutex> lock(g_builderMutex);
    g_builder = std::move(builder);
}

QList<QImage> ArchiveProjectInfo::previewImages() const
{
    PreviewBuilder builder;
    {
        std::lock_guard<std::mutex> lock(g_builderMutex);
        builder = g_builder;
    }
    return m_dataset && builder ? builder(*m_dataset) : QList<QImage>();
}

}  // namespace kernel
