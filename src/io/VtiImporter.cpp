/*
 * Imports a VTK image file in stages: the header is checked alone, then the file is read into a
 * Dataset, which is converted to vtkImageData and finally to the ImageDataset that is returned.
 * The geometry is checked both before and after the read. Failures are reported through
 * warningList and a null result, since errorCode stays 0. Progress and cancelling run through the
 * caller's Progress object, wrapped by ReadPhase during the read.
 */
#include "io/VtiImporter.h"

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <QFile>

#include "algorithm/ImageDataConversion.h"
#include "core/Progress.h"
#include "dataset/Dataset.h"
#include "dataset/ImageDataset.h"
#include "dataset/VTIDatasetFileReadWrite.h"
#include "io/CatalogueText.h"
#include "io/ImportedGeometryCheck.h"

#include <new>

namespace krv {

namespace {

// The fallback text also serves a read that leaves no error text but yields no data.
QString readerText(const std::string& reason)
{
    return QStringLiteral("VTI reader: ") + QString::fromStdString(reason.empty() ? "no image data" : reason);
}

// The reader's share of the import, mapped onto [from, to] of the import's
// progress; it stops when the import's progress is cancelled.
class ReadPhase : public vorl::Progress {
public:
    ReadPhase(vorl::Progress* outer, double from, double to) : outer(outer), from(from), to(to) {}
    void report(double fraction) override
    {
        // With the range 0.0 to 0.8 that import() uses, a reader's 0.5 arrives outside as 0.4.
        if (outer)
            outer->report(from + (to - from) * fraction);
    }
    void cancel() override
    {
        if (outer)
            outer->cancel();
    }
    // Without an outer progress the read cannot be cancelled.
    bool canceled() const override { return outer && outer->canceled(); }

private:
    // Borrowed and possibly null; it must outlive this object.
    vorl::Progress* outer;
    double from;
    double to;
};

}  // namespace

// Returns an empty string if the header is acceptable. It leaves warningList alone, so it can be
// called without an import; import() adds the text itself.
QString VtiImporter::headerProblem(const QString& fileName)
{
    try {
        vorl::VTIDatasetFileReadWrite file;
        file.setFileName(QFile::encodeName(fileName).toStdString());
        vorl::detail::ImageFileHeader header;
        if (!file.readHeader(header))
            return readerText(file.getLastError());
        // The dataset holds one value per voxel; the others would be dropped.
        if (header.components != 1)
            return tr("'%1 = %2' unsupported").arg(QStringLiteral("NumberOfComponents")).arg(header.components);
        // Voxel (0, 0, 0) lies at the extent's lower corner, where the
        // dataset places its origin.
        double dims[3];
        double origin[3];
        for (int i = 0; i < 3; ++i) {
            // Extents include both ends: 0 to 99 is 99 - 0 + 1 = 100 voxels. Converting to double
            // before subtracting keeps extreme bounds from overflowing.
            dims[i] = double(header.extent[2 * i + 1]) - double(header.extent[2 * i]) + 1.0;
            // With an origin of 2, a spacing of 0.5 and an extent starting at 10, the first voxel
            // lies at 2 + 10 * 0.5 = 7.
            origin[i] = header.origin[i] + header.extent[2 * i] * header.spacing[i];
        }
        QString message;
        if (!checkImportedGeometry(dims, header.spacing, origin, message))
            return message;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("VTI reader: not enough memory for %1").arg(fileName);
    }
    return QString();
}

vorl::ImageDatasetPtr VtiImporter::import(const QString& fileName, const QString&, unsigned& errorCode,
                                          vorl::Progress* progress)
{
    errorCode = 0;
    if (progress)
        progress->report(0.0);
    // Each step copies the whole volume: a cancel is looked at between them,
    // and the reader itself stops on one.
    const auto stopped = [progress] { return progress && progress->canceled(); };
    // Declared outside the try block, so running out of memory still reaches the common ending
    // with a null dataset.
    vorl::ImageDatasetPtr dataset;
    try {
        vorl::Dataset read(true);
        vorl::VTIDatasetFileReadWrite file;
        file.setFileName(QFile::encodeName(fileName).toStdString());
        // The read gets the first 80 percent of the progress; the conversions share the rest.
        ReadPhase phase(progress, 0.0, 0.8);
        // Checking the header first refuses an unsuitable file before its voxels are read.
        if (const QString problem = headerProblem(fileName); !problem.isEmpty()) {
            warningList << problem;
        } else if (stopped() || !file.read(&read, 0, &phase) || stopped() || !read.hasData()) {
            // A cancelled read also ends up here, but it is the user's choice and gets no warning.
            if (!stopped())
                warningList << readerText(file.getLastError());
        } else {
            if (progress)
                progress->report(0.8);
            // Take adopts the reference that toImageData hands over; a plain assignment would add
            // a second one and leak the image.
            vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::Take(read.toImageData(0, true));
            // Again on what was read: the file may have changed since its header was looked at.
            QString message;
            if (stopped())
                image = nullptr;
            else if (image &&
                     !checkImportedGeometry(image->GetDimensions(), image->GetSpacing(), image->GetOrigin(), message))
                warningList << message;
            else if (image && !(dataset = vorl::toImageDataset(image)))
                warningList << tr("Conversion error while loading %1").arg(fileName);
            // A cancel during the last conversion drops the finished dataset, so a cancel seen
            // here gives a null result.
            if (stopped())
                dataset = nullptr;
        }
    } catch (const std::bad_alloc&) {
        warningList << QStringLiteral("VTI reader: not enough memory for %1").arg(fileName);
    }
    // Completion is reported after a failure too, but not after a cancel.
    if (progress && !stopped())
        progress->report(1.0);
    return dataset;
}

QStringList VtiImporter::warnings() const
{
    return warningList;
}

std::shared_ptr<DatasetImporter> VtiImporterFactory::create() const
{
    // Each call gives a fresh importer with an empty warning list; import() only appends to that
    // list.
    return std::make_shared<VtiImporter>();
}

QStringList VtiImporterFactory::filters() const
{
    return {catalogueText("krv::VtiImporter", "VTK ImageData (*.vti)", "VTK Image Data (*.vti)")};
}

QStringList VtiImporterFactory::extensions() const
{
    return {QStringLiteral("vti")};
}

}  // namespace krv
