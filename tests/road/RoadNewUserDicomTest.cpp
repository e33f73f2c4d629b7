// DICOM files a new user is given, opened from the Project menu over an
// open case: a single image without a frame of reference (a secondary
// capture, as a scanner's screenshot or img2dcm makes it) opens as one
// image, also beside others of its series; a file without pixel data, one
// cut short and one that is no DICOM at all end in a box whose first line
// says why, with the technical account under Details, and the open case
// stays.

#include "RoadNewUserFixture.h"

#include "support/DicomFixtures.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <QProcess>
#include <QStandardPaths>

using namespace road;
namespace fx = vorl::test::dicom;

namespace {

// Chooses Project > Open ... with the file; true once the window is filled
// again (false when it was not within the time).
bool openFromMenu(Road& r, const QString& file, int ms = 60000)
{
    FileAnswers files(file);
    QSignalSpy filled(r.window.get(), &MainWindow::windowFilled);
    if (!chooseFromMenu(*r.window, "Project", "Open ..."))
        return false;
    const bool done = mainwindowtest::waitFor([&] { return filled.count() > 0; }, ms);
    r.idle();
    return done;
}

// A secondary capture of rows x columns 8-bit pixels, without frame of
// reference or patient geometry.
fx::DicomImageFixture screenshot(int value)
{
    fx::DicomImageFixture spec;
    spec.rows = 40;
    spec.columns = 60;
    spec.bitsAllocated = spec.bitsStored = 8;
    spec.sopClass = fx::SecondaryCaptureStorage;
    spec.geometry = false;
    spec.frameOfReferenceUid.clear();
    for (unsigned i = 0; i < spec.rows * spec.columns; ++i)
        spec.values.push_back((i % spec.columns) < 30 ? value : 20);
    return spec;
}

}  // namespace

