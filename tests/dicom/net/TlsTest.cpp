/*
 * Runs the PACS module over TLS against real command line peers (storescp, dcmrecv, echoscu,
 * storescu, a query archive and stunnel relays), both as client and as server. A test builds a
 * settings map, stores it with configure() and then creates the module with make(). Operations go
 * through helpers such as echoNow() and storeNow(), which wait for the session's end. The messages
 * the module shows are collected in `boxes`, so a test can check their number and text. The
 * settings must be stored before make(), or be taken over with updateFromSettings().
 */
#include "ModuleFixture.h"
#include "app/services/DebugLogFile.h"

namespace {

using namespace vorl::test::net;

// Adds the test certificates to the module fixture, together with helpers for the two ends of a
// connection: our settings and a storescp peer.
class Tls : public ModuleFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first. If the certificates could not be provided, the fatal
        // assertion keeps the test body from running.
        ModuleFixture::SetUp();
        ASSERT_TRUE(certs().ok);
    }
    static const Certificates& certs() { return Certificates::get(); }
    // TLS settings with our own key pair `own` and the trusted folder `trusted`.
    std::map<QString, QVariant> tls(const QString& own, const QString& trusted) const
    {
        // `own` is a base name: "client" stands for client.key and client.crt. Passing the two
        // halves of different pairs takes an override of one entry afterwards.
        return {{"pacs/secure", true},
                {"pacs/certDir", trusted},
                {"pacs/privateKeyPath", certs().file(own + ".key")},
                {"pacs/ownCertPath", certs().file(own + ".crt")}};
    }
    // storescp over TLS with the key pair `own`, trusting our CA.
    std::unique_ptr<Peer> tlsStorescp(int port, const QString& own = "server")
    {
        // Received files go to the top of the temporary folder, so tests that write their own
        // source files put these into subfolders to keep the counts apart.
        return std::make_unique<Peer>(
            "storescp", QStringList{"+tls", certs().file(own + ".key"), certs().file(own + ".crt"), "+cf",
                                    certs().file("ca.crt"), "-aet", "STORESCP", "-od",
                                    QString::fromStdString(temp.path()), QString::number(port)},
            port);
    }
};

TEST_F(Tls, EchoesAndUploadsToStorescpOverTls)
{
    const int port = freePort();
    auto storescp = tlsStorescp(port);
    ASSERT_TRUE(storescp->started()) << storescp->output().toStdString();
    configure("STORESCP", port, tls("client", certs().caDir));
    PACSNetworkModule& m = make();
    ASSERT_TRUE(echoNow(m).good()) << m.client()->getLastMessage().toStdString();
    // The source files lie in the subfolder "ct", so the count of CT.* files at the top of the
    // temporary folder sees only what storescp received.
    SeriesFiles series = writeCtSeries(temp.file("ct"), 2, "P50", "1.2.826.0.1.3680043.99.50", "1.2.826.0.1.3680043.99.51");
    EXPECT_TRUE(storeNow(m, ofList(series.files), nullptr).good()) << m.client()->getLastMessage().toStdString();
    EXPECT_EQ(QDir(QString::fromStdString(temp.path())).entryList({"CT.*"}, QDir::Files).size(), 2);
    storescp.reset();

    // dcmrecv over TLS takes the same upload.
    const int recvPort = freePort();
    const QString recvDir = QString::fromStdString(temp.file("dcmrecv"));
    QDir().mkpath(recvDir);
    Peer dcmrecv("dcmrecv", {"+tls", certs().file("server.key"), certs().file("server.crt"), "+cf",
                             certs().file("ca.crt"), "-xf", "/etc/dcmtk/storescp.cfg", "Default", "-aet", "STORESCP",
                             "-od", recvDir, QString::number(recvPort)},
                 recvPort);
    ASSERT_TRUE(dcmrecv.started()) << dcmrecv.output().toStdString();
    // Only the port changes. The same module takes it over with updateFromSettings() and keeps the
    // TLS settings stored earlier, so the second upload goes to dcmrecv.
    QSettings().setValue("pacs/portPacs", recvPort);
    m.updateFromSettings();
    EXPECT_TRUE(storeNow(m, ofList(series.files), nullptr).good()) << m.client()->getLastMessage().toStdString();
    EXPECT_EQ(QDir(recvDir).entryList(QDir::Files).size(), 2) << dcmrecv.output().toStdString();
    // Each upload, the one to storescp too, ends saying what it sent.
    ASSERT_EQ(boxes.size(), 2u);
    // The echo at the start leaves no box, so two uploads make exactly two. Both peers use the
    // title STORESCP, hence the same text twice.
    for (const auto& box : boxes) {
        EXPECT_EQ(box.title, "Upload Finished");
        EXPECT_EQ(box.text, "2 of 2 files sent to STORESCP.");
    }
}

