/*
 * Tests the export of a volume as one picture per slice: the file names, the grey scale and what
 * stays on disk when a write fails. Volumes come from makeDataset(), go through writeImageStack()
 * into a temporary folder, and are checked by reading the pictures back with greyValues() or by
 * comparing files and folder listings. Each test releases its datasets with UnRegister() after the
 * export. The failure tests share one rule: a failed export leaves earlier files as they were and
 * adds none of its own.
 */
#include "io/ImageStackWriter.h"

#include "core/Progress.h"
#include "dataset/TImageDataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/WriteFailures.h"

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

// The caller owns the result and gives it up with UnRegister(). The values are taken with x
// fastest and must not outnumber the voxels, since the index is not checked. An empty list copies
// nothing, which serves tests that look at files and not at grey values.
template <typename T>
vorl::TImageDataset<T, 3>* makeDataset(std::size_t x, std::size_t y, std::size_t z, const std::vector<T>& values)
{
    auto* dataset = new vorl::TImageDataset<T, 3>;
    const std::size_t extent[3] = {x, y, z};
    dataset->setDimensions(extent);
    for (std::size_t i = 0; i < values.size(); ++i)
        dataset->blocks.front().voxels[i] = values[i];
    return dataset;
}

// Grey values of one written slice, row by row.
std::vector<int> greyValues(const QString& file)
{
    // A file that cannot be read gives a null image of height 0 and so an empty list, which fails
    // the comparison. Red alone is enough because the three channels of a grey pixel are equal.
    const QImage image(file);
    std::vector<int> values;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            values.push_back(qRed(image.pixel(x, y)));
    return values;
}

// Keeps the fractions in the order they arrive, for checks after the export.
class RecordingProgress : public vorl::Progress {
public:
    void report(double fraction) override { reports.push_back(fraction); }
    std::vector<double> reports;
};

}  // namespace

TEST(ImageStackWriterTest, SliceNamesArePaddedToTheDigitsOfTheCount)
{
    // The number is as wide as the count, not as the highest index: of 10 slices the last is a_09,
    // although 9 has one digit. A dot in a folder name, as in /tmp/a.b/file, must not be taken for
    // the start of an extension.
    struct Case {
        const char* name;
        int index, count;
        const char* expected;
    };
    for (const Case& c : {Case{"D:/export/head.png", 0, 250, "D:/export/head_000.png"},
                          Case{"D:/export/head.png", 249, 250, "D:/export/head_249.png"},
                          Case{"head.png", 8, 9, "head_8.png"}, Case{"a.png", 9, 10, "a_09.png"},
                          Case{"/tmp/a.b/file", 1, 3, "/tmp/a.b/file_1"}, Case{"noext", 0, 1, "noext_0"}})
        EXPECT_EQ(makeSliceFileName(QString::fromLatin1(c.name), c.index, c.count), QString::fromLatin1(c.expected))
            << c.name;
}

TEST(ImageStackWriterTest, SlicesShareOneGreyScaleFromMinimumToMaximum)
{
    QTemporaryDir folder;
    // The minimum is 10 and the maximum 20 over all three slices, so 15 maps to 127.5, rounded to
    // 128, and 12 to 0.2 * 255 = 51.
    auto* dataset = makeDataset<unsigned char>(3, 1, 3, {10, 15, 20, 12, 12, 12, 20, 20, 10});
    RecordingProgress progress;
    // Upper-case format names match Qt's lower-case ones.
    ASSERT_TRUE(writeImageStack(folder.filePath(QStringLiteral("a.png")), QStringLiteral("PNG"), dataset, &progress));
    EXPECT_EQ(greyValues(folder.filePath(QStringLiteral("a_0.png"))), (std::vector<int>{0, 128, 255}));
    // This slice holds a single value. A scale made for each slice alone would have no range here;
    // the shared one gives 51.
    EXPECT_EQ(greyValues(folder.filePath(QStringLiteral("a_1.png"))), (std::vector<int>{51, 51, 51}));
    EXPECT_EQ(greyValues(folder.filePath(QStringLiteral("a_2.png"))), (std::vector<int>{255, 255, 0}));
    ASSERT_FALSE(progress.reports.empty());
    EXPECT_DOUBLE_EQ(progress.reports.back(), 1.0);
    // Neighbouring reports may be equal but must not go back.
    for (std::size_t i = 1; i < progress.reports.size(); ++i)
        EXPECT_LE(progress.reports[i - 1], progress.reports[i]);
    dataset->UnRegister();
}

