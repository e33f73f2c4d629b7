// The local DICOM browser's scan of a folder of 10,000 small DICOM files:
// listing, the prescan task with its four nodes, the store filled on the
// GUI thread and the cache written (thumbnails off). Beside it, in the same
// run and over the same warm files, four parallel dcmdump processes read
// each file's Series Instance UID (xargs -P 4). The series grouping of both
// is checked equal before the ratio prints. The browser's side includes what
// dcmdump does not do: validating each file, filling the store and lists and
// copying the store for the scan cache; the ratio takes the browser's time
// until its lists are final, a second counter the time until the cache is
// on disk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "BenchDicomFiles.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmScanCache.h"
#include "dicom/browser/DicomBrowser.h"
#include "tasks/KRV_TaskManager.h"

namespace {

constexpr int fileCount = 10000, seriesCount = 50, side = 16;

QApplication* application()
{
    static int argc = 1;
    static char name[] = "bench_dicom_browser_scan";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

std::filesystem::path folder()
{
    const std::filesystem::path made = std::filesystem::temp_directory_path() / "qv_bench_browser_scan";
    if (std::filesystem::exists(made / ("im" + std::to_string(fileCount - 1) + ".dcm")))
        return made;
    vorlbench::writeSmallCtFolder(made, fileCount, seriesCount, side, "1.2.826.0.1.3680043.99.40");
    return made;
}

using Grouping = std::map<std::string, int>;

struct BrowserTimes {
    double listed = -1.0;  // the lists final and the browser idle for the user
    double cached = -1.0;  // the scan cache on disk as well
};

// One browser scan; the series UIDs with their file counts.
BrowserTimes browserScan(const QDir& dir, Grouping& grouping)
{
    KRV_TaskManager tasks;
    DicomBrowser browser;
    browser.setTaskManager(&tasks);
    browser.setPreviewsShown(false);
    browser.setDirectory(dir);
    QFile::remove(krv::DcmScanCache::filePath(dir));
    BrowserTimes times;
    QElapsedTimer clock;
    // The end of the last stage emits endOfTask and then refreshes the
    // lists; the next turn of the event loop finds both done.
    QObject::connect(&browser, &DicomBrowser::endOfTask, &browser, [&]() {
        QTimer::singleShot(0, &browser, [&]() { times.listed = clock.nsecsElapsed() * 1e-9; });
    });
    clock.start();
    if (!browser.scanDirectory(1, false))
        return times;
    // Waits for events rather than polling: a spinning loop takes a core
    // from the prescan nodes.
    while (browser.isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    times.cached = clock.nsecsElapsed() * 1e-9;
    QCoreApplication::processEvents();
    grouping.clear();
    for (const auto& s : browser.directoryStore()->series())
        grouping[s.uid.toStdString()] = browser.directoryStore()->filesOfSeries(s.key).size();
    if (!krv::DcmScanCache::exists(dir))
        times.cached = -1.0;
    return times;
}

// Four dcmdump processes over the same files.
double dcmdumpScan(const std::string& dir, Grouping& grouping)
{
    QProcess shell;
    const QString command = QStringLiteral("find '%1' -name '*.dcm' -print0 | xargs -0 -P 4 -n 250 "
                                           "dcmdump -q -M +sb 7fe0,0010 +P 0020,000e")
                                .arg(QString::fromStdString(dir));
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!shell.waitForFinished(600000))
        return -1.0;
    const QByteArray out = shell.readAllStandardOutput();
    const double seconds = clock.nsecsElapsed() * 1e-9;
    grouping.clear();
    static const QRegularExpression line(QStringLiteral("\\(0020,000e\\) UI \\[([0-9.]+)\\]"));
    auto it = line.globalMatch(QString::fromLatin1(out));
    while (it.hasNext())
        ++grouping[it.next().captured(1).toStdString()];
    return seconds;
}

void BM_BrowserScanAgainstDcmdump(benchmark::State& state)
{
    application();
    const std::filesystem::path dir = folder();
    const QDir qdir(QString::fromStdString(dir.string()));
    double ours = 0.0, withCache = 0.0, peer = 0.0;
    Grouping mine, theirs;
    for (auto _ : state) {
        const BrowserTimes a = browserScan(qdir, mine);
        const double b = dcmdumpScan(dir.string(), theirs);
        if (a.listed < 0 || a.cached < 0 || b < 0) {
            state.SkipWithError("a scan did not run");
            return;
        }
        ours += a.listed;
        withCache += a.cached;
        peer += b;
        state.SetIterationTime(a.listed);
    }
    if (mine != theirs || mine.size() != std::size_t(seriesCount)) {
        state.SkipWithError("series grouping differs from dcmdump's");
        return;
    }
    state.counters["series"] = double(mine.size());
    state.counters["browser_s"] = ours / state.iterations();
    // Until the scan cache, written and flushed beside the GUI thread, is
    // in place.
    state.counters["browser_cached_s"] = withCache / state.iterations();
    state.counters["dcmdump_s"] = peer / state.iterations();
    state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_BrowserScanAgainstDcmdump)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
