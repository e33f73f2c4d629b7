/*
 * Checks that one const prescanner, shared by several threads at once, answers each of them as it
 * answers a single caller. Seven small files of different kinds, one of them no DICOM at all, are
 * written and prescanned once on the main thread to get the expected texts. Four threads then
 * prescan the same files, each starting at another one, and their texts are compared only after
 * all threads are joined.
 */
#include <thread>

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include "dicom/Prescanner.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using namespace vorl::test::dicom;

// What a digest says, in one text, to compare runs.
std::string summary(const dcm::PrescanDigest& d)
{
    return (QStringList{d.fileName, d.patient.key, d.study.key, d.series.key, d.evaluationText, d.series.modality,
                        d.patient.name.toJson(), QString::number(d.series.ofSupportedModality)}
                .join(QLatin1Char('|')))
        .toStdString();
}

// One prescanner shared by several threads, as the browser's scan task
// shares it; every thread must see what a lone call sees.
TEST(PrescannerThreads, ConcurrentPrescansAgreeWithSerialOnes)
{
    vorl::test::TempDir dir;
    std::vector<QString> files;
    // ASSERT_EQ leaves only this lambda: if a save fails, the file is not listed and the test runs
    // on, marked as failed.
    const auto add = [&](const std::string& name, DicomImageFixture spec, bool pixels = true) {
        std::unique_ptr<DcmFileFormat> file = buildImage(spec);
        // The file name doubles as patient ID, so the files carry different patients.
        file->getDataset()->putAndInsertString(DCM_PatientID, name.c_str());
        file->getDataset()->putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 100");
        if (!pixels)
            file->getDataset()->findAndDeleteElement(DCM_PixelData);
        ASSERT_EQ(saveFile(*file, dir.file(name)), "");
        files.push_back(QString::fromStdString(dir.file(name)));
    };
    DicomImageFixture mr;
    mr.sopClass = MrImageStorage;
    DicomImageFixture frames;
    frames.frames = 4;
    DicomImageFixture rgb;
    rgb.photometric = "RGB";
    rgb.bitsAllocated = rgb.bitsStored = 8;
    DicomImageFixture noSeries;
    noSeries.seriesUid.clear();
    add("ct.dcm", DicomImageFixture{});
    add("mr.dcm", mr);
    add("frames.dcm", frames);
    add("rgb.dcm", rgb);
    add("noseries.dcm", noSeries);
    add("nopixels.dcm", DicomImageFixture{}, false);
    vorl::test::writeFile(dir.file("text.dcm"), "not a DICOM file");
    files.push_back(QString::fromStdString(dir.file("text.dcm")));

    const dcm::Prescanner prescanner;
    std::vector<std::string> expected;
    for (const QString& f : files)
        expected.push_back(summary(prescanner.prescan(f)));

    constexpr int threadCount = 4, rounds = 3;
    // Sized before any thread starts, so the outer vector never moves; each thread appends to its
    // own inner vector and needs no lock.
    std::vector<std::vector<std::string>> seen(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is copied because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            for (int r = 0; r < rounds; ++r)
                for (std::size_t i = 0; i < files.size(); ++i)
                    seen[t].push_back(summary(prescanner.prescan(files[(i + t) % files.size()])));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t) {
        ASSERT_EQ(seen[t].size(), rounds * files.size());
        // Undoes the shifted start: for t = 2 and k = 12 the index is (12 % 7 + 2) % 7 = 0, the
        // file that thread read in its second round at i = 5.
        for (std::size_t k = 0; k < seen[t].size(); ++k)
            EXPECT_EQ(seen[t][k], expected[(k % files.size() + t) % files.size()]) << "thread " << t;
    }
}

}  // namespace
