// Every writer of a dataset file keeps an existing file as it was when it
// refuses a dataset, when the disk refuses the write, and when the writing
// process is killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <tiffio.h>
#include <vtkObject.h>

#include "FileTestSupport.h"
#include "core/AtomicFileWrite.h"
#include "dataset/JPEGDatasetFileReadWrite.h"
#include "dataset/PNGDatasetFileReadWrite.h"
#include "dataset/RawDatasetFileReadWrite.h"
#include "dataset/TIFFDatasetFileReadWrite.h"
#include "dataset/TiffDatasetFileWrite.h"
#include "dataset/VORL1DatasetFileReadWrite.h"
#include "dataset/VTIDatasetFileReadWrite.h"
#include "support/TestSupport.h"
#include "support/WriteFailures.h"

using namespace vorl;
using namespace vorl::filetest;
using vorl::test::ChildOutcome;
using vorl::test::TempDir;
using vorl::test::WriteFailure;

namespace {

// Noise, so that no format compresses it below the size limits of the
// failure set-ups (4 KiB, a 64 KiB disk). Each caller gets a copy of its
// own of one made per type and size: set voxel by voxel, the 2048 x 1024
// volume took about a second for each writer.
std::unique_ptr<Dataset> noise(VORLElementType type, const DatasetCoordinates& size)
{
    static std::map<std::vector<int>, std::unique_ptr<Dataset>> made;
    std::unique_ptr<Dataset>& original = made[{int(type), size[0], size[1], size[2], size[3], size[4]}];
    if (!original) {
        original = std::make_unique<Dataset>(true);
        original->newDataset(size, type, DatasetWorldEmbedding());
        std::mt19937 random(7);
        for (auto it = original->getStartCoordinatesIterator(); it.valid; original->incrementCoordinatesIterator(it))
            original->setElement<int>(it, static_cast<int>(random() % 200));
    }
    auto d = std::make_unique<Dataset>(true);
    d->copyFrom(original.get());
    return d;
}

struct WriterCase {
    const char* name;
    const char* fileName;
    // Writes the dataset to path; false on failure.
    std::function<bool(const std::string& path, Dataset* dataset)> write;
    // A dataset with data that the writer refuses, or none when it takes
    // every dataset with data.
    VORLElementType refusedType;
};

template <class VtkClass>
bool writeThroughVtk(const std::string& path, Dataset* dataset)
{
    VtkClass file;
    file.setFileName(path);
    const bool ok = file.write(dataset, 0);
    EXPECT_EQ(ok, file.getLastError().empty()) << file.getLastError();
    return ok;
}

const VORLElementType takesEverything = VORLElementType(0);

std::vector<WriterCase> writerCases()
{
    return {
        {"Raw", "v.raw",
         [](const std::string& path, Dataset* d) {
             RawDatasetFileReadWrite raw;
             raw.fileName = path;
             raw.elementType = VORL_UNSIGNED_CHAR;
             return raw.write(d);
         },
         takesEverything},
        {"HeaderPlusRaw", "v.vorl1",
         [](const std::string& path, Dataset* d) {
             VORL1DatasetFileReadWrite file;
             file.fileName = path;
             return file.write(d);
         },
         takesEverything},
        {"TiledTiff", "v.tif",
         [](const std::string& path, Dataset* d) {
             TiffDatasetFileWrite file;
             file.fileName = path;
             return file.write(d);
         },
         VORL_DOUBLE},
        {"VtkTiff", "v.tif", writeThroughVtk<TIFFDatasetFileReadWrite>, VORL_INT},
        {"VtkPng", "v.png", writeThroughVtk<PNGDatasetFileReadWrite>, VORL_FLOAT},
        {"VtkJpeg", "v.jpg", writeThroughVtk<JPEGDatasetFileReadWrite>, VORL_SHORT},
        {"Vti", "v.vti", writeThroughVtk<VTIDatasetFileReadWrite>, takesEverything},
    };
}

using vorl::test::folderEntries;

const std::string existing = "the user's earlier file, which must survive";

class DatasetFileWriters : public testing::TestWithParam<WriterCase> {
protected:
    void SetUp() override
    {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    }
};

TEST_P(DatasetFileWriters, WriteAndRefusalsKeepTheExistingFile)
{
    const WriterCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file(c.fileName);
    vorl::test::writeFile(path, existing);

    Dataset empty(true);
    EXPECT_FALSE(c.write(path, &empty));
    if (c.refusedType != takesEverything) {
        auto refused = noise(c.refusedType, dc(8, 8, 1, 1, 1));
        EXPECT_FALSE(c.write(path, refused.get()));
    }
    EXPECT_EQ(vorl::test::readFile(path), existing);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{c.fileName});

