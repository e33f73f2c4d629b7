/*
 * Adds to the image resource what masks need: voxels cropped to their content, an optional
 * reference volume that gives the full grid, and support for masks without voxels. Saving writes
 * either the cropped box or, on request, a full-size volume with the box pasted in at its place,
 * which needs the reference to be set beforehand. An empty mask is saved as a single voxel, and an
 * empty MetaImage file is accepted on loading although the image reader refuses it.
 */
#include "resources/KRV_ResourceMask.h"

#include "datasetops/CopyConvert.h"
#include "datasetops/CropPaste.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/LabelRegions.h"
#include "datasetops/Predicates.h"
#include "dataset/ImageDataset.h"
#include "dicom/DcmHeader.h"
#include "io/FileKind.h"
#include "io/MetaHeaderImport.h"
#include "tasks/ThreadProgress.h"

#include <istream>
#include <limits>
#include <new>
#include <sstream>

namespace {

// A range test on ids: it relies on the integer types up to 32 bits standing together between
// TYPE_INT8 and TYPE_UINT32.
bool isIntegerLabelType(int typeId)
{
    return typeId >= vorl::TYPE_INT8 && typeId <= vorl::TYPE_UINT32;
}

// A size option read as base-10; non-numbers count 0.
std::uint64_t sizeOption(const KRV_SaveOptions& options, const char* key)
{
    bool ok = false;
    const qlonglong v = options.value(QString::fromLatin1(key)).toLongLong(&ok);
    // A negative text such as "-5" gives 0 instead of wrapping to a huge unsigned size; save()
    // refuses a volume with a zero side.
    return ok && v > 0 ? std::uint64_t(v) : 0;
}

// Every reader, ours and others', refuses a volume without voxels, so an
// empty mask is written as one zero voxel at the first voxel of its grid
// (the reference volume's when there is one). Null for a mask with voxels.
vorl::ImageDatasetPtr savedFormOfEmpty(const vorl::ImageDataset* mask, const vorl::ImageDataset* reference)
{
    if (!mask || !mask->isEmpty())
        return nullptr;
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, mask->type_id());
    vorl::ImageDatasetPtr box(created);
    if (!box)
        return nullptr;
    try {
        ImageDatasetOps::setDimensionsXYZ(box.get(), 1, 1, 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    box->worldEmbedding = reference ? reference->worldEmbedding : mask->worldEmbedding;
    return box;
}

// The header checker reads no further than this.
constexpr std::size_t maxHeaderBytes = std::size_t(1) << 20;

}  // namespace

KRV_ResourceMask::KRV_ResourceMask(const QString& fileName, vorl::ImageDataset* dataset)
    : KRV_ResourceImage(fileName, dataset)
{
}

KRV_ResourceMask::~KRV_ResourceMask() = default;

void KRV_ResourceMask::setReferenceDataset(vorl::ImageDataset* dataset)
{
    m_reference = vorl::ImageDatasetPtr::share(dataset);
}

// The crop changes the caller's dataset in place. Null and empty datasets have nothing to crop,
// and the one already held is passed on as it is.
vorl::ImageDataset* KRV_ResourceMask::setDataset(vorl::ImageDataset* dataset)
{
    if (dataset && !dataset->isEmpty() && dataset != this->dataset())
        ImageDatasetOps::cropToContent(dataset);
    return KRV_ResourceImage::setDataset(dataset);
}

// Falls back to mhd instead of failing: "a.DCM" gives dcm, while "a.tif" and a name without a dot
// both give mhd.
QString KRV_ResourceMask::detectFormat(const QString& fileName) const
{
    const int dot = fileName.lastIndexOf('.');
    const QString suffix = dot >= 0 ? fileName.mid(dot + 1).toLower() : QString();
    if (suffix == "vti" || suffix == "dcm" || suffix == "raw")
        return suffix;
    return QStringLiteral("mhd");
}

// Has to take the full-size branch under the same conditions as save(), or the names listed would
// not match the files written. The Z size passed is the full volume's, not the cropped box's.
QStringList KRV_ResourceMask::savedFileNames(const QString& fileName, const QString& format,
                                             const KRV_SaveOptions& options) const
{
    bool fullOk = false;
    const int full = options.value(QStringLiteral("fullDatasetMaskSize")).toInt(&fullOk);
    if (fullOk && full != 0 && dataset() && m_reference)
        return savedFileNamesFor(fileName, format, options, sizeOption(options, "origDatasetSizeZ"));
    return KRV_ResourceImage::savedFileNames(fileName, format, options);
}

bool KRV_ResourceMask::save(const QString& fileName, const QString& format, const KRV_SaveOptions& options,
                            ThreadProgress* progress, QStringList* messages)
{
    bool fullOk = false;
    const int full = options.value(QStringLiteral("fullDatasetMaskSize")).toInt(&fullOk);
    // Owns the one-voxel form until save() returns; mask below only borrows it.
    const vorl::ImageDatasetPtr box = savedFormOfEmpty(dataset(), m_reference.get());
    vorl::ImageDataset* mask = box ? box.get() : dataset();
    if (fullOk && full != 0 && mask && m_reference) {
        const std::size_t extent[3] = {sizeOption(options, "origDatasetSizeX"), sizeOption(options, "origDatasetSizeY"),
                                       sizeOption(options, "origDatasetSizeZ")};
        // The limit is 2^40 voxels in all: 512 x 512 x 300 gives 78,643,200 and passes, while one
        // missing size option counts 0, makes the product 0 and ends the save with a message.
        std::size_t count = 0;
        // Sizes come from callers' option texts: checked before they size memory.
        if (!vorl::ImageDataset::voxelCount(extent, count) || count == 0 || count > (std::size_t(1) << 40)) {
            if (messages)
                *messages << saveResultMessages(false, fileName, {tr("Invalid full volume size")});
            return false;
        }
        vorl::ImageDataset* created = nullptr;
        ImageDatasetOps::createDataset(created, mask->type_id());
        const vorl::ImageDatasetPtr fullSize(created);
        // When no dataset of this type can be created, the cropped mask is written instead of
        // failing the save.
        if (!fullSize)
            return saveDataset(fileName, format, mask, options, progress, messages);
        try {
            ImageDatasetOps::setDimensionsXYZ(fullSize.get(), extent[0], extent[1], extent[2]);
        } catch (...) {
            if (messages)
                *messages << saveResultMessages(false, fileName, {tr("Not enough memory")});
            return false;
        }
        // The box's place goes through world coordinates, as mask and reference have different
        // origins: with an unrotated reference at world 0 and spacing 0.5, a mask origin at (10,
        // 20, 5) lands on voxel (20, 40, 10).
        const vorl::DatasetCoordinates at =
            m_reference->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin());
        ImageDatasetOps::pasteDataset(mask, fullSize.get(), at, nullptr, 0.0, 1.0);
        fullSize->worldEmbedding = m_reference->worldEmbedding;
        return saveDataset(fileName, format, fullSize.get(), options, progress, messages);
    }
    return saveDataset(fileName, format, mask, options, progress, messages);
}

