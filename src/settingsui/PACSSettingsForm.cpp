/*
 * Shows the PACS settings, saves them, and tests the typed values by a plain TCP connection or a
 * C-ECHO. restoreSettings() copies the store into m_stored and from there into the widgets; save()
 * compares the widgets with m_stored, writes the keys and reports changes by signal. Both tests
 * share one socket, the wait box and the two test buttons, which stay disabled while a test runs.
 * A C-ECHO starts with a one-second trial of the socket, then goes out as cEchoRequested(); it is
 * over once closePleaseBePatient() and finalizeTest() have been called. The buttons do nothing
 * until setupConnections() has run.
 */
#include "settingsui/PACSSettingsForm.h"

#include "app/services/UnshownErrorMessages.h"
#include "settingsui/EncryptedSettings.h"
#include "widgets/KRV_MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTcpSocket>
#include <QVBoxLayout>

namespace {

constexpr const char* pacsContext = "PACSSettingsForm";
// A TCP port; larger numbers would reach the socket cut to 16 bits.
constexpr int maximumPort = 65535;
// The longest AE title DICOM allows.
constexpr int aeTitleLength = 16;
constexpr int pacsOkButton = 0x400;
constexpr const char* passphraseKey = "pacs/privateKeyPassphrase";

// Looks a text up in the page's context. A count n picks the plural form and replaces %n, so n =
// 30 gives "30 second(s)" when there is no translation; the default of -1 leaves the text as it
// is.
QString pacsTr(const char* sourceText, int n = -1)
{
    return QCoreApplication::translate(pacsContext, sourceText, nullptr, n);
}

QFrame* sectionFrame(const char* name)
{
    auto* frame = new QFrame;
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    return frame;
}

QLineEdit* lineEdit(const char* name, bool readOnly = false)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    return edit;
}

// The range clamps what setValue() is given: a stored 70000 shows as 65535, and save() then finds
// it different from m_stored, writes 65535 and emits setupChanged().
QSpinBox* portBox(const char* name)
{
    auto* box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(0, maximumPort);
    box->setProperty("Type", QStringLiteral("DialogSpin"));
    return box;
}

QPushButton* button(const char* name)
{
    auto* b = new QPushButton;
    b->setObjectName(QLatin1String(name));
    return b;
}

// Reads an integer key; a text that is no whole number reads as 0.
int storedInt(const QSettings& settings, const char* key)
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key), 0).toInt(&ok);
    return ok ? value : 0;
}

// The folder of a path, for a file dialog to start in.
QString folderOf(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

}  // namespace

// buildForm() comes first because later lines need its widgets; retranslateUi() comes last because
// it sets the texts of the two combo box rows added just before.
PACSSettingsForm::PACSSettingsForm(QWidget* parent) : SettingsFormBase(parent)
{
    buildForm();
    m_waitBox = new KRV_MessageBox(this);
    m_waitBox->setIconType(QStringLiteral("Info"));
    m_waitBox->setModal(true);
    m_waitBox->setStandardButtons(QDialogButtonBox::NoButton);
    m_socket = new QTcpSocket;
    // The tests connect directly, whatever proxy the program's web traffic uses.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this, &PACSSettingsForm::handleTimeoutConnectionError);
    m_echoDelay.setSingleShot(true);
    connect(&m_echoDelay, &QTimer::timeout, this, &PACSSettingsForm::requestCEcho);
    // The user data, 0 or 1, is the number stored under pacs/informationModel; the visible text
    // follows the language and is not stored.
    m_informationModel->addItem(QString(), 0);
    m_informationModel->addItem(QString(), 1);
    retranslateUi();
}

// The socket has no parent and is deleted here. Cutting its connections first matters: abort() may
// emit signals, and they would reach a form that is being destroyed.
PACSSettingsForm::~PACSSettingsForm()
{
    m_socket->disconnect(this);
    m_socket->abort();
    delete m_socket;
}

QLabel* PACSSettingsForm::label(const char* sourceText)
{
    auto* l = new QLabel;
    m_labels.emplace_back(l, sourceText);
    return l;
}

