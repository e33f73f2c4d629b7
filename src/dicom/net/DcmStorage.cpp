#include "dicom/net/DcmStorage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <mutex>

#include "app/services/FunctionTrace.h"
#include "app/services/ProgramTemporaryFolders.h"

namespace krv {

namespace {

// How long one turn of the server's wait lasts: the longest a stop request
// stays unseen.
constexpr int TurnSeconds = 1;

// The folder exists, is ours, is no link and nobody else may enter it.
bool isPrivateFolder(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The prefix of every private folder's name below the temporary folder.
const QString PrivatePrefix = QStringLiteral("quorvane-scp-");

}  // namespace

int DcmStorage::removeLeftovers(const QString& tempFolder)
{
    int removed = 0;
    const QStringList names = QDir(tempFolder).entryList({PrivatePrefix + "*"}, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = tempFolder + "/" + name;
        if (!isPrivateFolder(path))
            continue;
        // Without a lock file the folder may be a living process's, just
        // made: it stays.
        const QByteArray lockPath = QFile::encodeName(path + "/" + lockFileName());
        const int fd = ::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        const bool ownFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
        if (ownFile && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Links inside are removed, never followed.
            if (QDir(path).removeRecursively())
                ++removed;
        }
        ::close(fd);
    }
    if (removed > 0)
        netLog(QString("Removed %1 folders of received files left by an earlier run").arg(removed));
    return removed;
}

DcmStorage::DcmStorage()
{
    FunctionTrace trace("__cdecl krv::DcmStorage::DcmStorage(void)");
    useUndelayedSockets();
    DcmSCPConfig& cfg = m_server.getConfig();
    cfg.setMaxReceivePDULength(16384);
    cfg.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
    cfg.setVerbosePCMode(OFFalse);
    cfg.setRespondWithCalledAETitle(OFFalse);
    cfg.setHostLookupEnabled(OFTrue);
    static std::once_flag leftovers;
    std::call_once(leftovers, [] { removeLeftovers(QDir::tempPath()); });
    updateSettings();
}

DcmStorage::~DcmStorage()
{
    FunctionTrace trace("virtual __cdecl krv::DcmStorage::~DcmStorage(void)");
    m_server.requestStop();
    // The loop looks at the stop flag at least once a turn.
    while (m_running)
        QThread::msleep(20);
    doCleanup();
}

OFString DcmStorage::lastError() const
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_lastError;
}

void DcmStorage::setLastError(const OFString& text)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_lastError = text;
}

void DcmStorage::updateSettings()
{
    FunctionTrace trace("void __cdecl krv::DcmStorage::updateSettings(void)");
    m_settings = PacsSettings::read();
    updateServerParams();
    updateAuthenticationSettings();
    updateConfigSetting();
    updateTempDirSetting();
}

void DcmStorage::updateServerParams()
{
    DcmSCPConfig& cfg = m_server.getConfig();
    cfg.setAETitle(toOF(m_settings.aetScp));
    cfg.setPort(Uint16(qBound(0, m_settings.portScp, 65535)));
    cfg.setACSETimeout(Uint32(m_settings.acseTimeout));
    cfg.setDIMSETimeout(Uint32(m_settings.dimseTimeout));
    m_server.setMinimumFreeBytes(qint64(m_settings.minFreeDiskMB) * 1024 * 1024);
    updateCallers();
}

void DcmStorage::updateCallers()
{
    // Retrievals come from the archive (and the ping from our own client);
    // receive mode is for whichever modality or archive pushes to us.
    OFList<OFString> callers;
    callers.push_back(toOF(m_settings.aetPacs));
    callers.push_back(toOF(m_settings.aetScu));
    m_server.setAcceptedCallers(callers, m_storageMode == 1);
    // The archive's own retrievals may be as large as it keeps them.
    m_server.setMaximumInstanceBytes(m_storageMode == 1 ? qint64(m_settings.maxInstanceMB) * 1024 * 1024 : 0);
}

void DcmStorage::updateAuthenticationSettings() { m_server.loadFromSettings(m_settings); }

QStringList DcmStorage::configurationCandidates()
{
    const QString app = QCoreApplication::applicationDirPath();
    return {app + "/resources/storescp.cfg", app + "/../resources/storescp.cfg", app + "/../Resources/storescp.cfg",
            app + "/../../../resources/storescp.cfg", "/usr/share/quorvane/resources/storescp.cfg",
            // DCMTK's own, with the same "Default" profile.
            "/etc/dcmtk/storescp.cfg"};
}

void DcmStorage::updateConfigSetting()
{
    QString found;
    for (const QString& candidate : configurationCandidates()) {
        if (QFileInfo(candidate).isFile()) {
            found = candidate;
            break;
        }
    }
    if (found.isEmpty()) {
        std::cerr << "Could not find a storescp.cfg inside a resource directory." << std::endl;
        netLog("Error: Could not locate storescp.cfg");
        m_configured = false;
        return;
    }
    netLog("Storescp.cfg OK");
    OFCondition cond = m_server.loadAssociationCfgFile(toOF(found));
    if (cond.good())
        cond = m_server.setAndCheckAssociationProfile("default");
    m_configured = cond.good();
    netLog(m_configured ? "Association profile configuration OK" : "Error: Association profile was not configured");
}

