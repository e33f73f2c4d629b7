// Uploading a 300-file CT series (512 x 512 int16 slices) to storescp on
// loopback through the PACS network module, against storescu +sd +r sending
// the same files to the same storescp (both propose the files' Explicit VR
// Little Endian and receive PDUs of 16 KB). Before the ratio prints, the
// datasets storescp received from both are checked equal (SOP Instance UID
// and pixel data of each). Both sides, and storescp, run with Nagle's
// algorithm off (TCP_NODELAY=1, as the module sets it for itself) unless
// TCP_NODELAY is given in the environment.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "BenchCompare.h"
#include "BenchDicomFiles.h"
#include "dicom/net/PACSNetworkModule.h"

namespace {

// main writes one CT series to a temporary folder, starts storescp, and lets both benchmarks send
// that series to it, reaching the paths, port and module through the global setup pointer. Each
// benchmark empties the receiving folder before a round and leaves a digest of what arrived in its
// last round. Once both have run, main compares the two digests and prints a ratio only if they
// match, so the server must listen before the benchmarks start.
constexpr int Slices = 300, Side = 512;

// Lives on main's stack, so the setup pointer holds only while main runs. root comes first and is
// therefore destroyed last, after the storescp process that writes into it.
struct Setup {
    QTemporaryDir root;
    QString series, received;
    int port = 0;
    QProcess storescp;
    std::unique_ptr<PACSNetworkModule> module;
    OFList<OFString> files;
    // Index 0 is the module's side, index 1 storescu's. An entry stays empty if its benchmark
    // never reached its end.
    std::map<std::string, std::string> lastReceived[2];
};
Setup* setup = nullptr;

void writeSeries(const QString& folder)
{
    QDir().mkpath(folder);
    std::vector<Uint16> pixels(std::size_t(Side) * Side);
    for (int z = 0; z < Slices; ++z) {
        // Values stay within 0 to 4095 and each slice starts at its own value: pixel 600 of slice
        // 2 is (4200 + 26) % 4096 = 130, and the first pixel of the last slice is 299 * 13 = 3887.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = Uint16((i * 7 + std::size_t(z) * 13) % 4096);
        DcmFileFormat file;
        DcmDataset* d = file.getDataset();
        d->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
        // The UID must differ per slice, because the digest is keyed by it and equal UIDs would
        // collapse into one entry.
        d->putAndInsertString(DCM_SOPInstanceUID, ("1.2.826.0.1.3680043.99.90." + std::to_string(z + 1)).c_str());
        d->putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.99.91");
        d->putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.99.92");
        d->putAndInsertString(DCM_PatientID, "BENCH");
        d->putAndInsertString(DCM_Modality, "CT");
        vorlbench::putGrey16Pixels(d, Uint16(Side), Uint16(Side), pixels);
        const QString path = folder + QString("/ct%1.dcm").arg(z + 1, 3, 10, QChar('0'));
        file.saveFile(path.toLocal8Bit().constData(), EXS_LittleEndianExplicit);
    }
}

// Deletes the files but keeps the folder, which the running storescp was given as its output
// directory.
void clearReceived()
{
    QDir dir(setup->received);
    for (const QString& f : dir.entryList(QDir::Files))
        dir.remove(f);
}

// SOP Instance UID to an FNV-1a hash of the pixel data, of what storescp kept.
std::map<std::string, std::string> receivedDigest()
{
    std::map<std::string, std::string> digest;
    const QDir dir(setup->received);
    for (const QString& f : dir.entryList(QDir::Files)) {
        DcmFileFormat file;
        // An unreadable file is left out, so the digest falls short of the slice count and main
        // refuses the ratio.
        if (file.loadFile(dir.filePath(f).toLocal8Bit().constData()).bad())
            continue;
        OFString uid;
        file.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, uid);
        const Uint8* bytes = nullptr;
        unsigned long n = 0;
        file.getDataset()->findAndGetUint8Array(DCM_PixelData, bytes, &n);
        unsigned long long h = 1469598103934665603ull;
        for (unsigned long i = 0; i < n; ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
        digest[uid.c_str()] = std::to_string(h) + "/" + std::to_string(n);
    }
    return digest;
}

// The session runs asynchronously and its callbacks refer to locals of the loop body, so a round
// may not end before ended is set.
void BM_ModuleUpload(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearReceived();
        state.ResumeTiming();
        // One run of the module, waited for as the window's loop does.
        OFCondition cond = EC_IllegalCall;
        // cond starts out as a failure, so a session that ends without storing anything is not
        // taken for a success.
        bool ended = false;
        const OFList<OFString>& files = setup->files;
        if (!setup->module->startSession(
                nullptr, "bench", [&cond, &files](krv::PacsSession& s) { cond = s.store(files, nullptr); },
                [&ended] { ended = true; })) {
            state.SkipWithError("the upload was refused");
            return;
        }
        // Asleep between events, as the window's loop (the run's end comes
        // as one); with a time limit processEvents would spin.
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (cond.bad())
            state.SkipWithError(setup->module->client()->getLastMessage().toUtf8().constData());
    }
    // Taken after the timed loop. Every round clears the folder first, so this covers the last
    // round's files only.
    setup->lastReceived[0] = receivedDigest();
    state.counters["files"] = double(setup->lastReceived[0].size());
}