bool KRV_ResourceMask::saveToStream(const QString& fileName, const QString& format, std::ostream* headerStream,
                                    std::ostream* dataStream, ThreadProgress* progress, QStringList* messages)
{
    const vorl::ImageDatasetPtr box = savedFormOfEmpty(dataset(), m_reference.get());
    return saveDatasetToStream(fileName, format, box ? box.get() : dataset(), headerStream, dataStream, progress,
                               messages);
}

bool KRV_ResourceMask::readsMetaImage(const QString& fileName, const QString& format) const
{
    return krv::VolumeFormat::parse(format.isEmpty() ? detectFormat(fileName) : format).kind ==
           krv::FileKind::MetaImage;
}

// firstMessage is the message count from before the read: if 2 were there and the refusal added 1,
// the list goes back to 2 and the older ones stay.
void KRV_ResourceMask::takeEmptyVolume(vorl::ImageDatasetPtr empty, int firstMessage, ThreadProgress* progress)
{
    {
        QWriteLocker locker(&lock);
        adoptDataset(std::move(empty));
    }
    // Read as what it is, an empty mask: the reader's refusal is no news.
    while (messages.size() > firstMessage)
        messages.removeLast();
    hasData = true;
    loaded = true;
    ThreadProgress::updateOf(progress, 1.0);
}

