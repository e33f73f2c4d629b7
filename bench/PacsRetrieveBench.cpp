// Retrieving a 300-slice CT series (512 x 512 int16) from dcmqrscp on
// loopback, two comparisons in one run against the same archive:
//
// - "retrieve": the query browser's retrieval, GUI-free (C-MOVE into our
//   storage server, then the prescan of the received files into the
//   scanner's store), against movescu +P taking the same move into a folder
//   through its own storage side.
// - "query, retrieve, open": the browser's search (patient, study and series
//   C-FIND), the retrieval as above and the series read into a dataset,
//   against findscu sending the same three queries, movescu moving the series
//   to a storescp and the same series read of storescp's files.
//
// Both sides move the same files through the same archive with 16 KB PDUs;
// rounds alternate ours and the peer, and each side's best round counts.
// Before a ratio prints, the received files of both sides are checked equal
// to the archive's (the dataset of every instance, and its transfer syntax),
// and both volumes read are checked voxel-equal. The counters of the second
// job say where its time went (search, move, prescan, read).
//
// Every DICOM program here, ours and the peers, runs with Nagle's algorithm
// off (TCP_NODELAY=1, as our network module sets it for itself), unless
// TCP_NODELAY is given in the environment: "TCP_NODELAY=0" measures all of
// them with it on, as Debian's DCMTK comes.
//
// QV_PACS_BENCH_SLICES and QV_PACS_BENCH_SIDE shrink the series for a quick
// run (a Debug build); QV_PACS_BENCH_ROUNDS sets the rounds (3).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/nullap.h>

#include "BenchCompare.h"
#include "BenchDicomFiles.h"
#include "app/DebugLogAppender.h"
#include "app/services/MessageBoxPresenter.h"
#include "dataset/TImageDataset.h"
#include "dicom/DcmReadSeries.h"
#include "dicom/browser/PacsQueryRun.h"
#include "dicom/browser/PacsRetrieval.h"
#include "dicom/browser/PacsSearchQuery.h"
#include "dicom/net/DcmPACSScanner.h"
#include "dicom/net/PACSNetworkModule.h"

namespace {

const char* const PatientId = "PACSBENCH";
const char* const PatientName = "Bench^Retrieval";
const char* const StudyUid = "1.2.826.0.1.3680043.99.95";
const char* const SeriesUid = "1.2.826.0.1.3680043.99.96";

int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

struct Setup {
    int slices = 300;
    int side = 512;
    int rounds = 3;
    QTemporaryDir root;
    QString series, movescuOut, storescpOut, queries;
    int archivePort = 0, scpPort = 0, movescuPort = 0, storescpPort = 0;
    QProcess archive, storescp;
    std::vector<std::string> boxes;
    // Per job, per side: the best round, and the files and volume of the last.
    std::map<std::string, double> best;
    // Empty when the side's received files hold the archive's datasets.
    std::map<std::string, std::string> problem;
    std::map<std::string, std::string> volumeDigest;
};
Setup* setup = nullptr;

int freePort()
{
    static std::set<int> given;
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        const int port = probe.serverPort();
        if (given.insert(port).second)
            return port;
    }
    return 0;
}

bool waitForPort(int port)
{
    for (int i = 0; i < 250; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void stopByPid(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(3000)) {
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(3000);
    }
}

bool runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(600000)) {
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(3000);
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", program.toUtf8().constData(), p.readAll().constData());
        return false;
    }
    return true;
}

void writeSeries(const QString& folder, int slices, int side)
{
    QDir().mkpath(folder);
    std::vector<Uint16> pixels(std::size_t(side) * side);
    for (int z = 0; z < slices; ++z) {
        DcmFileFormat file;
        DcmDataset* d = file.getDataset();
        d->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
        d->putAndInsertString(DCM_SOPInstanceUID, (std::string(SeriesUid) + ".1." + std::to_string(z + 1)).c_str());
        d->putAndInsertString(DCM_StudyInstanceUID, StudyUid);
        d->putAndInsertString(DCM_SeriesInstanceUID, SeriesUid);
        d->putAndInsertString(DCM_FrameOfReferenceUID, "1.2.826.0.1.3680043.99.97");
        d->putAndInsertString(DCM_PatientID, PatientId);
        d->putAndInsertString(DCM_PatientName, PatientName);
        d->putAndInsertString(DCM_PatientBirthDate, "19700101");
        d->putAndInsertString(DCM_StudyDate, "20261201");
        d->putAndInsertString(DCM_StudyTime, "101500");
        d->putAndInsertString(DCM_StudyID, "1");
        d->putAndInsertString(DCM_SeriesNumber, "2");
        vorlbench::putAxialCtSlice(d, z);
        d->putAndInsertString(DCM_RescaleIntercept, "-1024");
        d->putAndInsertString(DCM_RescaleSlope, "1");
        vorlbench::putCtRampPixels(d, Uint16(side), Uint16(side), z, pixels);
        file.saveFile((folder + QString("/ct%1.dcm").arg(z + 1, 3, 10, QChar('0'))).toLocal8Bit().constData(),
                      EXS_LittleEndianExplicit);
    }
}