// The measured time includes starting the storescu process, since a new one is launched each
// round.
void BM_StorescuUpload(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearReceived();
        state.ResumeTiming();
        QProcess storescu;
        storescu.start("storescu", {"+sd", "+r", "-aet", "QVNSCU", "-aec", "STORESCP", "127.0.0.1",
                                    QString::number(setup->port), setup->series});
        if (!storescu.waitForFinished(600000) || storescu.exitCode() != 0)
            state.SkipWithError("storescu failed");
    }
    setup->lastReceived[1] = receivedDigest();
    state.counters["files"] = double(setup->lastReceived[1].size());
}

// Real time is needed because the work happens largely outside the calling thread's CPU time. The
// iteration count and UseRealTime become part of the run names that main looks up, so change them
// together.
BENCHMARK(BM_ModuleUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StorescuUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("TCP_NODELAY", "1", 0);
    // Settings are redirected to a temporary folder before any QSettings object exists, so a run
    // neither reads nor overwrites the user's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, config.path());
    benchmark::Initialize(&argc, argv);

    Setup s;
    setup = &s;
    s.series = s.root.path() + "/series";
    s.received = s.root.path() + "/received";
    QDir().mkpath(s.received);
    writeSeries(s.series);
    for (const QString& f : QDir(s.series).entryList(QDir::Files, QDir::Name))
        s.files.push_back((s.series + "/" + f).toUtf8().constData());
    {
        // Port 0 lets the system choose a free port. The inner scope closes the probe before
        // storescp has to bind that port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        s.port = probe.serverPort();
    }
    s.storescp.start("storescp", {"-od", s.received, "-aet", "STORESCP", QString::number(s.port)});
    s.storescp.waitForStarted(5000);
    // A started process is not yet a listening one, so connections are tried until one succeeds; a
    // refused try is followed by a 20 ms pause.
    for (int i = 0; i < 250; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(s.port));
        if (probe.waitForConnected(100))
            break;
        QThread::msleep(20);
    }
    QSettings settings;
    settings.setValue("pacs/aetScu", "QVNSCU");
    settings.setValue("pacs/aetPacs", "STORESCP");
    settings.setValue("pacs/hostPacs", "127.0.0.1");
    settings.setValue("pacs/portPacs", s.port);
    settings.setValue("pacs/aetScp", "QVNSCP");
    settings.setValue("pacs/portScp", 1);
    settings.sync();
    s.module = std::make_unique<PACSNetworkModule>();

    // Keeps each run's time per iteration by name and still prints the usual console output. The
    // ratio needs no unit conversion as long as both benchmarks use the same unit.
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> perIteration;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const Run& r : runs)
                perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    s.module.reset();
    ::kill(pid_t(s.storescp.processId()), SIGTERM);
    s.storescp.waitForFinished(3000);

    const auto ours = reporter.perIteration.find("BM_ModuleUpload/iterations:3/real_time");
    const auto peer = reporter.perIteration.find("BM_StorescuUpload/iterations:3/real_time");
    // A benchmark filter that leaves out one side ends here, with no ratio and exit code 0.
    if (ours == reporter.perIteration.end() || peer == reporter.perIteration.end())
        return 0;
    // The count is checked as well because two equally incomplete digests would compare equal, for
    // example when both sides lost the same slice or received nothing.
    if (s.lastReceived[0].size() != std::size_t(Slices) || s.lastReceived[0] != s.lastReceived[1]) {
        std::printf("received datasets differ (%zu and %zu files): no ratio\n", s.lastReceived[0].size(),
                    s.lastReceived[1].size());
        vorlbench::printCompareDiffer("upload/storescu", 1.1);
        return 1;
    }
    // Below 1 the module is faster: 900 ms against 1000 ms gives 0.900. The exit code here does
    // not depend on the ratio.
    std::printf("upload of %d files, module / storescu: %.3f (target at most 1.1)\n", Slices,
                ours->second / peer->second);
    vorlbench::printCompare("upload/storescu", ours->second / peer->second, 1.1);
    return 0;
}
