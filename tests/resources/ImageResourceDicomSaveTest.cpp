// An image read from DICOM saved the ways a project and the exports save it
// (one DICOM file, a slice set, a DICOM+TIFF pair, the container's streams)
// and read back: the same voxels and the attributes it came with. A volume
// DICOM pixel data cannot hold is saved by a project as a DICOM+TIFF pair.
#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "datasetops/TypedDispatch.h"
#include "dataset/TImageDataset.h"
#include "dicom/DcmHeader.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmScanCache.h"
#include "resources/KRV_ResourceImage.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <QDir>
#include <QFile>

#include <sstream>

using restest::q;
using vorl::test::TempDir;

namespace dicomsave {

// A CT series of three slices, stored values with the table 1 / -1024 (or
// 32-bit samples without a table), Patient "Doe^John".
QStringList writeSeries(const TempDir& dir, unsigned bits)
{
    QStringList files;
    for (int z = 0; z < 3; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.rows = 5;
        spec.columns = 6;
        spec.bitsAllocated = spec.bitsStored = bits;
        spec.isSigned = bits == 32;
        spec.rescale = bits == 16;
        spec.intercept = -1024.0;
        spec.position[2] = 2.0 * z;
        spec.sliceThickness = 2.0;
        spec.instanceNumber = z + 1;
        for (unsigned i = 0; i < spec.rows * spec.columns; ++i)
            spec.values.push_back(bits == 32 ? (long long)(i * 100000) - 70000 * z : (long long)(i * 37 + z * 500));
        const std::string path = dir.file("ct" + std::to_string(z) + ".dcm");
        EXPECT_EQ(vorl::test::dicom::writeImage(spec, path), "");
        files << q(path);
    }
    return files;
}

std::vector<double> values(const vorl::ImageDataset* d)
{
    std::vector<double> out;
    ImageDatasetOps::visitVoxelType(d->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (!std::is_same<T, bool>::value)
            for (T v : static_cast<const vorl::TImageDataset<T, 3>*>(d)->blocks.front().voxels)
                out.push_back(double(v));
    });
    return out;
}

std::string attribute(const KRV_ResourceImage& image, const DcmTagKey& tag)
{
    OFString value;
    if (image.dicomHeader && image.dicomHeader->dataset())
        image.dicomHeader->dataset()->findAndGetOFString(tag, value);
    return value.c_str();
}

void expectSameImage(const KRV_ResourceImage& read, const KRV_ResourceImage& written)
{
    ASSERT_TRUE(read.dataset());
    EXPECT_EQ(values(read.dataset()), values(written.dataset()));
    const vorl::WorldCoordinates a = read.dataset()->worldEmbedding.getVoxelSpacing();
    const vorl::WorldCoordinates b = written.dataset()->worldEmbedding.getVoxelSpacing();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-9) << i;
    EXPECT_EQ(attribute(read, DCM_PatientName), "Doe^John");
    EXPECT_EQ(attribute(read, DCM_StudyInstanceUID), attribute(written, DCM_StudyInstanceUID));
}

TEST(ImageResourceDicomSave, AProjectSavesASixteenBitSeriesAsOneDicomFile)
{
    TempDir dir;
    const QStringList series = writeSeries(dir, 16);
    KRV_ResourceImage image("x", nullptr);
    ASSERT_TRUE(image.load(series[0], "", nullptr)) << image.messages.join('\n').toStdString();
    ASSERT_EQ(image.dataset()->dimensions()[2], 3u);
    EXPECT_FALSE(KRV_ResourceImage::savesAsTiffPair(image.dataset()));
    QDir().mkpath(q(dir.file("project")));
    const QString saved = q(dir.file("project/img_1.dcm"));
    QStringList lines;
    ASSERT_TRUE(image.save(saved, "", {}, nullptr, &lines)) << lines.join('\n').toStdString();
    EXPECT_EQ(vorl::test::folderEntries(dir.file("project")), std::vector<std::string>{"img_1.dcm"});

    KRV_ResourceImage reopened("y", nullptr);
    ASSERT_TRUE(reopened.load(saved, "", nullptr)) << reopened.messages.join('\n').toStdString();
    expectSameImage(reopened, image);
    EXPECT_EQ(attribute(reopened, DCM_SOPClassUID), "1.2.840.10008.5.1.4.1.1.7.3");
    EXPECT_EQ(attribute(reopened, DCM_Modality), "CT");

    // The container's way: one stream, read back alike.
    QString header, data;
    EXPECT_FALSE(image.companionFileNames("img_1.dcm", "", &header, &data));
    std::stringstream stream;
    lines.clear();
    ASSERT_TRUE(image.saveToStream("img_1.dcm", "", &stream, nullptr, nullptr, &lines)) << lines.join('\n').toStdString();
    KRV_ResourceImage streamed("z", nullptr);
    ASSERT_TRUE(streamed.loadFromStream("img_1.dcm", "", &stream, nullptr, nullptr))
        << streamed.messages.join('\n').toStdString();
    expectSameImage(streamed, image);
}