// The three identifiers the browser's search sends for a name query (patient
// root), as findscu query files.
void writeQueryFiles(const QString& folder)
{
    QDir().mkpath(folder);
    auto save = [&](DcmFileFormat& f, const char* name) {
        f.saveFile((folder + "/" + name).toLocal8Bit().constData(), EXS_LittleEndianExplicit);
    };
    {
        DcmFileFormat f;
        DcmDataset* d = f.getDataset();
        d->putAndInsertString(DCM_QueryRetrieveLevel, "PATIENT");
        d->putAndInsertString(DCM_SpecificCharacterSet, "");
        d->putAndInsertString(DCM_PatientName, "*Bench?Retrieval*");
        d->putAndInsertString(DCM_PatientID, "");
        d->putAndInsertString(DCM_PatientBirthDate, "");
        save(f, "patient.dcm");
    }
    {
        DcmFileFormat f;
        DcmDataset* d = f.getDataset();
        d->putAndInsertString(DCM_QueryRetrieveLevel, "STUDY");
        d->putAndInsertString(DCM_SpecificCharacterSet, "");
        for (const DcmTagKey& tag : {DCM_StudyInstanceUID, DCM_StudyID, DCM_StudyDescription, DCM_StudyTime,
                                     DCM_StudyDate, DCM_ModalitiesInStudy})
            d->putAndInsertString(tag, "");
        d->putAndInsertString(DCM_PatientID, PatientId);
        save(f, "study.dcm");
    }
    {
        DcmFileFormat f;
        DcmDataset* d = f.getDataset();
        d->putAndInsertString(DCM_QueryRetrieveLevel, "SERIES");
        d->putAndInsertString(DCM_StudyInstanceUID, StudyUid);
        d->putAndInsertString(DCM_Modality, "");
        d->putAndInsertString(DCM_PatientID, PatientId);
        for (const DcmTagKey& tag : {DCM_SeriesInstanceUID, DCM_SeriesDate, DCM_SeriesTime, DCM_SeriesNumber,
                                     DCM_SeriesDescription, DCM_NumberOfSeriesRelatedInstances})
            d->putAndInsertString(tag, "");
        save(f, "series.dcm");
    }
}

bool startArchive(Setup& s)
{
    const QString db = s.root.path() + "/db";
    QDir().mkpath(db);
    QStringList index{db};
    for (const QString& f : QDir(s.series).entryList(QDir::Files, QDir::Name))
        index << s.series + "/" + f;
    if (!runTool("dcmqridx", index))
        return false;
    const QString config = s.root.path() + "/dcmqrscp.cfg";
    QFile cfg(config);
    if (!cfg.open(QIODevice::WriteOnly))
        return false;
    cfg.write(QString("NetworkTCPPort = %1\nMaxPDUSize = 16384\nMaxAssociations = 16\n"
                      "HostTable BEGIN\n"
                      "qvnscp = (QVNSCP, 127.0.0.1, %2)\n"
                      "movescu = (MOVESCU, 127.0.0.1, %3)\n"
                      "storescp = (STORESCP, 127.0.0.1, %4)\n"
                      "HostTable END\nVendorTable BEGIN\nVendorTable END\n"
                      "AETable BEGIN\nQRSCP %5 RW (500, 1024mb) ANY\nAETable END\n")
                  .arg(s.archivePort)
                  .arg(s.scpPort)
                  .arg(s.movescuPort)
                  .arg(s.storescpPort)
                  .arg(db)
                  .toUtf8());
    cfg.close();
    // Not "-s": Debian's 3.6.7 build crashes on the second association in
    // single-process mode; each association gets a child of its own.
    s.archive.setStandardOutputFile(QProcess::nullDevice());
    s.archive.setStandardErrorFile(s.root.path() + "/dcmqrscp.log");
    s.archive.start("dcmqrscp", {"-c", config});
    return s.archive.waitForStarted(5000) && waitForPort(s.archivePort);
}

void emptyFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

QStringList filesIn(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(f);
    return files;
}

// The browser's scanner over a fresh network module whose storage server
// runs already, as after the query tab was opened.
struct OurSide {
    std::unique_ptr<PACSNetworkModule> module;
    std::unique_ptr<krv::DcmPACSScanner> scanner;

    OurSide()
    {
        module = std::make_unique<PACSNetworkModule>();
        module->startSCP();
        scanner = std::make_unique<krv::DcmPACSScanner>(module.get());
    }
    ~OurSide()
    {
        scanner.reset();
        module.reset();
    }
};

// Handles events until `ended`, as the window's loop does while a run of
// the network module works: asleep between events (the run's end comes as
// one). The overload with a time limit drops WaitForMoreEvents and spins,
// taking a core from the storage server's threads.
void handleEventsUntil(const bool& ended)
{
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs `work` as one run of the scanner and waits for its end.
bool inRun(krv::DcmPACSScanner& scanner, const std::function<void()>& work, bool retrieval)
{
    bool ended = false;
    if (!scanner.runInBackground("bench", work, [&ended] { ended = true; }, retrieval))
        return false;
    handleEventsUntil(ended);
    return true;
}

// The scanner as the browser's search and retrieval see it.
class QueryAdapter : public krv::PacsQueryScanner, public krv::PacsRetrieveScanner {
public:
    explicit QueryAdapter(krv::DcmPACSScanner& s) : m_s(s) {}
    bool runInBackground(std::function<void()> work, std::function<void()> done) override
    {
        return m_s.runInBackground("search", std::move(work), std::move(done));
    }
    bool runRetrievalInBackground(std::function<void()> work, std::function<void()> done) override
    {
        return m_s.runInBackground("retrieval", std::move(work), std::move(done), true);
    }
    bool isConnected() override { return m_s.isConnected(); }
    void establishConnection() override { m_s.establishConnection(); }
    void scanForPatients(const krv::PacsQueryValues& q) override
    {
        krv::DcmPACSScanner::QueryData data;
        data.patientName = q.patientName;
        data.patientBirthDate = q.patientBirthDate;
        data.patientId = q.patientId;
        data.studyDate = q.studyDate;
        for (const QString& m : q.modalities)
            data.modalities.push_back(OFString(m.toLatin1().constData()));
        m_s.scanForPatients(data);
    }
    int numberOfStudiesToScan() override { return m_s.numberOfStudiesToScan(); }
    bool scanForNextSeries() override { return m_s.scanForNextSeries(); }
    void retrieveSeries(const QString& series, const QString& study, const QString& patient) override
    {
        const auto start = std::chrono::steady_clock::now();
        m_s.retrieveSeries(series, study, patient);
        moveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    bool evaluateNextReceivedDataset() override
    {
        const auto start = std::chrono::steady_clock::now();
        const bool more = m_s.evaluateNextReceivedDataset();
        prescanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return more;
    }

    // Where the time of a retrieval went: the C-MOVE, and the prescan.
    double moveSeconds = 0.0, prescanSeconds = 0.0;

private:
    krv::DcmPACSScanner& m_s;
};

krv::PacsQueryBuild nameQuery()
{
    krv::PacsSearchForm form;
    form.useName = true;
    form.name = "Bench Retrieval";
    return krv::buildPacsQuery(form, QLocale::c());
}

// The search of the query browser; false when it was refused.
bool search(QueryAdapter& adapter)
{
    krv::PacsQueryRun run;
    bool ended = false;
    QObject::connect(&run, &krv::PacsQueryRun::searchEnded, [&ended](bool) { ended = true; });
    if (!run.run(&adapter, nameQuery(), [] { return true; }))
        return false;
    handleEventsUntil(ended);
    return true;
}

// The retrieval of the one listed series, as the browser's Retrieve button
// runs it; the files of the series in the store afterwards.
QStringList retrieve(krv::DcmPACSScanner& scanner, QueryAdapter& adapter)
{
    const QList<dcm::SeriesRecord> listed = scanner.series();
    if (listed.size() != 1 || !listed[0].isQueryResult)
        return {};
    const QList<krv::SeriesIds> ids{{PatientId, listed[0].uid, StudyUid}};
    const bool ran = inRun(
        scanner,
        [&adapter, &ids] {
            if (!adapter.isConnected())
                adapter.establishConnection();
            krv::retrieveSeriesList(
                adapter, ids, 10, 100, [](const QString&) { return false; }, [] { return false; }, [](int) {}, [] {});
        },
        true);
    if (!ran)
        return {};
    const QList<dcm::SeriesRecord> after = scanner.series();
    if (after.size() != 1 || after[0].isQueryResult)
        return {};
    return scanner.filesOfSeries(after[0].key);
}

// FNV-1a of the voxels and the volume's extent.
std::string openSeries(const QStringList& files)
{
    krv::DcmReadSeries::Options options;
    options.stackSlices = true;
    krv::DcmReadSeries reader(options);
    const vorl::ImageDatasetPtr volume = reader.load(files, nullptr).dataset;
    if (!volume || volume->type_id() != vorl::TYPE_INT16)
        return std::string();
    const auto& typed = static_cast<const vorl::TImageDataset<short>&>(*volume);
    unsigned long long h = 1469598103934665603ull;
    for (const short v : typed.blocks.front().voxels)
        h = (h ^ Uint16(v)) * 1099511628211ull;
    return std::to_string(h) + "/" + std::to_string(typed.extent[0]) + "x" + std::to_string(typed.extent[1]) + "x" +
           std::to_string(typed.extent[2]);
}

QStringList peerFind()
{
    return {"-P", "-aet", "FINDSCU", "-aec", "QRSCP", "127.0.0.1", QString::number(setup->archivePort),
            setup->queries + "/patient.dcm", setup->queries + "/study.dcm", setup->queries + "/series.dcm"};
}

QStringList moveKeys()
{
    return {"-k", "QueryRetrieveLevel=SERIES", "-k", QString("PatientID=") + PatientId,
            "-k", QString("StudyInstanceUID=") + StudyUid, "-k", QString("SeriesInstanceUID=") + SeriesUid};
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::string differences(const QStringList& files);

void note(benchmark::State& state, const std::string& job, double t, const QStringList& files)
{
    state.SetIterationTime(t);
    auto found = setup->best.find(job);
    if (found == setup->best.end() || t < found->second)
        setup->best[job] = t;
    state.counters["files"] = double(files.size());
}

void BM_BrowserRetrieve(benchmark::State& state)
{
    for (auto _ : state) {
        OurSide ours;
        QueryAdapter adapter(*ours.scanner);
        if (!search(adapter)) {
            state.SkipWithError("search failed");
            return;
        }
        // movescu associates for its move: so do we, as the Retrieve
        // button connects first when the search's association is gone.
        ours.module->disconnectNow();
        const auto start = std::chrono::steady_clock::now();
        const QStringList files = retrieve(*ours.scanner, adapter);
        const auto end = std::chrono::steady_clock::now();
        if (files.size() != setup->slices) {
            state.SkipWithError("series not retrieved");
            return;
        }
        note(state, "retrieve/ours", seconds(start, end), files);
        // Checked and read here: the module's folder goes with it.
        setup->problem["retrieve/ours"] = differences(files);
        setup->volumeDigest["retrieve/ours"] = openSeries(files);
    }
}

void BM_MovescuRetrieve(benchmark::State& state)
{
    for (auto _ : state) {
        emptyFolder(setup->movescuOut);
        const auto start = std::chrono::steady_clock::now();
        const bool ok =
            runTool("movescu", QStringList{"-P", "-aet", "MOVESCU", "-aec", "QRSCP", "+P",
                                           QString::number(setup->movescuPort), "-od", setup->movescuOut} +
                                   moveKeys() + QStringList{"127.0.0.1", QString::number(setup->archivePort)});
        const auto end = std::chrono::steady_clock::now();
        const QStringList files = filesIn(setup->movescuOut);
        if (!ok || files.size() != setup->slices) {
            state.SkipWithError("movescu failed");
            return;
        }
        note(state, "retrieve/peer", seconds(start, end), files);
        setup->problem["retrieve/peer"] = differences(files);
        setup->volumeDigest["retrieve/peer"] = openSeries(files);
    }
}

void BM_BrowserQueryRetrieveOpen(benchmark::State& state)
{
    for (auto _ : state) {
        OurSide ours;
        QueryAdapter adapter(*ours.scanner);
        const auto start = std::chrono::steady_clock::now();
        const bool searched = search(adapter);
        const auto searchEnd = std::chrono::steady_clock::now();
        const QStringList files = searched ? retrieve(*ours.scanner, adapter) : QStringList();
        const auto retrieveEnd = std::chrono::steady_clock::now();
        const std::string volume = files.isEmpty() ? std::string() : openSeries(files);
        const auto end = std::chrono::steady_clock::now();
        state.counters["search_ms"] = seconds(start, searchEnd) * 1e3;
        state.counters["move_ms"] = adapter.moveSeconds * 1e3;
        state.counters["prescan_ms"] = adapter.prescanSeconds * 1e3;
        state.counters["read_ms"] = seconds(retrieveEnd, end) * 1e3;
        if (files.size() != setup->slices || volume.empty()) {
            state.SkipWithError("series not retrieved or not read");
            return;
        }
        note(state, "road/ours", seconds(start, end), files);
        setup->volumeDigest["road/ours"] = volume;
        setup->problem["road/ours"] = differences(files);
    }
}

void BM_FindMoveStorescpOpen(benchmark::State& state)
{
    for (auto _ : state) {
        emptyFolder(setup->storescpOut);
        const auto start = std::chrono::steady_clock::now();
        const bool found = runTool("findscu", peerFind());
        const auto searchEnd = std::chrono::steady_clock::now();
        const bool moved =
            found && runTool("movescu", QStringList{"-P", "-aet", "MOVESCU", "-aec", "QRSCP", "-aem", "STORESCP"} +
                                            moveKeys() +
                                            QStringList{"127.0.0.1", QString::number(setup->archivePort)});
        const auto moveEnd = std::chrono::steady_clock::now();
        const QStringList files = filesIn(setup->storescpOut);
        const std::string volume = moved && files.size() == setup->slices ? openSeries(files) : std::string();
        const auto end = std::chrono::steady_clock::now();
        state.counters["search_ms"] = seconds(start, searchEnd) * 1e3;
        state.counters["move_ms"] = seconds(searchEnd, moveEnd) * 1e3;
        state.counters["read_ms"] = seconds(moveEnd, end) * 1e3;
        if (volume.empty()) {
            state.SkipWithError("findscu, movescu or storescp failed");
            return;
        }
        note(state, "road/peer", seconds(start, end), files);
        setup->volumeDigest["road/peer"] = volume;
        setup->problem["road/peer"] = differences(files);
    }
}

// SOP Instance UID to the file, for the files of one side.
std::map<std::string, QString> bySopInstance(const QStringList& files)
{
    std::map<std::string, QString> out;
    for (const QString& f : files) {
        DcmFileFormat file;
        if (file.loadFile(f.toLocal8Bit().constData()).bad())
            continue;
        OFString uid;
        file.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, uid);
        out[uid.c_str()] = f;
    }
    return out;
}

// Each received file holds the archive's dataset, in the archive's transfer
// syntax; empty when so, else what differs.
std::string differences(const QStringList& files)
{
    const std::map<std::string, QString> source = bySopInstance(filesIn(setup->series));
    const std::map<std::string, QString> got = bySopInstance(files);
    if (got.size() != source.size())
        return std::to_string(got.size()) + " of " + std::to_string(source.size()) + " instances";
    for (const auto& s : source) {
        const auto g = got.find(s.first);
        if (g == got.end())
            return "instance " + s.first + " missing";
        DcmFileFormat a, b;
        a.loadFile(s.second.toLocal8Bit().constData());
        b.loadFile(g->second.toLocal8Bit().constData());
        OFString tsA, tsB;
        a.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, tsA);
        b.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, tsB);
        if (tsA != tsB)
            return "instance " + s.first + " in transfer syntax " + tsB.c_str();
        if (a.getDataset()->compare(*b.getDataset()) != 0)
            return "instance " + s.first + " differs";
    }
    return std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("TCP_NODELAY", "1", 0);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, config.path());
    benchmark::Initialize(&argc, argv);
    // DCMTK's messages go where the program sends them: to the debug log, at
    // every level.
    {
        dcmtk::log4cplus::Logger root = dcmtk::log4cplus::Logger::getRoot();
        root.removeAllAppenders();
        root.addAppender(dcmtk::log4cplus::SharedAppenderPtr(new dcmtk::log4cplus::NullAppender));
        root.addAppender(dcmtk::log4cplus::SharedAppenderPtr(new dcmtk::log4cplus::DebugLogAppender));
        root.setLogLevel(dcmtk::log4cplus::DEBUG_LOG_LEVEL);
    }

    Setup s;
    setup = &s;
    s.slices = envInt("QV_PACS_BENCH_SLICES", 300);
    s.side = envInt("QV_PACS_BENCH_SIDE", 512);
    s.rounds = envInt("QV_PACS_BENCH_ROUNDS", 3);
    s.series = s.root.path() + "/series";
    s.movescuOut = s.root.path() + "/movescu";
    s.storescpOut = s.root.path() + "/storescp";
    s.queries = s.root.path() + "/queries";
    writeSeries(s.series, s.slices, s.side);
    writeQueryFiles(s.queries);
    s.archivePort = freePort();
    s.scpPort = freePort();
    s.movescuPort = freePort();
    s.storescpPort = freePort();
    if (!startArchive(s)) {
        std::printf("dcmqrscp did not start: no ratio\n");
        stopByPid(s.archive);
        return 1;
    }
    QDir().mkpath(s.storescpOut);
    s.storescp.setStandardOutputFile(QProcess::nullDevice());
    s.storescp.setStandardErrorFile(s.root.path() + "/storescp.log");
    s.storescp.start("storescp", {"-od", s.storescpOut, "-aet", "STORESCP", QString::number(s.storescpPort)});
    if (!s.storescp.waitForStarted(5000) || !waitForPort(s.storescpPort)) {
        std::printf("storescp did not start: no ratio\n");
        stopByPid(s.archive);
        stopByPid(s.storescp);
        return 1;
    }

    // Settings as the settings page keeps them, the server's free-space
    // check included.
    QSettings settings;
    settings.setValue("pacs/aetScu", "QVNSCU");
    settings.setValue("pacs/aetPacs", "QRSCP");
    settings.setValue("pacs/hostPacs", "127.0.0.1");
    settings.setValue("pacs/portPacs", s.archivePort);
    settings.setValue("pacs/aetScp", "QVNSCP");
    settings.setValue("pacs/portScp", s.scpPort);
    settings.setValue("pacs/informationModel", 0);
    settings.sync();
    krv::MessageBoxPresenter::setPresenter([&s](const krv::MessageBoxRequest& r) {
        s.boxes.push_back((r.title + ": " + r.text + " " + r.details).toStdString());
        return 0x400;
    });

    // Ours and the peer alternate, round by round.
    for (int r = 0; r < s.rounds; ++r) {
        const std::string round = "/round:" + std::to_string(r + 1);
        benchmark::RegisterBenchmark(("BM_BrowserRetrieve" + round).c_str(), BM_BrowserRetrieve)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
        benchmark::RegisterBenchmark(("BM_MovescuRetrieve" + round).c_str(), BM_MovescuRetrieve)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    }
    for (int r = 0; r < s.rounds; ++r) {
        const std::string round = "/round:" + std::to_string(r + 1);
        benchmark::RegisterBenchmark(("BM_BrowserQueryRetrieveOpen" + round).c_str(), BM_BrowserQueryRetrieveOpen)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
        benchmark::RegisterBenchmark(("BM_FindMoveStorescpOpen" + round).c_str(), BM_FindMoveStorescpOpen)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();

    for (const std::string& b : s.boxes)
        std::printf("message: %s\n", b.c_str());
    int status = 0;
    auto compare = [&](const char* job, const char* what, double target) {
        const std::string ours = std::string(job) + "/ours", peer = std::string(job) + "/peer";
        if (!s.best.count(ours) || !s.best.count(peer))
            return;
        std::string problem = s.problem[ours];
        if (problem.empty())
            problem = s.problem[peer];
        if (problem.empty() && (s.volumeDigest[ours].empty() || s.volumeDigest[ours] != s.volumeDigest[peer]))
            problem = "volumes read differ";
        if (!problem.empty()) {
            std::printf("%s: OUTPUTS DIFFERENT (%s): no ratio\n", what, problem.c_str());
            vorlbench::printCompareDiffer(job, target);
            status = 1;
            return;
        }
        const double ratio = s.best[ours] / s.best[peer];
        std::printf("%s, %d slices of %dx%d: ours %.1f ms, peer %.1f ms, ratio %.3f (limit %.1f)\n", what,
                    s.slices, s.side, s.side, s.best[ours] * 1e3, s.best[peer] * 1e3, ratio, target);
        vorlbench::printCompare(job, ratio, target);
    };
    compare("retrieve", "retrieve (move, receipt, prescan) vs movescu +P", 1.2);
    compare("road", "query, retrieve, open vs findscu + movescu + storescp + read", 1.2);

    stopByPid(s.storescp);
    stopByPid(s.archive);
    return status;
}