bool KRV_ResourceMask::load(const QString& fileName, const QString& format, ThreadProgress* progress)
{
    const int firstMessage = messages.size();
    if (KRV_ResourceImage::load(fileName, format, progress))
        return true;
    // A cancelled read also answers false, so it is ruled out first; otherwise stopping a load
    // could end in an empty mask reported as loaded.
    if (ThreadProgress::canceledOf(progress) || !readsMetaImage(fileName, format))
        return false;
    vorl::ImageDatasetPtr empty = importEmptyMetaImage(fileName);
    if (!empty)
        return false;
    takeEmptyVolume(std::move(empty), firstMessage, progress);
    setSourceFileName(fileName);
    setFileName(fileName);
    return true;
}

bool KRV_ResourceMask::loadFromStream(const QString& fileName, const QString& format, std::istream* headerStream,
                                      std::istream* dataStream, ThreadProgress* progress)
{
    if (!headerStream || !readsMetaImage(fileName, format))
        return KRV_ResourceImage::loadFromStream(fileName, format, headerStream, dataStream, progress);
    // A stream is read once: the header is kept to hand on when it is not an
    // empty mask's.
    std::string text(maxHeaderBytes, '\0');
    headerStream->read(&text[0], std::streamsize(text.size()));
    // Cut to what was really read: for a 400-byte header the rest of the buffer would reach the
    // parser as NUL characters.
    text.resize(std::size_t(headerStream->gcount()));
    std::istringstream probe(text);
    if (vorl::ImageDatasetPtr empty = importEmptyMetaImageStream(probe)) {
        takeEmptyVolume(std::move(empty), messages.size(), progress);
        setSourceFileName(fileName);
        return true;
    }
    // The probe has used up its stream, so the base class gets a new one over the same text. The
    // data stream has not been touched yet.
    std::istringstream header(text);
    return KRV_ResourceImage::loadFromStream(fileName, format, &header, dataStream, progress);
}

KRV_Resource* KRV_ResourceMask::clone() const
{
    auto* copy = new KRV_ResourceMask(fileName(), nullptr);
    if (dataset()) {
        const vorl::ImageDatasetPtr data(ImageDatasetOps::copyConvert(dataset(), nullptr, nullptr, 0.0, 1.0));
        // Calls the base version by name to skip the crop, so the copy keeps the same voxel box as
        // the original.
        copy->KRV_ResourceImage::setDataset(data.get());
    }
    copy->hasData = false;
    if (dicomHeader && !dicomHeader->isEmpty())
        copy->dicomHeader = std::make_shared<krv::DcmHeader>(*dicomHeader);
    // The reference volume is shared with the original, whereas voxels and headers are copied.
    copy->setReferenceDataset(m_reference.get());
    if (m_referenceHeader && !m_referenceHeader->isEmpty())
        copy->setReferenceHeader(std::make_shared<const krv::DcmHeader>(*m_referenceHeader));
    return copy;
}

// The returned reference points into an object this resource holds, so use it before the header is
// replaced or the resource goes.
const krv::DcmHeader& KRV_ResourceMask::dicomExportTemplate() const
{
    if (m_referenceHeader && !m_referenceHeader->isEmpty())
        return *m_referenceHeader;
    return dicomHeaderOrEmpty();
}

// A mask of 0 and 1 is no label map, one with labels 0 to 3 is, and a floating-point mask is not,
// whatever its values.
bool KRV_ResourceMask::isLabelMap() const
{
    const vorl::ImageDataset* d = dataset();
    return d && isIntegerLabelType(d->type_id()) && ImageDatasetOps::hasNonBinaryRange(d);
}

// Tests only the type, not the value range as isLabelMap does, so a binary integer mask is
// searched too. Without a dataset, or with another type, the list is empty.
std::vector<ImageDatasetOps::LabelRegion> KRV_ResourceMask::labelBoundingBoxes(ThreadProgress* progress) const
{
    const vorl::ImageDataset* d = dataset();
    if (!d || !isIntegerLabelType(d->type_id()))
        return {};
    return ImageDatasetOps::labelBoundingBoxes(d, progress);
}

#include "moc_KRV_ResourceMask.cpp"
