// The window's six pages, the enciphered proxy values, the network page with
// its proxy test through a CONNECT proxy to a local HTTPS server, and the
// PACS page with its TCP and C-ECHO tests against a local storescp and a
// PACS module link of the test's own. Every peer is on 127.0.0.1.
#include "LoopbackPeers.h"
#include "SettingsTestHost.h"

#include "app/services/MessageBoxPresenter.h"
#include "project/HashStreams.h"
#include "settingsui/EncryptedSettings.h"
#include "settingsui/PACSSettingsForm.h"
#include "settingsui/ProxySettingsForm.h"
#include "settingsui/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace networkpages {

using krv::encryption::SettingsCipher;
using krv::settings::PacsEchoParameters;
using krv::settings::SettingsWindow;
using settingstest::TestHost;
namespace s = krv::settings;

QString settingsFile()
{
    // The path follows from the organization and application names set for the process, as for
    // every default-constructed QSettings.
    return QSettings().fileName();
}

QByteArray fileBytes()
{
    QFile f(settingsFile());
    // A file that cannot be opened looks the same as an empty one, so callers that compare
    // contents should first check that the result is not empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeSettingsFile(const QByteArray& text)
{
    // The first sync flushes pending changes, which could otherwise be written over the new text
    // later. The second makes QSettings notice the replaced file and drop its cached values.
    QSettings().sync();
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    QSettings().sync();
}

template <typename W>
W* field(QWidget* page, const char* name)
{
    // The search goes through all descendants by object name. A missing widget is recorded as a
    // failure and null is returned, so a renamed widget is reported by name before the caller
    // dereferences the pointer.
    W* w = page->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Records every message box instead of showing it.
struct Boxes {
    Boxes()
    {
        // The presenter is process-wide and the lambda holds this object's address. The object
        // therefore has to stay in place for its whole life, and the destructor puts the earlier
        // presenter back before the list goes away. The returned number is the answer the code
        // under test receives.
        previous = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& r) {
            shown.push_back(r);
            return 0x400;
        });
    }
    ~Boxes() { krv::MessageBoxPresenter::setPresenter(previous); }
    krv::MessageBoxPresenter::Presenter previous;
    std::vector<krv::MessageBoxRequest> shown;
};

// The PACS network module as the test plays it.
struct FakePacs : s::PacsModuleLink {
    int updates = 0, readChanges = 0;
    std::vector<PacsEchoParameters> echoes;
    bool answer = true;
    void updateFromSettings() override { ++updates; }
    void readConfigurationChanged() override { ++readChanges; }
    // Answers inside the call, with no delay: it records the parameters, then asks for the wait
    // box to close, then reports the result. A test that sees an entry in echoes from its event
    // loop can therefore check the page's final state straight away.
    void testCEcho(const PacsEchoParameters& p) override
    {
        echoes.push_back(p);
        emit closePleaseBePatient(true);
        emit cEchoTested(answer);
    }
};

// Gives each test an absent settings file, a new host and a direct application proxy. Settings,
// proxy and cipher pair are process-wide, so TearDown resets them too; otherwise a test's values
// would leak into the next one.
class NetworkPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(settingsFile());
        // QSettings caches file contents between instances. Syncing after the removal makes it see
        // that the file is gone, where the reverse order would leave old values in memory.
        QSettings().sync();
        host = std::make_unique<TestHost>();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }
    void TearDown() override
    {
        QFile::remove(settingsFile());
        SettingsCipher::setKeyAndIv("", "");
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }
    std::unique_ptr<SettingsWindow> open()
    {
        auto w = std::make_unique<SettingsWindow>(*host, nullptr);
        return w;
    }
    std::unique_ptr<TestHost> host;
};

// ------------------------------------------------------------------ window

TEST_F(NetworkPages, TheWindowListsSixPagesOpensOnTheFirstAndCancelKeepsWhatApplySaved)
{
    auto w = open();
    QStringList titles;
    // The titles are read through the view's model, so the test checks the rows the list is given,
    // in order.
    for (int r = 0; r < w->pageList()->model()->rowCount(); ++r)
        titles << w->pageList()->model()->index(r, 0).data().toString();
    EXPECT_EQ(titles, QStringList({"Application", "View", "Controls", "Import / Export", "PACS", "Network"}));
    EXPECT_EQ(w->pageList()->currentIndex().row(), 0);
    EXPECT_EQ(w->minimumSize(), QSize(860, 700));
    EXPECT_EQ(w->title(), "Settings");
    // The six pages occupy rows 0 to 5, so row 6 has to be an invalid index without data.
    EXPECT_TRUE(w->pageList()->model()->index(6, 0).data().isNull());

    auto* pacs = w->findPage<PACSSettingsForm>();
    auto* hostField = field<QLineEdit>(pacs, "lineEditPacsHost");
    hostField->setText("applied.example");
    w->applySettings();
    // This second text is typed after the apply and is not saved. Rejecting the window has to
    // leave the applied text in the store and also put it back into the field.
    hostField->setText("cancelled.example");
    w->reject();
    EXPECT_EQ(QSettings().value("pacs/hostPacs").toString(), "applied.example");
    EXPECT_EQ(hostField->text(), "applied.example");

    // Cancel alone leaves the file as it was, byte for byte.
    const QByteArray before = fileBytes();
    // fileBytes() returns an empty array on failure. Without this guard two failed reads would
    // compare equal and the test would pass without having looked at a file.
    ASSERT_FALSE(before.isEmpty());
    auto again = open();
    field<QLineEdit>(again->findPage<PACSSettingsForm>(), "lineEditPacsHost")->setText("other");
    // A second page is changed too, so the check covers more than the page used above.
    field<QComboBox>(again->findPage<ProxySettingsForm>(), "comboBoxProxyType")->setCurrentIndex(1);
    again->reject();
    // The window is destroyed before the comparison, so that anything written during its
    // destruction would also show up.
    again.reset();
    QSettings().sync();
    EXPECT_EQ(fileBytes(), before);
}