// Widgets are created without parents; adding them to a layout gives them one. The browse and test
// buttons are connected in setupConnections(), while the enabling by the secure box is connected
// here.
void PACSSettingsForm::buildForm()
{
    setObjectName(QStringLiteral("PACSSettingsForm"));
    resize(415, 623);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);

    auto section = [&](const char* name, const char* heading) {
        QFrame* frame = sectionFrame(name);
        auto* box = new QVBoxLayout(frame);
        QLabel* title = label(heading);
        QFont bold = title->font();
        bold.setWeight(75);
        title->setFont(bold);
        box->addWidget(title);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(9, 0, 0, 0);
        box->addLayout(grid);
        layout->addWidget(frame);
        return grid;
    };

    QGridLayout* grid = section("frameConfiguration", "Configuration");
    m_profile = lineEdit("lineEditProfile");
    grid->addWidget(label("PACS-Profile"), 0, 0);
    grid->addWidget(m_profile, 0, 1, 1, 2);
    auto* tests = new QHBoxLayout;
    m_ping = button("pushButtonPing");
    m_echo = button("pushButtonEcho");
    // Long texts under a wide style may be cut rather than widen the page.
    m_ping->setMinimumWidth(100);
    m_echo->setMinimumWidth(100);
    tests->addWidget(m_ping);
    tests->addWidget(m_echo);
    grid->addLayout(tests, 1, 0, 1, 3);

    grid = section("framePacs", "PACS");
    m_pacsAet = lineEdit("lineEditPacsAet");
    m_pacsHost = lineEdit("lineEditPacsHost");
    m_pacsPort = portBox("spinBoxPacsPort");
    m_readOnly = new QCheckBox;
    m_readOnly->setObjectName(QStringLiteral("checkBoxReadOnly"));
    m_informationModel = new QComboBox;
    m_informationModel->setObjectName(QStringLiteral("comboBoxInformationModel"));
    grid->addWidget(label("AE Title"), 0, 0);
    grid->addWidget(m_pacsAet, 0, 1);
    grid->addWidget(label("Hostname"), 1, 0);
    grid->addWidget(m_pacsHost, 1, 1);
    grid->addWidget(label("Port"), 2, 0);
    grid->addWidget(m_pacsPort, 2, 1);
    grid->setRowMinimumHeight(3, 6);
    grid->addWidget(label(QT_TRANSLATE_NOOP("PACSSettingsForm", "Read-only")), 4, 0);
    grid->addWidget(m_readOnly, 4, 1);
    grid->addWidget(label("Information Model"), 5, 0);
    grid->addWidget(m_informationModel, 5, 1);

    grid = section("frameStorage", "Storage");
    m_aetScu = lineEdit("lineEditUser");
    m_aetScp = lineEdit("lineEditStoreAet");
    m_storePort = portBox("spinBoxStorePort");
    m_useStorageDir = new QCheckBox;
    m_useStorageDir->setObjectName(QStringLiteral("checkBoxStorageDir"));
    m_storageDir = lineEdit("lineEditStorageDir", true);
    m_browseStorageDir = button("pushButtonBrowseStorageDir");
    m_storageDirLabel = label("Destination Directory");
    grid->addWidget(label("Username"), 0, 0);
    grid->addWidget(m_aetScu, 0, 1, 1, 2);
    grid->addWidget(label("AE Title"), 1, 0);
    grid->addWidget(m_aetScp, 1, 1, 1, 2);
    grid->addWidget(label("Port"), 2, 0);
    grid->addWidget(m_storePort, 2, 1, 1, 2);
    grid->addWidget(label("Use Destination Directory for Receive Mode"), 3, 0);
    grid->addWidget(m_useStorageDir, 3, 1);
    grid->addWidget(m_storageDirLabel, 4, 0);
    grid->addWidget(m_storageDir, 4, 1);
    grid->addWidget(m_browseStorageDir, 4, 2);
    for (QWidget* w : {static_cast<QWidget*>(m_storageDirLabel), static_cast<QWidget*>(m_storageDir),
                       static_cast<QWidget*>(m_browseStorageDir)})
        w->setEnabled(false);

    grid = section("frameAuthentication", "Authentication");
    m_secure = new QCheckBox;
    m_secure->setObjectName(QStringLiteral("checkBoxSecure"));
    grid->addWidget(label(QT_TRANSLATE_NOOP("PACSSettingsForm", "Use Secure Connection")), 0, 0);
    grid->addWidget(m_secure, 0, 1);
    m_certDir = lineEdit("certDirectoryEdit", true);
    m_privateKey = lineEdit("lineEditPrivateKey", true);
    m_ownCert = lineEdit("lineEditOwnCertificate", true);
    // Row order is relied on elsewhere: the buttons of these three rows become m_browseButtons[0]
    // to [2], which the tab order and setupConnections() address by number. browseNames has to
    // keep the same order.
    const std::pair<const char*, QLineEdit*> rows[] = {
        {QT_TRANSLATE_NOOP("PACSSettingsForm", "Certificate Directory"), m_certDir},
        {QT_TRANSLATE_NOOP("PACSSettingsForm", "Private Key"), m_privateKey},
        {QT_TRANSLATE_NOOP("PACSSettingsForm", "Own Certificate"), m_ownCert}};
    const char* browseNames[] = {"browseCertDirectoryButton", "pushButtonBrowsePrivateKey",
                                 "pushButtonBrowseOwnCertificate"};
    for (int r = 0; r < 3; ++r) {
        QLabel* rowLabel = label(rows[r].first);
        QPushButton* browse = button(browseNames[r]);
        m_browseButtons.push_back(browse);
        grid->addWidget(rowLabel, r + 1, 0);
        grid->addWidget(rows[r].second, r + 1, 1);
        grid->addWidget(browse, r + 1, 2);
        for (QWidget* w : {static_cast<QWidget*>(rowLabel), static_cast<QWidget*>(rows[r].second),
                           static_cast<QWidget*>(browse)}) {
            w->setEnabled(false);
            connect(m_secure, &QCheckBox::toggled, w, &QWidget::setEnabled);
        }
    }
    // The pass phrase goes to the store enciphered and never comes back to the field.
    m_passphrase = lineEdit("lineEditPrivateKeyPassphrase");
    m_passphrase->setEchoMode(QLineEdit::Password);
    m_passphrase->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    QLabel* passphraseLabel = label("Private Key Pass Phrase");
    grid->addWidget(passphraseLabel, 4, 0);
    grid->addWidget(m_passphrase, 4, 1);
    for (QWidget* w : {static_cast<QWidget*>(passphraseLabel), static_cast<QWidget*>(m_passphrase)}) {
        w->setEnabled(false);
        connect(m_secure, &QCheckBox::toggled, w, &QWidget::setEnabled);
    }
    m_browseButtons.push_back(m_browseStorageDir);
    QFrame* last = sectionFrame("frameLast");
    auto* lastBox = new QVBoxLayout(last);
    lastBox->addStretch(1);
    layout->addWidget(last, 1);

    // The limit applies to setText() as well: a stored title of 20 characters is shown, and later
    // saved, as its first 16.
    for (QLineEdit* aet : {m_pacsAet, m_aetScu, m_aetScp})
        aet->setMaxLength(aeTitleLength);
    // setTabOrder() needs both widgets in one window, which holds only now that the layouts have
    // adopted them.
    setTabOrder(m_profile, m_ping);
    setTabOrder(m_ping, m_echo);
    setTabOrder(m_echo, m_pacsAet);
    setTabOrder(m_pacsAet, m_pacsHost);
    setTabOrder(m_pacsHost, m_pacsPort);
    setTabOrder(m_pacsPort, m_certDir);
    setTabOrder(m_certDir, m_browseButtons[0]);
    setTabOrder(m_browseButtons[0], m_privateKey);
    setTabOrder(m_privateKey, m_browseButtons[1]);
    setTabOrder(m_browseButtons[1], m_ownCert);
    setTabOrder(m_ownCert, m_browseButtons[2]);
    setTabOrder(m_browseButtons[2], m_passphrase);
}

