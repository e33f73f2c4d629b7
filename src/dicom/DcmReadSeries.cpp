#include "dicom/DcmReadSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>

#include <QCoreApplication>
#include <QDir>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include "core/Mathematics.h"
#include "core/ParallelFor.h"
#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "datasetops/BoxRegionCopy.h"
#include "datasetops/CropPaste.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "datasetops/TypedDispatch.h"
#include "dataset/TImageDataset.h"
#include "dicom/CompressedPixelData.h"
#include "dicom/DcmReadImage.h"
#include "dicom/DicomProbe.h"
#include "dicom/CTImageModule.h"
#include "dicom/FrameOfReferenceModule.h"
#include "dicom/GeneralSeriesModule.h"
#include "dicom/ImagePlaneModule.h"

namespace krv {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("krv::DcmReadSeries", text);
}

QString missingLine(const char* name, const DcmTagKey& tag)
{
    return tr("  Attribute '%1' (%2, %3) missing")
        .arg(QLatin1String(name))
        .arg(tag.getGroup(), 4, 16, QLatin1Char('0'))
        .arg(tag.getElement(), 4, 16, QLatin1Char('0'));
}

QString mismatchLine(const char* name)
{
    return tr("  Attribute mismatch: values of %1 are different").arg(QLatin1String(name));
}