// ------------------------------------------------------------------ cipher

TEST_F(NetworkPages, StoredProxyValuesAreTheOpensslCipherTextOfThePlainText)
{
    // The samples differ in how they fill AES blocks. "secret" is 6 bytes and is padded to 16,
    // which is 24 Base64 characters. "exactly16bytes!!" fills a block, so padding adds another: 32
    // bytes, 44 characters. The last sample has 5 characters but 7 bytes in UTF-8, which shows
    // whether bytes or characters are enciphered.
    const QStringList plain = {"", "secret", "exactly16bytes!!", QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e")};
    for (const QString& text : plain) {
        s::writeEncryptedSetting("proxy/user", text);
        QSettings().sync();
        const QString stored = QSettings().value("proxy/user").toString();
        QProcess openssl;
        // The openssl command serves as an independent reference for the cipher. It takes key and
        // IV in hexadecimal, and -A keeps the Base64 on one line, as the stored value is.
        openssl.start("openssl", {"enc", "-aes-256-cbc", "-K", QByteArray(SettingsCipher::defaultKey).toHex(), "-iv",
                                  QByteArray(SettingsCipher::defaultIv).toHex(), "-base64", "-A"});
        openssl.write(text.toUtf8());
        // openssl reads until end of input; with the channel left open it would not finish and the
        // wait would time out.
        openssl.closeWriteChannel();
        ASSERT_TRUE(openssl.waitForFinished(10000));
        EXPECT_EQ(stored, QString::fromLatin1(openssl.readAllStandardOutput().trimmed())) << text.toStdString();
        EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size() % 16, 0);
        EXPECT_GT(stored.size(), 0);
        // Starts with a text that is not among the samples, so a reader that leaves its argument
        // untouched fails the comparison.
        QString back = "default";
        s::readEncryptedSetting("proxy/user", back);
        EXPECT_EQ(back, text);
    }
    s::writeEncryptedSetting("proxy/password", "");
    EXPECT_EQ(QSettings().value("proxy/password").toString().size(), 24);
    // Reading stops at an embedded null character: seven characters go in and the three before the
    // null come back.
    s::writeEncryptedSetting("proxy/user", QString("cut") + QChar(0) + "off");
    QString cut;
    s::readEncryptedSetting("proxy/user", cut);
    EXPECT_EQ(cut, "cut");
    // The reader's argument starts at 2 and has to become 7. This layer passes on numbers that are
    // no valid proxy type; the page deals with them when it loads.
    s::writeEncryptedSetting("proxy/type", 7);
    int type = 2;
    s::readEncryptedSetting("proxy/type", type);
    EXPECT_EQ(type, 7);
}

// Runs each kind of damaged value through both the number reader and the text reader, then
// compares the in-place reader with the one that returns a QVariant.
TEST_F(NetworkPages, PlainTruncatedAndBitFlippedValuesReadAsDefaults)
{
    s::writeEncryptedSetting("proxy/port", 8080);
    const QString good = QSettings().value("proxy/port").toString();
    QByteArray flipped = QByteArray::fromBase64(good.toLatin1());
    // In CBC mode one changed bit in the last cipher block scrambles that block's whole plain
    // text, and the padding which decryption checks lies there.
    flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 0x01);
    // The samples fail at different stages. "8080" is valid Base64 but decodes to 3 bytes, no
    // whole block. Cutting the 24 characters to 20 leaves 15 bytes, one short of a block. The
    // flipped value has the right length but deciphers wrongly, and "%%%%" contains no Base64
    // character.
    const QString damaged[] = {"8080", good.left(20), QString::fromLatin1(flipped.toBase64()), "", "%%%%"};
    for (const QString& stored : damaged) {
        QSettings().setValue("proxy/port", stored);
        int port = 0;
        s::readEncryptedSetting("proxy/port", port);
        EXPECT_EQ(port, 0) << stored.toStdString();
        // The host gets a plausible plain name in place of "8080", since a reader that fell back
        // to clear text would return it.
        QSettings().setValue("proxy/hostname", stored == "8080" ? QString("proxy.example") : stored);
        // The marker text must be gone after the read. A stored value that cannot be deciphered is
        // thus treated differently from an absent key, which leaves the caller's default in force.
        QString hostName = "default";
        s::readEncryptedSetting("proxy/hostname", hostName);
        EXPECT_EQ(hostName, "") << stored.toStdString();
    }
    // Absent keys give the caller's default; start-up's reader keeps the type of the default.
    EXPECT_EQ(s::readEncryptedProxySetting("proxy/type", 2), QVariant(2));
    EXPECT_EQ(s::readEncryptedProxySetting("proxy/hostname", QString()), QVariant(QString()));
    s::writeEncryptedSetting("proxy/type", 3);
    s::writeEncryptedSetting("proxy/hostname", "proxy.example");
    EXPECT_EQ(s::readEncryptedProxySetting("proxy/type", 2), QVariant(3));
    EXPECT_EQ(s::readEncryptedProxySetting("proxy/hostname", QString()).toString(), "proxy.example");
    // A number stored in the clear yields the default 0 and not 8080, so a hand-edited value is
    // not picked up as if it had been enciphered.
    QSettings().setValue("proxy/port", "8080");
    EXPECT_EQ(s::readEncryptedProxySetting("proxy/port", 0), QVariant(0));
}