// Qt::UniqueConnection keeps a second call from doubling these slots. It does not work for
// lambdas, so the last connection would be made again; updateStorageDirUsage() gives the same
// result when run twice.
void PACSSettingsForm::setupConnections()
{
    connect(m_browseButtons[0], &QPushButton::clicked, this, &PACSSettingsForm::browseForCertDir, Qt::UniqueConnection);
    connect(m_browseButtons[1], &QPushButton::clicked, this, &PACSSettingsForm::browseForPrivateKeyPath,
            Qt::UniqueConnection);
    connect(m_browseButtons[2], &QPushButton::clicked, this, &PACSSettingsForm::browseForOwnCertPath,
            Qt::UniqueConnection);
    connect(m_browseStorageDir, &QPushButton::clicked, this, &PACSSettingsForm::browseForStorageDir,
            Qt::UniqueConnection);
    connect(m_ping, &QPushButton::clicked, this, &PACSSettingsForm::testConnection, Qt::UniqueConnection);
    connect(m_echo, &QPushButton::clicked, this, &PACSSettingsForm::testCEchoPreconditions, Qt::UniqueConnection);
    connect(m_useStorageDir, &QCheckBox::stateChanged, this,
            [this](int state) { updateStorageDirUsage(state != 0); });
}

QString PACSSettingsForm::title() const
{
    return pacsTr("###PacsSettingsPageTitle");
}

