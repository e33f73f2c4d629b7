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
#include "dataset/DatasetWorldEmbedding.h"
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

// Paths are built as std::string for the fixtures and needed as QString by the reader; the
// conversion takes them as UTF-8.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

TEST(DicomVolumeReader, EachSourceGivesTheVolumeItsAttributesAndItsLines)
{
    vorl::test::TempDir dir;
    DicomImageFixture slice;
    QStringList series;
    // One fixture is reused, so after the loop it still describes the third slice, and the plan
    // file below is built from that state.
    for (int z = 0; z < 3; ++z) {
        slice.position[2] = z;
        slice.instanceNumber = z + 1;
        const std::string name = dir.file("s" + std::to_string(z) + ".dcm");
        ASSERT_EQ(writeImage(slice, name), "");
        series << q(name);
    }
    std::unique_ptr<DcmFileFormat> plan = buildImage(slice);
    // Leaves a loadable DICOM file with all its attributes but no image, which must be told apart
    // from a file that cannot be read at all.
    plan->getDataset()->findAndDeleteElement(DCM_PixelData);
    ASSERT_EQ(saveFile(*plan, dir.file("plan.dcm")), "");
    vorl::test::writeFile(dir.file("text.dcm"), std::string(300, 'x'));
    DicomVolume first = DicomVolumeReader({}).readFile(series[0]);
    ASSERT_TRUE(first.ok);
    // The pair is made from a volume read before, so this step depends on readFile giving both a
    // dataset and a header.
    ASSERT_TRUE(krv::DcmTiffSerialization::writeDcmTiffFile(q(dir.file("pair.dcm")), first.dataset.get(),
                                                            first.header->dataset()));
    // Binary mode keeps the bytes as they are on disk; the reader then gets them from memory, with
    // no file name to go by.
    std::ifstream fileStream(dir.file("s1.dcm"), std::ios::binary);
    std::stringstream bytes;
    bytes << fileStream.rdbuf();

    const DicomVolumeReader reader({});
    // Volumes are held by value and the reads run while the table is initialised, so every read is
    // over before the first expectation is checked.
    struct Case {
        const char* what;
        DicomVolume volume;
        bool ok, noPixelData, header;
        std::size_t slices;
        const char* line;  // one line the read must give; null: none asked
    };
    // The plan is passed as first file without being in the list, and that alone makes the series
    // read fail, although the same three slices give a volume in the rows above. An unreadable
    // file and a missing one give the same line, and noPixelData stays false for both.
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
        // A header that exists but is empty counts as none, so a failed read may leave either.
        EXPECT_EQ(c.volume.header && !c.volume.header->isEmpty(), c.header);
        EXPECT_EQ(static_cast<bool>(c.volume.dataset), c.ok);
        // Failed reads have no dataset to ask; index 2 is the slice count.
        if (c.volume.dataset)
            EXPECT_EQ(c.volume.dataset->dimensions()[2], c.slices);
        // The list is searched for a whole entry, so the leading spaces and dashes of the expected
        // line matter. A failed read with no line named in the table must still say something.
        if (c.line)
            EXPECT_TRUE(c.volume.messages.contains(c.line)) << c.volume.messages.join('\n').toStdString();
        else if (!c.ok)
            EXPECT_FALSE(c.volume.messages.isEmpty());
    }
    // The companion was written along with pair.dcm; the plain slices have none beside them.
    EXPECT_TRUE(DicomVolumeReader::hasTiffCompanion(q(dir.file("pair.dcm"))));
    EXPECT_FALSE(DicomVolumeReader::hasTiffCompanion(series[0]));
}

