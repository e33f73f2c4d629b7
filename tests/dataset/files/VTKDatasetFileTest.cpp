#include <gtest/gtest.h>

#include <filesystem>

#include <vtkObject.h>
#include <vtkPNGWriter.h>

#include "FileTestSupport.h"
#include "support/TestSupport.h"
#include "dataset/JPEGDatasetFileReadWrite.h"
#include "dataset/PNGDatasetFileReadWrite.h"
#include "dataset/TIFFDatasetFileReadWrite.h"
#include "dataset/VTIDatasetFileReadWrite.h"

using namespace vorl;
using namespace vorl::filetest;
using vorl::test::TempDir;

TEST(VTKDatasetFile, SettingsAndFileNames)
{
    JPEGDatasetFileReadWrite jpeg;
    EXPECT_EQ(jpeg.getQuality(), 100);
    jpeg.setQuality(75);
    EXPECT_EQ(jpeg.getQuality(), 75);
    EXPECT_EQ(jpeg.getFileName(), "");

    PNGDatasetFileReadWrite png;
    png.setFileName("a.png");
    EXPECT_EQ(png.getFileName(), "a.png");
    // Copies share the reader and writer.
    PNGDatasetFileReadWrite copy(png);
    copy.setFileName("b.png");
    EXPECT_EQ(png.getFileName(), "b.png");
    PNGDatasetFileReadWrite assigned;
    assigned = copy;
    assigned = assigned;
    EXPECT_EQ(assigned.getFileName(), "b.png");

    VTKWrapperDatasetFileReadWrite writerOnly(nullptr, vtkPNGWriter::New());
    EXPECT_EQ(writerOnly.getFileName(), "");
    writerOnly.setFileName("w.png");
    EXPECT_EQ(writerOnly.getFileName(), "w.png");
    VTKWrapperDatasetFileReadWrite none;
    none.setFileName("x");
    EXPECT_EQ(none.getFileName(), "");
    Dataset d(true);
    none.read(&d, 0);
    none.write(&d, 0);
    EXPECT_FALSE(d.hasData());
}

TEST(VTKDatasetFile, EmptyDatasetWritesNoFile)
{
    TempDir dir;
    Dataset empty(true);
    TIFFDatasetFileReadWrite tiff;
    tiff.setFileName(dir.file("e.tif"));
    tiff.write(&empty, 0);
    VTIDatasetFileReadWrite vti;
    vti.setFileName(dir.file("e.vti"));
    vti.write(&empty, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.tif")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.vti")));

    // Reading a missing file is VTK's error and leaves no data.
    vtkObject::GlobalWarningDisplayOff();
    vti.read(&empty, 0);
    tiff.read(&empty, 0);
    vtkObject::GlobalWarningDisplayOn();
    EXPECT_FALSE(empty.hasData());
}

TEST(VTKDatasetFile, VtiRoundTripKeepsVoxelsOriginAndSpacing)
{
    TempDir dir;
    Dataset d(true);
    d.newDataset<float>(dc(4, 3, 2, 2, 1), DatasetWorldEmbedding(WorldCoordinates(1, 2, 3, 0),
                                                                 WorldCoordinates(0.5, 0.25, 2, 1)));
    for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it))
        d.setElement<double>(it, it.coordinates[0] + 10 * it.coordinates[1] +
                                     100 * it.coordinates[2] + 0.5 - 1000 * it.coordinates[3]);
    VTIDatasetFileReadWrite vti;
    vti.setFileName(dir.file("v.vti"));
    vti.write(&d, 0);

    Dataset r(true);
    vti.read(&r, 0);
    ASSERT_TRUE(r.hasData());
    EXPECT_EQ(r.getSize(), dc(4, 3, 2, 1, 1));
    EXPECT_EQ(r.getElementType(), VORL_FLOAT);
    EXPECT_EQ(r.getWorldEmbedding().getDatasetOrigin()[0], 1.0);
    EXPECT_EQ(r.getWorldEmbedding().getDatasetOrigin()[2], 3.0);
    EXPECT_EQ(r.getWorldEmbedding().getVoxelSpacing()[1], 0.25);
    for (auto it = r.getStartCoordinatesIterator(); it.valid; r.incrementCoordinatesIterator(it))
        EXPECT_EQ(r.getElement<double>(it), d.getElement<double>(it.coordinates));

    // A matching dataset keeps its other time steps.
    vti.read(&d, 1);
    EXPECT_EQ(d.getElement<double>(dc(1, 1, 1, 1)), 111.5);
    EXPECT_EQ(d.getElement<double>(dc(1, 1, 1, 0)), 111.5);
    EXPECT_EQ(d.getSize(), dc(4, 3, 2, 2, 1));
}

TEST(VTKDatasetFile, PictureFormatsRoundTripEightBitSlices)
{
    TempDir dir;
    Dataset d(true);
    d.newDataset<unsigned char>(dc(5, 4, 1, 1, 1), DatasetWorldEmbedding());
    for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it))
        d.setElement<int>(it, 10 * it.coordinates[0] + 50 * it.coordinates[1]);
    PNGDatasetFileReadWrite png;
    TIFFDatasetFileReadWrite tiff;
    png.setFileName(dir.file("p.png"));
    tiff.setFileName(dir.file("p.tif"));
    png.write(&d, 0);
    Dataset r(true);
    png.read(&r, 0);
    ASSERT_TRUE(r.hasData());
    EXPECT_EQ(r.getSize(), dc(5, 4, 1, 1, 1));
    for (auto it = r.getStartCoordinatesIterator(); it.valid; r.incrementCoordinatesIterator(it))
        EXPECT_EQ(r.getElement<int>(it), d.getElement<int>(it.coordinates));

    // VTK's TIFF pair may turn the rows over; the rows themselves survive.
    tiff.write(&d, 0);
    Dataset s(true);
    tiff.read(&s, 0);
    ASSERT_TRUE(s.hasData());
    EXPECT_EQ(s.getSize(), dc(5, 4, 1, 1, 1));
    const bool flipped = s.getElement<int>(dc(0, 0)) != d.getElement<int>(dc(0, 0));
    for (auto it = s.getStartCoordinatesIterator(); it.valid; s.incrementCoordinatesIterator(it)) {
        const int y = flipped ? 3 - it.coordinates[1] : it.coordinates[1];
        EXPECT_EQ(s.getElement<int>(it), d.getElement<int>(dc(it.coordinates[0], y)));
    }
}
