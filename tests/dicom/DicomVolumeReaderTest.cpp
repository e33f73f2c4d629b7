// The DICOM volume reads an image resource makes: files, series, DICOM+TIFF
// pairs and streams, each giving the volume, its attributes and its lines.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "dicom/DcmHeader.h"
#include "dicom/DcmTiffSerialization.h"
#include "dicom/DicomVolumeReader.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using namespace vorl::test::dicom;
using krv::DicomVolume;
using krv::DicomVolumeReader;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

TEST(DicomVolumeReader, EachSourceGivesTheVolumeItsAttributesAndItsLines)
{
    vorl::test::TempDir dir;
    DicomImageFixture slice;
    QStringList series;
    for (int z = 0; z < 3; ++z) {
        slice.position[2] = z;
        slice.instanceNumber = z + 1;
        const std::string name = dir.file("s" + std::to_string(z) + ".dcm");
        ASSERT_EQ(writeImage(slice, name), "");
        series << q(name);
    }
    std::unique_ptr<DcmFileFormat> plan = buildImage(slice);
    plan->getDataset()->findAndDeleteElement(DCM_PixelData);
    ASSERT_EQ(saveFile(*plan, dir.file("plan.dcm")), "");
    vorl::test::writeFile(dir.file("text.dcm"), std::string(300, 'x'));
    DicomVolume first = DicomVolumeReader({}).readFile(series[0]);
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(krv::DcmTiffSerialization::writeDcmTiffFile(q(dir.file("pair.dcm")), first.dataset.get(),
                                                            first.header->dataset()));
    std::ifstream fileStream(dir.file("s1.dcm"), std::ios::binary);
    std::stringstream bytes;
    bytes << fileStream.rdbuf();

    const DicomVolumeReader reader({});
    struct Case {
        const char* what;
        DicomVolume volume;
        bool ok, noPixelData, header;
        std::size_t slices;
        const char* line;  // one line the read must give; null: none asked
    };
    const Case cases[] = {
        {"one file", reader.readFile(series[1]), true, false, true, 1, nullptr},
        // The first file's attributes stay with the volume.
        {"series", reader.readSeries(series, series[2], nullptr), true, false, true, 3, nullptr},
        {"series without a first file", reader.readSeries(series, QString(), nullptr), true, false, true, 3, nullptr},
        {"no pixel data", reader.readFile(q(dir.file("plan.dcm"))), false, true, false, 0,
         "  -- the DICOM file holds no image (no Pixel Data)"},
        {"no pixel data first in a series", reader.readSeries(series, q(dir.file("plan.dcm")), nullptr), false, true,
         false, 0, "  -- the DICOM file holds no image (no Pixel Data)"},
        {"not DICOM", reader.readFile(q(dir.file("text.dcm"))), false, false, false, 0,
         "  -- FAILED to read DICOM data from file"},
        {"missing", reader.readFile(q(dir.file("none.dcm"))), false, false, false, 0,
         "  -- FAILED to read DICOM data from file"},
        {"pair", reader.readDicomTiff(q(dir.file("pair.dcm"))), true, false, true, 1, nullptr},
        {"stream", reader.readStream(bytes), true, false, true, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.volume.ok, c.ok) << c.volume.messages.join('\n').toStdString();
        EXPECT_EQ(c.volume.noPixelData, c.noPixelData);
        EXPECT_EQ(c.volume.header && !c.volume.header->isEmpty(), c.header);
        EXPECT_EQ(static_cast<bool>(c.volume.dataset), c.ok);
        if (c.volume.dataset)
            EXPECT_EQ(c.volume.dataset->dimensions()[2], c.slices);
        if (c.line)
            EXPECT_TRUE(c.volume.messages.contains(c.line)) << c.volume.messages.join('\n').toStdString();
        else if (!c.ok)
            EXPECT_FALSE(c.volume.messages.isEmpty());
    }
    EXPECT_TRUE(DicomVolumeReader::hasTiffCompanion(q(dir.file("pair.dcm"))));
    EXPECT_FALSE(DicomVolumeReader::hasTiffCompanion(series[0]));
}

TEST(DicomVolumeReader, PixelRangeAttributesFollowTheValues)
{
    struct Case {
        double minimum, maximum;
        bool kept;
    };
    const Case cases[] = {{-1024.0, 3071.0, true}, {-40000.0, 10.0, false}, {0.0, 40000.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        DicomImageFixture spec;
        std::unique_ptr<DcmFileFormat> file = buildImage(spec);
        DcmDataset* data = file->getDataset();
        data->putAndInsertSint16(DCM_SmallestImagePixelValue, 0);
        data->putAndInsertSint16(DCM_LargestImagePixelValue, 100);
        krv::DcmHeader header(*data);
        DicomVolumeReader::updatePixelRange(header, c.minimum, c.maximum);
        Sint16 smallest = 0, largest = 0;
        EXPECT_EQ(header.dataset()->findAndGetSint16(DCM_SmallestImagePixelValue, smallest).good(), c.kept);
        EXPECT_EQ(header.dataset()->findAndGetSint16(DCM_LargestImagePixelValue, largest).good(), c.kept);
        if (c.kept) {
            EXPECT_EQ(smallest, Sint16(c.minimum));
            EXPECT_EQ(largest, Sint16(c.maximum));
        }
    }
}

}  // namespace

namespace {

class RecordedProgress : public vorl::Progress {
public:
    void report(double fraction) override { fractions.push_back(fraction); }
    std::vector<double> fractions;
};

}  // namespace

// A series read tells its progress at most once per frame interval, the end
// always, and still stops when asked to.
TEST(DicomVolumeReader, SeriesProgressIsPacedReachesTheEndAndStops)
{
    vorl::test::TempDir dir;
    DicomImageFixture slice;
    QStringList series;
    for (int z = 0; z < 40; ++z) {
        slice.position[2] = z;
        slice.instanceNumber = z + 1;
        const std::string name = dir.file("s" + std::to_string(z) + ".dcm");
        ASSERT_EQ(writeImage(slice, name), "");
        series << q(name);
    }
    const DicomVolumeReader reader({});
    RecordedProgress progress;
    QElapsedTimer clock;
    clock.start();
    const DicomVolume volume = reader.readSeries(series, series[0], &progress);
    const qint64 elapsedMs = clock.elapsed();
    ASSERT_TRUE(volume.ok);
    EXPECT_EQ(volume.dataset->dimensions()[2], 40u);
    ASSERT_FALSE(progress.fractions.empty());
    EXPECT_EQ(progress.fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
    // One report per interval begun, and the last; unpaced it would be two per file.
    EXPECT_LE(progress.fractions.size(), std::size_t(2 + elapsedMs / 16)) << elapsedMs << " ms";

    RecordedProgress stopped;
    stopped.cancel();
    const DicomVolume none = reader.readSeries(series, series[0], &stopped);
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.dataset);
    ASSERT_FALSE(none.messages.isEmpty());
    EXPECT_TRUE(none.messages.join('\n').contains("CANCELLED")) << none.messages.join('\n').toStdString();
}
