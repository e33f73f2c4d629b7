/*
 * Builds a volume from a numbered series of pictures, one picture per slice. prepare lets the
 * installed dialog runner fill the options and passes them on as text; import reads that text,
 * checks type and size, allocates the volume, plans which file goes to which slice and decodes the
 * files in parallel. Failure gives a null dataset: error code 1 when the options cannot be read,
 * otherwise a text in the warning list, which every import clears first. The dialog runner is
 * shared by all importers and guarded by a mutex.
 */
#include "io/ImageStackImporter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <new>
#include <vector>

#include "core/ParallelFor.h"
#include "core/Progress.h"
#include "dataset/DecodedSizeLimits.h"
#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelTypeTable.h"
#include "io/FolderFilePath.h"
#include "io/ImageStackImportOptions.h"
#include "io/VoxelMemory.h"

namespace krv {

namespace {

std::mutex runnerMutex;
ImageStackImporter::DialogRunner& dialogRunner()
{
    // Created on first use, so a runner can be installed during static initialisation. Callers
    // hold runnerMutex while they touch it.
    static ImageStackImporter::DialogRunner runner;
    return runner;
}

// The slice number as the file names write it: at least `count` digits.
QString paddedNumber(qint64 number, int count)
{
    const QString digits = QString::number(number);
    return digits.size() >= count ? digits : QString(count - digits.size(), QLatin1Char('0')) + digits;
}

// QChar's own digit test would also accept digits of other scripts; only 0 to 9 can match what
// paddedNumber writes.
bool isAsciiDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

struct SliceFile {
    QString path;
    std::size_t z;
};

// The files to read and the slice each goes to. Numbered series are taken
// from one listing of the folder, matched without regard to case, so that a
// range of a billion numbers costs no billion look-ups; a name spelt exactly
// as rebuilt wins over one that differs only in case.
std::vector<SliceFile> planSlices(const QString& fileName, const ImageStackImportOptions& o, std::size_t slices)
{
    std::vector<SliceFile> plan;
    // Counted in 64 bits, because the span between two int limits can exceed an int. A reversed
    // range gives an empty plan.
    const qint64 numbers = qint64(o.maximalIndex) - qint64(o.minimalIndex) + 1;
    if (numbers <= 0)
        return plan;
    const QFileInfo info(fileName);
    // Without a number in the name there is just this one file, and it is repeated: indices 0 to 9
    // with 5 slices put it into slices 0 to 4.
    if (o.numberCount < 1) {
        if (!isRegularFileToRead(fileName))
            return plan;
        const std::size_t n = std::min<std::size_t>(slices, std::size_t(numbers));
        for (std::size_t z = 0; z < n; ++z)
            plan.push_back({fileName, z});
        return plan;
    }
    const QString base = info.completeBaseName();
    // For "scan007a.PNG" with prefix 4 and suffix 1, head is "scan", tail is "a" and end is
    // "a.png", which leaves "007" as the number.
    const QString head = base.left(std::max(0, o.prefix));
    const QString tail = o.suffix > 0 ? base.right(o.suffix) : QString();
    const QString end = tail + QLatin1Char('.') + info.suffix().toLower();
    const QDir folder = info.absoluteDir();
    QMap<int, QString> found;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        // The length test demands at least one character between head and end, and keeps the two
        // from overlapping in a short name.
        if (name.size() <= head.size() + end.size() || !name.startsWith(head, Qt::CaseInsensitive) ||
            !name.endsWith(end, Qt::CaseInsensitive))
            continue;
        const QString digits = name.mid(head.size(), name.size() - head.size() - end.size());
        bool ok = false;
        // Eighteen digits always fit into 64 bits; longer runs are refused before conversion.
        const qint64 number = isAsciiDigits(digits) && digits.size() <= 18 ? digits.toLongLong(&ok) : -1;
        // The padding must match too: with a digit count of 3, "007" and "1000" are taken, "7" and
        // "0007" are not. The range test also makes the int conversion below lossless.
        if (!ok || number < o.minimalIndex || number > o.maximalIndex || paddedNumber(number, o.numberCount) != digits)
            continue;
        const bool exact = name == head + digits + end;
        if (exact || !found.contains(int(number)))
            found[int(number)] = name;
    }
    std::size_t z = 0;
    // The map runs in order of number. Files 3 and 5 with a minimal index of 3 go to slices 0 and
    // 2 when gaps are kept, so slice 1 stays zero; otherwise they go to slices 0 and 1.
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (o.fillMissingSlices)
            z = std::size_t(qint64(it.key()) - o.minimalIndex);
        // Slices only rise along the map, so the first one out of range ends the plan. This bound
        // also keeps loadSlices inside the voxel block.
        if (z >= slices)
            break;  // files beyond the volume's last slice
        plan.push_back({folder.filePath(it.value()), z});
        ++z;
    }
    return plan;
}

