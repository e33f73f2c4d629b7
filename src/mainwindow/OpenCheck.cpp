#include "mainwindow/OpenCheck.h"

#include "dicom/DcmReadImage.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/DicomObjectKind.h"
#include "dicom/DicomProbe.h"
#include "dicom/UnknownVrConversion.h"
#include "io/FolderFilePath.h"
#include "io/ImporterFactory.h"
#include "io/MetaHeaderImport.h"
#include "io/MetaImageHeaderCheck.h"
#include "project/ContainerFile.h"
#include "resources/KRV_ResourceImage.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <vtkmetaio/metaImage.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace opencheck {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString quoted(const QString& path)
{
    return QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
}

QString text(DcmItem* item, const DcmTagKey& tag)
{
    OFString value;
    if (!item || item->findAndGetOFString(tag, value).bad())
        return QString();
    return QString::fromLatin1(value.c_str()).trimmed();
}

bool hasPixels(DcmItem* item)
{
    return item && (item->tagExists(DCM_PixelData) || item->tagExists(DCM_FloatPixelData) ||
                    item->tagExists(DCM_DoubleFloatPixelData));
}

// The reader's checks of a file's pixel module (rows and columns, samples,
// photometric interpretation, bits allocated and stored, the pixel data's
// length against them), as the reader makes them on the first file of a
// series, with its options. Its header is loaded again as the reader loads
// it (the pixel data stays on disk), unless the probe's load of it is given
// and the reader would change nothing of it: loading a deflated data set
// inflates all of it again, and the probe's load stays as it is, indexed.
Problem pixelModuleProblem(const QString& path, const QString& name, QStringList details,
                           const std::shared_ptr<DcmFileFormat>& probed = nullptr, const dcm::CheckWatch& watch = {})
{
    const krv::DicomVolumeReader::Options options = KRV_ResourceImage::dicomReadOptions();
    krv::DcmReadImage reader({options.allowColor, options.allow4D});
    krv::DcmReadImage::Plan plan;
    const bool reuse = probed && !dcm::hasConvertibleUnknownVr(probed->getDataset());
    bool stopped = false;
    dcm::CheckWatch seen;
    if (watch)
        seen = [&watch, &stopped](double share) {
            stopped = !watch(share);
            return !stopped;
        };
    if (reuse ? bool(reader.planHeader(probed, path, plan)) : bool(reader.loadHeader(path, plan, seen)))
        return {};
    if (stopped) {
        Problem none;
        none.stopped = true;
        return none;
    }
    // The reader's last line before its "-- FAILED" says why; the lines
    // before it may tell of attributes it could do without.
    QString reason;
    for (int i = reader.messages.size() - 1; i >= 1; --i) {
        QString text = reader.messages.at(i).trimmed();
        while (text.startsWith(QLatin1Char('-')))
            text = text.mid(1).trimmed();
        if (!text.isEmpty() && text != QLatin1String("FAILED")) {
            reason = text;
            break;
        }
    }
    if (reason.isEmpty())
        return {tr("%1 cannot be opened: its DICOM data is damaged.").arg(name), details.join(QLatin1Char('\n'))};
    details << reader.messages;
    return {tr("%1 cannot be opened: %2").arg(name, reason), details.join(QLatin1Char('\n'))};
}

}  // namespace

