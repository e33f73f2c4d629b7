#pragma once

// Real DICOM peers on loopback for the network tests: free ports, peer
// processes started here and stopped by their pid, small CT series, the
// "pacs/" settings, and a certificate authority made with openssl.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dcdeftag.h>

#include "support/DicomFixtures.h"
#include "support/LoopbackPort.h"
#include "support/PeerProcess.h"

namespace vorl::test::net {

// A port nobody listens on at the moment it is asked, and not handed out
// before in this program (a test takes several at once).
inline int freePort()
{
    return vorl::test::freeLoopbackPort();
}

inline bool portAnswers(int port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    const bool ok = s.waitForConnected(200);
    s.abort();
    return ok;
}

// One peer program; stopped by its pid when the object goes, killed with
// the test when that is killed.
class Peer {
public:
    Peer(const QString& program, const QStringList& args, int waitForPort = 0)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, args);
        m_started = m_process.waitForStarted(5000);
        if (m_started && waitForPort > 0) {
            QElapsedTimer t;
            t.start();
            while (!portAnswers(waitForPort) && t.elapsed() < 5000 && m_process.state() == QProcess::Running)
                QThread::msleep(20);
            m_started = portAnswers(waitForPort);
        }
    }
    ~Peer() { stop(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool started() const { return m_started; }
    qint64 pid() const { return m_process.processId(); }
    void stop()
    {
        const qint64 id = m_process.processId();
        if (id > 0 && m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(id), SIGTERM);
            if (!m_process.waitForFinished(3000)) {
                ::kill(pid_t(id), SIGKILL);
                m_process.waitForFinished(3000);
            }
        }
    }
    QString output()
    {
        m_output += m_process.readAll();
        return QString::fromUtf8(m_output);
    }

private:
    PeerProcess m_process;
    QByteArray m_output;
    bool m_started = false;
};