void DcmStorage::updateTempDirSetting()
{
    if (!m_privateRoot || !m_privateRoot->isValid() || !isPrivateFolder(m_privateRoot->path())) {
        if (m_lockFile >= 0)
            ::close(m_lockFile);
        m_lockFile = -1;
        m_privateRoot.reset(new QTemporaryDir(QDir::tempPath() + "/" + PrivatePrefix + "XXXXXX"));
        if (!m_privateRoot->isValid() || !isPrivateFolder(m_privateRoot->path())) {
            netLog("Error: Could not create a private folder for received files");
            m_privateRoot.reset();
            m_storageDirectory = QDir();
            m_server.setOutputDirectory(OFString());
            return;
        }
        m_directoriesToClean.append(QDir(m_privateRoot->path()));
        // A case loaded from the received files is saved elsewhere.
        markProgramTemporaryFolder(m_privateRoot->path());
        const QByteArray lockPath = QFile::encodeName(m_privateRoot->path() + "/" + lockFileName());
        m_lockFile = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_lockFile >= 0 && ::flock(m_lockFile, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_lockFile);
            m_lockFile = -1;
        }
        if (m_lockFile < 0)
            netLog("Warning: the folder for received files has no lock: a later start cannot clean it up");
    }
    const QString path =
        QDir::fromNativeSeparators(m_privateRoot->path() + (m_storageMode == 1 ? "/krvScpPassiveTmp" : "/krvScpTmp"));
    m_storageDirectory = QDir(path);
    if (!m_storageDirectory.exists()) {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString absolute = m_storageDirectory.absolutePath();
    m_server.setOutputDirectory(toOF(absolute));
    netLog("SCP Temp Dir: " + absolute);
    if (!m_directoriesToClean.contains(m_storageDirectory))
        m_directoriesToClean.append(m_storageDirectory);
}

void DcmStorage::setStorageMode(int mode)
{
    // The two modes have folders of their own: the server's record starts
    // anew with the other one (KRV_SCP::setOutputDirectory).
    m_storageMode = mode;
    updateCallers();
    updateTempDirSetting();
}

void DcmStorage::startServer(bool temporary)
{
    FunctionTrace trace("void __cdecl krv::DcmStorage::startServer(bool)");
    m_started = false;
    DcmSCPConfig& cfg = m_server.getConfig();
    // Both modes wait in short turns and look at the stop flag after each,
    // so a stop is seen within a second whether or not anyone connects (a
    // temporary server's time-out only caps the turn).
    cfg.setConnectionBlockingMode(DUL_NOBLOCK);
    cfg.setConnectionTimeout(Uint32(temporary ? qBound(1, m_connectionTimeout, TurnSeconds) : TurnSeconds));
    if (!m_configured) {
        netLog("Error: Could not start serve: server is not configured");
        setLastError("The local server could not be configured. Please make sure you specified a valid configuration file.");
        emit serverStopped();
        return;
    }
    QString problem = aeTitleProblem(m_settings.aetScp, "the local server");
    if (problem.isEmpty())
        problem = portProblem(m_settings.portScp, "the local server");
    if (problem.isEmpty() && m_server.outputDirectory().empty())
        problem = "There is no private folder for received files.";
    if (!problem.isEmpty()) {
        netLog("Error: " + problem);
        setLastError(toOF(problem));
        emit serverStopped();
        return;
    }
    OFCondition cond = EC_Normal;
    if (!m_server.isConnected())
        cond = m_server.initForRestart();
    if (cond.bad()) {
        setLastError(cond.text());
        emit serverStopped();
        netLog("Error: Server could not be started");
        return;
    }
    m_running = true;
    // Started only once the port is open: a caller that connects right
    // after (the ping of a stop) then finds it listening, and a port that is
    // taken is a failed start with DCMTK's reason.
    cond = m_server.openListenPort();
    if (cond.bad()) {
        m_running = false;
        setLastError(cond.text());
        netLog("Error: Server could not be started: ", cond);
        emit serverStopped();
        return;
    }
    m_started = true;
    setLastError(OFString());
    const OFCondition loop = m_server.acceptAssociations();
    if (loop.bad() && loop != NET_EC_StopAfterConnectionTimeout && loop != NET_EC_StopAfterAssociation)
        netLog("Warning: listen loop ended: ", loop);
    // A server that stopped is no longer started: the next start's caller
    // waits for this flag and must not see the last run's.
    m_started = false;
    m_running = false;
    emit serverStopped();
}

void DcmStorage::stopServer()
{
    FunctionTrace trace("void __cdecl krv::DcmStorage::stopServer(void)");
    m_server.requestStop();
}

void DcmStorage::doCleanup()
{
    // Only what this process made: the private root and its two leaves.
    // QDir::removeRecursively removes links without following them.
    for (const QDir& dir : m_directoriesToClean) {
        QDir(dir).removeRecursively();
        unmarkProgramTemporaryFolder(dir.path());
    }
    m_directoriesToClean.clear();
    m_privateRoot.reset();
    if (m_lockFile >= 0)
        ::close(m_lockFile);
    m_lockFile = -1;
}

}  // namespace krv
