// Our storage server against senders that do not play by the rules: the
// receive mode listens on every interface, so any host that reaches the
// port may be one of them.
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <dcmtk/dcmdata/dcfilefo.h>

#include "ModuleFixture.h"
#include "RawStoreSender.h"
#include "app/services/DebugLogFile.h"
#include "app/services/ProgramTemporaryFolders.h"
#include "dicom/net/KRV_SCP.h"

namespace {

using namespace vorl::test::net;

const std::string Series = "1.2.826.0.1.3680043.99.80";

std::vector<std::string> keptFiles(const QString& folder)
{
    std::vector<std::string> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (!f.endsWith(krv::DcmStorage::lockFileName()))
            files.push_back(f.toStdString());
    }
    return files;
}

// A figure of this process's status, in MB; -1 where it has none.
long statusMB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1)) / 1024;
    return -1;
}

// Peak resident memory of this process since the last reset, in MB.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
long peakMemoryMB() { return statusMB("VmHWM"); }

// The peak of this process's address space, in MB: a value allocated and
// never touched shows here, not in the resident peak.
long addressSpacePeakMB() { return statusMB("VmPeak"); }

// A command fragment (context 1) as a PDV.
Bytes commandPdv(const Bytes& bytes, bool last)
{
    Bytes pdv;
    put32be(pdv, std::uint32_t(bytes.size() + 2));
    pdv.push_back(1);
    pdv.push_back(std::uint8_t(last ? 3 : 1));
    append(pdv, bytes);
    return pdv;
}
Bytes pDataPdu(const Bytes& body)
{
    Bytes pdu{0x04, 0};
    put32be(pdu, std::uint32_t(body.size()));
    append(pdu, body);
    return pdu;
}

// The one file stored since the last look, read whole; empty unless there
// is exactly one.
std::string storedBytes(PACSNetworkModule& m)
{
    const OFList<OFString> got = m.getRecentlyReceivedFiles();
    if (got.size() != 1)
        return {};
    std::ifstream in(got.front().c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 16-bit pixel values that differ from their neighbours, so that a byte
// lost, doubled or moved shows.
Bytes patternPixels(std::size_t bytes)
{
    Bytes b(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        b[i] = std::uint8_t((i * 131) ^ (i >> 11));
    return b;
}

class HostileSender : public ModuleFixture {
protected:
    // Our server in receive mode, with `extra` settings.
    PACSNetworkModule& receiving(std::map<QString, QVariant> extra = {})
    {
        configure("ARCHIVE", 1, std::move(extra));
        PACSNetworkModule& m = make();
        m.setStorageMode(1);
        EXPECT_TRUE(m.startSCP());
        return m;
    }
    QString root() const { return QFileInfo(module->storageDirectory().absolutePath()).path(); }
    bool echoes() const
    {
        return runTool("echoscu", {"-to", "5", "-ta", "5", "-aec", "QVNSCP", "127.0.0.1", QString::number(scpPort)}) == 0;
    }
};

TEST_F(HostileSender, TheCommandMustNameTheInstanceItCarries)
{
    PACSNetworkModule& m = receiving();
    const std::string first = Series + ".1", other = Series + ".2";
    ASSERT_EQ(storeOnce(scpPort, CtImageStorage, first, instanceDataSet(CtImageStorage, first, Series)), 0);
    const std::string nulInstance = std::string("1.2.826.0.1.3680043.99.80.3\0/../../x", 37);
    struct Case {
        const char* what;
        std::string commandClass, commandInstance;
        Bytes dataSet;
    } cases[] = {
        // Another instance under the first one's name would replace it.
        {"another instance", CtImageStorage, first, instanceDataSet(CtImageStorage, other, Series)},
        {"another class", CtImageStorage, other, instanceDataSet("1.2.840.10008.5.1.4.1.1.4", other, Series)},
        {"no SOP Instance UID", CtImageStorage, other,
         explicitElement(0x0008, 0x0016, "UI", uidValue(CtImageStorage))},
        {"a NUL in the data set's UID", CtImageStorage, "1.2.826.0.1.3680043.99.80.3",
         instanceDataSet(CtImageStorage, nulInstance, Series)},
        {"a separator in both", CtImageStorage, "1.2/../x", instanceDataSet(CtImageStorage, "1.2/../x", Series)},
        {"a NUL in the series", CtImageStorage, other,
         instanceDataSet(CtImageStorage, other, std::string("1.2.3\0/..", 9))},
    };
    for (const Case& c : cases) {
        const int status = storeOnce(scpPort, c.commandClass, c.commandInstance, c.dataSet);
        EXPECT_TRUE(status == 0xA900 || status == 0xC000) << c.what << ": 0x" << std::hex << status;
    }
    const OFList<OFString> got = m.getRecentlyReceivedFiles();
    ASSERT_EQ(got.size(), 1u);
    const std::vector<std::string> kept = keptFiles(root());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], got.front().c_str());
    DcmFileFormat f;
    ASSERT_TRUE(f.loadFile(kept[0].c_str()).good());
    OFString sop;
    f.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, sop);
    EXPECT_EQ(sop, first.c_str());
}