// Loads a cipher pair and a test address from a file, applies the pair and checks its effect on
// stored values, then feeds in files whose contents have to be refused.
TEST_F(NetworkPages, TheInstallationFileGivesThePairAndABadPairKeepsTheReference)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("installation.conf");
    auto write = [&](const QByteArray& text) {
        // The QFile is local to the lambda, so it is flushed and closed on return and the
        // following fromFile() reads the complete text.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // AES-256 in CBC mode needs a 32-byte key and a 16-byte IV. The key here is 26 letters and 6
    // digits, and the IV is the 16 letters from a to p.
    write("[settings_cipher]\nkey=ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\niv=abcdefghijklmnop\n"
          "[proxy_test]\nurl=https://127.0.0.1:9/\n");
    const s::InstallationConfig config = s::InstallationConfig::fromFile(path);
    EXPECT_TRUE(config.problem.isEmpty());
    EXPECT_EQ(config.proxyTestUrl, QUrl("https://127.0.0.1:9/"));
    // Enciphered before applyCipherPair(), because that call changes the pair for the whole
    // process and this value has to come from the earlier one.
    const QString underReference = s::encryptSettingValue("secret");
    config.applyCipherPair();
    EXPECT_EQ(SettingsCipher::key(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_NE(s::encryptSettingValue("secret"), underReference);
    EXPECT_EQ(s::decryptSettingValue(underReference), "") << "a value reads back only under its own pair";
    // Undoes the pair applied above before the loop compares key() with defaultKey.
    SettingsCipher::setKeyAndIv("", "");

    // The first key has 5 bytes. The second has 32 characters but 33 bytes, because its last
    // letter takes two bytes in UTF-8, so counting characters would let it through. The third file
    // has no pair, and its address uses http where the accepted one above uses https.
    for (const QByteArray& bad : {QByteArray("[settings_cipher]\nkey=short\niv=abcdefghijklmnop\n"),
                                  QByteArray("[settings_cipher]\nkey=ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\xc3\xa4\n"
                                             "iv=abcdefghijklmnop\n"),
                                  QByteArray("[proxy_test]\nurl=http://plain.example/\n")}) {
        write(bad);
        const s::InstallationConfig refused = s::InstallationConfig::fromFile(path);
        refused.applyCipherPair();
        EXPECT_EQ(SettingsCipher::key(), SettingsCipher::defaultKey);
        EXPECT_FALSE(refused.proxyTestUrl.isValid());
    }
    // A file that does not exist gives a configuration without a key, so callers need no existence
    // check of their own.
    EXPECT_TRUE(s::InstallationConfig::fromFile(dir.filePath("missing.conf")).cipherKey.isEmpty());
}

// ------------------------------------------------------------------ network page

TEST_F(NetworkPages, TheNetworkPageFollowsTheTypeSavesOnlyChangesAndAppliesThem)
{
    ProxySettingsForm page;
    page.setupConnections();
    auto* type = field<QComboBox>(&page, "comboBoxProxyType");
    // The order is relied on below, where entries are cast by position: 0 is the host, 1 the port,
    // 2 the user, 3 the password and 4 the test button.
    QWidget* fields[] = {field<QLineEdit>(&page, "lineEditProxyHost"), field<QSpinBox>(&page, "spinBoxProxyPort"),
                         field<QLineEdit>(&page, "lineEditProxyUser"), field<QLineEdit>(&page, "lineEditProxyPassword"),
                         field<QPushButton>(&page, "pushButtonTestConnectivity")};
    EXPECT_EQ(type->currentText(), "No Proxy");
    EXPECT_EQ(page.title(), "Network");
    for (QWidget* w : fields)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    type->setCurrentIndex(1);
    EXPECT_EQ(type->currentText(), "HTTP");
    for (QWidget* w : fields)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    static_cast<QLineEdit*>(fields[0])->setText("proxy.example");
    // Going back to no proxy disables the fields but keeps their text, so switching the type by
    // mistake loses no input.
    type->setCurrentIndex(0);
    EXPECT_FALSE(fields[0]->isEnabled());
    EXPECT_EQ(static_cast<QLineEdit*>(fields[0])->text(), "proxy.example");

    // Nothing changed: nothing written, the program's proxy left alone.
    static_cast<QLineEdit*>(fields[0])->clear();
    // With the host cleared, the page again holds what it started with. The recognisable program
    // proxy would be replaced if save() applied its values without a change.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "keep.example", 3128));
    page.save();
    QSettings().sync();
    EXPECT_FALSE(QSettings().contains("proxy/type"));
    EXPECT_EQ(QNetworkProxy::applicationProxy().hostName(), "keep.example");

    // Only the password changed: all five keys, applied at once, the file its user's only.
    type->setCurrentIndex(1);
    static_cast<QLineEdit*>(fields[0])->setText("proxy.example");
    static_cast<QSpinBox*>(fields[1])->setValue(3128);
    // The first save stores the type, host and port, so that the password is the one difference
    // left for the second save.
    page.save();
    static_cast<QLineEdit*>(fields[3])->setText("pw");
    page.save();
    for (const char* key : {"proxy/type", "proxy/hostname", "proxy/port", "proxy/user", "proxy/password"})
        EXPECT_EQ(QByteArray::fromBase64(QSettings().value(key).toString().toLatin1()).size(), 16) << key;
    EXPECT_EQ(QSettings().value("proxy/password").toString(), s::encryptSettingValue("pw"));
    const QNetworkProxy applied = QNetworkProxy::applicationProxy();
    EXPECT_EQ(applied.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(applied.hostName(), "proxy.example");
    EXPECT_EQ(applied.port(), 3128);
    EXPECT_EQ(applied.password(), "pw");
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(settingsFile()).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(settingsFile()).permissions() & QFileDevice::ReadOwner);
    // An unrelated key makes QSettings write the file again, which must not bring group or other
    // permissions back.
    QSettings().setValue("ui/other", 1);
    QSettings().sync();
    EXPECT_EQ(QFileInfo(settingsFile()).permissions() & others, QFileDevice::Permissions()) << "a rewrite keeps it so";

    // A stored type that is no proxy kind shows as "No Proxy".
    s::writeEncryptedSetting("proxy/type", 7);
    // The stored type is changed behind the page's back, so it takes a reload to see it. The host
    // is still loaded although its field stays disabled.
    page.restoreSettings();
    EXPECT_EQ(type->currentText(), "No Proxy");
    EXPECT_EQ(static_cast<QLineEdit*>(fields[0])->text(), "proxy.example");
    EXPECT_FALSE(fields[0]->isEnabled());
}

// One HTTPS server and proxy for the connectivity cases.
class ProxyTest : public NetworkPages {
protected:
    // Certificates are made once for the suite because generating two RSA keys is slow. The
    // outcome is kept in ok, and the test that needs the files asserts it.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        ok = settingstest::makeTestCertificates(dir->path());
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the keys and certificates inside it.
        delete dir;
        dir = nullptr;
    }
    static QTemporaryDir* dir;
    static bool ok;
};
QTemporaryDir* ProxyTest::dir = nullptr;
bool ProxyTest::ok = false;

// A proxy without host or port is none, as at start-up: saving one says so
// and leaves the program connecting directly instead of through nothing.
TEST_F(NetworkPages, AnIncompleteProxyIsSavedButNotAppliedAndTheUserIsTold)
{
    struct Case {
        int typeRow;  // 1 HTTP, 2 SOCKS5
        const char* host;
        int port;
        bool complete;
    };
    // Each of the first three cases lacks one part, and a host of blanks counts as missing. The
    // last is the counterpart that shows a complete proxy being applied without a message.
    const Case cases[] = {{1, "", 3128, false}, {2, "proxy.example", 0, false}, {1, "  ", 3128, false},
                          {2, "proxy.example", 1080, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
        QFile::remove(settingsFile());
        // Starting from another proxy tells a page that switches to a direct connection apart from
        // one that leaves the setting alone.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "before.example", 8080));
        std::vector<krv::MessageBoxRequest> shown;
        const auto previous = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
            shown.push_back(r);
            return 0x400;
        });
        ProxySettingsForm page;
        page.setupConnections();
        field<QComboBox>(&page, "comboBoxProxyType")->setCurrentIndex(c.typeRow);
        field<QLineEdit>(&page, "lineEditProxyHost")->setText(c.host);
        field<QSpinBox>(&page, "spinBoxProxyPort")->setValue(c.port);
        page.save();
        // Restored before the checks: the lambda refers to the local list, and a failing ASSERT
        // returns from the test at once, which would leave the presenter pointing at a destroyed
        // object.
        krv::MessageBoxPresenter::setPresenter(previous);
        EXPECT_TRUE(QSettings().contains("proxy/hostname")) << "stored as entered";
        const QNetworkProxy applied = QNetworkProxy::applicationProxy();
        if (c.complete) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(applied.hostName(), "proxy.example");
            EXPECT_EQ(applied.port(), 1080);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "Proxy Incomplete");
            EXPECT_EQ(shown[0].iconType, "Warning");
            EXPECT_EQ(applied.type(), QNetworkProxy::NoProxy);
        }
    }
}

