// The project browser's scan of a folder of 1,000 XML projects (warm), from
// nothing, and the next showing of the folder from its index cache. The
// folder comes from QV_PROJECT_DIR (written here when it holds no
// projects yet; the comparison script reads the same files with lxml);
// with QV_PROJECT_ROWS set, each entry's file, name, date, author and
// description are written there after the runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QDir>
#include <QFile>

#include "kernel/CRProjectData.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/KRVXMLWriter.h"
#include "project/ProjectDirectoryScanner.h"
#include "project/StartupRegistrations.h"
#include "project/XMLStatus.h"

namespace {

// Fills a folder with numbered project files when needed, then times a ProjectDirectoryScanner on
// it in two ways. The first benchmark drops the scanner's entries and the index file in every
// pass, so each scan starts over. The second scans once untimed with a separate scanner and then
// times only loadCache on a new one. Both get their folder from the same function, which also does
// the registrations, so it has to be called before a scanner is used.
constexpr int projectCount = 1000;

void writeFolder(const QDir& dir)
{
    for (int i = 0; i < projectCount; ++i) {
        // A new record for each project, so no value carries over from the one before.
        kernel::MedicalCaseRecord record;
        kernel::CRProjectData* data = record.getProjectData();
        kernel::getProjectName(data)->setValue("Knee " + std::to_string(i));
        kernel::getProjectAuthor(data)->setValue(i % 2 ? "Anna Berg" : "Jonas Roth");
        kernel::getProjectAbstract(data)->setDescription("Study " + std::to_string(i % 17), "en");
        // Days stop at 28 so that each month, February included, gives a valid date; boost throws
        // on an invalid one. Project 100 gets 17 May 2019 and the time 04:40:40.
        const boost::gregorian::date day(2019, 1 + i % 12, 1 + i % 28);
        kernel::getProjectDate(data)->setValue(day);
        kernel::getProjectTime(data)->setValue(
            boost::posix_time::ptime(day, boost::posix_time::time_duration(i % 24, i % 60, i % 60)));
        kernel::XMLStatus status;
        std::string text;
        kernel::KRVXMLWriter::WriteToString(status, text, &record, nullptr);
        // The number is padded to four digits, so project 7 becomes p0007.qvnm. The temporary
        // stream closes the file at the end of the statement.
        std::ofstream(dir.filePath(QString("p%1.qvnm").arg(i, 4, 10, QChar('0'))).toStdString()) << text;
    }
}

QDir folder()
{
    // Done before the writer or a scanner runs. Both benchmarks come through here, so it is called
    // more than once in a full run.
    kernel::registerStartupRegistrations();
    QDir dir;
    if (const char* given = std::getenv("QV_PROJECT_DIR"); given && *given)
        dir = QDir(QString::fromLocal8Bit(given));
    else
        dir = QDir(QString::fromStdString((std::filesystem::temp_directory_path() / "qv_bench_project_scan").string()));
    // Creates missing parent folders too, and succeeds when the folder is already there.
    dir.mkpath(".");
    // Looks for p0999.qvnm only, the last one written. A given folder without that name receives
    // the thousand files, whatever else it holds.
    if (!QFile::exists(dir.filePath(QString("p%1.qvnm").arg(projectCount - 1, 4, 10, QChar('0')))))
        writeFolder(dir);
    return dir;
}

void writeRows(const kernel::ProjectDirectoryScanner& scanner, const QDir& dir)
{
    const char* out = std::getenv("QV_PROJECT_ROWS");
    if (!out || !*out)
        return;
    std::ofstream rows(out, std::ios::trunc);
    // Rows follow the project number and not the order in which the scan met the files, so two
    // outputs can be compared line by line.
    for (int i = 0; i < projectCount; ++i) {
        const QString path = dir.path() + QString("/p%1.qvnm").arg(i, 4, 10, QChar('0'));
        const auto e = scanner.entryFor(path);
        // A project the scanner has no entry for leaves no row, so the row count shows how many
        // were found.
        if (!e)
            continue;
        rows << QFileInfo(path).fileName().toStdString() << '\t' << e->name().toStdString() << '\t'
             << e->dateText().toStdString() << '\t' << e->author().toStdString() << '\t'
             << e->description().toStdString() << '\n';
    }
}

void BM_ProjectScan(benchmark::State& state)
{
    const QDir dir = folder();
    kernel::ProjectDirectoryScanner scanner;
    for (auto _ : state) {
        // Entries in memory and the index file on disk both have to go, or later passes could be
        // answered from an earlier one. The two removals are part of the timed pass.
        scanner.clearCache();
        QFile::remove(kernel::ProjectDirectoryScanner::indexCacheFilePath(dir));
        scanner.setDirectory(dir);
        scanner.setRecursive(true);
        scanner.runHere();
    }
    // Read after the loop, so it tells the entries left by the last pass.
    state.counters["projects"] = double(scanner.cacheSize());
    writeRows(scanner, dir);
}
BENCHMARK(BM_ProjectScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The next showing of the folder: its index cache alone.
void BM_ProjectFolderFromCache(benchmark::State& state)
{
    const QDir dir = folder();
    {
        // Lives in its own block and is gone before the timing, so its entries in memory cannot
        // serve the scanner below.
        kernel::ProjectDirectoryScanner first;
        first.setDirectory(dir);
        first.setRecursive(true);
        first.runHere();
    }
    // Starts without a scan of its own, so the project count reported at the end comes from
    // loadCache.
    kernel::ProjectDirectoryScanner scanner;
    scanner.setDirectory(dir);
    for (auto _ : state)
        scanner.loadCache();
    state.counters["projects"] = double(scanner.cacheSize());
}
BENCHMARK(BM_ProjectFolderFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
