/*
 * Decides cheaply whether a file is DICOM and, if so, loads it and records a few facts about it.
 * probeFile reads the head of the file, lets two byte-pattern tests set the flags behind isDicom,
 * and stops there when none matches. A matching file is walked by a check before DCMTK parses it,
 * from memory or from disk. Flags, loaded file and getter travel in one ProbeResult, so an early
 * return hands back what was learnt so far. Apart from this, makeSharedDataset copies an item
 * without its pixels.
 */
#include "dicom/DicomProbe.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcpixel.h>

#include "dicom/CompressedPixelData.h"
#include "dicom/DeclaredLengths.h"

namespace dcm {

namespace {

// probeFile compares this with the private creator element (0009,0010) exactly, case included, so
// a changed letter makes existing archives go unrecognised.
const char* const projectArchiveCreator = "Harvelt Quorvane";

// The index picks one component of a multi-valued attribute; only the status counts, and the value
// read is thrown away.
bool readsDouble(const AttributeGetter& g, const DcmTagKey& tag, unsigned long index)
{
    return g.getValue<double>(1, tag, 0.0, index).isOk();
}

}  // namespace

void ProbeResult::markDicm(const char* bytes, std::size_t length)
{
    // A DICOM file normally has a 128-byte preamble and then DICM. A zero preamble counts even
    // without the marker, as long as bytes 128 to 131 are not all zero too; that keeps a file of
    // nothing but zeros from passing.
    if (length >= 132) {
        bool zeros = true;
        for (std::size_t i = 0; i < 128 && zeros; ++i)
            zeros = bytes[i] == 0;
        const bool markerZero = bytes[128] == 0 && bytes[129] == 0 && bytes[130] == 0 && bytes[131] == 0;
        if (zeros && !markerZero)
            zeroPreambleData = true;
        if (std::memcmp(bytes + 128, "DICM", 4) == 0)
            hasDicmMarker = true;
    }
    // Also takes the marker at offset 0, as in data that lacks the preamble.
    if (!hasDicmMarker && length >= 4 && std::memcmp(bytes, "DICM", 4) == 0)
        hasDicmMarker = true;
}

void ProbeResult::markGroup0008(const char* bytes, std::size_t length)
{
    if (length < 4)
        return;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // Reads group and element in both byte orders: 08 00 05 00 is little-endian (0008,0005) and
    // passes, while 08 00 16 00 has element 0x16, above 8, and does not.
    if (b[0] == 0x08 && b[1] == 0x00)
        startsWithGroup0008 = (b[2] | b[3] << 8) <= 8;
    else if (b[0] == 0x00 && b[1] == 0x08)
        startsWithGroup0008 = (b[2] << 8 | b[3]) <= 8;
}

bool ProbeResult::checkGeometry(const AttributeGetter& g)
{
    return readsDouble(g, DCM_PixelSpacing, 0) && readsDouble(g, DCM_PixelSpacing, 1) &&
           (readsDouble(g, DCM_SliceThickness, 0) || readsDouble(g, DCM_SpacingBetweenSlices, 0)) &&
           readsDouble(g, DCM_ImagePositionPatient, 0) && readsDouble(g, DCM_ImagePositionPatient, 1) &&
           readsDouble(g, DCM_ImagePositionPatient, 2) && readsDouble(g, DCM_ImageOrientationPatient, 0) &&
           readsDouble(g, DCM_ImageOrientationPatient, 1) && readsDouble(g, DCM_ImageOrientationPatient, 2) &&
           readsDouble(g, DCM_ImageOrientationPatient, 3) && readsDouble(g, DCM_ImageOrientationPatient, 4) &&
           readsDouble(g, DCM_ImageOrientationPatient, 5);
}

bool hasCompleteGeometry(const AttributeGetter& getter)
{
    return ProbeResult::checkGeometry(getter);
}

ProbeResult probeBuffer(const char* bytes, std::size_t length)
{
    ProbeResult result;
    if (!bytes)
        return result;
    // Capped at 132 so that a buffer is judged on the same bytes as a file.
    const std::size_t n = std::min<std::size_t>(length, 132);
    result.markDicm(bytes, n);
    result.markGroup0008(bytes, n);
    return result;
}

bool isDicomBuffer(const std::vector<char>& bytes)
{
    return probeBuffer(bytes.data(), bytes.size()).isDicom();
}

namespace {

// A file up to this size is read with one call and parsed from memory: a
// folder scan probes thousands of small files, and the stream a file load
// opens (stdio, a seek per value) cost more than the parse. Larger files
// are loaded from disk, their large values left there.
constexpr std::size_t wholeReadLimit = 64 * 1024;

bool pathExists(const QByteArray& local)
{
    struct stat st;
    return ::stat(local.constData(), &st) == 0;
}

// The file's first bytes, and all of it when it is small. False when it
// cannot be opened.
bool readHead(const QByteArray& local, std::vector<char>& bytes, bool& whole, std::optional<FileTimes>& opened)
{
    bytes.clear();
    whole = false;
    opened.reset();
    const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool statted = ::fstat(fd, &st) == 0;
    if (statted)
        opened = FileTimes{qint64(st.st_size), qint64(st.st_mtim.tv_sec), long(st.st_mtim.tv_nsec)};
    // Only a regular file's size tells how much to read. Up to 65,536 bytes it is read whole; a
    // file of 70,000 bytes gives just the 132 that the pattern tests need.
    const bool small = statted && S_ISREG(st.st_mode) && std::size_t(st.st_size) <= wholeReadLimit;
    const std::size_t wanted = small ? std::size_t(st.st_size) : 132;
    bytes.resize(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, bytes.data() + got, wanted - got);
        // A read may be interrupted or return less than asked, so the loop goes on until all is
        // there, the file ends or a real error comes.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    bytes.resize(got);
    // A file that grew or shrank while read is loaded from disk instead.
    whole = small && got == wanted;
    return true;
}

bool loadFromMemory(DcmFileFormat& format, const std::vector<char>& bytes)
{
    DcmInputBufferStream stream;
    stream.setBuffer(bytes.data(), offile_off_t(bytes.size()));
    // Marks the buffer as the complete input, so a value that runs past its end is an error and
    // not a wait for more data.
    stream.setEos();
    format.setReadMode(ERM_autoDetect);
    if (format.clear().bad())
        return false;
    format.transferInit();
    const OFCondition read = format.read(stream, EXS_Unknown, EGL_noChange, 4096);
    format.transferEnd();
    return read.good();
}

}  // namespace

namespace {

bool tiffBeside(const QFileInfo& info)
{
    // The comparison is case-sensitive, and only the last suffix is dropped: a.b.dcm looks for
    // a.b.tif and a.b.tiff.
    if (info.suffix() != QLatin1String("dcm"))
        return false;
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    return pathExists((base + QLatin1String(".tif")).toUtf8()) || pathExists((base + QLatin1String(".tiff")).toUtf8());
}

}  // namespace

bool tiffCompanionBeside(const QString& path)
{
    const QFileInfo info(path);
    return info.fileName() != QLatin1String("DICOMDIR") && tiffBeside(info);
}

bool looksLikeDicomFile(const QString& path)
{
    std::vector<char> head(132);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 got = file.read(head.data(), qint64(head.size()));
    return got > 0 && probeBuffer(head.data(), std::size_t(got)).isDicom();
}

ProbeResult probeFile(const QString& path, TiffCompanion companion, const CheckWatch& watch)
{
    ProbeResult result;
    const QByteArray local = path.toUtf8();
    // One buffer per thread: a scan probes files by the thousand.
    thread_local std::vector<char> bytes;
    bool whole = false;
    const bool opened = readHead(local, bytes, whole, result.opened);
    // A file that exists but cannot be opened goes on with an empty buffer: its name and TIFF
    // neighbour are still recorded, and isDicom is then false.
    if (!opened && !pathExists(local))
        return result;
    const QFileInfo info(path);
    if (info.fileName() == QLatin1String("DICOMDIR"))
        result.isDicomDir = info.isFile();
    else if (companion == TiffCompanion::Checked)
        result.hasTiffCompanion = tiffBeside(info);
    const std::size_t headLength = std::min<std::size_t>(bytes.size(), 132);
    result.markDicm(bytes.data(), headLength);
    result.markGroup0008(bytes.data(), headLength);
    if (!result.isDicom())
        return result;
    // DCMTK's reader recurses per sequence level: a file nesting too deeply
    // is left unread, as one DCMTK cannot load.
    const HalvedWatch halves(watch);
    std::uint64_t inflated = 0;
    result.refused = whole ? streamCheck(bytes.data(), bytes.size(), 0, halves.walk(), &inflated)
                           : fileCheck(path, 0, halves.walk(), &inflated);
    if (result.refused.bad())
        return result;
    auto format = std::make_shared<DcmFileFormat>();
    // From memory DCMTK allocates each value at its declared length before it
    // finds the stream too short; from disk it leaves long values there.
    bool loaded = false;
    if (whole && declaredLengthsFit(bytes.data(), bytes.size())) {
        const InflatedLoadTurn turn(inflated, watch, 0.5);
        if (turn.stopped())
            result.refused = CheckStopped;
        else
            loaded = loadFromMemory(*format, bytes);
    } else {
        // Reached by large files and also by small ones whose declared lengths do not fit the
        // buffer. Only a stop is put in refused; another load error shows as a missing fileFormat
        // while isDicom stays true.
        const OFCondition load = loadWalkedFile(*format, path, 4096, inflated, halves);
        if (load == CheckStopped)
            result.refused = load;
        loaded = load.good();
    }
    if (!loaded)
        return result;
    result.fileFormat = format;
    result.datasetGetter = AttributeGetter::indexed(format->getDataset());
    const AttributeGetter& getter = *result.datasetGetter;
    result.hasImageSize = getter.getValue<int>(1, DCM_Rows, 0).isOk() && getter.getValue<int>(1, DCM_Columns, 0).isOk();
    // A private creator in (0009,0010) reserves elements 1000 to 10FF of its group, so (0009,1001)
    // has a known meaning only once the creator matches.
    const AttributeResult<QString> creator = getter.getValue<QString>(3, DcmTagKey(0x0009, 0x0010), QString());
    result.projectArchive = creator.hasValue && creator.value == QLatin1String(projectArchiveCreator) &&
                            getter.exists(3, DcmTagKey(0x0009, 0x1001)).found;
    result.geometry = ProbeResult::checkGeometry(getter);
    return result;
}

std::shared_ptr<DcmDataset> makeSharedDataset(const std::shared_ptr<DcmItem>& item)
{
    if (!item)
        return nullptr;
    return makeSharedDataset(*item);
}

std::shared_ptr<DcmDataset> makeSharedDataset(DcmItem& item)
{
    auto copy = std::make_shared<DcmDataset>();
    const unsigned long count = item.card();
    for (unsigned long i = 0; i < count; ++i) {
        DcmElement* element = item.getElement(i);
        if (!element)
            continue;
        if (element->getTag() == DCM_PixelData) {
            insertEmptyPixelData(copy.get());
            continue;
        }
        auto* clone = static_cast<DcmElement*>(element->clone());
        // A successful insert gives the data set ownership of the clone; a refused one leaves it
        // here to be deleted.
        if (copy->insert(clone, OFTrue).bad())
            delete clone;
    }
    // An item without Pixel Data gets the empty element as well, so the tag does not depend on the
    // source.
    if (!copy->tagExists(DCM_PixelData))
        insertEmptyPixelData(copy.get());
    return copy;
}

}  // namespace dcm