// Decodes one picture into slice `out` (width x height voxels, already 0):
// rows and columns beyond either size are left out.
template <typename T>
bool decodeSlice(const QString& path, int width, int height, T* out, QString& reason)
{
    QImageReader reader(path);
    // The size comes from the picture's header, so an absurd claim is turned down before memory is
    // taken for its pixels. A format that does not tell its size is simply decoded.
    const QSize claimed = reader.size();
    if (claimed.isValid() &&
        !vorl::detail::decodedSizeIsPlausible(std::uint64_t(QFileInfo(path).size()),
                                              std::uint64_t(claimed.width()) * std::uint64_t(claimed.height()) * 4)) {
        reason = ImageStackImporter::tr("%1 claims %2 x %3 pixels, more than the file can hold.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(claimed.width())
                     .arg(claimed.height());
        return false;
    }
    QImage picture;
    if (!reader.read(&picture)) {
        reason = ImageStackImporter::tr("%1 cannot be read as a picture: %2")
                     .arg(QDir::toNativeSeparators(path), reader.errorString());
        return false;
    }
    const int rows = std::min(height, picture.height());
    const int columns = std::min(width, picture.width());
    // A grey picture is its own grey value ((v + v + v) / 3): read as it
    // is, without a colour copy four times its size.
    if (picture.format() == QImage::Format_Grayscale8) {
        for (int r = 0; r < rows; ++r) {
            const uchar* line = picture.constScanLine(r);
            // Rows lie a volume width apart, not a picture width: a picture 2 wide in a volume 4
            // wide starts its second row at voxel 4.
            std::copy(line, line + columns, out + std::size_t(r) * std::size_t(width));
        }
        return true;
    }
    // Both formats hold 32-bit QRgb pixels, which the loop below relies on when it casts the line.
    // Anything else is converted first.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    // The conversion returns a null picture when it cannot get its memory.
    if (picture.isNull()) {
        reason = ImageStackImporter::tr("Not enough memory for %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    for (int r = 0; r < rows; ++r) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(r));
        T* row = out + std::size_t(r) * std::size_t(width);
        for (int c = 0; c < columns; ++c) {
            const QRgb p = line[c];
            // The mean of the channels, rounded down: 10, 20 and 40 give 70 / 3 = 23. Alpha plays
            // no part.
            row[c] = static_cast<T>(unsigned(qRed(p) + qGreen(p) + qBlue(p)) / 3u);
        }
    }
    return true;
}

// Decodes the planned files into the volume on several threads. Every entry has its own slice and
// its own reason text, so these need no lock; only the index of the failure is shared.
template <typename T>
bool loadSlices(const std::vector<SliceFile>& plan, const ImageStackImportOptions& o, T* voxels,
                vorl::Progress* progress, QString& reason)
{
    const std::size_t sliceVoxels = std::size_t(o.width) * std::size_t(o.height);
    // SIZE_MAX stands for no failure so far.
    std::atomic<std::size_t> firstFailure{SIZE_MAX};
    std::vector<QString> reasons(plan.size());
    // Each thread holds a decoded picture (and its colour copy): as many as
    // the memory beside the volume holds, the first file taken as the rest.
    std::uint64_t pictureBytes = std::uint64_t(sliceVoxels) * (8 + 4);
    if (!plan.empty()) {
        QImageReader first(plan.front().path);
        const QSize size = first.size();
        // At least a slice's worth of pixels is counted, even when the first picture is smaller or
        // does not tell its size.
        const std::uint64_t pixels = std::max<std::uint64_t>(
            sliceVoxels, size.isValid() ? std::uint64_t(size.width()) * std::uint64_t(size.height()) : 0);
        pictureBytes = pixels * decodedBytesPerPixel(first.imageFormat());
    }
    const unsigned threads =
        imageStackDecodeThreads(pictureBytes, std::uint64_t(sliceVoxels) * plan.size() * sizeof(T),
                                vorl::detail::physicalMemoryBytes(), vorl::hardwareThreads());
    vorl::parallelPiecesReporting(
        plan.size(), threads,
        [&](std::size_t k) {
            // Once a file has failed, pieces that have not begun decoding do nothing; those under
            // way finish.
            if (firstFailure.load() != SIZE_MAX)
                return;
            if (!decodeSlice(plan[k].path, o.width, o.height, voxels + plan[k].z * sliceVoxels, reasons[k])) {
                // Keeps the lowest failing index. With 7 recorded, a failure at 4 replaces it and
                // one at 9 does not; a failed exchange reloads the recorded index and the
                // comparison is made again.
                std::size_t seen = firstFailure.load();
                while (k < seen && !firstFailure.compare_exchange_weak(seen, k)) {
                }
            }
        },
        [&](std::size_t finished) {
            if (progress)
                progress->report(double(finished) / double(plan.size()));
            return firstFailure.load() == SIZE_MAX;
        });
    if (firstFailure.load() == SIZE_MAX)
        return true;
    reason = reasons[firstFailure.load()];
    return false;
}

}  // namespace

unsigned decodedBytesPerPixel(QImage::Format format)
{
    // Unknown before decoding: the widest a picture decodes to (64-bit
    // colour) and its copy.
    if (format == QImage::Format_Invalid)
        return 8 + 4;
    // Formats with less than a byte per pixel count as one byte. RGB32 needs 4 bytes in all; an
    // 8-bit palette picture needs 1 and 4 more for the copy that decodeSlice makes. The formats
    // exempt below must stay those decodeSlice reads without converting.
    const unsigned own = std::max(1u, QImage::toPixelFormat(format).bitsPerPixel() / 8u);
    const bool copied =
        format != QImage::Format_Grayscale8 && format != QImage::Format_RGB32 && format != QImage::Format_ARGB32;
    return own + (copied ? 4u : 0u);
}

// Volume and pictures together should stay within half of the physical memory. With 16 GiB, a
// volume of 6 GiB leaves 2 GiB, which is room for four pictures of 512 MiB, hence four threads if
// the machine has them. The result lies between 1 and 8.
unsigned imageStackDecodeThreads(std::uint64_t pictureBytes, std::uint64_t volumeBytes, std::uint64_t physicalBytes,
                                 unsigned hardwareThreads)
{
    const std::uint64_t half = physicalBytes / 2;
    // The comparison avoids unsigned wrap-around: a volume larger than half the memory leaves no
    // room, and the clamp then gives one thread.
    const std::uint64_t room = half > volumeBytes ? half - volumeBytes : 0;
    const std::uint64_t fit = pictureBytes ? room / pictureBytes : std::uint64_t(8);
    return unsigned(std::clamp<std::uint64_t>(std::min<std::uint64_t>(fit, std::min(hardwareThreads, 8u)), 1, 8));
}

void ImageStackImporter::setDialogRunner(DialogRunner runner)
{
    std::lock_guard<std::mutex> lock(runnerMutex);
    dialogRunner() = std::move(runner);
}

DatasetImporter::PrepareResult ImageStackImporter::prepare(const QString& fileName,
                                                           const vorl::ImageDataset* reference,
                                                           const QString& title, QWidget* parent)
{
    DialogRunner runner;
    {
        std::lock_guard<std::mutex> lock(runnerMutex);
        // Copied under the lock and called outside it, so an open dialog does not hold up
        // setDialogRunner.
        runner = dialogRunner();
    }
    ImageStackImportOptions options;
    // No runner installed and a dialog that returns false look the same to the caller.
    if (!runner || !runner(fileName, reference ? &reference->worldEmbedding : nullptr, title, parent, options))
        return PrepareResult{false, QString()};
    // The stack lies where the reference lies.
    if (reference)
        options.worldEmbedding = reference->worldEmbedding;
    return PrepareResult{true, QString::fromUtf8(options.serialize().c_str())};
}

vorl::ImageDatasetPtr ImageStackImporter::import(const QString& fileName, const QString& optionsText,
                                                 unsigned& errorCode, vorl::Progress* progress)
{
    errorCode = 0;
    warningList.clear();
    ImageStackImportOptions o;
    if (!o.deserialize(optionsText.toUtf8().toStdString())) {
        errorCode = 1;
        return nullptr;
    }
    // Type 12, the default in the options, is loaded as type 3; the text in the warning still
    // shows the number given.
    const int typeId = o.type == 12 ? 3 : o.type;
    if (typeId < 2 || typeId > 11) {
        warningList << tr("Voxel type %1 cannot hold an image stack.").arg(o.type);
        return nullptr;
    }
    std::uint64_t voxelCount = 0, bytes = 0;
    // The order matters: sizes below 1 are sorted out before the casts to unsigned. Width times
    // height of two positive ints fits into 64 bits, so only the two later products need an
    // overflow check.
    if (o.width < 1 || o.height < 1 || o.sliceCount < 1 ||
        __builtin_mul_overflow(std::uint64_t(o.width) * std::uint64_t(o.height), std::uint64_t(o.sliceCount),
                               &voxelCount) ||
        __builtin_mul_overflow(voxelCount, std::uint64_t(ImageDatasetOps::bytesPerVoxel(typeId)), &bytes) ||
        bytes > vorl::detail::physicalMemoryBytes()) {
        warningList << tr("An image stack of %1 x %2 x %3 voxels cannot be built.")
                           .arg(o.width)
                           .arg(o.height)
                           .arg(o.sliceCount);
        return nullptr;
    }
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, typeId);
    vorl::ImageDatasetPtr dataset(created);
    QString reason;
    // Running out of memory is turned into a warning here, whether it happens for the voxels or
    // for the plan.
    try {
        ImageDatasetOps::setDimensionsXYZ(dataset.get(), std::uint64_t(o.width), std::uint64_t(o.height),
                                          std::uint64_t(o.sliceCount));
        const std::vector<SliceFile> plan = planSlices(fileName, o, std::size_t(o.sliceCount));
        void* voxels = voxelMemory(dataset.get());
        const bool loaded = voxels && ImageDatasetOps::dispatchVoxelType(typeId, false, [&](auto tag) {
            using T = typename decltype(tag)::type;
            // The bool case must compile but loads nothing. It leaves the reason empty, so the
            // general message below is used.
            if constexpr (std::is_same<T, bool>::value)
                return false;
            else
                return loadSlices(plan, o, static_cast<T*>(voxels), progress, reason);
        });
        if (!loaded) {
            warningList << (reason.isEmpty() ? tr("The image stack could not be read.") : reason);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        warningList << tr("Not enough memory for an image stack of %1 x %2 x %3 voxels.")
                           .arg(o.width)
                           .arg(o.height)
                           .arg(o.sliceCount);
        return nullptr;
    }
    // The value range is not measured here; the pair 1, 0 is stored in its place.
    dataset->setMinMaxValue(1.0, 0.0);
    dataset->worldEmbedding = o.worldEmbedding;
    if (progress)
        progress->report(1.0);
    return dataset;
}

QString ImageStackImporter::errorText(unsigned errorCode) const
{
    // Code 1 is the only one import sets; its other failures leave the code at 0 and speak through
    // warnings().
    return errorCode == 1 ? tr("Unable to deserialize import options") : QString();
}

QStringList ImageStackImporter::warnings() const
{
    return warningList;
}

std::shared_ptr<DatasetImporter> ImageStackImporterFactory::create() const
{
    return std::make_shared<ImageStackImporter>();
}

QStringList ImageStackImporterFactory::filters() const
{
    return {ImageStackImporter::tr("Image Stacks") +
            QStringLiteral(" (*.bmp *.gif *.jpeg *.jpg *.pbm *.pgm *.png *.ppm *.tif *.tiff *.webp *.xbm *.xpm)")};
}

QStringList ImageStackImporterFactory::extensions() const
{
    // The same suffixes as the pattern in filters(); a new format has to be added to both.
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"), QStringLiteral("tiff"),
            QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("ppm"), QStringLiteral("webp"),
            QStringLiteral("xbm"), QStringLiteral("xpm"), QStringLiteral("pbm"), QStringLiteral("pgm"),
            QStringLiteral("gif")};
}

}  // namespace krv