bool finite(const vorl::Vector3D& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Stored values of Image Position (Patient) that are not finite, which the
// image reader replaced by 0: such a file cannot be placed in a series.
bool storedPositionFinite(DcmDataset* header)
{
    for (unsigned long i = 0; i < 3; ++i) {
        Float64 v = 0.0;
        if (header->findAndGetFloat64(DCM_ImagePositionPatient, v, i).good() && !std::isfinite(v))
            return false;
    }
    return true;
}

QString acquisitionGroupOf(DcmDataset* header)
{
    QStringList parts;
    for (const DcmTagKey& tag : {DCM_EchoNumbers, DCM_TemporalPositionIdentifier, DCM_TemporalPositionIndex,
                                 DCM_TriggerTime}) {
        OFString text;
        header->findAndGetOFStringArray(tag, text);
        parts << QString::fromLatin1(text.c_str()).trimmed();
    }
    return parts.join(QLatin1Char('/'));
}

// The voxels of a volume as bytes and the bytes of one z slice; null for
// bool or an empty volume.
std::uint8_t* voxelBytes(vorl::ImageDataset* volume, std::size_t& sliceBytes)
{
    return ImageDatasetOps::dispatchVoxelType(
        volume->type_id(), static_cast<std::uint8_t*>(nullptr), [&](auto tag) -> std::uint8_t* {
            using T = typename decltype(tag)::type;
            if constexpr (std::is_same<T, bool>::value) {
                return nullptr;
            } else {
                auto& typed = static_cast<vorl::TImageDataset<T, 3>&>(*volume);
                if (typed.blocks.empty())
                    return nullptr;
                sliceBytes = typed.extent[0] * typed.extent[1] * sizeof(T);
                return reinterpret_cast<std::uint8_t*>(typed.blocks.front().voxels.data());
            }
        });
}

// Frames [0, count) of a slice whose pixels were left in its file, into
// `voxels`. Encoded data is decoded first and dropped once read, so that no
// more than a few decoded files exist at a time.
bool readSlice(const DcmReadSeries::Slice& slice, std::size_t count, std::uint8_t* voxels)
{
    DcmDataset* dataset = slice.file->getDataset();
    if (slice.plan.encoded && !DcmReadImage::decodePixelData(dataset, slice.plan))
        return false;
    const bool read = DcmReadImage::readFrames(dataset, slice.plan, 0, count, voxels);
    if (slice.plan.encoded)
        dcm::insertEmptyPixelData(dataset);
    return read;
}

// Without squaring the coordinates, so that positions near the ends of the
// double range neither overflow nor underflow to 0; infinite only when a
// coordinate difference itself is out of range.
double positionDistance(const vorl::Vector3D& a, const vorl::Vector3D& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A slice spacing the world embedding can invert.
bool usableSpacing(double spacing)
{
    return std::isfinite(spacing) && spacing >= std::numeric_limits<double>::min() &&
           std::isfinite(1.0 / spacing);
}

}  // namespace

DcmReadSeries::Slice::Slice(vorl::ImageDatasetPtr img, std::shared_ptr<DcmDataset> hdr,
                            QStringList& messages)
    : image(std::move(img)), header(std::move(hdr))
{
    if (!header || !image || image->isEmpty()) {
        messages << tr("  empty DCM slice");
        image.reset();
        header.reset();
        return;
    }
    for (int i = 0; i < 3; ++i)
        dimensions[i] = image->dimensions()[i];
    typeId = image->type_id();
    embedding = image->worldEmbedding;
    modalityLut = image->modalityLut;
    describe(messages);
}

DcmReadSeries::Slice::Slice(std::shared_ptr<DcmFileFormat> loaded, const DcmReadImage::Plan& plan_,
                            QStringList& messages)
    : file(std::move(loaded)), plan(plan_)
{
    if (!file || !file->getDataset() || !plan.direct) {
        messages << tr("  empty DCM slice");
        file.reset();
        return;
    }
    // The header shares the file's life.
    header = std::shared_ptr<DcmDataset>(file, file->getDataset());
    for (int i = 0; i < 3; ++i)
        dimensions[i] = plan.dimensions[i];
    typeId = plan.typeId;
    embedding = plan.embedding;
    modalityLut = plan.lut;
    describe(messages);
}

void DcmReadSeries::Slice::describe(QStringList& messages)
{
    dcm::GeneralSeriesModule series(header.get(), dcm::Keep);
    seriesUid = series.getSeriesInstanceUid();
    if (seriesUid.isEmpty()) {
        messages << missingLine("DCM_SeriesInstanceUID", DCM_SeriesInstanceUID);
        seriesUid = series.getSubstituteSeriesUid();
    }
    frameOfReferenceUid = dcm::FrameOfReferenceModule(header.get(), dcm::Keep).getFrameOfReferenceUid();
    if (frameOfReferenceUid.isEmpty())
        messages << missingLine("DCM_FrameOfReferenceUID", DCM_FrameOfReferenceUID);
    imageType = dcm::CTImageModule(header.get()).getImageType();
    if (imageType.isEmpty())
        messages << missingLine("DCM_ImageType", DCM_ImageType);
    imageOrientation = dcm::ImagePlaneModule(header.get()).getImageOrientation();
    if (imageOrientation.isEmpty())
        messages << missingLine("DCM_ImageOrientationPatient", DCM_ImageOrientationPatient);

    const vorl::WorldCoordinates origin = embedding.getDatasetOrigin();
    position = vorl::Vector3D(origin[0], origin[1], origin[2]);
    normal = vorl::Vector3D(0.0, 0.0, 1.0);
    embedding.getVoxel2WorldMatrix().transform(normal);
    acquisitionGroup = acquisitionGroupOf(header.get());
    finiteGeometry = finite(position) && finite(normal) && storedPositionFinite(header.get());
    if (finiteGeometry)
        normal.normalize();
    else
        messages << tr("  non-finite slice position or orientation");
}

bool DcmReadSeries::Slice::isValid() const
{
    const bool voxels = image ? !image->isEmpty() : (file && plan.direct);
    return header && voxels && finiteGeometry;
}

bool DcmReadSeries::SliceOrder::operator()(const SlicePtr& a, const SlicePtr& b) const
{
    if (byIndex)
        return a->index < b->index;
    if (!a->isValid() || !b->isValid())
        return false;
    const vorl::Vector3D d(b->position[0] - a->position[0], b->position[1] - a->position[1],
                           b->position[2] - a->position[2]);
    return vorl::Vector::scalarProduct(d, a->normal) > 0.0;
}

DcmReadSeries::DcmReadSeries() = default;

DcmReadSeries::DcmReadSeries(const Options& options) : m_options(options) {}

vorl::ReadResult DcmReadSeries::load(const QStringList& files, std::shared_ptr<DcmDataset>* header,
                                     vorl::Progress* progress)
{
    messages.clear();
    warnings.clear();
    droppedAtSamePosition = 0;
    m_progress = progress;
    m_files = std::size_t(files.size());
    vorl::ImageDatasetPtr volume;
    try {
        volume = loadVolume(files, header, progress);
    } catch (const std::bad_alloc&) {
        messages << tr("  not enough memory for the joined volume");
    } catch (const std::exception& e) {
        messages << tr("  reading FAILED: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    m_progress = nullptr;
    std::string text = messages.join('\n').toStdString();
    return volume ? vorl::ReadResult::success(std::move(volume), std::move(text))
                  : vorl::ReadResult::failure(std::move(text));
}

vorl::ImageDatasetPtr DcmReadSeries::loadVolume(const QStringList& files, std::shared_ptr<DcmDataset>* header,
                                                vorl::Progress* progress)
{
    std::vector<SlicePtr> slices;
    bool failed = false;
    read(files, slices, failed, progress);
    if (failed || slices.empty())
        return nullptr;
    messages << tr("DcmReadSeries: successfully loaded %1 out of %2 DCM files.").arg(slices.size()).arg(files.size());
    SliceSet set;
    bool stackByIndex = false;
    insertSlice(messages, slices, set, stackByIndex);
    messages << tr("joining %1 DCM slices into 3D image dataset").arg(set.size());
    vorl::ImageDatasetPtr volume;
    try {
        if (set.size() == 1)
            volume = singleVolume(messages, **set.begin());
        else if (stackByIndex)
            volume = joinByIndex(set);
        else if (!set.empty())
            volume = joinByPosition(messages, set);
    } catch (const std::bad_alloc&) {
        messages << tr("  not enough memory for the joined volume");
        return nullptr;
    }
    if (volume && header) {
        // A file read straight into the volume hands out its attributes
        // without the pixel data.
        const SlicePtr& first = *set.begin();
        *header = first->image ? first->header : dcm::makeSharedDataset(*first->header);
    }
    return volume;
}

namespace {

// A data set DCMTK inflated while reading it keeps every value in memory.
bool pixelsInMemory(DcmFileFormat& file)
{
    DcmDataset* data = file.getDataset();
    return data && DcmXfer(data->getOriginalXfer()).getStreamCompression() != ESC_none;
}

}  // namespace

void DcmReadSeries::read(const QStringList& files, std::vector<SlicePtr>& slices, bool& failed,
                         vorl::Progress* progress)
{
    DcmReadImage::Options options;
    options.allowColor = m_options.allowColor;
    options.allow4D = m_options.allow4D;
    DcmReadImage reader(options);
    slices.clear();
    failed = false;
    int index = 0;
    for (const QString& path : files) {
        messages << tr("DcmReadSeries: processing %1").arg(path);
        // Monochrome pixels, native or with a decoder that keeps the
        // attributes, stay in their file until the volume is made; anything
        // else is decoded now, as decoding may change what the file says.
        // So is a deflated data set, whose pixel data DCMTK holds in memory,
        // as long as the file declares it: kept to the end, a few such files
        // of some megabytes would hold gigabytes each.
        DcmReadImage::Plan plan;
        std::shared_ptr<DcmFileFormat> file = reader.loadHeader(path, plan);
        std::shared_ptr<DcmDataset> header;
        vorl::ImageDatasetPtr image;
        if (file && (!plan.direct || pixelsInMemory(*file))) {
            image = reader.readDataset(&header, file->getDataset()).dataset;
            file.reset();
        }
        if (!file && !image) {
            messages << tr("  reading DCM file FAILED");
            failed = true;
            return;
        }
        for (const QString& line : reader.warnings) {
            messages << line;
            if (!warnings.contains(line))
                warnings << line;
        }
        QStringList sliceLines;
        auto slice = file ? std::make_shared<Slice>(std::move(file), plan, sliceLines)
                          : std::make_shared<Slice>(std::move(image), header, sliceLines);
        messages << sliceLines;
        slice->path = path;
        slice->index = index++;
        if (!slice->isValid()) {
            messages << tr("  invalid DCM slice, DROPPING");
            warnLeftOut(messages, path, sliceLines.isEmpty() ? QString() : sliceLines.last());
            continue;
        }
        slices.push_back(slice);
        if (progress) {
            // The first half: reading the files' pixels into the volume is the other.
            progress->report(0.5 * double(slices.size()) / double(files.size()));
            if (progress->canceled()) {
                messages << tr("DcmReadSeries: read() CANCELLED after processing %1 out of %2 files.")
                                .arg(slices.size())
                                .arg(files.size());
                failed = true;
                return;
            }
        }
    }
}

bool DcmReadSeries::checkCompatibility(const Slice& slice, const Slice& reference, QStringList& out) const
{
    if (!slice.isValid() || !reference.isValid()) {
        out << tr("  empty DCM slice in compatibility check");
        return false;
    }
    // Orientation compared as text: 1 and 1.0 differ.
    const std::pair<bool, const char*> attributes[] = {
        {slice.seriesUid == reference.seriesUid, "DCM_SeriesInstanceUID"},
        {slice.frameOfReferenceUid == reference.frameOfReferenceUid, "DCM_FrameOfReferenceUID"},
        {slice.imageType == reference.imageType, "DCM_ImageType"},
        {slice.imageOrientation == reference.imageOrientation, "DCM_ImageOrientationPatient"},
    };
    for (const auto& a : attributes) {
        if (!a.first) {
            out << mismatchLine(a.second);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (slice.dimensions[i] != reference.dimensions[i]) {
            out << tr("  Image size mismatch");
            return false;
        }
    }
    if (slice.typeId != reference.typeId) {
        out << tr("  Image datatype mismatch");
        return false;
    }
    return true;
}

void DcmReadSeries::insertSlice(QStringList& out, const std::vector<SlicePtr>& slices, SliceSet& set,
                                bool& stackByIndex)
{
    droppedAtSamePosition = 0;
    stackByIndex = false;
    if (!slices.empty() && m_options.stackSlices)
        stackByIndex = !dcm::hasCompleteGeometry(dcm::AttributeGetter(slices.front()->header.get()));
    set = SliceSet(SliceOrder{stackByIndex});
    // Several echoes or temporal positions at each position: the first
    // file's decides which are joined.
    QString group;
    if (!stackByIndex && !slices.empty()) {
        SliceSet positions{SliceOrder{false}};
        bool groups = false;
        std::size_t placed = 0;
        QStringList unused;
        for (const SlicePtr& slice : slices) {
            // Only slices of the first one's orientation keep the order strict.
            if (!checkCompatibility(*slice, *slices.front(), unused))
                continue;
            ++placed;
            positions.insert(slice);
            groups = groups || slice->acquisitionGroup != slices.front()->acquisitionGroup;
        }
        if (groups && positions.size() < placed)
            group = slices.front()->acquisitionGroup;
    }
    int running = 0;
    for (const SlicePtr& slice : slices) {
        if (!group.isNull() && slice->acquisitionGroup != group) {
            ++running;
            ++droppedAtSamePosition;
            out << tr("  DCM slice of another echo or temporal position, DROPPING");
            continue;
        }
        if (stackByIndex) {
            slice->position[2] = running;
            slice->index = running;
        }
        ++running;
        if (set.empty()) {
            out << tr("  DCM slice OK, inserting into image stack");
            set.insert(slice);
            continue;
        }
        QStringList mismatch;
        const bool compatible = checkCompatibility(*slice, **set.begin(), mismatch);
        out << mismatch;
        if (compatible || stackByIndex) {
            out << tr("  DCM slice OK, inserting into image stack");
            if (!set.insert(slice).second) {
                ++droppedAtSamePosition;
                out << tr("  DCM slice at the position of another slice, DROPPING");
            }
        } else {
            out << tr("  incompatible DCM slice, DROPPING");
            warnLeftOut(out, slice->path, mismatch.isEmpty() ? QString() : mismatch.last());
        }
    }
}

vorl::ImageDatasetPtr DcmReadSeries::joinByIndex(const SliceSet& set)
{
    std::size_t dims[3] = {0, 0, set.size()};
    for (const SlicePtr& s : set) {
        dims[0] = std::max(dims[0], s->dimensions[0]);
        dims[1] = std::max(dims[1], s->dimensions[1]);
    }
    const SlicePtr& first = *set.begin();
    vorl::ImageDatasetPtr volume = ImageDatasetOps::createHeldDataset(first->typeId, dims);
    if (!volume)
        return nullptr;
    volume->worldEmbedding = first->embedding;
    volume->modalityLut = first->modalityLut;
    // Slices of the volume's type and size go straight into their place;
    // their further frames would be overwritten by the next slice or lie
    // beyond the volume. Anything else is pasted whole, in order, as a
    // smaller slice leaves the frames of an earlier one partly visible.
    bool uniform = true;
    for (const SlicePtr& s : set)
        uniform = uniform && s->typeId == first->typeId && s->dimensions[0] == dims[0] && s->dimensions[1] == dims[1];
    std::vector<std::pair<SlicePtr, std::size_t>> placements;
    std::size_t z = 0;
    for (const SlicePtr& s : set) {
        if (uniform) {
            placements.emplace_back(s, z++);
            continue;
        }
        vorl::ImageDatasetPtr image = s->image ? s->image : singleVolume(messages, *s);
        if (!image)
            return nullptr;
        ImageDatasetOps::pasteDataset(image.get(), volume.get(), vorl::DatasetCoordinates(0, 0, int(z++), 0, 0),
                                      nullptr, 0.0, 1.0);
    }
    if (!fillVolume(messages, placements, volume.get()))
        return nullptr;
    return volume;
}

vorl::ImageDatasetPtr DcmReadSeries::joinByPosition(QStringList& out, const SliceSet& set)
{
    const SlicePtr& first = *set.begin();
    std::size_t dims[3] = {first->dimensions[0], first->dimensions[1], first->dimensions[2]};
    vorl::DatasetWorldEmbedding embedding = first->embedding;
    bool gaps = false, placeByIndex = false;
    checkMissingSlices(out, set, dims, embedding, gaps, placeByIndex);
    // Positions too far apart (or too close) for a double give no spacing a
    // volume can be placed with; the first and the last slice must land on
    // the volume's first and last slice.
    const auto zOf = [&](const SlicePtr& s) {
        return embedding.worldToVoxel(vorl::WorldCoordinates(s->position[0], s->position[1], s->position[2], 0.0))[2];
    };
    if (!usableSpacing(embedding.getVoxelSpacing()[2]) || !embedding.hasInverse() || dims[2] < 1 ||
        zOf(first) != 0 || (!placeByIndex && std::size_t(zOf(*set.rbegin())) != dims[2] - 1)) {
        out << tr("  DCM slice positions give no finite slice spacing");
        return nullptr;
    }
    vorl::ImageDatasetPtr volume = ImageDatasetOps::createHeldDataset(first->typeId, dims);
    if (!volume)
        return nullptr;
    volume->worldEmbedding = embedding;
    volume->modalityLut = first->modalityLut;
    if (gaps)
        ImageDatasetOps::fillWithInteger(volume.get(), 0);
    std::vector<std::pair<SlicePtr, std::size_t>> placements;
    int k = 0;
    for (const SlicePtr& s : set) {
        int z = k++;
        if (!placeByIndex) {
            const vorl::WorldCoordinates p(s->position[0], s->position[1], s->position[2], 0.0);
            z = embedding.worldToVoxel(p)[2];
        }
        if (z >= 0 && static_cast<std::size_t>(z) < dims[2])
            placements.emplace_back(s, std::size_t(z));
    }
    if (!fillVolume(out, placements, volume.get()))
        return nullptr;
    return volume;
}

vorl::ImageDatasetPtr DcmReadSeries::singleVolume(QStringList& out, const Slice& slice)
{
    if (slice.image)
        return slice.image;
    vorl::ImageDatasetPtr volume = ImageDatasetOps::createHeldDataset(slice.typeId, slice.dimensions);
    if (!volume)
        return nullptr;
    std::size_t sliceBytes = 0;
    std::uint8_t* voxels = voxelBytes(volume.get(), sliceBytes);
    if (!voxels || !readSlice(slice, slice.dimensions[2], voxels)) {
        out << tr("DcmReadSeries: processing %1").arg(slice.path) << tr("  reading DCM file FAILED");
        return nullptr;
    }
    volume->worldEmbedding = slice.embedding;
    volume->modalityLut = slice.modalityLut;
    return volume;
}

bool DcmReadSeries::fillVolume(QStringList& out, const std::vector<std::pair<SlicePtr, std::size_t>>& placements,
                               vorl::ImageDataset* volume) const
{
    // The last slice placed at a z is the one that stays there.
    std::vector<std::pair<SlicePtr, std::size_t>> direct;
    std::vector<char> taken(volume->dimensions()[2], 0);
    for (auto p = placements.rbegin(); p != placements.rend(); ++p) {
        if (taken[p->second])
            continue;
        taken[p->second] = 1;
        if (p->first->image)
            ImageDatasetOps::copySlice(p->first->image.get(), 0, volume, int(p->second));
        else
            direct.push_back(*p);
    }
    std::reverse(direct.begin(), direct.end());
    std::size_t sliceBytes = 0;
    std::uint8_t* voxels = voxelBytes(volume, sliceBytes);
    if (!voxels && !direct.empty())
        return false;
    if (direct.empty())
        return true;
    std::vector<char> failed(direct.size(), 0);
    bool canceled = false;
    // A few files at a time: each piece reads one file into its own slice.
    const std::size_t done = vorl::parallelPiecesReporting(
        direct.size(), std::min(vorl::hardwareThreads(), 4u),
        [&](std::size_t k) {
            const Slice& s = *direct[k].first;
            failed[k] = !readSlice(s, 1, voxels + direct[k].second * sliceBytes);
        },
        [&](std::size_t finished) {
            if (!m_progress)
                return true;
            m_progress->report(0.5 + 0.5 * double(finished) / double(direct.size()));
            canceled = m_progress->canceled();
            return !canceled;
        });
    for (std::size_t k = 0; k < done; ++k) {
        if (failed[k]) {
            out << tr("DcmReadSeries: processing %1").arg(direct[k].first->path) << tr("  reading DCM file FAILED");
            return false;
        }
    }
    if (canceled || done < direct.size()) {
        out << tr("DcmReadSeries: read() CANCELLED after processing %1 out of %2 files.").arg(done).arg(m_files);
        return false;
    }
    return true;
}

void DcmReadSeries::warn(QStringList& out, const QString& line)
{
    out << line;
    if (!warnings.contains(line))
        warnings << line;
}

void DcmReadSeries::warnLeftOut(QStringList& out, const QString& path, const QString& reason)
{
    const QString file = QDir::toNativeSeparators(path);
    warn(out, reason.trimmed().isEmpty()
                  ? tr("WARNING: DCM file %1 left out of the volume").arg(file)
                  : tr("WARNING: DCM file %1 left out of the volume: %2").arg(file, reason.trimmed()));
}

void DcmReadSeries::checkMissingSlices(QStringList& out, const SliceSet& set, std::size_t dims[3],
                                       vorl::DatasetWorldEmbedding& embedding, bool& gaps, bool& placeByIndex)
{
    gaps = false;
    placeByIndex = false;
    const std::size_t n = set.size();
    if (n < 2) {
        dims[2] = n;
        return;
    }
    const SlicePtr& first = *set.begin();
    const SlicePtr& last = *set.rbegin();
    // Neighbour distances, not their squares: the tests on squares below are
    // made on the ratio of the distances.
    const double distance = positionDistance(first->position, last->position);
    double dMin = std::numeric_limits<double>::infinity(), dMax = 0.0;
    for (auto a = set.begin(), b = std::next(set.begin()); b != set.end(); ++a, ++b) {
        const double d = positionDistance((*a)->position, (*b)->position);
        dMin = std::min(dMin, d);
        dMax = std::max(dMax, d);
    }

    bool useNumbers = true;
    std::vector<long long> numbers;
    long long lowest = 0, highest = 0;
    bool firstNumber = true;
    for (const SlicePtr& s : set) {
        OFString text;
        if (s->header->findAndGetOFString(DCM_InstanceNumber, text).bad()) {
            useNumbers = false;
            break;
        }
        // Archives write numbers beyond 32 bits; strtoll saturates, so the
        // range below cannot overflow.
        const long long number = std::strtoll(text.c_str(), nullptr, 10);
        numbers.push_back(number);
        lowest = firstNumber ? number : std::min(lowest, number);
        highest = firstNumber ? number : std::max(highest, number);
        firstNumber = false;
    }
    // highest - lowest in unsigned arithmetic is exact, as highest >= lowest.
    const unsigned long long span = static_cast<unsigned long long>(highest) - static_cast<unsigned long long>(lowest);
    // Files left out as other echoes, temporal positions or copies take
    // their Instance Numbers with them, and numbering often runs across all
    // echoes or phases: the kept numbers then step by the number of groups,
    // and only a larger step tells of a missing slice.
    unsigned long long step = 1;
    if (useNumbers && droppedAtSamePosition > 0) {
        std::sort(numbers.begin(), numbers.end());
        step = 0;
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            const unsigned long long d =
                static_cast<unsigned long long>(numbers[i]) - static_cast<unsigned long long>(numbers[i - 1]);
            if (d > 0 && (step == 0 || d < step))
                step = d;
        }
        // Repeated numbers: the positions alone decide.
        if (step == 0 || std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end())
            useNumbers = false;
    }
    if (useNumbers && !(span == 0 && n > 1))
        gaps = span == ~0ull || span / step != static_cast<unsigned long long>(n) - 1 || span % step != 0;
    else
        gaps = !(std::fabs(dMax - dMin) <= dMin);
    // |dMax² - dMin²| <= dMin² / 2, with dMax >= dMin.
    const double ratio = dMax / dMin;
    placeByIndex = !(ratio * ratio - 1.0 <= 0.5) && !gaps;

    std::size_t z = n;
    if (gaps) {
        const double count = std::floor(distance / dMin + 0.5) + 1.0;
        // A few close slices in a long stack would ask for a huge volume:
        // such a count is not believed.
        if (std::isfinite(count) && count <= 4.0 * double(n)) {
            warn(out, tr("WARNING: some DCM slices appear to be missing"));
            z = static_cast<std::size_t>(count);
        } else {
            warn(out, tr("WARNING: irregular DCM slice distances, slices placed one after the other"));
            gaps = false;
            placeByIndex = true;
        }
    } else if (placeByIndex) {
        // Evenly spaced slices stand where the files do not say: the user
        // must know that distances are not those of the files.
        warn(out, tr("WARNING: uneven DCM slice distances from %1 to %2 mm, slices placed one after the other "
                     "%3 mm apart")
                      .arg(dMin)
                      .arg(dMax)
                      .arg(distance / double(z - 1)));
    }
    dims[2] = z;
    vorl::WorldCoordinates spacing = embedding.getVoxelSpacing();
    spacing[2] = distance / double(z - 1);
    embedding.setVoxelSpacing(spacing);
}

}  // namespace krv