TEST_F(Tls, RefusedHandshakesEndInAMessageWithoutHanging)
{
    struct Case {
        const char* what;
        const char* own;        // our key pair
        bool trustOurCa;        // else only the other CA
        bool secure;            // our side speaks TLS
        bool peerTls;           // storescp speaks TLS
        const char* peerCert;   // storescp's key pair
    };
    // The rows differ in who refuses. In the first, our side trusts only the other CA and turns
    // the server's certificate down. In the second, our side trusts the server, but storescp knows
    // only ca.crt and turns down the stranger's certificate. The last two rows mix a plain side
    // with a TLS side.
    const Case cases[] = {
        {"untrusted server", "client", false, true, true, "server"},
        {"client certificate of an unknown CA", "stranger", true, true, true, "server"},
        {"SHA-1 server certificate", "client", true, true, true, "sha1client"},
        {"server named for another host", "client", true, true, true, "wrongname"},
        {"expired server certificate", "client", true, true, true, "expired"},
        {"plain client, TLS server", "client", true, false, true, "server"},
        {"TLS client, plain server", "client", true, true, false, "server"},
    };
    for (const Case& c : cases) {
        const int port = freePort();
        // A plain storescp is given no key pair, so `peerCert` has no effect in the row without
        // peer TLS.
        std::unique_ptr<Peer> peer =
            c.peerTls ? tlsStorescp(port, c.peerCert)
                      : std::make_unique<Peer>("storescp", QStringList{"-aet", "STORESCP", QString::number(port)}, port);
        ASSERT_TRUE(peer->started()) << c.what;
        auto settings = tls(c.own, c.trustOurCa ? certs().caDir : certs().otherCaDir);
        // Replaces the value set by tls(), while the certificate paths stay in the settings even
        // for the plain client.
        settings["pacs/secure"] = c.secure;
        configure("STORESCP", port, settings);
        // Emptied in each round, because exactly one message is expected per failed echo.
        boxes.clear();
        PACSNetworkModule& m = make();
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(echoNow(m).bad()) << c.what;
        // Bounds the wait: a handshake that one side never answers must end in an error within 12
        // seconds.
        EXPECT_LT(t.elapsed(), 12000) << c.what;
        EXPECT_EQ(boxes.size(), 1u) << c.what;
        // The module goes before its peer, which ends with the loop body. `m` refers to the
        // deleted module from here on.
        module.reset();
    }
}

// A TLS set-up with a part missing or wrong fails before any connection, and
// the message says which part, not just "illegal call".
TEST_F(Tls, AnIncompleteSetUpSaysWhichPartIsWrong)
{
    // One faulty setting per case: `value` overwrites the entry `key` of an otherwise complete
    // set-up, and `expected` is the part of the message that names the fault.
    struct Case {
        const char* what;
        const char* key;
        QString value;
        QString expected;
    };
    // An empty path shows up in the message as a pair of quotes with nothing between them. In the
    // last row both files are readable, but server.crt does not match client.key, so only the
    // comparison of the two can find the fault.
    const Case cases[] = {
        {"no certificate directory", "pacs/certDir", QString(), "no trusted certificate (*.crt) could be read"},
        {"no private key", "pacs/privateKeyPath", QString(), "the private key \"\" could not be read"},
        {"no own certificate", "pacs/ownCertPath", QString(), "the own certificate \"\" could not be read"},
        {"another's certificate", "pacs/ownCertPath", certs().file("server.crt"),
         "the private key does not belong to the own certificate"},
    };
    // No peer is started on this port. A bare connection error would not contain the expected
    // text, so the check also shows that the set-up itself was what failed.
    const int port = freePort();
    for (const Case& c : cases) {
        auto settings = tls("client", certs().caDir);
        settings[c.key] = c.value;
        configure("STORESCP", port, settings);
        PACSNetworkModule& m = make();
        EXPECT_TRUE(echoNow(m).bad()) << c.what;
        const QString message = m.client()->getLastMessage();
        EXPECT_TRUE(message.contains(c.expected)) << c.what << ": " << message.toStdString();
        module.reset();
    }
}