TEST(ImageStackWriterTest, MasksWideIntegersAndNaNMapSafely)
{
    QTemporaryDir folder;
    // Takes over the dataset and releases it whether or not the export worked, which is why the
    // result is kept in a variable first.
    const auto write = [&folder](vorl::ImageDataset* dataset, const char* name) {
        const bool ok = writeImageStack(folder.filePath(QString::fromLatin1(name)), QStringLiteral("png"), dataset,
                                        nullptr);
        dataset->UnRegister();
        return ok;
    };
    // An all-true mask must not look like an empty one.
    ASSERT_TRUE(write(makeDataset<bool>(2, 1, 1, {true, true}), "full.png"));
    // Here the minimum equals the maximum, so scaling between them would have no range to divide
    // by.
    EXPECT_EQ(greyValues(folder.filePath(QStringLiteral("full_0.png"))), (std::vector<int>{255, 255}));
    ASSERT_TRUE(write(makeDataset<bool>(2, 1, 1, {true, false}), "mask.png"));
    EXPECT_EQ(greyValues(folder.filePath(QStringLiteral("mask_0.png"))), (std::vector<int>{255, 0}));

    // Ranges wider than the type's positive half.
    ASSERT_TRUE(write(makeDataset<int>(3, 1, 1, {std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max()}),
                      "i32.png"));
    // The range is 2^32 - 1, which an int cannot hold, so the difference must be formed in a wider
    // type. The value 0 lies just above the middle, at about 127.50000003, and rounds to 128.
    EXPECT_EQ(greyValues(folder.filePath(QStringLiteral("i32_0.png"))), (std::vector<int>{0, 128, 255}));
    // The same at 64 bits, where the difference does not even fit in a long long.
    ASSERT_TRUE(write(makeDataset<long long>(2, 1, 1, {std::numeric_limits<long long>::min(),
                                                      std::numeric_limits<long long>::max()}),
                      "i64.png"));
    EXPECT_EQ(greyValues(folder.filePath(QStringLiteral("i64_0.png"))), (std::vector<int>{0, 255}));

    ASSERT_TRUE(write(makeDataset<float>(3, 1, 1, {0.0f, std::nanf(""), 2.0f}), "nan.png"));
    // NaN becomes black and must not disturb the search for the extremes: 2 is still the maximum
    // and maps to 255.
    EXPECT_EQ(greyValues(folder.filePath(QStringLiteral("nan_0.png"))), (std::vector<int>{0, 0, 255}));
}

// A stack that fails midway leaves no slice of its own: the slices before
// the failure are not placed, and the files that were there stay.
TEST(ImageStackWriterTest, FailuresSayWhyAndLeaveNoSliceOfTheStack)
{
    QTemporaryDir folder;
    // Six slices, so that an obstacle at s_5.png sits at the last one, with five slices before it.
    auto* dataset = makeDataset<short>(2, 2, 6, {});
    QString error;
    EXPECT_FALSE(writeImageStack(folder.filePath(QStringLiteral("x.png")), QStringLiteral("nope"), dataset, nullptr,
                                 &error));
    EXPECT_EQ(error, QStringLiteral("Pictures cannot be written as nope"));
    // An unknown format has to be refused before the first file is created.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    // Each trap puts something at the last slice's name that a picture must not replace. The
    // reason is matched at the end of the message, as the text before it depends on the temporary
    // folder.
    const struct {
        const char* what;
        std::function<void(const QString& slice)> trap;
        const char* reason;
    } traps[] = {
        {"a folder", [](const QString& slice) { QDir().mkdir(slice); }, "s_5.png is a folder"},
        {"a FIFO", [](const QString& slice) { ::mkfifo(QFile::encodeName(slice).constData(), 0644); },
         "s_5.png is not a regular file"},
    };
    for (const auto& t : traps) {
        SCOPED_TRACE(t.what);
        QTemporaryDir dir;
        // An ordinary file where slice 1 would go. It would be replaced if slices were put in
        // place one by one before the last was known to succeed.
        vorl::test::writeFile(QFile::encodeName(dir.filePath(QStringLiteral("s_1.png"))).toStdString(), "old");
        t.trap(dir.filePath(QStringLiteral("s_5.png")));
        EXPECT_FALSE(writeImageStack(dir.filePath(QStringLiteral("s.png")), QStringLiteral("png"), dataset, nullptr,
                                     &error));
        EXPECT_TRUE(error.endsWith(QLatin1String(t.reason))) << error.toStdString();
        // Hidden lists temporary files whose names start with a dot, and System lists the FIFO.
        // Just the two entries made by the test may be there.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
                  (QStringList{"s_1.png", "s_5.png"}));
        EXPECT_EQ(vorl::test::readFile(QFile::encodeName(dir.filePath(QStringLiteral("s_1.png"))).toStdString()), "old");
    }
    dataset->UnRegister();
}