// A file of a folder that holds two series opens with its own series
// only; a DICOM save into a folder with a scan cache lands in that cache.
TEST(ImageResourceDicomSave, OpensOwnSeriesOfAFolderAndSavesIntoItsScanCache)
{
    TempDir dir;
    const QStringList series = writeSeries(dir, 16);
    for (int z = 0; z < 2; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.position[2] = z;
        spec.instanceNumber = z;
        spec.seriesUid = "1.2.826.0.1.3680043.99.77";
        ASSERT_EQ(vorl::test::dicom::writeImage(spec, dir.file("other" + std::to_string(z) + ".dcm")), "");
    }
    KRV_ResourceImage own("x", nullptr);
    ASSERT_TRUE(own.load(series[1], "dcm", nullptr)) << own.messages.join('\n').toStdString();
    EXPECT_EQ(own.dataset()->dimensions()[2], 3u);
    KRV_ResourceImage other("y", nullptr);
    ASSERT_TRUE(other.load(q(dir.file("other1.dcm")), "dcm", nullptr)) << other.messages.join('\n').toStdString();
    EXPECT_EQ(other.dataset()->dimensions()[2], 2u);

    QDir().mkpath(q(dir.file("export")));
    krv::DcmDirectoryScanner cached;
    cached.setDirectory(QDir(q(dir.file("export"))));
    ASSERT_TRUE(krv::DcmScanCache::write(cached));
    const QString saved = q(dir.file("export/img.dcm"));
    QStringList lines;
    ASSERT_TRUE(own.save(saved, "", {}, nullptr, &lines)) << lines.join('\n').toStdString();
    krv::DcmScanCache::read(cached);
    ASSERT_EQ(cached.series().size(), 1);
    EXPECT_EQ(cached.filesOfSeries(cached.series()[0].key), QStringList{saved});
    EXPECT_TRUE(cached.scannedFiles().contains(saved));
}