TEST_F(Tls, OurServerTakesTlsPeersWithCertificatesOnly)
{
    // The archive's port is a mere filler: this test uses the module as a server only, and the
    // tools call it on `scpPort`.
    configure("ARCHIVE", 1, tls("server", certs().caDir));
    PACSNetworkModule& m = make();
    m.setStorageMode(1);
    ASSERT_TRUE(m.startSCP()) << (boxes.empty() ? std::string() : boxes[0].details.toStdString());
    const QString port = QString::number(scpPort);
    const QStringList clientTls{"+tls", certs().file("client.key"), certs().file("client.crt"), "+cf",
                                certs().file("ca.crt")};
    QString out;
    // The good case comes first. It shows that the server is up and reachable, so the failures
    // that follow are refusals and not a dead port.
    EXPECT_EQ(runTool("echoscu", clientTls + QStringList{"-aec", "QVNSCP", "127.0.0.1", port}, &out), 0)
        << out.toStdString();
    // Without a certificate of its own the peer is turned away.
    EXPECT_NE(runTool("echoscu", {"+tla", "+cf", certs().file("ca.crt"), "-aec", "QVNSCP", "127.0.0.1", port}), 0);
    // Nor with a certificate signed with SHA-1.
    EXPECT_NE(runTool("echoscu", {"+tls", certs().file("sha1client.key"), certs().file("sha1client.crt"), "+cf",
                                  certs().file("ca.crt"), "-aec", "QVNSCP", "127.0.0.1", port}),
              0);
    // A plain peer on the TLS port gets nowhere either.
    EXPECT_NE(runTool("echoscu", {"-to", "3", "-ta", "3", "-aec", "QVNSCP", "127.0.0.1", port}), 0);
    SeriesFiles series = writeCtSeries(temp.file("push"), 2, "P52", "1.2.826.0.1.3680043.99.52", "1.2.826.0.1.3680043.99.53");
    // Sent after the three refused peers, so it also shows that the server still accepts a proper
    // one.
    EXPECT_EQ(runTool("storescu", clientTls + QStringList{"-aec", "QVNSCP", "127.0.0.1", port,
                                                         QString::fromStdString(series.files[0]),
                                                         QString::fromStdString(series.files[1])},
                      &out),
              0)
        << out.toStdString();
    EXPECT_EQ(m.getRecentlyReceivedFiles().size(), 2u);
    EXPECT_TRUE(boxes.empty());
}

// The pass phrase is stored enciphered and reaches this layer only through
// the program's secret reader; here a stand-in cipher (Base64) plays it.
QString standInCipher(const QString& plain)
{
    return QString::fromLatin1(plain.toUtf8().toBase64());
}

// Installs the secret reader for as long as the object lives. The reader gets a settings key, not
// the stored text, and looks the value up itself.
struct StandInSecretReader {
    StandInSecretReader()
    {
        krv::PacsSettings::setSecretReader([](const QString& key) {
            return QString::fromUtf8(QByteArray::fromBase64(QSettings().value(key).toString().toLatin1()));
        });
    }
    // The reader is set through a static function and would otherwise outlive the test, so an
    // empty one takes its place.
    ~StandInSecretReader() { krv::PacsSettings::setSecretReader({}); }
};