TEST_F(HostileSender, DeepNestingAndLengthsPastTheEndAreRefusedBeforeParsing)
{
    receiving();
    const std::string sop = Series + ".10";
    for (int depth : {6000, 10000}) {
        const int status = storeOnce(scpPort, CtImageStorage, sop, instanceDataSet(CtImageStorage, sop, Series, nestedSequences(depth)));
        EXPECT_TRUE(status == 0xA900 || status == 0xC000) << depth << ": 0x" << std::hex << status;
    }
    // A value that declares 600 MB and holds 16 bytes.
    EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop, instanceDataSet(CtImageStorage, sop, Series, pixelData(600u << 20, 16))),
              0xC000);
    // The same deflated: DCMTK would inflate it into a value of 600 MB.
    EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop,
                        deflatedRaw(instanceDataSet(CtImageStorage, sop, Series, pixelData(600u << 20, 16))),
                        DeflatedExplicitLittle),
              0xC000);
    EXPECT_TRUE(echoes());
    EXPECT_TRUE(module->getRecentlyReceivedFiles().empty());
    EXPECT_TRUE(keptFiles(root()).empty());
}

// DCMTK parses a command fragment by fragment as they come, and allocates
// each element at the length it declares when it meets its header: a few
// bytes declaring 2 GB must be refused before, however the command is cut
// into fragments, also in one that is not the last (and no more follow).
// A data PDU that declares 4 GB
// DCMTK refuses itself, from its header. Either way the association is
// dropped at once, nothing is stored and the next sender is served.
TEST_F(HostileSender, ACommandDeclaringGigabytesIsRefusedBeforeDcmtkReadsIt)
{
    setDebugLogEnciphered(false);
    setDebugLogEnabled(true, QString::fromStdString(temp.file("log")));
    ASSERT_TRUE(isDebugLogEnabled());
    const QString logFile = debugLogFileName();
    PACSNetworkModule& m = receiving();
    const std::string sop = Series + ".50";
    Bytes command = storeCommand(CtImageStorage, sop, 1);
    const std::size_t sound = command.size();
    // (0000,0902) Error Comment: 2 GB declared, 4 bytes there.
    put16le(command, 0x0000);
    put16le(command, 0x0902);
    put32le(command, 0x80000000u);
    append(command, Bytes{'a', 'b', 'c', 'd'});
    // Cut inside the declared length.
    const std::size_t cut = sound + 6;
    const Bytes first(command.begin(), command.begin() + long(cut)), rest(command.begin() + long(cut), command.end());
    // A P-DATA-TF header declaring 4 GB, a data PDV header to match and 4 bytes.
    const Bytes fourGbData{0x04, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF9, 1, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes bytes;
        bool damagedCommand;
    } cases[] = {
        {"in one fragment", RawStoreSender::pdvs(command, true), true},
        {"in two fragments of one PDU", pDataPdu([&] {
             Bytes b = commandPdv(first, false);
             append(b, commandPdv(rest, true));
             return b;
         }()),
         true},
        {"in two PDUs", [&] {
             Bytes b = pDataPdu(commandPdv(first, false));
             append(b, pDataPdu(commandPdv(rest, true)));
             return b;
         }(),
         true},
        {"in a fragment that is not the last", pDataPdu(commandPdv(command, false)), true},
        {"in a PDV marked as data where the command is due", [&] {
             Bytes pdv = commandPdv(command, false);
             pdv[5] = 0x30;
             return pDataPdu(pdv);
         }(),
         true},
        {"a data PDU declaring 4 GB", [&] {
             Bytes b = RawStoreSender::pdvs(storeCommand(CtImageStorage, sop, 1), true);
             append(b, fourGbData);
             return b;
         }(),
         false},
    };
    const long before = addressSpacePeakMB();
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawStoreSender hostile;
        ASSERT_TRUE(hostile.associate(scpPort));
        ASSERT_TRUE(hostile.sendAll(c.bytes));
        const int closedMs = hostile.msUntilClosed(10000);
        EXPECT_GE(closedMs, 0);
        EXPECT_LT(closedMs, 3000);
        EXPECT_TRUE(echoes());
        const std::string next = Series + ".5" + std::to_string(++stored);
        EXPECT_EQ(storeOnce(scpPort, CtImageStorage, next, instanceDataSet(CtImageStorage, next, Series)), 0);
    }
    const long after = addressSpacePeakMB();
    std::printf("address space peak over the hostile commands: %ld MB -> %ld MB\n", before, after);
    EXPECT_LT(after - before, 1024);
    EXPECT_EQ(m.getRecentlyReceivedFiles().size(), std::size_t(stored));
    EXPECT_EQ(keptFiles(root()).size(), std::size_t(stored));

    module.reset();
    setDebugLogEnabled(false, QString());
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    int damaged = 0;
    for (const Case& c : cases)
        damaged += c.damagedCommand;
    EXPECT_EQ(written.count("Error: association dropped: the sender sent a damaged command"), damaged);
}