void PACSSettingsForm::retranslateUi()
{
    for (auto& [l, source] : m_labels)
        l->setText(pacsTr(source));
    m_ping->setText(pacsTr("Test Connection"));
    m_echo->setText(pacsTr("C-ECHO"));
    for (QPushButton* b : m_browseButtons)
        b->setText(pacsTr("Browse ..."));
    m_informationModel->setItemText(0, pacsTr("Patient"));
    m_informationModel->setItemText(1, pacsTr("Study"));
    showPassphraseState();
}

void PACSSettingsForm::showPassphraseState()
{
    m_passphrase->setPlaceholderText(m_stored.passphraseStored ? pacsTr("Stored; type to replace") : QString());
}

// Works in two passes: the store fills m_stored, then m_stored fills the widgets. m_stored is
// afterwards the yardstick by which save() tells what the user changed, so a new setting needs a
// line in both passes and in save().
void PACSSettingsForm::restoreSettings()
{
    QSettings s;
    auto text = [&s](const char* key) { return s.value(QLatin1String(key), QString()).toString(); };
    m_stored.profile = text("pacs/profile");
    m_stored.aetPacs = text("pacs/aetPacs");
    m_stored.hostPacs = text("pacs/hostPacs");
    m_stored.portPacs = storedInt(s, "pacs/portPacs");
    m_stored.readOnly = s.value(QStringLiteral("pacs/readOnly"), false).toBool();
    m_stored.informationModel = storedInt(s, "pacs/informationModel");
    m_stored.aetScu = text("pacs/aetScu");
    m_stored.aetScp = text("pacs/aetScp");
    m_stored.portScp = storedInt(s, "pacs/portScp");
    m_stored.storageDir = text("pacs/passivePersistentDirPath");
    m_stored.secure = s.value(QStringLiteral("pacs/secure"), false).toBool();
    m_stored.certDir = text("pacs/certDir");
    m_stored.privateKeyPath = text("pacs/privateKeyPath");
    m_stored.ownCertPath = text("pacs/ownCertPath");
    // Keeps just the fact, not the text. A value that does not decipher comes back empty and
    // counts as not stored.
    m_stored.passphraseStored = !krv::settings::readEncryptedSecretSetting(QLatin1String(passphraseKey)).isEmpty();

    m_profile->setText(m_stored.profile);
    m_pacsAet->setText(m_stored.aetPacs);
    m_pacsHost->setText(m_stored.hostPacs);
    m_pacsPort->setValue(m_stored.portPacs);
    m_readOnly->setChecked(m_stored.readOnly);
    m_aetScu->setText(m_stored.aetScu);
    m_aetScp->setText(m_stored.aetScp);
    m_storePort->setValue(m_stored.portScp);
    m_certDir->setText(m_stored.certDir);
    m_privateKey->setText(m_stored.privateKeyPath);
    m_ownCert->setText(m_stored.ownCertPath);
    m_passphrase->clear();
    showPassphraseState();
    m_secure->setChecked(m_stored.secure);
    // A stored number without a row, such as 5, makes findData() return -1 and leaves nothing
    // selected; save() turns that into 0.
    m_informationModel->setCurrentIndex(m_informationModel->findData(m_stored.informationModel));
    // The tick has no key of its own: a non-empty folder means that it is on.
    m_useStorageDir->setChecked(!m_stored.storageDir.isEmpty());
    m_storageDir->setText(m_stored.storageDir);
}