TEST_F(Tls, AKeyProtectedByAPassPhraseIsUsedWithItAndThePassPhraseIsNeverLogged)
{
    const QString secret = Certificates::lockedPassphrase();
    auto settings = tls("locked", certs().caDir);
    // Has to be in place before a module reads the settings, or the stored pass phrase could not
    // be turned back into the real one.
    StandInSecretReader reader;
    settings["pacs/privateKeyPassphrase"] = standInCipher(secret);
    // The log is opened with the pass phrase already stored: its header
    // lists the "pacs/" settings.
    configure("STORESCP", 1, settings);
    // The log is written in the clear on purpose: in an enciphered file the search for the pass
    // phrase at the end would find nothing and prove nothing.
    setDebugLogEnciphered(false);
    setDebugLogEnabled(true, QString::fromStdString(temp.file("trace")));
    ASSERT_TRUE(isDebugLogEnabled());
    // Kept now, because the log is switched off before the file is read.
    const QString logFile = debugLogFileName();

    // Our client to storescp over TLS, with the protected key.
    const int port = freePort();
    auto storescp = tlsStorescp(port);
    ASSERT_TRUE(storescp->started()) << storescp->output().toStdString();
    settings["pacs/portPacs"] = port;
    configure("STORESCP", port, settings);
    {
        PACSNetworkModule& m = make();
        EXPECT_TRUE(echoNow(m).good()) << m.client()->getLastMessage().toStdString();
        module.reset();
    }
    // A wrong or missing pass phrase: the key does not load, a message, no
    // hang. Without a reader the stored text is not taken as the pass phrase,
    // not even when it was stored in the clear.
    const struct {
        // `stored` is the raw settings value. The first case decodes to a wrong pass phrase, the
        // second to an empty one, and the third holds the right one in the clear with no reader to
        // fetch it.
        QString stored;
        bool withReader;
    } wrongs[] = {{standInCipher("not it"), true}, {QString(), true}, {secret, false}};
    for (const auto& c : wrongs) {
        const QString& wrong = c.stored;
        settings["pacs/privateKeyPassphrase"] = wrong;
        configure("STORESCP", port, settings);
        // This takes away the reader installed above for good, so the case without a reader has to
        // be the last of the list.
        if (!c.withReader)
            krv::PacsSettings::setSecretReader({});
        boxes.clear();
        PACSNetworkModule& m = make();
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(echoNow(m).bad()) << wrong.toStdString();
        EXPECT_LT(t.elapsed(), 12000);
        ASSERT_EQ(boxes.size(), 1u);
        // The message about the key that did not load must not quote the pass phrase either.
        EXPECT_FALSE(boxes[0].details.contains(secret));
        module.reset();
    }
    // Our server with the protected key, called by echoscu over TLS.
    StandInSecretReader again;
    settings["pacs/privateKeyPassphrase"] = standInCipher(secret);
    configure("ARCHIVE", 1, settings);
    boxes.clear();
    PACSNetworkModule& m = make();
    m.setStorageMode(1);
    ASSERT_TRUE(m.startSCP()) << (boxes.empty() ? std::string() : boxes[0].details.toStdString());
    QString out;
    EXPECT_EQ(runTool("echoscu", {"+tls", certs().file("client.key"), certs().file("client.crt"), "+cf",
                                  certs().file("ca.crt"), "-aec", "QVNSCP", "127.0.0.1", QString::number(scpPort)},
                      &out),
              0)
        << out.toStdString();
    module.reset();

    setDebugLogEnabled(false, QString());
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    // Shows that the settings were logged at all. Without this, an empty log would pass the two
    // checks below.
    EXPECT_TRUE(written.contains("Private Key Path: "));
    EXPECT_FALSE(written.contains(secret.toUtf8()));
    EXPECT_FALSE(written.contains(QByteArray("Lock3d")));
}

// stunnel4 relay: `accept` plain or TLS, to `connect` the other way round.
std::unique_ptr<Peer> relay(const std::string& folder, const char* name, int accept, int connect, bool client)
{
    const Certificates& c = Certificates::get();
    const QString own = client ? "client" : "server";
    const QString path = QString::fromStdString(folder + "/" + name + ".conf");
    QFile conf(path);
    if (!conf.open(QIODevice::WriteOnly))
        return nullptr;
    // Both relays demand a certificate from the other side and check it against our CA, so our
    // module has to present its own on either leg. The three paths are filled in by one arg()
    // call, so a percent sign followed by a digit in one path is not taken for a place marker.
    conf.write(QString("foreground = yes\npid =\n[%1]\nclient = %2\naccept = 127.0.0.1:%3\nconnect = 127.0.0.1:%4\n"
                       "cert = %5\nkey = %6\nCAfile = %7\nverifyChain = yes\nrequireCert = yes\n")
                   .arg(name)
                   .arg(client ? "yes" : "no")
                   .arg(accept)
                   .arg(connect)
                   .arg(c.file(own + ".crt"), c.file(own + ".key"), c.file("ca.crt"))
                   .toUtf8());
    // Closed before stunnel starts, so that the whole configuration is on disk when it is read.
    conf.close();
    return std::make_unique<Peer>("stunnel4", QStringList{path}, accept);
}