// Sends real requests from the page through the proxy to the HTTPS server, and makes them fail at
// a different stage in each case. The counters checked at the end show that each request stopped
// where it was meant to.
TEST_F(ProxyTest, TheTestReportsSuccessOrTheErrorLinesOncePerClick)
{
    ASSERT_TRUE(ok) << "openssl could not make the test certificates";
    settingstest::HttpsServer server(dir->filePath("server.pem"), dir->filePath("server.key"));
    ASSERT_TRUE(server.usable());
    const quint16 httpsPort = server.serverPort();
    settingstest::ConnectProxy proxy("tester", "right");
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(dir->filePath("ca.pem"));
    // fromPath() gives an empty list for a missing or unreadable file. Without this check the
    // trusted case would later fail with a misleading SSL error.
    ASSERT_EQ(ca.size(), 1);

    struct Case {
        const char* name;
        QString password;
        bool trustCa;
        bool refusedPort;
        bool succeeds;
        bool sslLines;
    };
    // The first case passes every stage. Wrong credentials end at the proxy with a 407. The
    // unknown CA gets a tunnel but fails in the TLS handshake, which is why only that case expects
    // SSL lines. The refused port does not reach the proxy at all.
    const Case cases[] = {{"right", "right", true, false, true, false},
                          {"wrong credentials", "wrong", true, false, false, false},
                          {"unknown CA", "right", false, false, false, true},
                          {"refused port", "right", true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // Made anew for each case, so the count of one box below belongs to this case alone.
        Boxes boxes;
        ProxySettingsForm page;
        page.setupConnections();
        page.setTestAddress(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(httpsPort)));
        page.setTestCaCertificates(c.trustCa ? ca : QList<QSslCertificate>());
        // Well below the 15 seconds waited for the box, so a hanging request still ends with the
        // page's own report and not with a test timeout.
        page.setTestTimeLimit(8000);
        field<QComboBox>(&page, "comboBoxProxyType")->setCurrentIndex(1);
        field<QLineEdit>(&page, "lineEditProxyHost")->setText("127.0.0.1");
        field<QSpinBox>(&page, "spinBoxProxyPort")->setValue(c.refusedPort ? settingstest::freePort() : proxy.port());
        field<QLineEdit>(&page, "lineEditProxyUser")->setText("tester");
        field<QLineEdit>(&page, "lineEditProxyPassword")->setText(c.password);
        auto* button = field<QPushButton>(&page, "pushButtonTestConnectivity");
        button->click();
        // The first click disables the button, so the second must have no effect;
        // testRequestCount() confirms a single request.
        button->click();
        EXPECT_FALSE(button->isEnabled());
        // The page's proxy is the test's own: the program's traffic keeps its proxy.
        EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 15000));
        // Gives a surplus second box time to appear before the boxes are counted.
        QTest::qWait(50);
        EXPECT_EQ(page.testRequestCount(), 1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        const krv::MessageBoxRequest& box = boxes.shown.front();
        if (c.succeeds) {
            EXPECT_EQ(box.title, "Proxy Settings OK") << box.details.toStdString();
            EXPECT_EQ(box.text, "The proxy settings test was successful.");
            EXPECT_EQ(box.iconType, "Info");
        } else {
            EXPECT_EQ(box.title, "Errors occured");
            EXPECT_EQ(box.text, "The proxy settings test resulted in errors.");
            EXPECT_EQ(box.iconType, "Critical");
            const QStringList lines = box.details.split('\n');
            ASSERT_FALSE(lines.isEmpty());
            // The network error closes the report in every failing case. SSL errors come before
            // it, so that report has at least three lines: the heading, one numbered error and the
            // network error.
            EXPECT_TRUE(lines.last().startsWith("The proxy settings test failed with Network Error '"))
                << box.details.toStdString();
            EXPECT_TRUE(lines.last().contains("', Description: '")) << box.details.toStdString();
            if (c.sslLines) {
                ASSERT_GE(lines.size(), 3);
                EXPECT_EQ(lines[0], "The proxy settings test failed with the following SSL errors: ");
                EXPECT_TRUE(lines[1].startsWith("Error No. 1: Type '")) << lines[1].toStdString();
            }
        }
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(page.testReport().isEmpty());
        EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
    }
    // Two cases open a tunnel, "right" and "unknown CA", and one is refused. These are lower
    // bounds because the network layer may send further CONNECT requests of its own.
    EXPECT_GE(proxy.refusals(), 1);
    EXPECT_GE(proxy.tunnels(), 2);
    EXPECT_EQ(server.answered(), 1) << "only the trusted, authorised case reaches the server";
}

