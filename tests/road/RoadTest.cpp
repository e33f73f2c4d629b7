// The main road as a user walks it, in the real window under X: open a CT
// MetaImage, set the bone window, threshold, measure a length, place a text,
// export the mask as MetaImage, save, close and reopen. Tools start from
// their buttons and Apply is clicked; dialogs are answered as they open.
// Each step leaves a picture in QV_SCREENSHOT_DIR and checks pixels that
// only the step can change.

#include "RoadFixture.h"

#include <QPlainTextEdit>


using namespace road;

TEST(Road, OpenThresholdMeasureAnnotateExportSaveAndReopen)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    // The window as the program shows it: its pictures go into the user guide.
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    const QString volume = writeVolume(r.dir);
    const Voxels thresholded = expectedThreshold();

    // Opening: the voxels and geometry of the file.
    ASSERT_TRUE(r.open(volume));
    const vorl::ImageDataset* image = w.currentDataset();
    ASSERT_TRUE(image);
    for (int a = 0; a < 3; ++a)
        ASSERT_EQ(image->dimensions()[a], std::size_t(N)) << a;
    const vorl::WorldCoordinates o = image->worldEmbedding.getDatasetOrigin();
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(o[a], origin[a], 1e-9) << a;
    for (int probe : {0, 12345, 2000000})
        EXPECT_EQ(segtools::voxelValue(image, probe % N, probe / N % N, probe / N / N),
                  ctValue(probe % N, probe / N % N, probe / N / N));
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice);
    r.settle();
    const QImage opened = r.axialFrame();
    keep(&w, "1-opened");
    const QPoint blob = r.axialPixel(seed[0], seed[1], slice);
    const QPoint other = r.axialPixel(otherBlob[0], otherBlob[1], slice);
    const QPoint tissue = r.axialPixel(80, 30, slice);
    EXPECT_GT(qGray(around(opened, blob)), qGray(around(opened, tissue)) + 20) << "bone brighter than tissue";
    // The 3D view, empty before (and of another size: the views are laid
    // out anew for the image), shows the blobs.
    r.expect3DShowsTheBlobs("opened", "1-opened-3d");
    // The zoom text tells the scale the slice is drawn at, also when the
    // window's layout settled after the views were fitted.
    const auto [zoomShown, zoomDrawn] = r.axialZoom(world(5, seed[1], slice), 150 * spacing, spacing);
    EXPECT_GT(zoomDrawn, 10.0);
    EXPECT_NEAR(zoomShown, zoomDrawn, 0.02 * zoomDrawn) << "the zoom text";

    // Window/level: the bone preset from the View menu shows bone bright on
    // black tissue, in the 3D view's slice plane too. The entry as the
    // program's English catalogue names it, in the medical profile's
    // presets, which a new user's settings start with. The 3D view shows
    // its XZ plane through the blobs alone for this step (chosen in the View
    // menu, the volume switched off there), so that what it shows of the
    // step is the plane's.
    ASSERT_TRUE(chooseFromMenuBar(w, QStringLiteral("View"), QStringLiteral("Volume Renderer")));
    ASSERT_TRUE(chooseFromMenuBar(w, QStringLiteral("View"), QStringLiteral("XZ Plane (3D)")));
    r.settle();
    const QImage beforeLevel3D = r.frame3D();
    ASSERT_TRUE(chooseFromMenuBar(w, QStringLiteral("View"),
                                  {QStringLiteral("Contrast"), QStringLiteral("Bones (Hounsfield)")}));
    r.settle();
    double window = 0, level = 0;
    w.windowLevel(window, level);
    EXPECT_DOUBLE_EQ(window, 500);
    EXPECT_DOUBLE_EQ(level, 500);
    const QImage leveled = r.axialFrame();
    keep(&w, "2-bone-window");
    EXPECT_LT(qGray(around(leveled, tissue)), 10) << "tissue below the bone window is black";
    EXPECT_GT(qGray(around(leveled, blob)), qGray(around(opened, blob)) + 20) << "bone brighter in the bone window";
    r.expect3DFollows("bone window", "2-bone-window-3d", beforeLevel3D);
    // The volume again in place of the plane.
    ASSERT_TRUE(chooseFromMenuBar(w, QStringLiteral("View"), QStringLiteral("XZ Plane (3D)")));
    ASSERT_TRUE(chooseFromMenuBar(w, QStringLiteral("View"), QStringLiteral("Volume Renderer")));
    r.settle();

    // Threshold: the bone range typed into the panel's fields, applied as a
    // new mask.
    const QImage beforeThreshold3D = r.frame3D();
    ToolWidget* panel = r.startTool(29);
    auto* threshold = r.activeTool<ThresholdTool>();
    ASSERT_TRUE(threshold && panel);
    typeRange(panel, boneLower, boneUpper);
    r.apply(panel, true);  // computes the mask, then asks for the structure
    ASSERT_EQ(structures(w, 1).size(), 1);
    kernel::CRSegmentedStructure* thresholdMask = structures(w, 1).first();
    EXPECT_EQ(differing(onGrid(maskOf(w, thresholdMask)), thresholded), 0u);
    r.closeTool();
    r.settle();
    const QImage thresholdShown = r.axialFrame();
    keep(&w, "3-threshold");
    EXPECT_GT(colourDistance(around(thresholdShown, blob), around(leveled, blob)), 30) << "overlay over the blob";
    EXPECT_GT(colourDistance(around(thresholdShown, other), around(leveled, other)), 30) << "and over the other";
    // The 3D view draws the bone of the volume, and a mask of the bone
    // range covers just that: its frame stays as it was.
    r.expect3DStays("threshold", "3-threshold-3d", beforeThreshold3D);

    // A length across the first blob on the axial slice, its ends placed
    // by Shift clicks: as long as the clicks lie apart, to a pixel or two.
    const QImage beforeLength = r.axialFrame();
    const QImage beforeLength3D = r.frame3D();
    panel = r.startTool(9);
    auto* length = r.activeTool<DistanceMeasuringTool>();
    ASSERT_TRUE(length && panel);
    r.shiftClickAxial(seed[0] - 30, seed[1], slice);
    r.shiftClickAxial(seed[0] + 30, seed[1], slice);
    const double pixel = 60 * spacing / std::abs(r.axialWidgetPoint(seed[0] + 30, seed[1], slice).x() -
                                                 r.axialWidgetPoint(seed[0] - 30, seed[1], slice).x());
    EXPECT_NEAR(length->getDistance(), 60 * spacing, 2 * pixel);
    r.apply(panel, true);
    r.closeTool();
    r.settle();
    const QImage lengthShown = r.axialFrame();
    keep(&w, "6-length");
    const QPoint a = r.axialPixel(seed[0] - 30, seed[1], slice), b = r.axialPixel(seed[0] + 30, seed[1], slice);
    EXPECT_GT(changedPixels(beforeLength, lengthShown, QRect(a, b).normalized().adjusted(-5, -40, 5, 40)), 50)
        << "the line and its label";
    // The length runs through the blob's middle, inside the bone the 3D
    // view draws: hidden there, it leaves the frame as it was.
    r.expect3DStays("length", "6-length-3d", beforeLength3D);

    // A text beside the second blob.
    const QImage beforeText = r.axialFrame();
    const QImage beforeText3D = r.frame3D();
    panel = r.startTool(21);
    auto* text = r.activeTool<AnnotationTextTool>();
    ASSERT_TRUE(text && panel);
    r.shiftClickAxial(otherBlob[0], otherBlob[1] - 40, slice);
    // The text typed into the panel, as a person writes it.
    auto* edit = panel->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(edit);
    clickWidget(edit);
    QTest::keyClicks(edit, QStringLiteral("Second blob"));
    r.apply(panel, true);
    r.closeTool();
    r.settle();
    keep(&w, "7-text");
    const QPoint textPixel = r.axialPixel(otherBlob[0], otherBlob[1] - 40, slice);
    EXPECT_GT(changedPixels(beforeText, r.axialFrame(), QRect(textPixel, QSize(1, 1)).adjusted(-60, -30, 60, 30)), 20)
        << "the text drawn";
    // A text is a note on the slices: the 3D view shows none.
    r.expect3DStays("text", "7-text-3d", beforeText3D);
    const QList<AnnotationsData> notes = annotations(w);
    ASSERT_EQ(notes.size(), 2);

    // Export: the threshold mask as MetaImage.
    const QString out = r.dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    r.select(1, thresholdMask);
    EXPECT_EQ(r.exportTo(w.form()->structureControlsExportStructures, w.maskExporter(), "Export MetaIO / RAW", out),
              QStringLiteral("1 files saved"));
    const QString maskName = QString::fromStdString(kernel::getName(thresholdMask)->getValue());
    vtkNew<vtkMetaImageReader> mhd;
    mhd->SetFileName(QDir(out).filePath(maskName + ".mhd").toLocal8Bit().constData());
    mhd->Update();
    // Written on the image's grid: its size, origin and spacing.
    vtkImageData* exported = mhd->GetOutput();
    int dims[3];
    exported->GetDimensions(dims);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(dims[k], N) << k;
        EXPECT_NEAR(exported->GetSpacing()[k], spacing, 1e-9) << k;
        EXPECT_NEAR(exported->GetOrigin()[k], origin[k], 1e-6) << k;
    }
    const Voxels stored = onGrid(maskOf(w, thresholdMask));
    std::size_t unequal = 0;
    if (dims[0] == N && dims[1] == N && dims[2] == N)
        for (int z = 0; z < N; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    unequal += (exported->GetScalarComponentAsDouble(x, y, z, 0) != 0) != stored[indexOf(x, y, z)];
    EXPECT_EQ(unequal, 0u);

    // Save, close, reopen.
    const QString project = r.dir.filePath("road.qvn");
    ASSERT_TRUE(r.save(project));
    const Voxels savedThreshold = onGrid(maskOf(w, thresholdMask));
    r.window.reset();
    r.makeWindow();
    MainWindow& reopened = *r.window;
    ASSERT_TRUE(r.open(project));
    r.settle();
    keep(&reopened, "8-reopened");
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice);
    r.settle();
    const QImage reopenedFrame = r.axialFrame();
    const QPoint blobAgain = r.axialPixel(seed[0], seed[1], slice), tissueAgain = r.axialPixel(80, 30, slice);
    EXPECT_GT(qGray(around(reopenedFrame, blobAgain)), qGray(around(reopenedFrame, tissueAgain)) + 20)
        << "the reopened volume shows in the slice view";
    // Empty before the project opened, the 3D view shows the blobs again.
    r.expect3DShowsTheBlobs("reopened", "8-reopened-3d");
    ASSERT_EQ(structures(reopened, 1).size(), 1);
    EXPECT_EQ(differing(onGrid(maskOf(reopened, structures(reopened, 1).first())), savedThreshold), 0u);
    const QList<AnnotationsData> keptNotes = annotations(reopened);
    ASSERT_EQ(keptNotes.size(), notes.size());
    for (int i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(keptNotes[i].type, notes[i].type) << i;
        EXPECT_EQ(keptNotes[i].text, notes[i].text) << i;
        EXPECT_EQ(keptNotes[i].startPoint, notes[i].startPoint) << i;
        EXPECT_EQ(keptNotes[i].endPoint, notes[i].endPoint) << i;
    }
    EXPECT_TRUE(std::any_of(keptNotes.begin(), keptNotes.end(),
                            [](const AnnotationsData& d) { return d.type == Distance; }));
    EXPECT_TRUE(std::any_of(keptNotes.begin(), keptNotes.end(),
                            [](const AnnotationsData& d) { return d.type == Text && d.text == "Second blob"; }));
}