// 32-bit samples: DICOM export refuses them, so the project keeps them in a
// DICOM+TIFF pair under the resource's name; an export asked for "dcm"
// still says why it cannot.
TEST(ImageResourceDicomSave, AProjectSavesAThirtyTwoBitSeriesAsADicomTiffPair)
{
    TempDir dir;
    const QStringList series = writeSeries(dir, 32);
    KRV_ResourceImage image("x", nullptr);
    ASSERT_TRUE(image.load(series[1], "", nullptr)) << image.messages.join('\n').toStdString();
    ASSERT_EQ(image.dataset()->type_id(), vorl::TYPE_INT32);
    EXPECT_TRUE(KRV_ResourceImage::savesAsTiffPair(image.dataset()));
    QDir().mkpath(q(dir.file("project")));
    const QString saved = q(dir.file("project/img_1.dcm"));
    QStringList lines;
    ASSERT_TRUE(image.save(saved, "", {}, nullptr, &lines)) << lines.join('\n').toStdString();
    EXPECT_EQ(vorl::test::folderEntries(dir.file("project")), (std::vector<std::string>{"img_1.dcm", "img_1.tif"}));
    KRV_ResourceImage reopened("y", nullptr);
    ASSERT_TRUE(reopened.load(saved, "", nullptr)) << reopened.messages.join('\n').toStdString();
    expectSameImage(reopened, image);
    EXPECT_EQ(attribute(reopened, DCM_SOPClassUID), vorl::test::dicom::CtImageStorage);

    lines.clear();
    EXPECT_FALSE(image.save(q(dir.file("export.dcm")), "dcm", {}, nullptr, &lines));
    EXPECT_TRUE(lines.join('\n').contains("Invalid datatype for DICOM export!")) << lines.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(q(dir.file("export.dcm"))));

    // In a container the pair travels as two entries.
    QString header, data;
    ASSERT_TRUE(image.companionFileNames("img_1.dcm", "", &header, &data));
    EXPECT_EQ(header, "img_1.dcm");
    EXPECT_EQ(data, "img_1.tif");
    std::stringstream dcm, tif;
    lines.clear();
    ASSERT_TRUE(image.saveToStream("img_1.dcm", "", &dcm, &tif, nullptr, &lines)) << lines.join('\n').toStdString();
    KRV_ResourceImage streamed("z", nullptr);
    ASSERT_TRUE(streamed.loadFromStream("img_1.dcm", "", &dcm, &tif, nullptr))
        << streamed.messages.join('\n').toStdString();
    expectSameImage(streamed, image);
}

// A float volume that came with DICOM attributes (a filtered CT, say): the
// project keeps it as a pair too, values and attributes alike.
TEST(ImageResourceDicomSave, AFloatVolumeWithDicomAttributesSavesAsAPair)
{
    TempDir dir;
    const QStringList series = writeSeries(dir, 16);
    KRV_ResourceImage source("x", nullptr);
    ASSERT_TRUE(source.load(series[0], "", nullptr));
    auto* volume = new vorl::TImageDataset<float, 3>();
    const std::size_t extent[3] = {4, 3, 2};
    volume->setDimensions(extent);
    float f = -2.75f;
    for (float& v : volume->blocks.front().voxels)
        v = f += 1.125f;
    KRV_ResourceImage image("y", volume);
    volume->UnRegister();
    image.dicomHeader = source.dicomHeader;
    EXPECT_TRUE(KRV_ResourceImage::savesAsTiffPair(image.dataset()));
    const QString saved = q(dir.file("img_2.dcm"));
    QStringList lines;
    ASSERT_TRUE(image.save(saved, "", {}, nullptr, &lines)) << lines.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(q(dir.file("img_2.tif"))));
    KRV_ResourceImage reopened("z", nullptr);
    ASSERT_TRUE(reopened.load(saved, "", nullptr)) << reopened.messages.join('\n').toStdString();
    EXPECT_EQ(reopened.dataset()->type_id(), vorl::TYPE_FLOAT);
    expectSameImage(reopened, image);
}

// "dcmtif" keeps the mapped values with an identity table; the exports write
// the stored values with the table, one file or one per slice.
TEST(ImageResourceDicomSave, TheFormatWordsOfTheExports)
{
    TempDir dir;
    const QStringList series = writeSeries(dir, 16);
    KRV_ResourceImage image("x", nullptr);
    ASSERT_TRUE(image.load(series[2], "", nullptr));
    QStringList lines;
    ASSERT_TRUE(image.save(q(dir.file("pair.dcm")), "dcmtif", {}, nullptr, &lines));
    EXPECT_EQ(lines.last(), "Successfully saved " + q(dir.file("pair.dcm")));
    ASSERT_TRUE(image.save(q(dir.file("s.dcm")), "dicomstack", {}, nullptr, &lines))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(q(dir.file("s_0.dcm"))));
    EXPECT_TRUE(QFile::exists(q(dir.file("s_2.dcm"))));
    // The files an export asks about before it replaces them.
    EXPECT_EQ(image.savedFileNames(q(dir.file("s.dcm")), "dicomstack", {}),
              (QStringList{q(dir.file("s_0.dcm")), q(dir.file("s_1.dcm")), q(dir.file("s_2.dcm"))}));
    EXPECT_EQ(image.savedFileNames(q(dir.file("pair.dcm")), "dcmtif", {}),
              (QStringList{q(dir.file("pair.dcm")), q(dir.file("pair.tif"))}));
    for (const char* name : {"pair.dcm", "s_1.dcm"}) {
        KRV_ResourceImage reopened("y", nullptr);
        ASSERT_TRUE(reopened.load(q(dir.file(name)), "", nullptr)) << reopened.messages.join('\n').toStdString();
        expectSameImage(reopened, image);
    }
}