// ------------------------------------------------------------------ PACS page

TEST_F(NetworkPages, ThePacsPageStoresItsFourteenKeysAndSignalsWhatChanged)
{
    // Uses one page throughout, so each save is compared with what the previous save stored.
    PACSSettingsForm page;
    page.setupConnections();
    page.restoreSettings();
    EXPECT_EQ(page.title(), "PACS");
    auto* secure = field<QCheckBox>(&page, "checkBoxSecure");
    auto* certDir = field<QLineEdit>(&page, "certDirectoryEdit");
    auto* storage = field<QCheckBox>(&page, "checkBoxStorageDir");
    auto* storageDir = field<QLineEdit>(&page, "lineEditStorageDir");
    auto* model = field<QComboBox>(&page, "comboBoxInformationModel");
    EXPECT_EQ(model->currentText(), "Patient");
    EXPECT_FALSE(certDir->isEnabled());
    EXPECT_FALSE(storageDir->isEnabled());
    // Ticked here and still unsaved, which is why the first step below changes nothing itself and
    // yet expects a signal.
    secure->setChecked(true);
    EXPECT_TRUE(certDir->isEnabled());
    EXPECT_TRUE(field<QPushButton>(&page, "pushButtonBrowseOwnCertificate")->isEnabled());

    // Both signals write to one list, so the test sees their order as well as their number: when
    // both are due, "read" comes before "setup".
    std::vector<std::string> order;
    QObject::connect(&page, &PACSSettingsForm::readConfigurationChanged, [&] { order.push_back("read"); });
    QObject::connect(&page, &PACSSettingsForm::setupChanged, [&] { order.push_back("setup"); });
    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    auto* readOnly = field<QCheckBox>(&page, "checkBoxReadOnly");
    auto* hostEdit = field<QLineEdit>(&page, "lineEditPacsHost");
    // The steps build on each other and cannot be reordered freely. The second repeats the save
    // with nothing changed and expects silence. The last unticks the box that the third ticked and
    // changes the host again, so both kinds of change fall into one save.
    const Step steps[] = {
        {"secure only", [] {}, {"setup"}},
        {"nothing", [] {}, {}},
        {"read-only only", [&] { readOnly->setChecked(true); }, {"read"}},
        {"host only", [&] { hostEdit->setText("pacs.example"); }, {"setup"}},
        {"both", [&] { readOnly->setChecked(false); hostEdit->setText("other.example"); }, {"read", "setup"}},
    };
    for (const Step& step : steps) {
        order.clear();
        step.change();
        page.save();
        EXPECT_EQ(order, step.expected) << step.name;
    }
    // Writes the values out before the keys are counted through a second QSettings object.
    QSettings().sync();
    QSettings store;
    store.beginGroup("pacs");
    EXPECT_EQ(store.allKeys().size(), 14) << store.allKeys().join(", ").toStdString();

    // Unchecking the library box empties the directory at once.
    storage->setChecked(true);
    storageDir->setText("/data/library");
    storage->setChecked(false);
    EXPECT_TRUE(storageDir->text().isEmpty());
    EXPECT_FALSE(storageDir->isEnabled());

    // Ticked without a directory: saved as not ticked, and the user is told.
    const struct {
        const char* folder;
        bool warned;
        bool ticked;
    } ticks[] = {{"", true, false}, {"   ", true, false}, {"/data/library", false, true}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.folder);
        Boxes boxes;
        storage->setChecked(true);
        storageDir->setText(t.folder);
        page.save();
        ASSERT_EQ(boxes.shown.size(), t.warned ? 1u : 0u);
        if (t.warned) {
            EXPECT_EQ(boxes.shown[0].title, "No Destination Directory");
            EXPECT_EQ(boxes.shown[0].iconType, "Warning");
        }
        EXPECT_EQ(storage->isChecked(), t.ticked);
        EXPECT_EQ(QSettings().value("pacs/passivePersistentDirPath").toString(), t.ticked ? t.folder : "");
        // Saves the unticked state, so the next case starts from the same point. The box recorder
        // is still in scope here and would catch a stray message.
        storage->setChecked(false);
        page.save();
    }
}