// The guard in front of DCMTK lets data sets flow to the file as they come:
// a large one, in thousands of PDUs, arrives byte for byte, plain and over
// TLS.
TEST_F(HostileSender, ALargeInstanceArrivesIntactPlainAndOverTls)
{
    const Certificates& certs = Certificates::get();
    ASSERT_TRUE(certs.ok);
    {
        PACSNetworkModule& m = receiving();
        const std::string sop = Series + ".60";
        Bytes data = instanceDataSet(CtImageStorage, sop, Series, pixelData(40u << 20, 0));
        append(data, patternPixels(40u << 20));
        EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop, data), 0);
        const std::string file = storedBytes(m);
        // The file is the meta header and the data set as it came.
        ASSERT_GT(file.size(), data.size());
        EXPECT_TRUE(file.compare(file.size() - data.size(), data.size(), reinterpret_cast<const char*>(data.data()),
                                 data.size()) == 0);
        module.reset();
    }
    PACSNetworkModule& m = receiving({{"pacs/secure", true},
                                      {"pacs/certDir", certs.caDir},
                                      {"pacs/privateKeyPath", certs.file("server.key")},
                                      {"pacs/ownCertPath", certs.file("server.crt")}});
    ASSERT_TRUE(m.isSCPRunning());
    SeriesFiles series = writeCtSeries(temp.file("big"), 1, "P61", "1.2.826.0.1.3680043.99.61", Series);
    DcmFileFormat sent;
    ASSERT_TRUE(sent.loadFile(series.files[0].c_str()).good());
    const Bytes pixels = patternPixels(2048u * 2048u * 2u);
    sent.getDataset()->putAndInsertUint16(DCM_Rows, 2048);
    sent.getDataset()->putAndInsertUint16(DCM_Columns, 2048);
    sent.getDataset()->putAndInsertUint16Array(DCM_PixelData, reinterpret_cast<const Uint16*>(pixels.data()),
                                              2048u * 2048u);
    ASSERT_TRUE(sent.saveFile(series.files[0].c_str(), EXS_LittleEndianExplicit).good());
    QString out;
    EXPECT_EQ(runTool("storescu", {"+tls", certs.file("client.key"), certs.file("client.crt"), "+cf", certs.file("ca.crt"),
                                   "-aec", "QVNSCP", "127.0.0.1", QString::number(scpPort),
                                   QString::fromStdString(series.files[0])},
                      &out, 60000),
              0)
        << out.toStdString();
    const OFList<OFString> got = m.getRecentlyReceivedFiles();
    ASSERT_EQ(got.size(), 1u);
    DcmFileFormat stored;
    ASSERT_TRUE(stored.loadFile(got.front().c_str()).good());
    const Uint16* storedPixels = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(stored.getDataset()->findAndGetUint16Array(DCM_PixelData, storedPixels, &count).good());
    ASSERT_EQ(count, 2048u * 2048u);
    EXPECT_EQ(std::memcmp(storedPixels, pixels.data(), pixels.size()), 0);
}