// A volume that never was DICOM (a MetaImage, say) exported as a slice
// stack: the slices are secondary captures without a frame of reference,
// yet each carries its place in the volume. Opened from any one file, the
// stack comes back whole.
TEST(ImageResourceDicomSave, ASliceStackOfAVolumeWithoutDicomAttributesOpensWholeFromAnyOfItsFiles)
{
    TempDir dir;
    vorl::test::HeldDataset volume(restest::rampVolume(6, 5, 4));
    volume->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.25, 2.0, 0.0));
    volume->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(1.0, -2.0, 3.5, 0.0));
    KRV_ResourceImage image(q(dir.file("vol.mhd")), volume.get());
    ASSERT_FALSE(image.dicomHeader);
    QDir().mkpath(q(dir.file("out")));
    QStringList lines;
    ASSERT_TRUE(image.save(q(dir.file("out/vol.dcm")), "dicomstack", {}, nullptr, &lines))
        << lines.join('\n').toStdString();
    ASSERT_EQ(vorl::test::folderEntries(dir.file("out")),
              (std::vector<std::string>{"vol_0.dcm", "vol_1.dcm", "vol_2.dcm", "vol_3.dcm"}));

    for (const char* name : {"vol_0.dcm", "vol_2.dcm", "vol_3.dcm"}) {
        SCOPED_TRACE(name);
        KRV_ResourceImage reopened("y", nullptr);
        ASSERT_TRUE(reopened.load(q(dir.file(std::string("out/") + name)), "dcm", nullptr))
            << reopened.messages.join('\n').toStdString();
        const vorl::ImageDataset* read = reopened.dataset();
        ASSERT_TRUE(read);
        ASSERT_EQ(read->dimensions()[2], 4u) << "the whole stack, not the one slice";
        EXPECT_EQ(read->dimensions()[0], 6u);
        EXPECT_EQ(read->dimensions()[1], 5u);
        EXPECT_EQ(restest::voxels<short>(read), restest::voxels<short>(volume.get()));
        EXPECT_NEAR(read->worldEmbedding.getVoxelSpacing()[2], 2.0, 1e-9);
        EXPECT_NEAR(read->worldEmbedding.getDatasetOrigin()[2], 3.5, 1e-9);
        EXPECT_FALSE(reopened.incomplete);
    }
}

// Captures of a screen that keep only a position, with no frame of
// reference and no whole image plane, are no slices of a volume: each
// opens alone, also beside others of its series.
TEST(ImageResourceDicomSave, ScreenCapturesWithAPositionButNoImagePlaneOpenAlone)
{
    TempDir dir;
    for (int z = 0; z < 3; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.sopClass = vorl::test::dicom::SecondaryCaptureStorage;
        spec.frameOfReferenceUid.clear();
        spec.position[2] = z;
        std::unique_ptr<DcmFileFormat> file = vorl::test::dicom::buildImage(spec);
        file->getDataset()->findAndDeleteElement(DCM_PixelSpacing);
        ASSERT_EQ(vorl::test::dicom::saveFile(*file, dir.file("shot" + std::to_string(z) + ".dcm")), "");
    }
    KRV_ResourceImage shot("x", nullptr);
    ASSERT_TRUE(shot.load(q(dir.file("shot1.dcm")), "dcm", nullptr)) << shot.messages.join('\n').toStdString();
    ASSERT_TRUE(shot.dataset());
    EXPECT_EQ(shot.dataset()->dimensions()[2], 1u);
}

}  // namespace dicomsave