    auto good = noise(VORL_UNSIGNED_CHAR, dc(16, 8, 1, 1, 1));
    EXPECT_TRUE(c.write(path, good.get()));
    EXPECT_NE(vorl::test::readFile(path), existing);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{c.fileName});
}

TEST_P(DatasetFileWriters, FailingDisksKeepTheExistingFile)
{
    const WriterCase& c = GetParam();
    auto big = noise(VORL_UNSIGNED_CHAR, dc(512, 512, 1, 1, 1));
    for (WriteFailure kind : {WriteFailure::FileSizeLimit, WriteFailure::FullDisk, WriteFailure::ReadOnlyFolder,
                              WriteFailure::Unprivileged}) {
        SCOPED_TRACE(vorl::test::writeFailureName(kind));
        TempDir dir;
        const std::string path = dir.file(c.fileName);
        vorl::test::writeFile(path, existing);
        const ChildOutcome outcome = vorl::test::runWithWriteFailure(kind, dir.path(), [&] {
            if (kind == WriteFailure::FullDisk)
                vorl::test::writeFile(path, existing);
            vtkObject::GlobalWarningDisplayOff();
            const bool written = c.write(path, big.get());
            return !written && vorl::test::readFile(path) == existing &&
                   (kind == WriteFailure::Unprivileged || folderEntries(dir.path()).size() == 1);
        });
        ASSERT_NE(outcome, ChildOutcome::Unavailable);
        EXPECT_EQ(outcome, ChildOutcome::Passed);
        EXPECT_EQ(vorl::test::readFile(path), existing);
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{c.fileName});
    }
}

TEST_P(DatasetFileWriters, KilledWriterLeavesAWholeFileAndItsTemporaryGoesNextTime)
{
    const WriterCase& c = GetParam();
    TempDir dir, reference;
    const std::string path = dir.file(c.fileName);
    // Large enough that the write still runs when its temporary file shows.
    auto big = noise(VORL_UNSIGNED_CHAR, dc(2048, 1024, 1, 1, 1));
    ASSERT_TRUE(c.write(reference.file(c.fileName), big.get()));
    const std::string complete = vorl::test::readFile(reference.file(c.fileName));

    // Kill as soon as a temporary file of the target holds data. On a busy
    // machine the child may finish before this loop looks; then the target
    // is the whole new file and the round is tried again from the old one.
    bool seen = false;
    for (int round = 0; round < 20 && !seen; ++round) {
        vorl::test::writeFile(path, existing);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(c.write(path, big.get()) ? 0 : 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool ended = false;
        while (!seen && !ended && std::chrono::steady_clock::now() < deadline) {
            ended = ::waitpid(child, nullptr, WNOHANG) != 0;
            for (const std::string& name : folderEntries(dir.path())) {
                std::error_code gone;
                if (AtomicFileWrite::isTemporaryName(name, c.fileName) &&
                    std::filesystem::file_size(dir.file(name), gone) > 0 && !gone)
                    seen = !ended;
            }
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        // The target is the old file, or (when the kill came just after the
        // rename, or the write ended first) the whole new one; never a part of it.
        const std::string after = vorl::test::readFile(path);
        EXPECT_TRUE(after == existing || after == complete) << after.size() << " bytes";
    }
    EXPECT_TRUE(seen);

    auto small = noise(VORL_UNSIGNED_CHAR, dc(4, 4, 1, 1, 1));
    ASSERT_TRUE(c.write(path, small.get()));
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{c.fileName});
}

INSTANTIATE_TEST_SUITE_P(AllFormats, DatasetFileWriters, testing::ValuesIn(writerCases()),
                         [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

}  // namespace