TEST_F(HostileSender, TheSizeLimitCountsInflatedBytesAndBoundsMemory)
{
    PACSNetworkModule& m = receiving({{"pacs/maxInstanceMB", 16}});
    const std::string sop = Series + ".20";
    // 64 MB of zero pixels, some 65 kB on the wire.
    const Bytes deflated = deflatedRaw(instanceDataSet(CtImageStorage, sop, Series, pixelData(64u << 20, 64u << 20)));
    ASSERT_FALSE(deflated.empty());
    EXPECT_LT(deflated.size(), 1u << 20);
    EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop, deflated, DeflatedExplicitLittle), 0xA700);

    // 64 MB as they are, from another process: refused while this process
    // stays far below the size of the instance.
    SeriesFiles big = writeCtSeries(temp.file("big"), 1, "P8", "1.2.826.0.1.3680043.99.79", Series);
    ASSERT_TRUE(enlargePixels(big.files[0], 8192, 4096));
    const long before = peakMemoryMB();
    resetPeakMemory();
    const long base = peakMemoryMB();
    QString out;
    runTool("storescu", {"-v", "-aec", "QVNSCP", "127.0.0.1", QString::number(scpPort), QString::fromStdString(big.files[0])}, &out, 60000);
    EXPECT_TRUE(out.contains("Refused: OutOfResources")) << out.toStdString();
    const long peak = peakMemoryMB();
    std::printf("peak memory refusing 64 MB under a 16 MB limit: %ld MB over %ld MB (before: %ld MB)\n", peak - base,
                base, before);
    EXPECT_LT(peak - base, 16);
    EXPECT_TRUE(m.getRecentlyReceivedFiles().empty());
    EXPECT_TRUE(keptFiles(root()).empty());

    // Under the limit it is taken.
    EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop, instanceDataSet(CtImageStorage, sop, Series, pixelData(1u << 20, 1u << 20))), 0);
    EXPECT_EQ(m.getRecentlyReceivedFiles().size(), 1u);
}

