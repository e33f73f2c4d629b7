// Opening a project archive on arbitrary bytes: the DICOM file is read, the
// private project block looked up and the bytes to hand on measured. The
// seeds are archives our own writer made. Besides the sanitizers: an archive
// that is taken has its data within the element, and the bytes to use are
// never more than either length says.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/oflog/oflog.h>

#include "FuzzSupport.h"
#include "dicom/ProjectArchiveFile.h"
#include "support/DicomFixtures.h"

namespace {

std::string seedOf(int frames, int width, int height, const std::string& project)
{
    DcmFileFormat file;
    dcm::ProjectArchiveValues values;
    values.projectName = QStringLiteral("Knee");
    values.author = QStringLiteral("Anna Berg");
    values.projectDate = QDate(2024, 5, 6);
    values.projectTime = QTime(7, 8, 9);
    dcm::fillProjectArchiveModules(file.getDataset(), frames, width, height, values, nullptr,
                                   QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    const QByteArray pixels(frames * width * height * 3, '\x40');
    if (!dcm::putProjectArchivePayload(file.getDataset(), project.data(), project.size(), pixels))
        std::abort();
    const std::string path = vorl::fuzz::scratchPath("seed.dcm");
    if (dcm::saveProjectArchive(file, QString::fromStdString(path)).bad())
        std::abort();
    return vorl::fuzz::readWholeFile(path);
}

// The archive with sequences nested `depth` deep before its pixel data.
std::string nestedSeed(int depth)
{
    vorl::test::dicom::NestedStream nesting;
    nesting.depth = depth;
    const std::string bytes = vorl::test::dicom::beforePixelData(seedOf(1, 4, 2, "QVN container bytes"),
                                                                 vorl::test::dicom::nestedSequence(nesting));
    if (bytes.empty())
        std::abort();
    return bytes;
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t* data, std::size_t size))
{
    vorl::fuzz::addSeed(add, seedOf(1, 4, 2, "QVN container bytes"));
    vorl::fuzz::addSeed(add, seedOf(3, 2, 2, std::string("odd\0length", 10) + "x"));
    vorl::fuzz::addSeed(add, seedOf(2, 1, 1, ""));
    // Far deeper than DCMTK's recursive reader goes, and a few levels.
    vorl::fuzz::addSeed(add, nestedSeed(10000));
    vorl::fuzz::addSeed(add, nestedSeed(10));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        vorl::fuzz::silenceStandardError();
        return true;
    }();
    (void)quiet;
    static vorl::fuzz::MemoryFile file;
    const dcm::ProjectArchiveContents contents = dcm::readProjectArchive(QString::fromStdString(file.fill(data, size)));
    if (contents.status != dcm::ProjectArchiveContents::Ok)
        return 0;
    const std::uint64_t used = contents.usedLength();
    if (used > contents.dataLength || used > contents.declaredSize || (used && !contents.bytes))
        std::abort();
    // Every byte handed on is readable.
    unsigned sum = 0;
    for (std::uint64_t i = 0; i < used; ++i)
        sum += contents.bytes[i];
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