// Carries the shown values over to m_stored, noting whether one differs, then writes the keys
// whether changed or not, then deals with the pass phrase. setupChanged() goes out last, when the
// keys are set, so a receiver can read the new values from the store.
void PACSSettingsForm::save()
{
    bool setupChangedNow = false;
    // Copies a shown value into m_stored only if it differs, and notes the change. When nothing
    // differs and no pass phrase is typed, the flag stays false and setupChanged() is not emitted.
    auto take = [&setupChangedNow](auto& stored, const auto& shown) {
        if (stored != shown) {
            stored = shown;
            setupChangedNow = true;
        }
    };
    // A new key without a typed pass phrase is taken as a key without one.
    const QString typedPassphrase = m_passphrase->text();
    // Has to be worked out before take() below overwrites the stored key path, or the comparison
    // would find the two equal.
    const bool forgetPassphrase =
        typedPassphrase.isEmpty() && m_stored.passphraseStored && m_stored.privateKeyPath != m_privateKey->text();
    take(m_stored.profile, m_profile->text());
    take(m_stored.certDir, m_certDir->text());
    take(m_stored.privateKeyPath, m_privateKey->text());
    take(m_stored.ownCertPath, m_ownCert->text());
    take(m_stored.aetScu, m_aetScu->text());
    take(m_stored.aetPacs, m_pacsAet->text());
    take(m_stored.aetScp, m_aetScp->text());
    take(m_stored.hostPacs, m_pacsHost->text());
    take(m_stored.portPacs, m_pacsPort->value());
    take(m_stored.portScp, m_storePort->value());
    take(m_stored.secure, m_secure->isChecked());
    const QVariant model = m_informationModel->currentData();
    take(m_stored.informationModel, model.isValid() ? model.toInt() : 0);
    // Saving received files needs a folder to save them in: a tick without
    // one is not kept, and the user is told so instead of finding it gone.
    if (m_useStorageDir->isChecked() && m_storageDir->text().trimmed().isEmpty()) {
        showMessageBox(pacsTr("Received files are saved automatically only into a destination directory. None was "
                              "chosen, so they are not saved."),
                       pacsTr("No Destination Directory"), QStringLiteral("Warning"), QString(), pacsOkButton,
                       nullptr);
        // Unticking runs updateStorageDirUsage(), which clears the field, so a path of blanks
        // alone is stored as empty.
        m_useStorageDir->setChecked(false);
    }
    take(m_stored.storageDir, m_storageDir->text());
    if (m_stored.readOnly != m_readOnly->isChecked()) {
        m_stored.readOnly = m_readOnly->isChecked();
        emit readConfigurationChanged();
    }

    QSettings s;
    s.setValue(QStringLiteral("pacs/profile"), m_stored.profile);
    s.setValue(QStringLiteral("pacs/certDir"), m_stored.certDir);
    s.setValue(QStringLiteral("pacs/privateKeyPath"), m_stored.privateKeyPath);
    s.setValue(QStringLiteral("pacs/ownCertPath"), m_stored.ownCertPath);
    s.setValue(QStringLiteral("pacs/aetScu"), m_stored.aetScu);
    s.setValue(QStringLiteral("pacs/aetPacs"), m_stored.aetPacs);
    s.setValue(QStringLiteral("pacs/aetScp"), m_stored.aetScp);
    s.setValue(QStringLiteral("pacs/hostPacs"), m_stored.hostPacs);
    s.setValue(QStringLiteral("pacs/portPacs"), m_stored.portPacs);
    s.setValue(QStringLiteral("pacs/portScp"), m_stored.portScp);
    s.setValue(QStringLiteral("pacs/secure"), m_stored.secure);
    s.setValue(QStringLiteral("pacs/readOnly"), m_stored.readOnly);
    s.setValue(QStringLiteral("pacs/informationModel"), m_stored.informationModel);
    s.setValue(QStringLiteral("pacs/passivePersistentDirPath"), m_stored.storageDir);
    // A typed pass phrase counts as a change even when it equals the stored one, since the two are
    // not compared. An empty field keeps the stored one unless the key path changed.
    if (!typedPassphrase.isEmpty()) {
        krv::settings::writeEncryptedSetting(QLatin1String(passphraseKey), typedPassphrase);
        // The file holds the pass phrase now: readable by its user only, also
        // before the window's flush creates or rewrites it.
        s.sync();
        // Needs the sync() before it: without a file on disk the call does nothing.
        krv::settings::restrictSettingsFileToUser();
        m_stored.passphraseStored = true;
        setupChangedNow = true;
    } else if (forgetPassphrase) {
        // The flag need not be set here: the key path differs in this case, so take() has set it
        // already.
        s.remove(QLatin1String(passphraseKey));
        m_stored.passphraseStored = false;
    }
    m_passphrase->clear();
    showPassphraseState();
    if (setupChangedNow)
        emit setupChanged();
}