TEST_F(HostileSender, ATricklingSenderHoldsNoStopAndASilentOneNoOtherSender)
{
    PACSNetworkModule& m = receiving({{"pacs/dimseTimeout", 60}});
    // A connection that never speaks leaves the others served.
    RawStoreSender silent;
    ASSERT_TRUE(silent.connectTo(scpPort));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(echoes());
    EXPECT_LT(t.elapsed(), 3000);

    // Two bytes every 3 s, each within the DIMSE time-out.
    auto trickle = [this](RawStoreSender& s, std::atomic<bool>& done) {
        const std::string sop = Series + ".30";
        if (!s.associate(scpPort) || !s.sendAll(RawStoreSender::pdvs(storeCommand(CtImageStorage, sop, 1), true)))
            return;
        const Bytes data = RawStoreSender::pdvs(instanceDataSet(CtImageStorage, sop, Series, pixelData(1u << 20, 1u << 20)), false);
        for (std::size_t at = 0; at + 2 <= data.size() && !done; at += 2) {
            if (!s.sendAll(&data[at], 2))
                return;
            for (int i = 0; i < 30 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    };
    for (const bool quit : {false, true}) {
        if (!m.isSCPRunning())
            ASSERT_TRUE(m.startSCP());
        RawStoreSender slow;
        std::atomic<bool> done{false};
        std::thread sender(trickle, std::ref(slow), std::ref(done));
        QThread::msleep(4000);
        t.restart();
        if (quit)
            module.reset();
        else
            m.stopSCP();
        const qint64 stopMs = t.elapsed();
        std::printf("%s with a trickling sender: %lld ms\n", quit ? "close" : "stop", static_cast<long long>(stopMs));
        EXPECT_LT(stopMs, 4000);
        if (!quit)
            EXPECT_FALSE(m.isSCPRunning());
        // The server closed the sender's connection.
        EXPECT_GE(slow.msUntilClosed(5000), 0);
        done = true;
        sender.join();
    }
}

// Connections from one host that never speak hold at most half the serving
// loops: the ones past that are closed as soon as they are accepted, so
// that every other host still finds a loop; once they go, the host is
// served again.
TEST_F(HostileSender, SilentConnectionsFromOneHostHoldAtMostHalfTheLoops)
{
    receiving();
    const unsigned loops = krv::KRV_SCP::ServingLoops, perHost = krv::KRV_SCP::LoopsPerHost;
    ASSERT_LT(perHost, loops);
    std::vector<std::unique_ptr<RawStoreSender>> silent;
    for (unsigned i = 0; i < loops; ++i) {
        silent.push_back(std::make_unique<RawStoreSender>());
        ASSERT_TRUE(silent.back()->connectTo(scpPort));
    }
    // Well within the ACSE time-out (5 s), which ends the ones held.
    QThread::msleep(1000);
    unsigned closed = 0;
    for (const auto& s : silent)
        closed += s->msUntilClosed(50) >= 0;
    EXPECT_EQ(closed, loops - perHost) << "closed at once of " << loops << " silent connections";
    EXPECT_FALSE(echoes()) << "the host already holds its share";
    silent.clear();
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(echoes());
    EXPECT_LT(t.elapsed(), 3000);
}

TEST_F(HostileSender, ATlsHandshakeCutShortEndsWithinTheAcseTimeOutAndHoldsNoStop)
{
    const Certificates& certs = Certificates::get();
    ASSERT_TRUE(certs.ok);
    PACSNetworkModule& m = receiving({{"pacs/secure", true},
                                      {"pacs/certDir", certs.caDir},
                                      {"pacs/privateKeyPath", certs.file("server.key")},
                                      {"pacs/ownCertPath", certs.file("server.crt")}});
    ASSERT_TRUE(m.isSCPRunning());
    // The first 10 bytes of a ClientHello, and then nothing.
    const Bytes hello{0x16, 0x03, 0x01, 0x00, 0xa5, 0x01, 0x00, 0x00, 0xa1, 0x03};
    RawStoreSender cut;
    ASSERT_TRUE(cut.connectTo(scpPort) && cut.sendAll(hello));
    const QStringList clientTls{"+tls", certs.file("client.key"), certs.file("client.crt"), "+cf", certs.file("ca.crt")};
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(runTool("echoscu", clientTls + QStringList{"-aec", "QVNSCP", "127.0.0.1", QString::number(scpPort)}), 0);
    EXPECT_LT(t.elapsed(), 3000);
    const int closedMs = cut.msUntilClosed(30000);
    std::printf("a TLS handshake cut after 10 bytes closed after %d ms (ACSE time-out 5 s)\n", closedMs);
    EXPECT_GE(closedMs, 0);
    EXPECT_LT(closedMs, 7000);

    RawStoreSender pending;
    ASSERT_TRUE(pending.connectTo(scpPort) && pending.sendAll(hello));
    QThread::msleep(300);
    t.restart();
    m.stopSCP();
    std::printf("stop with a TLS handshake pending: %lld ms\n", static_cast<long long>(t.elapsed()));
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(m.isSCPRunning());
}

TEST_F(HostileSender, AFailedWriteAndTooLittleFreeSpaceAreRefusals)
{
    PACSNetworkModule& m = receiving();
    const std::string sop = Series + ".40";
    const Bytes data = instanceDataSet(CtImageStorage, sop, Series);
    const QString storage = m.storageDirectory().absolutePath();
    // The instance's own name taken by a folder with something in it.
    const QString target = storage + "/" + QString::fromStdString(Series) + "/CT." + QString::fromStdString(sop) + ".dcm";
    ASSERT_TRUE(QDir().mkpath(target + "/inside"));
    EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop, data), 0xA700);
    ASSERT_TRUE(QDir(storage).removeRecursively());
    // The storage folder replaced by a file.
    vorl::test::writeFile(storage.toStdString(), "not a folder");
    EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop, data), 0xA700);
    EXPECT_TRUE(m.getRecentlyReceivedFiles().empty());
    QFile::remove(storage);
    ASSERT_TRUE(QDir().mkpath(storage));
    EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop, data), 0);
    EXPECT_EQ(m.getRecentlyReceivedFiles().size(), 1u);

    // More kept free than the disk has.
    QSettings().setValue("pacs/minFreeDiskMB", 1 << 30);
    m.updateFromSettings();
    ASSERT_TRUE(m.isSCPRunning());
    EXPECT_EQ(storeOnce(scpPort, CtImageStorage, Series + ".41", instanceDataSet(CtImageStorage, Series + ".41", Series)), 0xA700);
    EXPECT_TRUE(m.getRecentlyReceivedFiles().empty());
}