// Runs a tool to its end (at most timeoutMs); its exit code, -1 when it did
// not finish, with its output.
inline int runTool(const QString& program, const QStringList& args, QString* output = nullptr, int timeoutMs = 15000)
{
    PeerProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(3000);
        if (output)
            *output = QString::fromUtf8(p.readAll());
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

struct SeriesFiles {
    std::string patientId;
    std::string studyUid;
    std::string seriesUid;
    std::vector<std::string> files;
    std::vector<std::string> sopInstanceUids;
};

// A small CT series of `count` slices in `folder`.
inline SeriesFiles writeCtSeries(const std::string& folder, int count, const std::string& patientId,
                                 const std::string& studyUid, const std::string& seriesUid, unsigned rows = 4,
                                 const std::string& sopRoot = std::string())
{
    SeriesFiles s{patientId, studyUid, seriesUid, {}, {}};
    QDir().mkpath(QString::fromStdString(folder));
    for (int i = 0; i < count; ++i) {
        dicom::DicomImageFixture image;
        image.rows = rows;
        image.columns = rows;
        image.seriesUid = seriesUid;
        image.instanceNumber = i + 1;
        image.position[2] = i;
        std::unique_ptr<DcmFileFormat> file = dicom::buildImage(image);
        DcmDataset* d = file->getDataset();
        const std::string sop = (sopRoot.empty() ? seriesUid : sopRoot) + "." + std::to_string(i + 1);
        d->putAndInsertString(DCM_SOPInstanceUID, sop.c_str());
        d->putAndInsertString(DCM_StudyInstanceUID, studyUid.c_str());
        d->putAndInsertString(DCM_PatientID, patientId.c_str());
        d->putAndInsertString(DCM_PatientName, "Test^Patient");
        const std::string path = folder + "/ct" + std::to_string(i + 1) + ".dcm";
        if (!dicom::saveFile(*file, path).empty())
            ADD_FAILURE() << "cannot write " << path;
        s.files.push_back(path);
        s.sopInstanceUids.push_back(sop);
    }
    return s;
}

// The DICOM files below `folder`, in any depth.
inline std::vector<std::string> dcmFilesIn(const QString& folder)
{
    std::vector<std::string> files;
    QDirIterator it(folder, {"*.dcm"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(it.next().toStdString());
    return files;
}

// Gives the slice at `path` 16-bit pixels of rows x columns (value 7): an
// instance of a chosen size; false when it cannot be rewritten.
inline bool enlargePixels(const std::string& path, Uint16 rows, Uint16 columns)
{
    DcmFileFormat f;
    if (f.loadFile(path.c_str()).bad())
        return false;
    std::vector<Uint16> pixels(std::size_t(rows) * columns, 7);
    f.getDataset()->putAndInsertUint16(DCM_Rows, rows);
    f.getDataset()->putAndInsertUint16(DCM_Columns, columns);
    f.getDataset()->putAndInsertUint16Array(DCM_PixelData, pixels.data(), static_cast<unsigned long>(pixels.size()));
    return f.saveFile(path.c_str(), EXS_LittleEndianExplicit).good();
}

// dcmqrscp as archive "QRSCP" on `port`, holding `series` (indexed by
// dcmqridx in `folder`/db), that knows "QVNSCP" at 127.0.0.1:`destinationPort`
// as move destination. Null when it did not start.
inline std::unique_ptr<Peer> startQueryArchive(const std::string& folder, int port, int destinationPort,
                                               const SeriesFiles& series)
{
    const QString db = QString::fromStdString(folder + "/db");
    QDir().mkpath(db);
    QStringList index{db};
    for (const std::string& f : series.files)
        index << QString::fromStdString(f);
    QString out;
    if (runTool("dcmqridx", index, &out) != 0) {
        ADD_FAILURE() << out.toStdString();
        return nullptr;
    }
    const QString config = QString::fromStdString(folder + "/dcmqrscp.cfg");
    QFile cfg(config);
    if (!cfg.open(QIODevice::WriteOnly))
        return nullptr;
    cfg.write(QString("NetworkTCPPort = %1\nMaxPDUSize = 16384\nMaxAssociations = 16\n"
                      "HostTable BEGIN\nqvnscp = (QVNSCP, 127.0.0.1, %2)\nHostTable END\n"
                      "VendorTable BEGIN\nVendorTable END\n"
                      "AETable BEGIN\nQRSCP %3 RW (200, 1024mb) ANY\nAETable END\n")
                  .arg(port)
                  .arg(destinationPort)
                  .arg(db)
                  .toUtf8());
    cfg.close();
    // Not "-s": Debian's 3.6.7 build crashes on the second association in
    // single-process mode. Each association's child ends with it.
    auto archive = std::make_unique<Peer>("dcmqrscp", QStringList{"-c", config}, port);
    if (!archive->started()) {
        ADD_FAILURE() << archive->output().toStdString();
        return nullptr;
    }
    return archive;
}

// The "pacs/" keys of a test, on top of fresh ones.
inline void setPacsSettings(const std::map<QString, QVariant>& values)
{
    QSettings settings;
    settings.remove("pacs");
    settings.setValue("pacs/acseTimeout", 5);
    settings.setValue("pacs/dimseTimeout", 5);
    settings.setValue("pacs/minFreeDiskMB", 0);
    for (const auto& v : values)
        settings.setValue(v.first, v.second);
    settings.sync();
}

// A CA with a server and a client certificate (RSA 2048, SHA-256, naming
// localhost and 127.0.0.1), a second CA nobody trusts with a certificate of
// its own ("stranger"), a client certificate signed with SHA-1 and a server
// certificate naming another host ("wrongname") and one already expired
// ("expired"). Made once per program.
struct Certificates {
    QString dir;
    QString caDir;     // holds ca.crt only: the folder "pacs/certDir" names
    QString otherCaDir;
    bool ok = false;

    QString file(const QString& name) const { return dir + "/" + name; }
    // The pass phrase of the "locked" key pair's key.
    static QString lockedPassphrase() { return QStringLiteral("Lock3d key, pass phrase!"); }

    static const Certificates& get()
    {
        static Certificates certs = make();
        return certs;
    }

private:
    static bool run(const QString& dir, const QStringList& args)
    {
        QString out;
        QProcess p;
        p.setWorkingDirectory(dir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("openssl", args);
        if (!p.waitForFinished(20000) || p.exitCode() != 0) {
            ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": " << p.readAll().toStdString();
            return false;
        }
        return true;
    }
    static bool makeCa(const QString& dir, const QString& name)
    {
        return run(dir, {"req", "-x509", "-newkey", "rsa:2048", "-sha256", "-days", "3", "-nodes", "-keyout",
                         name + ".key", "-out", name + ".crt", "-subj", "/CN=" + name});
    }
    static bool makeCert(const QString& dir, const QString& name, const QString& ca, const QString& digest,
                         const QByteArray& names = "DNS:localhost,IP:127.0.0.1", const QString& days = "3",
                         const QString& passphrase = QString())
    {
        const QStringList keyProtection =
            passphrase.isEmpty() ? QStringList{"-nodes"} : QStringList{"-passout", "pass:" + passphrase};
        QFile ext(dir + "/san.ext");
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=" + names + "\n");
        ext.close();
        return run(dir, QStringList{"req", "-newkey", "rsa:2048"} + keyProtection +
                            QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=localhost"}) &&
               run(dir, {"x509", "-req", "-in", name + ".csr", "-CA", ca + ".crt", "-CAkey", ca + ".key",
                         "-CAcreateserial", "-out", name + ".crt", "-days", days, "-" + digest, "-extfile", "san.ext"});
    }
    static Certificates make()
    {
        static QTemporaryDir holder;
        Certificates c;
        c.dir = holder.path();
        // "expired" ends the second it begins; making the others takes longer.
        c.ok = makeCa(c.dir, "ca") && makeCert(c.dir, "expired", "ca", "sha256", "DNS:localhost,IP:127.0.0.1", "0") &&
               makeCa(c.dir, "otherca") && makeCert(c.dir, "server", "ca", "sha256") &&
               makeCert(c.dir, "client", "ca", "sha256") && makeCert(c.dir, "sha1client", "ca", "sha1") &&
               makeCert(c.dir, "stranger", "otherca", "sha256") &&
               makeCert(c.dir, "wrongname", "ca", "sha256", "DNS:elsewhere.invalid") &&
               makeCert(c.dir, "locked", "ca", "sha256", "DNS:localhost,IP:127.0.0.1", "3", lockedPassphrase());
        c.caDir = c.dir + "/trusted";
        c.otherCaDir = c.dir + "/othertrusted";
        QDir().mkpath(c.caDir);
        QDir().mkpath(c.otherCaDir);
        QFile::copy(c.file("ca.crt"), c.caDir + "/ca.crt");
        QFile::copy(c.file("otherca.crt"), c.otherCaDir + "/otherca.crt");
        return c;
    }
};

}  // namespace vorl::test::net