// A series read that leaves a file out, or places slices other than where
// the files say, is incomplete: the user decides whether to use it.
TEST(DicomVolumeReader, SeriesThatLeaveFilesOutOrMoveSlicesAreIncomplete)
{
    // In the second row the file at z = 4 does not fit, yet five slices are expected: the volume
    // still spans 0 to 8 in steps of 2, and the gap is not closed up. In the third row the steps
    // are 2, 2, 3 and 3, so no even spacing matches all positions and the result is incomplete
    // although no file is missing.
    const struct {
        const char* what;
        std::vector<double> z;
        int odd;  // the slice of 8-bit voxels, -1: none
        bool incomplete;
        std::size_t slices;
    } cases[] = {
        {"even", {0, 2, 4, 6, 8}, -1, false, 5},
        {"a slice of another voxel type", {0, 2, 4, 6, 8}, 2, true, 5},
        {"2 and 3 mm steps", {0, 2, 4, 7, 10}, -1, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory for each case, since the file names s0 to s4 repeat.
        vorl::test::TempDir dir;
        QStringList series;
        for (std::size_t i = 0; i < c.z.size(); ++i) {
            // Made anew for each slice, so the 8-bit settings of the odd one do not carry over to
            // those after it.
            DicomImageFixture slice;
            slice.isSigned = true;
            slice.position[2] = c.z[i];
            slice.instanceNumber = static_cast<long long>(i) + 1;
            // The odd slice differs from its neighbours in both width and signedness.
            if (int(i) == c.odd) {
                slice.bitsAllocated = slice.bitsStored = 8;
                slice.isSigned = false;
            }
            const std::string name = dir.file("s" + std::to_string(i) + ".dcm");
            ASSERT_EQ(writeImage(slice, name), "");
            series << q(name);
        }
        const DicomVolume volume = DicomVolumeReader({}).readSeries(series, series[0], nullptr);
        // Incomplete is not failure: ok stays true and the volume is usable, with the flag as the
        // only difference a caller can test.
        ASSERT_TRUE(volume.ok) << volume.messages.join('\n').toStdString();
        EXPECT_EQ(volume.dataset->dimensions()[2], c.slices);
        EXPECT_EQ(volume.incomplete, c.incomplete) << volume.messages.join('\n').toStdString();
        // The lines are joined so that a part of one can match; the file must be named by its
        // path, so the user can tell which one is absent.
        if (c.odd >= 0)
            EXPECT_TRUE(volume.messages.join('\n').contains(series[c.odd] + " left out of the volume"))
                << volume.messages.join('\n').toStdString();
    }
}

// An enhanced multi-frame image keeps spacing, placement and rescale in its
// functional groups; what cannot be honoured there makes the read incomplete.
TEST(DicomVolumeReader, EnhancedImagesArePlacedAndRescaledByTheirFunctionalGroups)
{
    // In the uneven row the steps are 2, 3 and 2.5 mm, whose mean is 7.5 / 3 = 2.5. Placed that
    // way, the first and last frames stay at 0 and 7.5 and only the second moves, from 2 to 2.5.
    // In the last row one frame has intercept -1000, and the first frame's -1024 is applied to it
    // too.
    const struct {
        const char* what;
        std::vector<double> z;          // per-frame positions
        std::vector<double> intercepts;  // per-frame rescale when not empty, else shared -1024
        bool incomplete;
        double lastZ;  // world z of the last frame
        const char* warning;
    } cases[] = {
        {"even", {0, 2.5, 5, 7.5}, {}, false, 7.5, nullptr},
        {"descending", {30, 27.5, 25, 22.5}, {}, false, 22.5, nullptr},
        {"uneven", {0, 2, 5, 7.5}, {}, true, 7.5,
         "  -- WARNING: the frames of the Enhanced DICOM object are not evenly spaced along the slice normal (steps "
         "from 2 to 3 mm), they are placed 2.5 mm apart"},
        {"rescale per frame", {0, 2.5, 5, 7.5}, {-1024, -1024, -1000, -1024}, true, 7.5,
         "  -- WARNING: Pixel Value Transformation differs between the frames of the Enhanced DICOM object, the "
         "first frame's is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vorl::test::TempDir dir;
        DicomImageFixture spec;
        // Must match the number of positions in each row, as one functional group item is added
        // per position. The fixture's own geometry is switched off because placement is written
        // into those groups by hand.
        spec.frames = 4;
        spec.sopClass = "1.2.840.10008.5.1.4.1.1.2.1";
        spec.geometry = false;
        std::unique_ptr<DcmFileFormat> file = buildImage(spec);
        // The dataset and the items found in it belong to file; macro is only a cursor, pointed at
        // one sequence item after another.
        DcmDataset* d = file->getDataset();
        DcmItem* shared = nullptr;
        DcmItem* macro = nullptr;
        ASSERT_TRUE(d->findOrCreateSequenceItem(DCM_SharedFunctionalGroupsSequence, shared, 0).good());
        shared->findOrCreateSequenceItem(DCM_PixelMeasuresSequence, macro, 0);
        // DICOM gives the distance between rows first, then between columns, so x spacing is
        // expected as 0.6 and y as 0.7 further down.
        macro->putAndInsertString(DCM_PixelSpacing, "0.7\\0.6");
        macro->putAndInsertString(DCM_SliceThickness, "2.5");
        shared->findOrCreateSequenceItem(DCM_PlaneOrientationSequence, macro, 0);
        // Rows run along x and columns along y, so the slice normal is +z and the frame positions
        // lie along it; the descending case runs against it.
        macro->putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
        // The rescale is written either here or in each frame, never in both, so each row tests
        // one place it can be read from.
        if (c.intercepts.empty()) {
            shared->findOrCreateSequenceItem(DCM_PixelValueTransformationSequence, macro, 0);
            macro->putAndInsertString(DCM_RescaleIntercept, "-1024");
            macro->putAndInsertString(DCM_RescaleSlope, "1");
        }
        for (std::size_t f = 0; f < c.z.size(); ++f) {
            DcmItem* frame = nullptr;
            // Item number -2 tells DCMTK to append a new item; 0 would find the first frame's item
            // again on every turn.
            ASSERT_TRUE(d->findOrCreateSequenceItem(DCM_PerFrameFunctionalGroupsSequence, frame, -2).good());
            frame->findOrCreateSequenceItem(DCM_PlanePositionSequence, macro, 0);
            const std::string position = "-50\\-60\\" + QString::number(c.z[f]).toStdString();
            macro->putAndInsertString(DCM_ImagePositionPatient, position.c_str());
            if (!c.intercepts.empty()) {
                frame->findOrCreateSequenceItem(DCM_PixelValueTransformationSequence, macro, 0);
                macro->putAndInsertString(DCM_RescaleIntercept, QString::number(c.intercepts[f]).toLatin1());
                macro->putAndInsertString(DCM_RescaleSlope, "1");
            }
        }
        const std::string name = dir.file("enhanced.dcm");
        ASSERT_EQ(saveFile(*file, name), "");

        const DicomVolume volume = DicomVolumeReader({}).readFile(q(name));
        // The uneven and per-frame rescale rows must give a volume too; they differ by the
        // incomplete flag and a warning.
        ASSERT_TRUE(volume.ok) << volume.messages.join('\n').toStdString();
        const vorl::DatasetWorldEmbedding& e = volume.dataset->worldEmbedding;
        EXPECT_EQ(volume.dataset->dimensions()[2], 4u);
        EXPECT_NEAR(e.getVoxelSpacing()[0], 0.6, 1e-12);
        EXPECT_NEAR(e.getVoxelSpacing()[1], 0.7, 1e-12);
        // Positive for the descending frames as well: their direction has to come from the
        // embedding's axes, which the last frame's position checks.
        EXPECT_NEAR(e.getVoxelSpacing()[2], 2.5, 1e-12);
        const vorl::WorldCoordinates first = e.voxelToWorld(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
        // Index 3 is the last of four frames, so its z is the first position plus three steps: 0 +
        // 3 * 2.5 = 7.5, or 30 - 7.5 = 22.5 when descending.
        const vorl::WorldCoordinates last = e.voxelToWorld(vorl::DatasetCoordinates(0, 0, 3, 0, 0));
        EXPECT_NEAR(first[0], -50.0, 1e-9);
        EXPECT_NEAR(first[1], -60.0, 1e-9);
        EXPECT_NEAR(first[2], c.z[0], 1e-9);
        EXPECT_NEAR(last[2], c.lastZ, 1e-9);
        // Holds for every row, whether the intercept is shared or taken from the first frame.
        EXPECT_DOUBLE_EQ(volume.dataset->modalityLut.getIntercept(), -1024.0);
        EXPECT_EQ(volume.incomplete, c.incomplete) << volume.messages.join('\n').toStdString();
        // Counted instead of searched for, because the line must appear once per read and not once
        // per frame.
        EXPECT_EQ(volume.messages.count("  -- Enhanced DICOM: spacing, placement and rescale read from the functional "
                                        "groups"),
                  1);
        if (c.warning)
            EXPECT_TRUE(volume.messages.contains(c.warning)) << volume.messages.join('\n').toStdString();
    }
}

TEST(DicomVolumeReader, PixelRangeAttributesFollowTheValues)
{
    struct Case {
        double minimum, maximum;
        bool kept;
    };
    // A signed 16-bit value reaches from -32768 to 32767. The first range fits. In the others one
    // end lies outside, and both attributes must go even though the other end, 10 or 0, would fit,
    // so that no half-valid pair is left.
    const Case cases[] = {{-1024.0, 3071.0, true}, {-40000.0, 10.0, false}, {0.0, 40000.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        DicomImageFixture spec;
        std::unique_ptr<DcmFileFormat> file = buildImage(spec);
        DcmDataset* data = file->getDataset();
        // Old values that differ from every range in the table at one end at least, so an update
        // that did nothing would show.
        data->putAndInsertSint16(DCM_SmallestImagePixelValue, 0);
        data->putAndInsertSint16(DCM_LargestImagePixelValue, 100);
        krv::DcmHeader header(*data);
        DicomVolumeReader::updatePixelRange(header, c.minimum, c.maximum);
        Sint16 smallest = 0, largest = 0;
        // Asks for a signed value, so this is false once the attribute can no longer be read as
        // one.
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

// Keeps each reported fraction in order of arrival, so pacing, order and the final value can be
// checked after the read.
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
    // Forty files are enough to tell paced from unpaced reporting: two reports per file would make
    // 80, while a read of 100 ms may give at most 2 + 100 / 16 = 8.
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
    // The clock spans the whole read, and the allowed number of reports grows with the time
    // measured, so a slow machine does not fail the test.
    clock.start();
    const DicomVolume volume = reader.readSeries(series, series[0], &progress);
    const qint64 elapsedMs = clock.elapsed();
    ASSERT_TRUE(volume.ok);
    EXPECT_EQ(volume.dataset->dimensions()[2], 40u);
    // Stops here when nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(progress.fractions.empty());
    // The end must arrive as exactly 1.0, even if the last interval has not yet run out.
    EXPECT_EQ(progress.fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
    // One report per interval begun, and the last; unpaced it would be two per file.
    EXPECT_LE(progress.fractions.size(), std::size_t(2 + elapsedMs / 16)) << elapsedMs << " ms";

    RecordedProgress stopped;
    // Cancelled before the read starts. The same files have just loaded, so the failure can only
    // come from the request to stop, and no partial volume may be handed out.
    stopped.cancel();
    const DicomVolume none = reader.readSeries(series, series[0], &stopped);
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.dataset);
    ASSERT_FALSE(none.messages.isEmpty());
    EXPECT_TRUE(none.messages.join('\n').contains("CANCELLED")) << none.messages.join('\n').toStdString();
}