Problem dicomImageProblem(const QString& path, const dcm::ProbeResult& probe)
{
    const QString name = quoted(path);
    const QFileInfo info(path);
    QStringList details{QStringLiteral("File: %1").arg(info.absoluteFilePath()),
                        QStringLiteral("Size: %1 bytes").arg(info.size())};
    if (!probe.isDicom()) {
        details << QStringLiteral("The file begins neither with the DICOM preamble and its \"DICM\" marker nor with "
                                  "an element of a DICOM data set.");
        return {tr("%1 cannot be opened: it is not a DICOM file.").arg(name), details.join(QLatin1Char('\n'))};
    }
    // Project archives take their own way. A disc's index holds no image:
    // its series are opened from the collection of its folder.
    if (probe.isProjectArchive())
        return {};
    if (probe.isDicomDir)
        return {tr("%1 cannot be opened as an image: it is a DICOMDIR, the index of a DICOM disc. Open its series "
                   "with Project > DICOM Collection ... on the folder \"%2\".")
                    .arg(name, QDir::toNativeSeparators(info.absolutePath())),
                details.join(QLatin1Char('\n'))};
    // The probe loaded the file as this check would (element values over
    // 4 KiB left on disk); only a file it could not load is read again, for
    // the reason. A file cut short still fails then, since the reader skips
    // over the long values. One the probe's walk refused is not walked again.
    DcmFileFormat reread;
    const OFCondition status = probe.fileFormat ? EC_Normal
                               : probe.refused.bad() ? probe.refused
                                                     : dcm::loadBoundedFile(reread, path);
    DcmDataset* data = probe.fileFormat ? probe.fileFormat->getDataset() : reread.getDataset();
    const bool pixels = hasPixels(data);
    const QString sopClass = text(data, DCM_SOPClassUID);
    if (!sopClass.isEmpty()) {
        const char* className = dcmFindNameOfUID(sopClass.toLatin1().constData(), nullptr);
        const QString known = className ? QStringLiteral(" (%1)").arg(QString::fromLatin1(className)) : QString();
        details << QStringLiteral("SOP Class UID: %1%2").arg(sopClass, known);
    }
    if (const QString modality = text(data, DCM_Modality); !modality.isEmpty())
        details << QStringLiteral("Modality: %1").arg(modality);
    details << QStringLiteral("Pixel Data: %1").arg(pixels ? QStringLiteral("present") : QStringLiteral("absent"));
    if (status.bad()) {
        details << QStringLiteral("DCMTK: %1").arg(QString::fromLatin1(status.text()));
        // An element that declares more bytes than the file still holds ends
        // the stream early ("Invalid stream"): the file was cut short.
        const bool cutShort =
            status == EC_StreamNotifyClient || status == EC_EndOfStream || status == EC_InvalidStream ||
            QString::fromLatin1(status.text()).contains(QLatin1String("end of stream"), Qt::CaseInsensitive);
        const QString why = pixels ? tr("%1 cannot be opened: it ends in the middle of its pixel data (the file is "
                                        "cut short).")
                                   : tr("%1 cannot be opened: it ends before its pixel data (the file is cut short).");
        if (cutShort)
            return {why.arg(name), details.join(QLatin1Char('\n'))};
        return {tr("%1 cannot be opened: its DICOM data is damaged.").arg(name), details.join(QLatin1Char('\n'))};
    }
    // Without pixel data a TIFF file beside it may hold the voxels.
    if (!pixels && !probe.hasTiffCompanion)
        return {tr("%1 holds no image: it is %2.").arg(name, dcm::dicomObjectKind(sopClass)),
                details.join(QLatin1Char('\n'))};
    if (data && data->tagExists(DCM_PixelData))
        return pixelModuleProblem(path, name, details, probe.fileFormat);
    return {};
}

Problem dicomSeriesProblem(const QStringList& files, const dcm::CheckWatch& watch)
{
    const double count = double(std::max(1, files.size() - 1));
    for (int i = 1; i < files.size(); ++i) {
        const double done = double(i - 1) / count;
        if (watch && !watch(done)) {
            Problem none;
            none.stopped = true;
            return none;
        }
        dcm::CheckWatch withinFile;
        if (watch)
            withinFile = [&watch, done, count](double share) { return watch(done + share / count); };
        const QFileInfo info(files.at(i));
        const QStringList details{QStringLiteral("File: %1").arg(info.absoluteFilePath()),
                                  QStringLiteral("Size: %1 bytes").arg(info.size())};
        Problem problem = pixelModuleProblem(files.at(i), quoted(files.at(i)), details, nullptr, withinFile);
        if (problem.found() || problem.stopped)
            return problem;
    }
    return {};
}

Problem containerProblem(const QString& path)
{
    krv::file::ContainerFile container(path, krv::file::ContainerFile::Reading);
    if (container.mode() == krv::file::ContainerFile::Reading && container.entryCount() > 0)
        return {};
    const QFileInfo info(path);
    return {tr("%1 cannot be opened: it is not a Quorvane project, or it is damaged.").arg(quoted(path)),
            QStringLiteral("File: %1\nSize: %2 bytes\nThe container's directory of entries cannot be read from the "
                           "end of the file.")
                .arg(info.absoluteFilePath())
                .arg(info.size())};
}