TEST_F(NetworkPages, BadStoredPacsValuesLoadAsDefaultsOrWithinRange)
{
    // Written as raw text to get values the page itself would not store: letters for a port,
    // 1e999, which is too large for a double, and "nan", which parses as a floating-point number
    // but has no integer value.
    writeSettingsFile("[pacs]\nportPacs=abc\nportScp=1e999\ninformationModel=nan\n"
                      "aetPacs=" + QByteArray(100, 'A') + "\nhostPacs=\n");
    PACSSettingsForm page;
    page.restoreSettings();
    EXPECT_EQ(field<QSpinBox>(&page, "spinBoxPacsPort")->value(), 0);
    EXPECT_EQ(field<QSpinBox>(&page, "spinBoxStorePort")->value(), 0);
    EXPECT_EQ(field<QComboBox>(&page, "comboBoxInformationModel")->currentText(), "Patient");
    // Of the 100 stored letters 16 remain, the longest application entity title that DICOM allows.
    EXPECT_EQ(field<QLineEdit>(&page, "lineEditPacsAet")->text(), QString(16, 'A'));

    QSettings().setValue("pacs/portPacs", 70000);
    // No entry of the list matches 5, so the box shows no selection and reports index -1. Saving
    // must not store that -1; the check below expects 0.
    QSettings().setValue("pacs/informationModel", 5);
    page.restoreSettings();
    EXPECT_EQ(field<QSpinBox>(&page, "spinBoxPacsPort")->value(), 65535) << "no port beyond 16 bits";
    EXPECT_EQ(field<QComboBox>(&page, "comboBoxInformationModel")->currentIndex(), -1);
    bool setup = false;
    QObject::connect(&page, &PACSSettingsForm::setupChanged, [&] { setup = true; });
    page.save();
    // The corrected values differ from the stored ones, so saving an untouched page still counts
    // as a change and replaces 70000 with 65535.
    EXPECT_TRUE(setup);
    EXPECT_EQ(QSettings().value("pacs/informationModel").toInt(), 0);
    EXPECT_EQ(QSettings().value("pacs/portPacs").toInt(), 65535);
}

