// The open check of a DICOM image plans its pixel module from the probe's
// load of the file where the reader would load it the same: loading a
// deflated data set inflates all of it again.
#include "dicom/DicomProbe.h"
#include "mainwindow/OpenCheck.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QFile>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

namespace fixtures = vorl::test::dicom;

TEST(OpenCheck, ADeflatedImageIsPlannedFromTheProbesLoadUnlessItsElementsNeedConverting)
{
    vorl::test::TempDir dir;
    struct Case {
        const char* name;
        std::function<void(DcmDataset*)> change;
        bool readAfterProbe;  // the file then is overwritten: only a check that reads it again sees that
        bool problem;
    };
    const Case cases[] = {
        // Overwritten after the probe: its load of the file is planned.
        {"sound", [](DcmDataset*) {}, false, false},
        // Pixel data too short for its rows: told from the probe's load,
        // though the file is gone by then, not as a damaged file.
        {"short pixels", [](DcmDataset* d) { d->putAndInsertUint16(DCM_Rows, 400); }, false, true},
        // A UN element the reader converts: the file is read again, so it
        // stays as written.
        {"rows as UN", [](DcmDataset* d) { ASSERT_TRUE(fixtures::storeAsUnknownVr(d, DCM_Rows)); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<DcmFileFormat> image = fixtures::buildImage(fixtures::DicomImageFixture{});
        c.change(image->getDataset());
        const QString path = QString::fromStdString(dir.file(std::string(c.name) + ".dcm"));
        ASSERT_TRUE(image->saveFile(path.toUtf8().constData(), EXS_DeflatedLittleEndianExplicit).good());
        const dcm::ProbeResult probe = dcm::probeFile(path);
        ASSERT_TRUE(probe.fileFormat);
        if (!c.readAfterProbe) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(512, 'x'));
        }
        const opencheck::Problem problem = opencheck::dicomImageProblem(path, probe);
        EXPECT_EQ(problem.found(), c.problem) << problem.text.toStdString();
        if (c.problem) {
            EXPECT_FALSE(problem.text.contains("damaged")) << problem.text.toStdString();
            EXPECT_TRUE(problem.details.contains("Pixel data too short")) << problem.details.toStdString();
        }
    }
}

// The later files of a series are checked one by one: a watch sees the
// share of them done, in order, and may stop the check, which then finds
// nothing and says so; a file the reader would refuse is still found.
TEST(OpenCheck, ASeriesCheckShowsItsShareAndCanBeStopped)
{
    vorl::test::TempDir dir;
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        fixtures::DicomImageFixture slice;
        slice.position[2] = i;
        slice.instanceNumber = i + 1;
        const std::string path = dir.file("s" + std::to_string(i) + ".dcm");
        ASSERT_EQ(fixtures::writeImage(slice, path), "");
        files << QString::fromStdString(path);
    }
    std::vector<double> shares;
    const opencheck::Problem sound = opencheck::dicomSeriesProblem(files, [&shares](double share) {
        shares.push_back(share);
        return true;
    });
    EXPECT_FALSE(sound.found());
    EXPECT_FALSE(sound.stopped);
    ASSERT_EQ(shares.size(), 3u) << "once before each later file";
    EXPECT_EQ(shares.front(), 0.0);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_LT(shares.back(), 1.0);

    const opencheck::Problem stopped = opencheck::dicomSeriesProblem(files, [](double) { return false; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.found());

    // The third file's pixel data too short for its rows.
    const std::unique_ptr<DcmFileFormat> bad = fixtures::buildImage(fixtures::DicomImageFixture{});
    bad->getDataset()->putAndInsertUint16(DCM_Rows, 400);
    ASSERT_TRUE(bad->saveFile(files.at(2).toUtf8().constData(), EXS_LittleEndianExplicit).good());
    const opencheck::Problem found = opencheck::dicomSeriesProblem(files, [](double) { return true; });
    EXPECT_TRUE(found.found());
    EXPECT_TRUE(found.text.contains("s2.dcm")) << found.text.toStdString();
}

}  // namespace
