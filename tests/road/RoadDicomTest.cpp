// The road's start from a scanner's series: a multi-file CT series of the
// scene opened from the Project menu has the series' voxels and geometry,
// shows in the slice and 3D views, and its bone is segmented on its grid.

#include "RoadFixture.h"

#include "support/DicomFixtures.h"

using namespace road;

TEST(RoadDicom, ASeriesOfFilesOpensWithItsVoxelsAndGeometry)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    // The window as the program shows it: its pictures go into the user guide.
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    // Columns, rows and slices of the scene's middle, stored as HU + 1024 with
    // the modality table 1 / -1024, on an uneven grid.
    constexpr int columns = 96, rows = 80, slices = 24, from[3] = {30, 40, 68};
    constexpr double columnSpacing = 0.7, rowSpacing = 0.9, sliceStep = 1.5;
    constexpr double position[3] = {-40.0, -30.0, 10.0};
    const auto hu = [&](int x, int y, int z) { return ctValue(from[0] + x, from[1] + y, from[2] + z); };
    QStringList files;
    for (int z = 0; z < slices; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.columns = columns;
        spec.rows = rows;
        spec.isSigned = false;
        spec.rescale = true;
        spec.intercept = -1024;
        spec.pixelSpacing[0] = rowSpacing;
        spec.pixelSpacing[1] = columnSpacing;
        spec.sliceThickness = sliceStep;
        spec.position[0] = position[0];
        spec.position[1] = position[1];
        spec.position[2] = position[2] + sliceStep * z;
        spec.instanceNumber = z + 1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                spec.values.push_back(hu(x, y, z) + 1024);
        // Written in an order the instance numbers do not follow.
        const QString path = r.dir.filePath(QString("ct-%1.dcm").arg((z * 7) % slices, 2, 10, QChar('0')));
        ASSERT_EQ(vorl::test::dicom::writeImage(spec, path.toStdString()), "");
        files << path;
    }

    ASSERT_TRUE(r.open(files.at(5)));
    const vorl::ImageDataset* image = w.currentDataset();
    ASSERT_TRUE(image);
    const std::size_t* d = image->dimensions();
    ASSERT_EQ(d[0], std::size_t(columns));
    ASSERT_EQ(d[1], std::size_t(rows));
    ASSERT_EQ(d[2], std::size_t(slices));
    const vorl::WorldCoordinates o = image->worldEmbedding.getDatasetOrigin();
    const vorl::WorldCoordinates s = image->worldEmbedding.getVoxelSpacing();
    const double spacings[3] = {columnSpacing, rowSpacing, sliceStep};
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(o[a], position[a], 1e-6) << a;
        EXPECT_NEAR(s[a], spacings[a], 1e-6) << a;
    }
    // The voxel of (1, 2, 3) lies where the series puts it.
    const vorl::WorldCoordinates p = image->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(1, 2, 3, 0, 0));
    EXPECT_NEAR(p[0], position[0] + columnSpacing, 1e-6);
    EXPECT_NEAR(p[1], position[1] + 2 * rowSpacing, 1e-6);
    EXPECT_NEAR(p[2], position[2] + 3 * sliceStep, 1e-6);
    std::size_t unequal = 0;
    for (int z = 0; z < slices; ++z)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                unequal += segtools::voxelValue(image, x, y, z) != hu(x, y, z);
    EXPECT_EQ(unequal, 0u) << "voxels in Hounsfield units";

    // The slice through the first blob's centre shows it bright on tissue.
    ASSERT_TRUE(r.axial());
    const int z = seed[2] - from[2];
    r.wheelAxialTo(z);
    r.settle();
    keep(&w, "d1-series");
    const QImage frame = r.axialFrame();
    vtkRenderer* renderer = r.axial()->renderer();
    const auto at = [&](int x, int y) {
        const double p[3] = {position[0] + columnSpacing * x, position[1] + rowSpacing * y, position[2] + sliceStep * z};
        return mainwindowtest::framePixelOf(renderer, p);
    };
    const QPoint blob = at(seed[0] - from[0], seed[1] - from[1]);
    const QPoint tissue = at(80 - from[0], 45 - from[1]);
    EXPECT_GT(qGray(around(frame, blob)), qGray(around(frame, tissue)) + 20) << "the blob brighter than tissue";
    // On the uneven grid 100 % is one pixel per finest spacing, the columns'.
    const auto [zoomShown, zoomDrawn] = r.axialZoom(
        {position[0] + columnSpacing * 5, position[1], position[2] + sliceStep * z}, 86 * columnSpacing, columnSpacing);
    EXPECT_GT(zoomDrawn, 10.0);
    EXPECT_NEAR(zoomShown, zoomDrawn, 0.02 * zoomDrawn) << "the zoom text";
    // The first blob's centre in the series' world.
    const std::array<double, 3> blobCentre{position[0] + columnSpacing * (seed[0] - from[0]),
                                           position[1] + rowSpacing * (seed[1] - from[1]), position[2] + sliceStep * z};
    r.expect3DShowsTheBlobs("series opened", "d1-series-3d", {blobCentre});

    // Segmenting the series: the bone range thresholded from the tool's
    // button, applied as a new mask on the series' grid.
    const QImage before3D = r.frame3D();
    ToolWidget* panel = r.startTool(29);
    auto* threshold = r.activeTool<ThresholdTool>();
    ASSERT_TRUE(threshold && panel);
    typeRange(panel, boneLower, boneUpper);
    r.apply(panel, true);
    r.closeTool();
    ASSERT_EQ(structures(w, 1).size(), 1);
    const vorl::ImageDataset* mask = maskOf(w, structures(w, 1).first());
    ASSERT_TRUE(mask);
    const vorl::WorldCoordinates mo = mask->worldEmbedding.getDatasetOrigin();
    const vorl::WorldCoordinates ms = mask->worldEmbedding.getVoxelSpacing();
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(ms[a], spacings[a], 1e-6) << "the mask on the series' grid, axis " << a;
    // Every voxel in the bone range is in the mask and no other, wherever the
    // mask's stored box lies on the series' grid.
    const std::size_t* md = mask->dimensions();
    const int off[3] = {int(std::lround((mo[0] - position[0]) / columnSpacing)),
                        int(std::lround((mo[1] - position[1]) / rowSpacing)),
                        int(std::lround((mo[2] - position[2]) / sliceStep))};
    std::size_t wrong = 0, inside = 0;
    for (int zz = 0; zz < slices; ++zz)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                const int mx = x - off[0], my = y - off[1], mz = zz - off[2];
                const bool stored = mx >= 0 && my >= 0 && mz >= 0 && mx < int(md[0]) && my < int(md[1]) &&
                                    mz < int(md[2]) && segtools::voxelValue(mask, mx, my, mz) != 0;
                const short v = hu(x, y, zz);
                const bool expected = v >= boneLower && v <= boneUpper;
                wrong += stored != expected;
                inside += expected;
            }
    EXPECT_GT(inside, 10000u);
    EXPECT_EQ(wrong, 0u) << "the mask is the bone range of the series";
    r.settle();
    keep(&w, "d2-segmented");
    const QImage segmented = r.axialFrame();
    EXPECT_GT(colourDistance(around(segmented, blob), around(frame, blob)), 30) << "the mask's overlay over the blob";
    EXPECT_LT(colourDistance(around(segmented, tissue), around(frame, tissue)), 10) << "and none over tissue";
    // The 3D view draws the bone of the volume, and a mask of the bone
    // range covers just that: its frame stays as it was.
    r.expect3DStays("series segmented", "d2-segmented-3d", before3D, {blobCentre});
}