TEST_F(NetworkPages, TheKeysPassPhraseIsStoredEncipheredAndNeverShownBack)
{
    const QString key = "pacs/privateKeyPassphrase";
    // The samples aim at different weak spots of storage: commas and blanks, which QSettings may
    // take for list syntax, characters outside Latin-1, INI syntax with quotes and a section
    // header, and length. The 300 letters pad to 304 bytes, which is 19 cipher blocks.
    const QString cases[] = {"Lock3d key, pass phrase!", QString::fromUtf8("Schl\xc3\xbcssel \xe5\xaf\x86\xe7\xa0\x81"),
                             "=;#[pacs]\\n\"quoted\"", QString(300, 'p')};
    for (const QString& plain : cases) {
        SCOPED_TRACE(plain.toStdString());
        QSettings().setValue("pacs/privateKeyPath", "/keys/site.key");
        PACSSettingsForm page;
        page.setupConnections();
        page.restoreSettings();
        // The local variable hides the helper function of the same name, so calls after it need
        // the namespace in front.
        auto* field = networkpages::field<QLineEdit>(&page, "lineEditPrivateKeyPassphrase");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        bool setup = false;
        QObject::connect(&page, &PACSSettingsForm::setupChanged, [&] { setup = true; });
        field->setText(plain);
        page.requestCEcho();
        // The optional has three meanings. No value tells the receiver to use the stored pass
        // phrase, an empty text means the key has none, and any other text is what the user has
        // typed.
        ASSERT_TRUE(page.echoParameters().privateKeyPassphrase.has_value()) << "the typed one goes with a test";
        EXPECT_EQ(*page.echoParameters().privateKeyPassphrase, plain);
        page.save();
        EXPECT_TRUE(setup);
        EXPECT_TRUE(field->text().isEmpty()) << "not kept in the field after saving";
        QSettings().sync();
        const QString stored = QSettings().value(key).toString();
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_NE(stored, plain);
        // Searches the raw file, so a copy in the clear under another key would be found as well.
        EXPECT_FALSE(fileBytes().contains(plain.toUtf8()));
        EXPECT_EQ(s::decryptSettingValue(stored), plain);
        EXPECT_EQ(QFileInfo(settingsFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        EXPECT_EQ(s::readEncryptedSecretSetting(key), plain) << "start-up's reader for the network layer";

        // Shown again: a placeholder, never the text; saving untouched keeps it.
        PACSSettingsForm again;
        again.restoreSettings();
        auto* shown = networkpages::field<QLineEdit>(&again, "lineEditPrivateKeyPassphrase");
        EXPECT_TRUE(shown->text().isEmpty());
        EXPECT_EQ(shown->placeholderText(), "Stored; type to replace");
        again.requestCEcho();
        EXPECT_FALSE(again.echoParameters().privateKeyPassphrase.has_value()) << "the stored one is used";
        // The field is empty here, yet saving must not take that for a request to erase the pass
        // phrase; the key path is unchanged.
        again.save();
        EXPECT_EQ(s::readEncryptedSecretSetting(key), plain);
    }

    // Another key without a typed pass phrase is a key without one.
    PACSSettingsForm page;
    page.restoreSettings();
    networkpages::field<QLineEdit>(&page, "lineEditPrivateKey")->setText("/keys/other.key");
    page.requestCEcho();
    // The optional holds a value, and that value is empty. With no value the old key's pass phrase
    // would be used for the new key.
    EXPECT_EQ(page.echoParameters().privateKeyPassphrase, std::optional<QString>(QString()));
    page.save();
    // Saving the new path removes the old pass phrase from the store, so it cannot be paired with
    // a key it does not belong to.
    EXPECT_FALSE(QSettings().contains(key));
    EXPECT_TRUE(networkpages::field<QLineEdit>(&page, "lineEditPrivateKeyPassphrase")->placeholderText().isEmpty());
    EXPECT_TRUE(s::readEncryptedSecretSetting(key).isEmpty());

    // A value stored in the clear is never handed on as the pass phrase.
    QSettings().setValue(key, "Lock3d key, pass phrase!");
    EXPECT_TRUE(s::readEncryptedSecretSetting(key).isEmpty());
}

// Clicks the TCP test button against a running storescp, a closed port, unusable host names and a
// simulated lack of network. Each case checks the message and that the page is ready for another
// test afterwards.
TEST_F(NetworkPages, TheTcpTestConnectsDirectlyAndReportsEachEnding)
{
    const quint16 listening = settingstest::freePort();
    // Needs the storescp program on the search path. Child returns once the port accepts
    // connections or the program has ended, so ready() is asserted before the port is used.
    settingstest::Child storescp("storescp", {QString::number(listening)}, listening);
    ASSERT_TRUE(storescp.ready()) << storescp.output().toStdString();
    // The program's own proxy is nowhere; the test must not go through it.
    const QNetworkProxy programProxy(QNetworkProxy::HttpProxy, "127.0.0.1", settingstest::freePort());
    QNetworkProxy::setApplicationProxy(programProxy);

    struct Case {
        const char* name;
        QString host;
        int port;
        bool interface;
        const char* title;
        const char* detail;
    };
    const Case cases[] = {
        {"listening", "127.0.0.1", listening, true, "Server Connection Test Successful", ""},
        {"closed port", "127.0.0.1", settingstest::freePort(), true, "Server Connection Test Failed", "refused"},
        {"empty host", "", listening, true, "Server Connection Test Failed", "host"},
        {"300-character host", QString(300, 'x') + ".invalid", listening, true, "Server Connection Test Failed", ""},
        {"no interface", "192.0.2.1", listening, false, "Network Error", "There is no available network interface."},
        // A server on this computer needs none.
        {"no interface, loopback server", "127.0.0.1", listening, false, "Server Connection Test Successful", ""},
        {"no interface, localhost", "localhost", listening, false, "Server Connection Test Successful", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes boxes;
        PACSSettingsForm page;
        page.setupConnections();
        page.restoreSettings();
        // Replaces the look at the computer's real interfaces, so the result does not depend on
        // the machine's network. The lambda refers to the loop's case, which outlives the page.
        page.setInterfaceCheck([&c] { return c.interface; });
        field<QLineEdit>(&page, "lineEditPacsHost")->setText(c.host);
        field<QSpinBox>(&page, "spinBoxPacsPort")->setValue(c.port);
        auto* ping = field<QPushButton>(&page, "pushButtonPing");
        QElapsedTimer clock;
        clock.start();
        ping->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 20000));
        EXPECT_LT(clock.elapsed(), 20000);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, c.title);
        // Compares a fragment without regard to case, because part of the wording comes from the
        // socket's own error text.
        EXPECT_TRUE(boxes.shown[0].details.contains(c.detail, Qt::CaseInsensitive)) << boxes.shown[0].details.toStdString();
        if (QString(c.title) == "Server Connection Test Successful")
            EXPECT_EQ(boxes.shown[0].text, "It was possible to connect to the PACS server using TCP.");
        else if (QString(c.title) == "Server Connection Test Failed")
            EXPECT_EQ(boxes.shown[0].text, "It was not possible to connect to the PACS server using TCP.");
        // Whatever the ending, both test buttons must be usable again and the wait box gone.
        EXPECT_TRUE(ping->isEnabled());
        EXPECT_TRUE(field<QPushButton>(&page, "pushButtonEcho")->isEnabled());
        EXPECT_FALSE(page.waitBox()->isVisible());
        // The whole proxy is compared, so a page that changed it for the test and did not restore
        // it would be caught.
        EXPECT_EQ(QNetworkProxy::applicationProxy(), programProxy);
    }
    QSettings().sync();
    EXPECT_FALSE(QSettings().contains("pacs/hostPacs")) << "a test stores nothing";
}