Problem metaImageProblem(const QString& path)
{
    const QFileInfo info(path);
    const QString name = quoted(path);
    vtkmetaio::MetaImage image;
    // Through the header gate: MetaIO parsing an unchecked header can spin
    // for good on a huge NDims or overrun its arrays.
    std::string reason;
    if (!krv::readCheckedMetaImageHeaderFile(image, path, reason) || image.NDims() < 1)
        return {tr("%1 cannot be opened: it is not a MetaImage header, or it is damaged.").arg(name),
                QStringLiteral("File: %1\nSize: %2 bytes\nThe header does not name the image's size, voxel type "
                               "and voxel file.%3")
                    .arg(info.absoluteFilePath())
                    .arg(info.size())
                    .arg(reason.empty() ? QString() : QStringLiteral("\n") + QString::fromStdString(reason))};
    // What the reader would refuse after the open case was closed for it.
    QString unsupported;
    if (!MetaHeaderImport::isSupported(image, &unsupported))
        return {tr("%1 cannot be opened: %2").arg(name, unsupported),
                QStringLiteral("Header: %1\n%2").arg(info.absoluteFilePath(), unsupported)};
    // The reader's check has refused voxels inside the header, lists and
    // numbered files, and any name outside the header's folder; a name with
    // blanks (MetaIO's form of several files) is left to the reader.
    const QString dataName = QString::fromLocal8Bit(image.ElementDataFileName());
    if (dataName.contains(QLatin1Char(' ')))
        return {};
    const QFileInfo data(info.absoluteDir().filePath(dataName));
    // The reader's own look at the voxel file, which opens nothing: a FIFO
    // would keep the open waiting, a device never end.
    QString resolved, unusable;
    if (!krv::resolveFileInFolder(info.path(), dataName, resolved, &unusable)) {
        const QString details = QStringLiteral("Header: %1\nElementDataFile: %2\nLooked for: %3\n%4")
                                    .arg(info.absoluteFilePath(), dataName, data.absoluteFilePath(), unusable);
        if (krv::isRegularFileToRead(data.absoluteFilePath()))
            return {tr("%1 cannot be opened: its voxel file \"%2\" lies outside the header's folder.")
                        .arg(name, dataName),
                    details};
        if (data.isDir())
            return {tr("%1 cannot be opened: its voxel file \"%2\" is a folder, not a file.").arg(name, dataName),
                    details};
        if (data.exists())
            return {tr("%1 cannot be opened: its voxel file \"%2\" is not a regular file.").arg(name, dataName),
                    details};
        return {tr("%1 cannot be opened: its voxel file \"%2\" is missing.").arg(name, dataName), details};
    }
    int elementBytes = 0;
    if (image.CompressedData() || !vtkmetaio::MET_SizeOfType(image.ElementType(), &elementBytes) || elementBytes <= 0)
        return {};
    // The header alone leaves the image's quantity unset: from its sizes.
    double needed = double(image.ElementNumberOfChannels()) * elementBytes;
    for (int axis = 0; axis < image.NDims(); ++axis)
        needed *= double(std::max(image.DimSize(axis), 0));
    if (double(data.size()) >= needed)
        return {};
    return {tr("%1 cannot be opened: its voxel file \"%2\" is shorter than the header declares.").arg(name, dataName),
            QStringLiteral("Header: %1\nVoxel file: %2\nThe header declares %3 bytes of voxels; the file holds %4.")
                .arg(info.absoluteFilePath(), data.absoluteFilePath())
                .arg(qint64(needed))
                .arg(data.size())};
}

Problem importedVolumeProblem(const QString& path, const QString& formatWord)
{
    QString suffix, options;
    krv::splitFormatWord(formatWord, suffix, options);
    const std::shared_ptr<krv::DatasetImporter> importer = krv::DatasetImporterFactory::createForSuffix(suffix);
    const QString why = importer ? importer->headerProblem(path) : QString();
    if (why.isEmpty())
        return {};
    const QString details = QStringLiteral("File: %1\n%2").arg(QFileInfo(path).absoluteFilePath(), why);
    // A reader's message of several lines (VTK's own, with its source file
    // and line) is for the details.
    if (why.contains(QLatin1Char('\n')))
        return {tr("%1 cannot be opened: it is damaged, or it is not the kind of file its name says.").arg(quoted(path)),
                details};
    return {tr("%1 cannot be opened: %2").arg(quoted(path), why), details};
}

Problem xmlProjectProblem(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = f.read(512).trimmed();
    // A byte order mark may stand before the XML.
    const QByteArray body = start.startsWith("\xEF\xBB\xBF") ? start.mid(3).trimmed() : start;
    if (body.startsWith('<'))
        return {};
    return {tr("%1 cannot be opened: it is not a Quorvane project, or it is damaged.").arg(quoted(path)),
            QStringLiteral("File: %1\nThe file does not begin with XML.").arg(QFileInfo(path).absoluteFilePath())};
}

}  // namespace opencheck
