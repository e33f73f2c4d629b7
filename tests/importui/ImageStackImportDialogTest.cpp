/*
 * Checks the image stack import dialog against real pictures written to a temporary folder. A test
 * saves numbered files, hands one of them to setFileName, and reads back what the dialog made of
 * it: the chosen number block, the name pieces, the index range, the size text and the state of
 * OK. Clicks and typed keys go to the dialog's own widgets, and fillOptions shows what an importer
 * would be given. The last two tests take such options through a modal run into an import, and
 * count timer ticks during a scan of ten thousand files.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "importui/ImageStackImportDialog.h"
#include "importui/ImportDialogRegistration.h"
#include "io/ImageStackImportOptions.h"
#include "io/ImageStackImporter.h"
#include "support/ModalAnswer.h"
#include "trees/QLabelButton.h"

namespace {

// The suffix of the path picks the file format. A failed save ends only this helper, so the
// calling test goes on with the failure recorded.
void picture(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// Reaches the dialog's widgets by object name, so renaming a widget in the dialog breaks these
// tests at run time, not when they are compiled.
struct Dialog {
    krv::ImageStackImportDialog d;
    template <typename T>
    T* child(const char* name)
    {
        // A missing widget is recorded as a failure and comes back as null; the accessors below
        // use the result at once.
        T* w = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    QSpinBox* minimum() { return child<QSpinBox>("spinBoxMinimalIndex"); }
    QSpinBox* maximum() { return child<QSpinBox>("spinBoxMaximalIndex"); }
    QCheckBox* complete() { return child<QCheckBox>("checkBoxCompleteMissingSlices"); }
    QString sizeText() { return child<QLabel>("labelVolumeSize")->text(); }
    bool okEnabled()
    {
        return child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->isEnabled();
    }
    // The visible texts of the file-name pieces, left to right.
    QStringList pieces()
    {
        QStringList texts;
        // The dialog is not shown here, so isVisible would be false even for pieces in use;
        // isHidden tells just those hidden on purpose. The left-to-right order rests on the order
        // of the child list.
        for (QLabelButton* piece : child<QFrame>("frameFileName")->findChildren<QLabelButton*>())
            if (!piece->isHidden())
                texts << piece->text();
        return texts;
    }
    // Both properties must match: a piece with no "Index" would read as 0, and the check of "Type"
    // keeps it from passing for the first number.
    QLabelButton* numberPiece(int index)
    {
        for (QLabelButton* piece : child<QFrame>("frameFileName")->findChildren<QLabelButton*>())
            if (piece->property("Index").toInt() == index && piece->property("Type").toString() == "SelectedNumber")
                return piece;
        ADD_FAILURE() << "no number piece " << index;
        return nullptr;
    }
    krv::ImageStackImportOptions options()
    {
        krv::ImageStackImportOptions o;
        d.fillOptions(o);
        return o;
    }
};

}  // namespace

TEST(ImageStackImportDialog, NumberBlocksChosenByFileCount)
{
    QTemporaryDir dir;
    // The second number is 2 in all twelve names, so block 0 gathers twelve files and block 1 a
    // single one; the larger stack decides.
    for (int k = 1; k <= 12; ++k)
        picture(dir.filePath(QStringLiteral("img.%1_v2.png").arg(k, 4, 10, QLatin1Char('0'))), 4, 3);
    // Either number of this name gathers one file. The tie goes to the later block, hence block 1
    // in the table.
    picture(dir.filePath(QStringLiteral("a1b1.png")), 2, 2);
    // Brackets are wildcard characters in file patterns, and the two suffixes differ in case; both
    // files must still land in one stack.
    picture(dir.filePath(QStringLiteral("7x[1].PNG")), 2, 2);
    picture(dir.filePath(QStringLiteral("7x[2].png")), 2, 2);
    picture(dir.filePath(QStringLiteral("plain.png")), 5, 6);
    picture(dir.filePath(QStringLiteral("SCAN001.PNG")), 3, 3);
    picture(dir.filePath(QStringLiteral("scan002.png")), 3, 3);
    // The chosen block is shown as one # per digit, the other numbers as they are. Sizes count 3
    // bytes per voxel: 4 x 3 x 12 = 144 voxels make 432 bytes. A name without digits has block -1
    // and a stack of itself alone, with the range at 0 and disabled.
    const struct {
        const char* file;
        int block;
        QStringList pieces;
        int files;
        int minimal, maximal;
        bool rangeEnabled;
        const char* size;
    } cases[] = {
        {"img.0001_v2.png", 0, {"img.", "####", "_v", "2", ".png"}, 12, 1, 12, true, "4 x 3 x 12 (432 bytes)"},
        {"a1b1.png", 1, {"a", "1", "b", "#", ".png"}, 1, 1, 1, false, "2 x 2 x 1 (12 bytes)"},
        {"7x[1].PNG", 1, {"7", "x[", "#", "].PNG"}, 2, 1, 2, true, "2 x 2 x 2 (24 bytes)"},
        {"plain.png", -1, {"plain.png"}, 1, 0, 0, false, "5 x 6 x 1 (90 bytes)"},
        {"SCAN001.PNG", 0, {"SCAN", "###", ".PNG"}, 2, 1, 2, true, "3 x 3 x 2 (54 bytes)"},
    };
    for (const auto& c : cases) {
        Dialog t;
        t.d.setFileName(dir.filePath(QString::fromLatin1(c.file)));
        EXPECT_EQ(t.d.selectedNumberBlock(), c.block) << c.file;
        EXPECT_EQ(t.pieces(), c.pieces) << c.file;
        EXPECT_EQ(t.d.stackFiles().size(), c.files) << c.file;
        EXPECT_EQ(t.minimum()->value(), c.minimal) << c.file;
        EXPECT_EQ(t.maximum()->value(), c.maximal) << c.file;
        EXPECT_EQ(t.minimum()->isEnabled(), c.rangeEnabled) << c.file;
        EXPECT_EQ(t.sizeText(), QString::fromLatin1(c.size)) << c.file;
        EXPECT_TRUE(t.okEnabled()) << c.file;
    }
}

TEST(ImageStackImportDialog, RangeCompletionAndOkRule)
{
    QTemporaryDir dir;
    // The gap from 4 to 6 is what the completion checks below work on.
    for (int k : {1, 2, 3, 7, 8})
        picture(dir.filePath(QStringLiteral("s_%1.png").arg(k, 2, 10, QLatin1Char('0'))), 512, 512);
    Dialog t;
    t.d.setFileName(dir.filePath(QStringLiteral("s_01.png")));
    EXPECT_EQ(t.sizeText(), QStringLiteral("512 x 512 x 5 (3932160 bytes)"));
    // From 2 to 7 there are files 2, 3 and 7, so three slices. With completion the missing ones
    // count too: 7 - 2 + 1 = 6.
    t.minimum()->setValue(2);
    t.maximum()->setValue(7);
    EXPECT_EQ(t.options().sliceCount, 3);
    QTest::mouseClick(t.complete(), Qt::LeftButton);
    EXPECT_EQ(t.options().sliceCount, 6);
    QTest::mouseClick(t.complete(), Qt::LeftButton);

    // Lowering the maximum below the minimum puts it back, and the reverse.
    t.maximum()->setValue(1);
    EXPECT_EQ(t.maximum()->value(), 2);
    t.minimum()->setValue(8);
    EXPECT_EQ(t.minimum()->value(), 2);

    // A range between the files holds no slice: OK is off until completion.
    t.maximum()->setValue(6);
    // The maximum has to be raised first: while it is still 2, a minimum of 4 would be put back to
    // 2.
    t.minimum()->setValue(4);
    EXPECT_EQ(t.options().sliceCount, 0);
    EXPECT_FALSE(t.okEnabled());
    QTest::mouseClick(t.complete(), Qt::LeftButton);
    EXPECT_TRUE(t.okEnabled());
    QTest::mouseClick(t.complete(), Qt::LeftButton);

    // Completion is off again at this point, so the full range 1 to 8 counts the five files and
    // not eight slices.
    QTest::mouseClick(t.child<QPushButton>("pushButtonMaxInterval"), Qt::LeftButton);
    EXPECT_EQ(t.minimum()->value(), 1);
    EXPECT_EQ(t.maximum()->value(), 8);
    EXPECT_EQ(t.sizeText(), QStringLiteral("512 x 512 x 5 (3932160 bytes)"));

    t.child<QLineEdit>("lineEditXSpacing")->setText(QStringLiteral("0.5"));
    // Text that is no number reads as 0, while the untouched Y field keeps its 1.0; both show in
    // the voxel spacing below.
    t.child<QLineEdit>("lineEditZSpacing")->setText(QStringLiteral("abc"));
    const krv::ImageStackImportOptions o = t.options();
    EXPECT_EQ(o.numberCount, 2);
    // The prefix is the length of "s_", and the suffix counts the characters between the number
    // and the extension, here none.
    EXPECT_EQ(o.prefix, 2);
    EXPECT_EQ(o.suffix, 0);
    EXPECT_EQ(o.type, 12);
    EXPECT_EQ(o.width, 512);
    EXPECT_EQ(o.minimalIndex, 1);
    EXPECT_EQ(o.maximalIndex, 8);
    EXPECT_DOUBLE_EQ(o.worldEmbedding.getVoxelSpacing()[0], 0.5);
    EXPECT_DOUBLE_EQ(o.worldEmbedding.getVoxelSpacing()[1], 1.0);
    EXPECT_DOUBLE_EQ(o.worldEmbedding.getVoxelSpacing()[2], 0.0);

    krv::ImageStackImportOptions fixed;
    // A fixed spacing is shown with six significant digits, 0.123456789 as 0.123457, and its field
    // is locked.
    fixed.worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.123456789, 2, 3, 0));
    t.d.setFixedVoxelSpacing(fixed);
    EXPECT_EQ(t.child<QLineEdit>("lineEditXSpacing")->text(), QStringLiteral("0.123457"));
    EXPECT_FALSE(t.child<QLineEdit>("lineEditYSpacing")->isEnabled());
}

TEST(ImageStackImportDialog, ClickingAnotherNumberRescans)
{
    QTemporaryDir dir;
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 2; ++b)
            picture(dir.filePath(QStringLiteral("p%1q%2.png").arg(a).arg(b)), 2, 2);
    picture(dir.filePath(QStringLiteral("p1q3.png")), 2, 2);
    Dialog t;
    t.d.setFileName(dir.filePath(QStringLiteral("p1q1.png")));
    // Three files number the second block ("p1q1", "p1q2", "p1q3"), three the
    // first ("p1q1", "p2q1", "p3q1"): the later wins the tie.
    EXPECT_EQ(t.d.selectedNumberBlock(), 1);
    EXPECT_EQ(t.pieces(), (QStringList{"p", "1", "q", "#", ".png"}));
    // Choosing the first number turns the second into fixed text with the value 1, so "p1q2.png"
    // and "p1q3.png" leave the stack while "p2q1.png" and "p3q1.png" join it.
    QTest::mouseClick(t.numberPiece(0), Qt::LeftButton);
    EXPECT_EQ(t.d.selectedNumberBlock(), 0);
    EXPECT_EQ(t.pieces(), (QStringList{"p", "#", "q", "1", ".png"}));
    EXPECT_EQ(t.d.stackFiles(), (QStringList{"p1q1.png", "p2q1.png", "p3q1.png"}));
    EXPECT_EQ(t.maximum()->value(), 3);
    const krv::ImageStackImportOptions o = t.options();
    // For "p1q1.png" with the first block chosen, "p" stands before the number and "q1" between it
    // and the extension.
    EXPECT_EQ(o.prefix, 1);
    EXPECT_EQ(o.suffix, 2);
}

// A voxel size the volume cannot be placed with (0, or no number, which
// reads as 0) keeps OK disabled, in each of the three fields; typed as the
// user types it.
TEST(ImageStackImportDialog, VoxelSizeOfZeroOrNoNumberDisablesOk)
{
    QTemporaryDir dir;
    for (int k : {1, 2})
        picture(dir.filePath(QStringLiteral("s_%1.png").arg(k, 2, 10, QLatin1Char('0'))), 8, 8);
    Dialog t;
    t.d.setFileName(dir.filePath(QStringLiteral("s_01.png")));
    // Shows that the untouched spacings allow OK, so that a disabled button further down comes
    // from the typed text.
    ASSERT_TRUE(t.okEnabled());
    const struct {
        const char* typed;
        bool ok;
    } cases[] = {{"0", false}, {"", false}, {"0.000", false}, {"0.5", true}, {"2", true}};
    for (const char* name : {"lineEditXSpacing", "lineEditYSpacing", "lineEditZSpacing"}) {
        QLineEdit* field = t.child<QLineEdit>(name);
        for (const auto& c : cases) {
            // Select and Backspace empty the field through key events. The case "" then types
            // nothing, which leaves the field empty for the check.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            EXPECT_EQ(t.okEnabled(), c.ok) << name << " \"" << c.typed << "\"";
        }
        // Puts back a good value, so that in the next round the field under test alone decides
        // about OK.
        field->setText(QStringLiteral("1"));
        EXPECT_TRUE(t.okEnabled()) << name;
    }
}

TEST(ImageStackImportDialog, EmptyAndSizelessPicturesDisableOk)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("x01.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closing writes the buffered text to disk before the dialog reads the file.
    junk.close();
    Dialog t;
    t.d.setFileName(junk.fileName());
    // The name still makes a stack of one, but no width or height can be read from the content, so
    // the volume has no voxels.
    EXPECT_EQ(t.sizeText(), QStringLiteral("0 x 0 x 1 (0 bytes)"));
    EXPECT_FALSE(t.okEnabled());
}

// The dialog's options read back the pictures it found, through the program's
// own road: registration, prepare with the dialog, import on the text.
TEST(ImageStackImportDialog, PrepareThenImportReadsTheStack)
{
    QTemporaryDir dir;
    for (int k = 1; k <= 3; ++k)
        picture(dir.filePath(QStringLiteral("IMG%1.PNG").arg(k, 4, 10, QLatin1Char('0'))), 3, 2);
    krv::registerImportDialogs();
    vorl::test::ModalAnswer answers;
    // The answer has to be set up before prepare, which does not return until its modal dialog is
    // closed.
    answers.click(QDialogButtonBox::Ok);
    krv::ImageStackImporter importer;
    const auto prepared = importer.prepare(dir.filePath(QStringLiteral("IMG0001.PNG")), nullptr, "Open", nullptr);
    ASSERT_TRUE(prepared.accepted);
    unsigned code = 0;
    // The smart pointer takes over the dataset that import returns.
    vorl::ImageDatasetPtr d(importer.import(dir.filePath(QStringLiteral("IMG0001.PNG")), prepared.options, code, nullptr));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->dimensions()[2], 3u);
    // The runner is static and would stay set for later tests in the same process.
    krv::ImageStackImporter::setDialogRunner(nullptr);
}

TEST(ImageStackImportDialog, TenThousandPicturesKeepTheWindowPainting)
{
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    {
        // The inner block closes the file, so that the whole picture is on disk when it is read
        // back below.
        QFile first(dir.filePath(QStringLiteral("t00001.png")));
        ASSERT_TRUE(image.save(&first, "PNG"));
    }
    QFile source(dir.filePath(QStringLiteral("t00001.png")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    bytes = source.readAll();
    // One encoded picture is copied under 9999 more names, which spares encoding it each time.
    for (int k = 2; k <= 10000; ++k) {
        QFile f(dir.filePath(QStringLiteral("t%1.png").arg(k, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The timer can fire only when events are processed, so the ticks show whether the scan lets
    // the event loop run.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    Dialog t;
    t.d.setFileName(dir.filePath(QStringLiteral("t00001.png")));
    const qint64 ms = clock.elapsed();
    EXPECT_EQ(t.d.stackFiles().size(), 10000);
    EXPECT_EQ(t.maximum()->value(), 10000);
    // Events were served during the scan: at least one per second of it.
    if (ms > 1000) {
        // The bound is loose: a scan of 3500 ms needs 3 ticks, though a 10 ms timer could give
        // hundreds. Scans of up to a second are not judged.
        EXPECT_GE(ticks, int(ms / 1000)) << ms << " ms";
    }
}