// Unticking also clears the folder, and an empty folder is how save() records that the option is
// off. Ticking leaves the field for the browse button to fill, as it is read-only.
void PACSSettingsForm::updateStorageDirUsage(bool usePersistentStorage)
{
    m_storageDirLabel->setEnabled(usePersistentStorage);
    m_storageDir->setEnabled(usePersistentStorage);
    m_browseStorageDir->setEnabled(usePersistentStorage);
    if (!usePersistentStorage)
        m_storageDir->clear();
}

// A cancelled dialog returns an empty string, which leaves the former folder in place; the other
// browse methods do the same. The fields they fill are read-only, so the user sets them through
// these dialogs and not by typing.
void PACSSettingsForm::browseForCertDir()
{
    const QString dir = QFileDialog::getExistingDirectory(this, pacsTr("Select Directory Containing the Certificates"),
                                                          m_certDir->text(), QFileDialog::ShowDirsOnly);
    if (!dir.isEmpty())
        m_certDir->setText(dir);
}

void PACSSettingsForm::browseForPrivateKeyPath()
{
    const QString file = QFileDialog::getOpenFileName(this, pacsTr("Select Private Key"), folderOf(m_privateKey->text()),
                                                      QStringLiteral("*.key"));
    if (!file.isEmpty())
        m_privateKey->setText(file);
}

void PACSSettingsForm::browseForOwnCertPath()
{
    const QString file = QFileDialog::getOpenFileName(this, pacsTr("Select Own Certificate"), folderOf(m_ownCert->text()),
                                                      QStringLiteral("*.pem *.crt"));
    if (!file.isEmpty())
        m_ownCert->setText(file);
}

void PACSSettingsForm::browseForStorageDir()
{
    const QString dir = QFileDialog::getExistingDirectory(
        this, pacsTr("Select Destination Directory for Received DICOMs"), m_storageDir->text(), QFileDialog::ShowDirsOnly);
    if (!dir.isEmpty())
        m_storageDir->setText(dir);
}

// ------------------------------------------------------------------ tests