TEST_F(NetworkPages, TheServerTestTimeLimitAbortsAHangingAttempt)
{
    // A listener whose queue is full and never accepted: the kernel drops
    // further connection requests, so an attempt hangs while connecting.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    // The port stays zero from the initialisation, so the kernel picks a free one at bind;
    // getsockname() reads it back in network byte order.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const quint16 port = ntohs(address.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->setProxy(QNetworkProxy::NoProxy);
        fillers.back()->connectToHost(QHostAddress::LocalHost, port);
        // The result is ignored on purpose: once the queue is full, the remaining attempts are
        // expected to hang. They stay open in the list so that the queue remains full.
        fillers.back()->waitForConnected(300);
    }

    struct Case {
        const char* name;
        QString host;
        quint16 port;
    };
    // The time limit is tried in two phases of an attempt. The first host is an address and hangs
    // in the TCP connection; the second is an impossible name and is still being looked up.
    const Case cases[] = {{"connecting", "127.0.0.1", port}, {"looking up", QString(250, 'y') + ".invalid", 104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes boxes;
        PACSSettingsForm page;
        page.setupConnections();
        page.setInterfaceCheck([] { return true; });
        // The connection gets 400 ms. The lookup gets 1 ms, because an impossible name can be
        // rejected quickly and the limit has to come first to be exercised.
        page.setServerTestTimeLimit(c.port == port ? 400 : 1);
        field<QLineEdit>(&page, "lineEditPacsHost")->setText(c.host);
        field<QSpinBox>(&page, "spinBoxPacsPort")->setValue(c.port);
        QElapsedTimer clock;
        clock.start();
        field<QPushButton>(&page, "pushButtonPing")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 10000));
        // Waits for late events, such as a lookup result that arrives after the abort, which must
        // not produce a second message.
        QTest::qWait(300);
        EXPECT_EQ(boxes.shown.size(), 1u) << "one ending per test, however it ends";
        EXPECT_EQ(boxes.shown[0].title, "Server Connection Test Failed");
        // The exact text is checked for the hanging connection alone, since the lookup may also
        // fail by itself before its limit.
        if (c.port == port) {
            EXPECT_EQ(boxes.shown[0].details,
                      "The time limit for establishing the network connection has been exceeded.");
            EXPECT_GE(clock.elapsed(), 350);
        }
        EXPECT_TRUE(field<QPushButton>(&page, "pushButtonPing")->isEnabled());
    }
    fillers.clear();
    ::close(listener);
}

// Runs the real dialog with a storescp for the TCP part and the fake module for the C-ECHO part.
// The values typed into the page have to reach the module without being saved first.
TEST_F(NetworkPages, CEchoGoesFromThePageThroughTheWindowWithTheShownValuesAndStoresNothing)
{
    const quint16 listening = settingstest::freePort();
    settingstest::Child storescp("storescp", {QString::number(listening)}, listening);
    ASSERT_TRUE(storescp.ready());
    Boxes boxes;
    FakePacs pacs;
    pacs.answer = true;
    int result = -1;
    // SettingsWindow::run() blocks until the dialog closes, so the steps are queued beforehand and
    // run from inside its event loop.
    QTimer::singleShot(0, [&] {
        SettingsWindow* w = nullptr;
        // run() does not hand out its window, so it is looked up among the visible top-level
        // widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<SettingsWindow*>(top); candidate && candidate->isVisible())
                w = candidate;
        ASSERT_TRUE(w);
        auto* page = w->findPage<PACSSettingsForm>();
        page->setInterfaceCheck([] { return true; });
        field<QLineEdit>(page, "lineEditPacsHost")->setText("127.0.0.1");
        field<QSpinBox>(page, "spinBoxPacsPort")->setValue(listening);
        field<QLineEdit>(page, "lineEditPacsAet")->setText("STORESCP");
        auto* echo = field<QPushButton>(page, "pushButtonEcho");
        echo->click();
        EXPECT_FALSE(echo->isEnabled());
        EXPECT_TRUE(page->waitBox()->isVisible());
        EXPECT_TRUE(page->waitBox()->text().contains("for a maximum of 30 seconds.")) << page->waitBox()->text().toStdString();
        // Half of the one-second delay: the wait box is up, but the module must not have been
        // called yet.
        QTest::qWait(500);
        EXPECT_TRUE(pacs.echoes.empty()) << "the request waits a second";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pacs.echoes.empty(); }, 5000));
        // Holds as soon as the echo is recorded, because the fake module closes the wait box and
        // reports its result within the same call.
        EXPECT_TRUE(echo->isEnabled());
        EXPECT_FALSE(page->waitBox()->isVisible());
        // Closes the dialog, which lets run() return with Rejected.
        w->reject();
    });
    result = SettingsWindow::run(*host, &pacs, nullptr);
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(pacs.echoes.size(), 1u);
    EXPECT_EQ(pacs.echoes[0].hostPacs, "127.0.0.1");
    EXPECT_EQ(pacs.echoes[0].portPacs, listening);
    EXPECT_EQ(pacs.echoes[0].aetPacs, "STORESCP");
    EXPECT_TRUE(boxes.shown.empty()) << "a TCP attempt that succeeds shows nothing";
    QSettings().sync();
    EXPECT_FALSE(QSettings().contains("pacs/hostPacs")) << "Cancel leaves no unsaved value stored";
    // Cancelling leaves the PACS module without an update, whereas the host's controls update is
    // still counted once.
    EXPECT_EQ(pacs.updates, 0);
    EXPECT_EQ(host->controlsUpdates, 1);
}

// Uses the page without a window, so the test itself answers the request. A failed TCP attempt has
// to be reported without cancelling the C-ECHO request after it.
TEST_F(NetworkPages, AFailedTcpAttemptOfACEchoTestIsShownAndTheRequestStillFollows)
{
    Boxes boxes;
    PACSSettingsForm page;
    page.setupConnections();
    page.setInterfaceCheck([] { return true; });
    field<QLineEdit>(&page, "lineEditPacsHost")->setText("127.0.0.1");
    field<QSpinBox>(&page, "spinBoxPacsPort")->setValue(settingstest::freePort());
    int requests = 0;
    QObject::connect(&page, &PACSSettingsForm::cEchoRequested, [&] {
        ++requests;
        // Stands in for the window and the module: the wait box is closed first and the test ended
        // second, as FakePacs does with its two signals.
        page.closePleaseBePatient(false);
        page.finalizeTest(false);
    });
    auto* echo = field<QPushButton>(&page, "pushButtonEcho");
    echo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, 5000));
    // The one box is the TCP failure; ending the test with a negative result adds no other.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Server Connection Test Failed");
    EXPECT_TRUE(echo->isEnabled());
    EXPECT_FALSE(page.waitBox()->isVisible());
    // Leaves time for a repeated request to show up before the count is checked again.
    QTest::qWait(200);
    EXPECT_EQ(requests, 1);
}

}  // namespace networkpages