TEST(RoadNewUserDicom, SingleImagesOpenAndFilesThatCannotSayWhyWhileTheOpenCaseStays)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;

    // Two screenshots of one series in one folder: the chosen one opens as
    // one image of its own.
    const QDir shots(r.dir.filePath("screenshots"));
    ASSERT_TRUE(QDir().mkpath(shots.path()));
    ASSERT_EQ(fx::writeImage(screenshot(200), shots.filePath("shot1.dcm").toStdString()), "");
    ASSERT_EQ(fx::writeImage(screenshot(120), shots.filePath("shot2.dcm").toStdString()), "");
    {
        SeenBoxes boxes(&w);
        boxes.shotName = "n4-screenshot";
        ASSERT_TRUE(openFromMenu(r, shots.filePath("shot1.dcm")));
        for (const SeenBox& b : boxes.seen)
            ADD_FAILURE() << b.title.toStdString() << ": " << b.text.toStdString() << "\n" << b.details.toStdString();
    }
    const vorl::ImageDataset* image = w.currentDataset();
    ASSERT_TRUE(image) << "the screenshot opened";
    EXPECT_EQ(image->dimensions()[0], 60u);
    EXPECT_EQ(image->dimensions()[1], 40u);
    EXPECT_EQ(image->dimensions()[2], 1u) << "one image, not the folder as a series";
    EXPECT_EQ(segtools::voxelValue(image, 0, 0, 0), 200) << "the chosen file's pixels";
    QTest::qWait(300);
    keepScreen(&w, "n4-screenshot-opened");

    // As img2dcm makes one from a picture.
    const QString img2dcm = QStandardPaths::findExecutable("img2dcm");
    if (img2dcm.isEmpty() && std::getenv("CI"))
        FAIL() << "img2dcm (dcmtk) is not installed";
    if (!img2dcm.isEmpty()) {
        const QDir pictures(r.dir.filePath("pictures"));
        ASSERT_TRUE(QDir().mkpath(pictures.path()));
        QImage picture(64, 48, QImage::Format_RGB888);
        picture.fill(QColor(30, 30, 30));
        for (int y = 10; y < 38; ++y)
            for (int x = 10; x < 54; ++x)
                picture.setPixelColor(x, y, QColor(220, 220, 220));
        ASSERT_TRUE(picture.save(pictures.filePath("picture.bmp")));
        for (const char* name : {"picture1.dcm", "picture2.dcm"}) {
            QProcess convert;
            convert.start(img2dcm, {"-i", "BMP", pictures.filePath("picture.bmp"), pictures.filePath(name)});
            ASSERT_TRUE(convert.waitForFinished(30000));
            ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
        }
        SeenBoxes boxes(&w);
        boxes.shotName = "n4-img2dcm";
        ASSERT_TRUE(openFromMenu(r, pictures.filePath("picture1.dcm")));
        for (const SeenBox& b : boxes.seen)
            ADD_FAILURE() << b.title.toStdString() << ": " << b.text.toStdString() << "\n" << b.details.toStdString();
        image = w.currentDataset();
        ASSERT_TRUE(image) << "the picture opened";
        EXPECT_EQ(image->dimensions()[0], 64u);
        EXPECT_EQ(image->dimensions()[1], 48u);
        EXPECT_EQ(image->dimensions()[2], 1u);
        QTest::qWait(300);
        keepScreen(&w, "n4-img2dcm-opened");
    }

    // Files that cannot open, each over the open case.
    const QDir bad(r.dir.filePath("bad"));
    ASSERT_TRUE(QDir().mkpath(bad.path()));
    const QString plan = bad.filePath("plan.dcm");
    {
        fx::DicomImageFixture spec;
        spec.sopClass = fx::RtPlanStorage;
        std::unique_ptr<DcmFileFormat> file = fx::buildImage(spec);
        file->getDataset()->findAndDeleteElement(DCM_PixelData);
        ASSERT_EQ(fx::saveFile(*file, plan.toStdString()), "");
    }
    const QString cut = bad.filePath("cut.dcm");
    {
        fx::DicomImageFixture spec;
        spec.rows = spec.columns = 64;
        ASSERT_EQ(fx::writeImage(spec, cut.toStdString()), "");
        QFile f(cut);
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    // A disc's index, as a DICOM disc holds it in its top folder.
    const QDir disc(r.dir.filePath("disc"));
    ASSERT_TRUE(QDir().mkpath(disc.path()));
    const QString index = disc.filePath("DICOMDIR");
    {
        fx::DicomImageFixture spec;
        spec.sopClass = "1.2.840.10008.1.3.10";
        std::unique_ptr<DcmFileFormat> file = fx::buildImage(spec);
        file->getDataset()->findAndDeleteElement(DCM_PixelData);
        ASSERT_EQ(fx::saveFile(*file, index.toStdString()), "");
    }
    const QString notDicom = bad.filePath("photo.dcm");
    mainwindowtest::writeFile(notDicom, QByteArray(3000, 'q'));
    const struct {
        const char* shot;
        QString file;
        QString first;    // the box's first line begins so
        QString details;  // a part of the technical account
    } cases[] = {
        {"n4-rt-plan", plan, "\"plan.dcm\" holds no image: it is an RT Plan.", "RTPlanStorage"},
        {"n4-cut-short", cut, "\"cut.dcm\" cannot be opened: it ends in the middle of its pixel data", "DCMTK: "},
        {"n4-not-dicom", notDicom, "\"photo.dcm\" cannot be opened: it is not a DICOM file.", "Size: 3000 bytes"},
        {"n4-dicomdir", index,
         "\"DICOMDIR\" cannot be opened as an image: it is a DICOMDIR, the index of a DICOM disc. Open its series "
         "with Project > DICOM Collection ... on the folder \"" + QDir::toNativeSeparators(disc.absolutePath()) + "\".",
         "File: "},
    };
    const vorl::ImageDataset* open = w.currentDataset();
    ASSERT_TRUE(open);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        SeenBoxes boxes(&w);
        boxes.shotName = c.shot;
        EXPECT_FALSE(openFromMenu(r, c.file, 3000)) << "nothing opened";
        ASSERT_EQ(boxes.seen.size(), 1) << boxes.titles().join(", ").toStdString();
        const SeenBox& box = boxes.seen.first();
        EXPECT_TRUE(box.text.section('\n', 0, 0).startsWith(c.first)) << box.text.toStdString();
        EXPECT_TRUE(box.details.contains(c.details)) << box.details.toStdString();
        EXPECT_EQ(w.currentDataset(), open) << "the open case stays";
        EXPECT_TRUE(w.mainWindowControlsEnabled());
    }
}