bool PACSSettingsForm::anyUsableNetworkInterface()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && !flags.testFlag(QNetworkInterface::IsLoopBack) &&
            !i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

// Gate for both tests, run before the buttons are disabled and the wait box opens. On failure it
// reports the error itself, so the callers just return.
bool PACSSettingsForm::hasUsableNetworkInterface()
{
    // A server on this computer (a local archive, a TLS relay) is reached
    // without any network interface.
    const QString host = m_pacsHost->text().trimmed();
    // A host name gives a null address, for which isLoopback() is false; a loopback address
    // written in digits is recognised here, and localhost by the text comparison.
    const QHostAddress address(host);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || address.isLoopback())
        return true;
    if (m_interfaceCheck ? m_interfaceCheck() : anyUsableNetworkInterface())
        return true;
    if (m_waitBox)
        m_waitBox->reject();
    showMessageBox(pacsTr("An error occurred with the network."), pacsTr("Network Error"), QStringLiteral("Critical"),
                   pacsTr("There is no available network interface."), pacsOkButton, nullptr);
    setTestButtonsEnabled(true);
    return false;
}

void PACSSettingsForm::showConnectionFailure(const QString& detail)
{
    showMessageBox(pacsTr("The connection could not be established."), pacsTr("Unable to Connect"),
                   QStringLiteral("Critical"), detail, pacsOkButton, nullptr);
}

// Both are switched together, as the two tests share the socket and the wait box: starting one
// would cut off the other.
void PACSSettingsForm::setTestButtonsEnabled(bool enabled)
{
    m_ping->setEnabled(enabled);
    m_echo->setEnabled(enabled);
}

// Leaves the socket idle and without connections to this form. disconnect() comes before abort(),
// so that giving up an attempt is not reported as an error or a result. m_echoDelay is left alone:
// a C-ECHO test goes on after its socket trial has failed.
void PACSSettingsForm::endSocketTest()
{
    m_timeLimit.stop();
    m_socket->disconnect(this);
    m_socket->abort();
}

// Begins connecting to the typed host and port without waiting; the outcome arrives by signal.
// Clearing up first keeps handlers of an earlier test from staying connected and running twice. An
// empty host is reported here and returns false, and the caller then enables the buttons again.
bool PACSSettingsForm::startSocketAttempt()
{
    endSocketTest();
    const QString host = m_pacsHost->text().trimmed();
    if (host.isEmpty()) {
        if (m_waitBox)
            m_waitBox->reject();
        showConnectionFailure(pacsTr("No server host is given."));
        return false;
    }
    connect(m_socket, &QTcpSocket::errorOccurred, this, &PACSSettingsForm::handleConnectionError);
    m_socket->connectToHost(host, quint16(m_pacsPort->value()), QIODevice::ReadOnly, QAbstractSocket::AnyIPProtocol);
    return true;
}

// Tests whether the server's port accepts a connection, without any DICOM exchange. Once the
// attempt runs, it ends in handleSuccessfulConnection(), handleConnectionError() or
// handleTimeoutConnectionError(), and each of them enables the buttons again.
void PACSSettingsForm::testConnection()
{
    if (!hasUsableNetworkInterface())
        return;
    setTestButtonsEnabled(false);
    m_waitBox->setTitle(pacsTr("Testing Connection ..."));
    m_waitBox->setText(pacsTr("Testing the network connection for a maximum of %n second(s).", m_timeLimitMs / 1000));
    m_waitBox->show();
    if (!startSocketAttempt()) {
        setTestButtonsEnabled(true);
        return;
    }
    // Has to follow startSocketAttempt(), whose clean-up removes the socket's connections to this
    // form.
    connect(m_socket, &QTcpSocket::connected, this, &PACSSettingsForm::handleSuccessfulConnection);
    m_timeLimit.start(m_timeLimitMs);
}