// Slice names are not the name the user chose: a link in a slice's place
// is replaced by the slice, and the file it pointed to stays as it was.
TEST(ImageStackWriterTest, ALinkInASlicesPlaceIsReplacedNotWrittenThrough)
{
    // A second folder, so the link leads out of the export's own folder.
    QTemporaryDir outside;
    QTemporaryDir folder;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    vorl::test::writeFile(QFile::encodeName(victim).toStdString(), "keep me");
    const QString slice = folder.filePath(QStringLiteral("s_1.png"));
    ASSERT_TRUE(QFile::link(victim, slice));
    auto* dataset = makeDataset<unsigned char>(2, 2, 3, {});
    ASSERT_TRUE(writeImageStack(folder.filePath(QStringLiteral("s.png")), QStringLiteral("png"), dataset, nullptr));
    dataset->UnRegister();
    EXPECT_EQ(vorl::test::readFile(QFile::encodeName(victim).toStdString()), "keep me");
    // Checks the name itself and not what it leads to. The next line makes sure that a readable
    // picture took the link's place.
    EXPECT_FALSE(QFileInfo(slice).isSymLink());
    EXPECT_FALSE(QImage(slice).isNull());
}

// What a killed export left beside its slices goes with the next export of
// the stack, swept for all slices at once; another file's stays.
TEST(ImageStackWriterTest, TheLeftoversOfAKilledExportGoWithTheNext)
{
    QTemporaryDir folder;
    // No process has so large an id.
    const QStringList left = {".s_0.png.999999999-1.vorltmp", ".s_2.png.999999999-2.vorltmp"};
    // The export below has slices 0 to 2, so s_3 is not one of them, and t_1 belongs to another
    // stack. Neither may be swept.
    const QStringList others = {".s_3.png.999999999-3.vorltmp", ".t_1.png.999999999-4.vorltmp"};
    for (const QString& name : left + others)
        vorl::test::writeFile(QFile::encodeName(folder.filePath(name)).toStdString(), "half");
    auto* dataset = makeDataset<unsigned char>(2, 2, 3, {});
    ASSERT_TRUE(writeImageStack(folder.filePath(QStringLiteral("s.png")), QStringLiteral("png"), dataset, nullptr));
    dataset->UnRegister();
    // Sorted by name, the dot files come before the slices, which gives the order expected here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              others + QStringList({"s_0.png", "s_1.png", "s_2.png"}));
}

TEST(ImageStackWriterTest, FailedWritesKeepEverySliceOnDiskWhole)
{
    // Noise, so that a slice does not compress below the 4 KiB size limit.
    std::vector<unsigned char> first(128 * 128 * 3), second(128 * 128 * 3);
    // The fixed seed gives the same noise in each run. The two volumes differ, so a slice replaced
    // by the second export would be noticed.
    std::mt19937 random(3);
    for (std::size_t i = 0; i < first.size(); ++i) {
        first[i] = static_cast<unsigned char>(random());
        second[i] = static_cast<unsigned char>(random());
    }
    for (vorl::test::WriteFailure kind : {vorl::test::WriteFailure::FileSizeLimit,
                                          vorl::test::WriteFailure::ReadOnlyFolder,
                                          vorl::test::WriteFailure::Unprivileged}) {
        SCOPED_TRACE(vorl::test::writeFailureName(kind));
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("n.png"));
        // The first export runs without any obstacle and supplies the files that the failing one
        // must not harm.
        auto* before = makeDataset<unsigned char>(128, 128, 3, first);
        ASSERT_TRUE(writeImageStack(name, QStringLiteral("png"), before, nullptr));
        before->UnRegister();
        std::vector<QByteArray> slices;
        for (int z = 0; z < 3; ++z) {
            QFile slice(folder.filePath(QStringLiteral("n_%1.png").arg(z)));
            ASSERT_TRUE(slice.open(QIODevice::ReadOnly));
            slices.push_back(slice.readAll());
        }
        auto* after = makeDataset<unsigned char>(128, 128, 3, second);
        // The callback turns the result round: it is true when the export reports failure. Passed
        // therefore means that writeImageStack() noticed the error, not that it wrote the stack.
        const auto outcome = vorl::test::runWithWriteFailure(kind, folder.path().toStdString(), [&] {
            return !writeImageStack(name, QStringLiteral("png"), after, nullptr);
        });
        after->UnRegister();
        // A failure that cannot be set up here counts as a failed test, so a missing condition
        // does not pass unnoticed.
        ASSERT_NE(outcome, vorl::test::ChildOutcome::Unavailable);
        EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
        // Hidden files are counted too, so a temporary file left behind would make more than
        // three.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
        for (int z = 0; z < 3; ++z) {
            QFile slice(folder.filePath(QStringLiteral("n_%1.png").arg(z)));
            ASSERT_TRUE(slice.open(QIODevice::ReadOnly));
            // Compares whole files with the bytes read after the first export, so neither a
            // shortened slice nor a mix of old and new slices passes.
            EXPECT_EQ(slice.readAll(), slices[std::size_t(z)]) << z;
        }
    }
}
