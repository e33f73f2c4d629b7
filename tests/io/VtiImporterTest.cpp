/*
 * These tests run two importers through their import call and check what comes back by each route:
 * the dataset, the code passed by reference, the importer's warnings and the progress reports. The
 * VTI test writes its image with VTK's own writer and then feeds the importer broken XML. The VGI
 * test reads a header with its raw file, then shortens the raw file and reads again. Each read
 * uses a new importer, so the warning counts belong to that read alone.
 */
#include <gtest/gtest.h>

#include <QString>

#include <vector>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkXMLImageDataWriter.h>

#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "io/VgImporter.h"
#include "io/VtiImporter.h"
#include "support/HeldDataset.h"
#include "support/TestSupport.h"

using vorl::test::HeldDataset;

namespace {

// Keeps the reported fractions in order, so a test can look at the first and the last one.
struct RecordedProgress : vorl::Progress {
    void report(double fraction) override { values.push_back(fraction); }
    std::vector<double> values;
};

}  // namespace

TEST(VtiImporter, ReadsImagesAndFailsOnAnyVtkMessage)
{
    vorl::test::TempDir dir;
    vtkNew<vtkImageData> image;
    image->SetDimensions(3, 2, 2);
    image->SetSpacing(0.5, 1, 2);
    image->AllocateScalars(VTK_SHORT, 1);
    auto* v = static_cast<short*>(image->GetScalarPointer());
    // 12 is 3 * 2 * 2 voxels. The values run from -20 to 90, so the signed type really has
    // negative data.
    for (int i = 0; i < 12; ++i)
        v[i] = short(i * 10 - 20);
    vtkNew<vtkXMLImageDataWriter> writer;
    writer->SetInputData(image);
    const std::string path = dir.file("i.vti");
    writer->SetFileName(path.c_str());
    ASSERT_EQ(writer->Write(), 1);

    RecordedProgress progress;
    krv::VtiImporter importer;
    // Starts at a value other than 0, so the check below proves that import wrote it.
    unsigned code = 7;
    HeldDataset d(importer.import(QString::fromStdString(path), QString(), code, &progress));
    ASSERT_TRUE(d.get());
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(d->type_id(), vorl::TYPE_INT16);
    EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[2], 2.0);
    EXPECT_TRUE(importer.warnings().isEmpty());
    ASSERT_FALSE(progress.values.empty());
    EXPECT_EQ(progress.values.back(), 1.0);

    vorl::test::writeFile(dir.file("bad.vti"), "<VTKFile type='ImageData'><ImageData");
    krv::VtiImporter failing;
    EXPECT_EQ(failing.import(QString::fromStdString(dir.file("bad.vti")), QString(), code, nullptr), nullptr);
    // A failed VTI read still leaves the code at 0; the failure shows in the null dataset and the
    // single warning.
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(failing.warnings().size(), 1);
    EXPECT_TRUE(failing.warnings().front().startsWith("VTI reader: ")) << failing.warnings().front().toStdString();
}

TEST(CommonRawImporter, ProgressAndShortDataFile)
{
    vorl::test::TempDir dir;
    vorl::test::writeFile(dir.file("h.vgi"), "size = 2 2 2\ndatatype = unsigned integer\nbitsperelement = 8\n"
                                             "Name = h.raw\nresolution = 1 1 1\nunit = mm\n");
    vorl::test::writeFile(dir.file("h.raw"), std::string(8, '\x03'));
    RecordedProgress progress;
    krv::VgImporter importer;
    // Any value other than the expected codes would do here; the short file below must turn it
    // into 3.
    unsigned code = 9;
    HeldDataset d(importer.import(QString::fromStdString(dir.file("h.vgi")), QString(), code, &progress));
    ASSERT_TRUE(d.get());
    // Exact comparison works because the reported fractions are expected to be these very
    // literals, not sums of steps.
    EXPECT_EQ(progress.values.front(), 0.1);
    EXPECT_EQ(progress.values.back(), 0.95);

    // Seven bytes for eight voxels: no dataset of zeros, but the data file error.
    vorl::test::writeFile(dir.file("h.raw"), std::string(7, '\x03'));
    krv::VgImporter shortFile;
    EXPECT_EQ(shortFile.import(QString::fromStdString(dir.file("h.vgi")), QString(), code, nullptr), nullptr);
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(shortFile.warnings().size(), 1);
}