TEST(ReceivedLeftovers, AKilledRunsFolderGoesAtTheNextStartAndNothingElse)
{
    vorl::test::TempDir temp;
    const QString tmp = QString::fromStdString(temp.path());
    auto privateFolder = [&](const QString& name, bool withLock) {
        const QString path = tmp + "/" + name;
        QDir().mkpath(path + "/krvScpTmp/1.2.3");
        vorl::test::writeFile((path + "/krvScpTmp/1.2.3/CT.1.2.3.4.dcm").toStdString(), "patient");
        if (withLock)
            vorl::test::writeFile((path + "/" + krv::DcmStorage::lockFileName()).toStdString(), "");
        ::chmod(QFile::encodeName(path).constData(), 0700);
        return path;
    };
    const QString dead = privateFolder("quorvane-scp-dead01", true);
    const QString living = privateFolder("quorvane-scp-live01", true);
    const QString unlocked = privateFolder("quorvane-scp-nolock", false);
    const QString shared = privateFolder("quorvane-scp-shared", true);
    ::chmod(QFile::encodeName(shared).constData(), 0755);
    // Another user's, where this test may hand one over.
    const QString others = privateFolder("quorvane-scp-others", true);
    const bool othersMade = ::geteuid() == 0 && ::chown(QFile::encodeName(others).constData(), 65534, 65534) == 0;
    const QString elsewhere = privateFolder("elsewhere", true);
    ASSERT_TRUE(QFile::link(elsewhere, tmp + "/quorvane-scp-link01"));
    // A link inside the dead folder is removed, not followed.
    ASSERT_TRUE(QFile::link(elsewhere, dead + "/krvScpTmp/link"));
    const int lock = ::open(QFile::encodeName(living + "/" + krv::DcmStorage::lockFileName()).constData(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    EXPECT_EQ(krv::DcmStorage::removeLeftovers(tmp), 1);
    EXPECT_FALSE(QFileInfo::exists(dead));
    for (const QString& stays : {living, unlocked, shared, elsewhere + "/krvScpTmp/1.2.3/CT.1.2.3.4.dcm"})
        EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
    EXPECT_TRUE(QFileInfo(tmp + "/quorvane-scp-link01").isSymLink());
    EXPECT_TRUE(!othersMade || QFileInfo::exists(others));
    // Its owner gone, the living one goes too.
    ::close(lock);
    EXPECT_EQ(krv::DcmStorage::removeLeftovers(tmp), 1);
    EXPECT_FALSE(QFileInfo::exists(living));

    // A server's own folder holds its lock while it lives; its end removes it.
    qputenv("TMPDIR", tmp.toUtf8());
    QString own;
    {
        krv::DcmStorage storage;
        own = QFileInfo(storage.storageDirectory().absolutePath()).path();
        EXPECT_TRUE(own.startsWith(tmp)) << own.toStdString();
        EXPECT_TRUE(QFileInfo::exists(own + "/" + krv::DcmStorage::lockFileName()));
        EXPECT_EQ(krv::DcmStorage::removeLeftovers(tmp), 0);
        EXPECT_TRUE(QFileInfo::exists(own));
        // Known as the program's own: a case loaded from it is saved elsewhere.
        EXPECT_TRUE(krv::isInProgramTemporaryFolder(storage.storageDirectory().filePath("1.2.3/CT.1.dcm")));
        EXPECT_FALSE(krv::isInProgramTemporaryFolder(tmp + "/case1.qvn"));
    }
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_FALSE(krv::isInProgramTemporaryFolder(own + "/krvScpTmp")) << "given back at its end";
    qunsetenv("TMPDIR");
}

}  // namespace