TEST_F(Tls, FindsAndMovesThroughTlsRelaysOnBothLegs)
{
    // client --TLS--> relay --> dcmqrscp --> relay --TLS--> our server
    const int archivePort = freePort(), tlsArchivePort = freePort(), backPort = freePort();
    SeriesFiles series = writeCtSeries(temp.file("source"), 2, "P54", "1.2.826.0.1.3680043.99.54", "1.2.826.0.1.3680043.99.55");
    // The archive is given `backPort` as the place to send to, so moved images enter the back
    // relay and not our server directly.
    auto archive = startQueryArchive(temp.path(), archivePort, backPort, series);
    ASSERT_TRUE(archive);
    // The front relay takes TLS from our client and speaks plainly to the archive. The back relay
    // takes the archive's plain connection and speaks TLS to our server on `scpPort`.
    auto front = relay(temp.path(), "front", tlsArchivePort, archivePort, false);
    auto back = relay(temp.path(), "back", backPort, scpPort, true);
    ASSERT_TRUE(front->started()) << front->output().toStdString();
    ASSERT_TRUE(back->started()) << back->output().toStdString();
    // One key pair serves both roles of the module here: client towards the front relay and server
    // towards the back relay.
    auto settings = tls("server", certs().caDir);
    settings["pacs/informationModel"] = 1;
    // Points at the relay's TLS port. The archive's own port speaks no TLS and would fail the
    // handshake.
    configure("QRSCP", tlsArchivePort, settings);
    PACSNetworkModule& m = make();

    DcmDataset find;
    find.putAndInsertString(DCM_QueryRetrieveLevel, "SERIES");
    find.putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.99.54");
    // An empty value matches every series of the study and asks for the UID to be returned.
    find.putAndInsertString(DCM_SeriesInstanceUID, "");
    krv::FindResponses found;
    ASSERT_TRUE(findNow(m, &find, found).good()) << m.client()->getLastMessage().toStdString();
    ASSERT_EQ(found.size(), 2u);  // one match and the final status
    OFString seriesUid;
    // The match comes first in the list and the final status last, so front() is the one with the
    // series UID.
    found.front()->m_dataset->findAndGetOFString(DCM_SeriesInstanceUID, seriesUid);
    EXPECT_EQ(std::string(seriesUid.c_str()), "1.2.826.0.1.3680043.99.55");

    DcmDataset move;
    move.putAndInsertString(DCM_QueryRetrieveLevel, "SERIES");
    move.putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.99.54");
    move.putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.99.55");
    krv::MoveResponses moved;
    // startSCP() is not called in this test: moveNow() asks for the storage server as part of its
    // session.
    ASSERT_TRUE(moveNow(m, &move, moved).good()) << m.client()->getLastMessage().toStdString();
    EXPECT_EQ(m.getRecentlyReceivedFiles().size(), 2u);
    EXPECT_TRUE(boxes.empty()) << boxes[0].title.toStdString() << ": " << boxes[0].details.toStdString();
}

TEST_F(Tls, OurServerWithoutTrustedCertificatesDoesNotStart)
{
    // Key and certificate are in order and only the trusted folder lacks certificates, so the
    // refusal to start comes from that alone.
    configure("ARCHIVE", 1, tls("server", QString::fromStdString(temp.file("empty"))));
    PACSNetworkModule& m = make();
    EXPECT_FALSE(m.startSCP());
    // Fatal on purpose, because the next line reads the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Local DICOM Receiver Could Not Be Started");
    EXPECT_FALSE(m.isSCPRunning());
}

}  // namespace