void PACSSettingsForm::handleSuccessfulConnection()
{
    // Stops the time limit first, so that it cannot report a failure while the success message is
    // open.
    endSocketTest();
    if (m_waitBox)
        m_waitBox->reject();
    showMessageBox(pacsTr("The connection could be established."), pacsTr("Connection Successful"), QStringLiteral("Info"),
                   QString(), pacsOkButton, nullptr);
    setTestButtonsEnabled(true);
}

void PACSSettingsForm::handleConnectionError(QAbstractSocket::SocketError)
{
    // Read first, while the socket still holds the error: endSocketTest() may reset it.
    const QString detail = m_socket->errorString();
    // A running delay means that the error belongs to a C-ECHO. If the server refuses after 20 ms,
    // the message appears, the wait box stays open, the buttons stay disabled, and requestCEcho()
    // still runs when the second is over. The state is kept in a local, as the delay may run out
    // before this method ends.
    const bool echoRunning = m_echoDelay.isActive();
    endSocketTest();
    if (m_waitBox && !echoRunning)
        m_waitBox->reject();
    showConnectionFailure(detail);
    // A C-ECHO test goes on to the module, which enables the buttons at its end.
    if (!echoRunning)
        setTestButtonsEnabled(true);
}

void PACSSettingsForm::handleTimeoutConnectionError()
{
    // The attempt is given up in whatever state it is, name look-up included.
    endSocketTest();
    if (m_waitBox)
        m_waitBox->reject();
    showConnectionFailure(pacsTr("The time limit for establishing the network connection has been exceeded."));
    setTestButtonsEnabled(true);
}

// Tries the socket for one second before the real C-ECHO, so that an error within that time is
// reported in the socket's own words. connected() has no handler here: success stays silent. The
// 30 seconds are just text; this form does not time them.
void PACSSettingsForm::testCEchoPreconditions()
{
    if (!hasUsableNetworkInterface())
        return;
    setTestButtonsEnabled(false);
    m_waitBox->setTitle(pacsTr("Testing DICOM Association ..."));
    m_waitBox->setText(pacsTr("Testing the DICOM Association for a maximum of %n second(s).", 30));
    m_waitBox->show();
    if (!startSocketAttempt()) {
        setTestButtonsEnabled(true);
        return;
    }
    m_echoDelay.start(1000);
}

// Ends the socket trial and fills m_echoParameters from the widgets, so unsaved values can be
// tested. The pass phrase has three states: typed text is passed on, an empty string stands for a
// new key without one, and reset() leaves no value, which tells the receiver to take the stored
// one.
void PACSSettingsForm::requestCEcho()
{
    endSocketTest();
    // The values go with the request; the store keeps what was saved.
    m_echoParameters.certDir = m_certDir->text();
    m_echoParameters.privateKeyPath = m_privateKey->text();
    m_echoParameters.ownCertPath = m_ownCert->text();
    m_echoParameters.aetScu = m_aetScu->text();
    m_echoParameters.aetPacs = m_pacsAet->text();
    m_echoParameters.hostPacs = m_pacsHost->text().trimmed();
    m_echoParameters.portPacs = m_pacsPort->value();
    m_echoParameters.secure = m_secure->isChecked();
    // What saving would store: the typed pass phrase, none for a new key, else the stored one.
    if (!m_passphrase->text().isEmpty())
        m_echoParameters.privateKeyPassphrase = m_passphrase->text();
    else if (m_privateKey->text() != m_stored.privateKeyPath)
        m_echoParameters.privateKeyPassphrase = QString();
    else
        m_echoParameters.privateKeyPassphrase.reset();
    // The parameters have to be complete by now. The buttons stay disabled and the wait box open
    // until closePleaseBePatient() and finalizeTest() are called.
    emit cEchoRequested();
}

void PACSSettingsForm::closePleaseBePatient(bool success)
{
    if (!m_waitBox)
        return;
    if (success)
        m_waitBox->accept();
    else
        m_waitBox->reject();
}

// Ends a C-ECHO by enabling the buttons, whatever the outcome; without this call they would stay
// disabled.
void PACSSettingsForm::finalizeTest(bool)
{
    setTestButtonsEnabled(true);
}
