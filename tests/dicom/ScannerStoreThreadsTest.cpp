// A scan filling the store while browsers read, filter and remove: every
// result is a consistent copy and nothing is lost.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dicom/DcmAbstractScanner.h"

namespace {

class ThreadStore : public krv::DcmAbstractScanner {
public:
    void scan() override {}
};

// The numbers make every key and path unique: (1, 3, 0) gives the file /f/1/3/0 in series e1-3 of
// study s1. The description follows the parity of the series number, so the filter word odd picks
// half of the series.
dcm::PrescanDigest threadDigest(int patient, int series, int file)
{
    dcm::PrescanDigest d;
    d.fileName = QStringLiteral("/f/%1/%2/%3").arg(patient).arg(series).arg(file);
    d.evaluationText = "ok";
    d.patient.key = QString::number(patient);
    d.study.key = QStringLiteral("s%1").arg(patient);
    d.series.key = QStringLiteral("e%1-%2").arg(patient).arg(series);
    d.series.modality = "CT";
    d.series.descr = series % 2 ? "odd" : "even";
    return d;
}

TEST(ScannerStoreThreads, AddsReadsFiltersAndRemovesAtOnce)
{
    ThreadStore store;
    // Each writer fills its own patient, so the final counts do not depend on how the threads
    // interleave.
    constexpr int writers = 3, seriesPerWriter = 20, filesPerSeries = 5;
    store.setFilter(QStringLiteral("odd"));
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            for (int e = 0; e < seriesPerWriter; ++e)
                for (int f = 0; f < filesPerSeries; ++f)
                    store.addDigest(threadDigest(w, e, f), f == 0);
            // One extra series per writer, removed again by its writer.
            store.addDigest(threadDigest(w, 99, 0), false);
            // No patient has a key from 100 up, so this removal must leave everything in place.
            store.removePatient(QString::number(w + 100));
            store.removeFile(threadDigest(w, 99, 0).fileName, false);
        });
    threads.emplace_back([&] {
        while (!done) {
            // The view may be rebuilt between these calls, so the test relies only on what each
            // returned series must satisfy: the filter word.
            for (const auto& p : store.filteredPatients())
                for (const auto& s : store.filteredStudiesOfPatient(p))
                    for (const auto& e : store.filteredSeriesOfStudy(s))
                        EXPECT_EQ(e.descr, QStringLiteral("odd"));
            store.setFilter(QStringLiteral("odd"));
        }
    });
    threads.emplace_back([&] {
        while (!done) {
            // The list is a copy, and its series may still be filling or be gone by the next call.
            // Only the upper bound of files is certain.
            for (const auto& e : store.series())
                EXPECT_EQ(store.filesOfSeries(e.key).size() <= filesPerSeries, true);
            store.seriesKeyForFile(QStringLiteral("/f/0/0/0"));
        }
    });
    // The writers are the first three threads and end by themselves. The readers loop until done
    // is set, so joining them before that would never return.
    for (int w = 0; w < writers; ++w)
        threads[std::size_t(w)].join();
    done = true;
    for (std::size_t i = writers; i < threads.size(); ++i)
        threads[i].join();

    EXPECT_EQ(store.series().size(), writers * seriesPerWriter);
    // The extra series 99 are gone again, which leaves 3 * 20 = 60 series of five files.
    for (const auto& e : store.series())
        EXPECT_EQ(e.elements, filesPerSeries) << e.key.toStdString();
    // Applied once more after all writers have ended, because the last view may be older than the
    // last adds.
    store.applyFilter();
    int shown = 0;
    for (const auto& p : store.filteredPatients())
        for (const auto& s : store.filteredStudiesOfPatient(p))
            shown += store.filteredSeriesOfStudy(s).size();
    // The series numbers 0 to 19 hold ten odd ones per writer, 30 in all.
    EXPECT_EQ(shown, writers * seriesPerWriter / 2);
}

}  // namespace
