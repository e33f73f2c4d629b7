/*
 * Supplies real network peers for tests: a probe for listening ports, a wrapper that starts and
 * stops an outside program, certificate creation through the openssl command, and two in-process
 * Qt servers. A typical run makes the certificates, starts the HTTPS server with them and lets a
 * client reach it through the CONNECT proxy, which checks the credentials and then copies bytes
 * without looking into the TLS stream. Both servers take a system-chosen port and work through
 * signals, so the test has to keep the event loop running. Their counters tell a test how far a
 * request got.
 */
#pragma once

// Peers of the network tests, all on 127.0.0.1 and started by the test: a
// child program stopped by its pid, a throw-away CA (made by openssl) with a
// server certificate for 127.0.0.1, an HTTPS server under it, and an HTTP
// CONNECT proxy with Basic credentials that only tunnels to loopback.

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QProcess>
#include <QPointer>
#include <QTcpServer>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>

#include "support/LoopbackPort.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace settingstest {

// A port nothing listens on.
inline quint16 freePort()
{
    const quint16 port = vorl::test::freeLoopbackPort();
    // A zero port is recorded as a failure, but the test goes on with it. The port is not
    // reserved, so it should be used soon.
    EXPECT_NE(port, 0);
    return port;
}

inline bool accepts(quint16 port)
{
    QTcpSocket s;
    // Without this the probe would follow the application proxy, which some tests point at a dead
    // port.
    s.setProxy(QNetworkProxy::NoProxy);
    s.connectToHost(QHostAddress::LocalHost, port);
    const bool ok = s.waitForConnected(200);
    s.abort();
    return ok;
}

// A program run for one test; stopped by its pid when the test ends.
class Child {
public:
    Child(const QString& program, const QStringList& arguments, quint16 readyPort)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
        m_started = m_process.waitForStarted(5000);
        // The wait ends early when the program exits, so a bad command line does not cost the full
        // ten seconds. The state is checked again afterwards because an exit also ends the wait.
        if (m_started)
            m_ready = QTest::qWaitFor([&] { return accepts(readyPort) || m_process.state() != QProcess::Running; },
                                      10000) &&
                      m_process.state() == QProcess::Running;
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            // SIGTERM gets three seconds to work before SIGKILL; the second wait lets QProcess
            // collect the killed child.
            if (!m_process.waitForFinished(3000)) {
                ::kill(pid_t(m_process.processId()), SIGKILL);
                m_process.waitForFinished(3000);
            }
        }
    }
    bool ready() const { return m_started && m_ready; }
    QByteArray output() { return m_process.readAll(); }

private:
    QProcess m_process;
    bool m_started = false;
    bool m_ready = false;
};

inline bool runOpenssl(const QStringList& arguments, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    // A timeout, a crash and a non-zero exit code all count as failure; the merged output then
    // goes into the test message.
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    EXPECT_TRUE(ok) << arguments.join(' ').toStdString() << ": " << p.readAll().toStdString();
    return ok;
}

// ca.pem, server.pem and server.key in folder: a CA and a certificate it
// signed for 127.0.0.1.
inline bool makeTestCertificates(const QString& folder)
{
    const QString ext = folder + QStringLiteral("/san.ext");
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The certificate is bound to the IP address itself, because clients compare an address with
    // the subjectAltName entries.
    f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    f.close();
    // The order matters: the CA pair comes first, then the server key with its request, then the
    // signature that needs both. A failed step stops the chain. The relative file names work
    // because each run has folder as its working directory.
    return runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                       "-days", "2", "-subj", "/CN=Quorvane Test CA"},
                      folder) &&
           runOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                       "/CN=127.0.0.1"},
                      folder) &&
           runOpenssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                       "-out", "server.pem", "-days", "2", "-extfile", "san.ext"},
                      folder);
}

// An HTTP proxy that answers CONNECT to 127.0.0.1 with Basic credentials,
// 407 to anything else, and then passes bytes both ways.
class ConnectProxy : public QObject {
public:
    ConnectProxy(const QString& user, const QString& password)
        : m_expected("Basic " + (user + ':' + password).toUtf8().toBase64())
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection())
                serve(client);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int tunnels() const { return m_tunnels; }
    int refusals() const { return m_refusals; }

private:
    void serve(QTcpSocket* client)
    {
        // Shared by the copies of the handler, so the partial header lives as long as the
        // connection does.
        auto header = std::make_shared<QByteArray>();
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client, header] {
            // This handler stays connected after the tunnel opens. Reading here would steal bytes
            // from the forwarding handler below.
            if (client->property("tunnel").toBool())
                return;
            *header += client->readAll();
            // A header may arrive in several pieces, so they are gathered until the blank line;
            // past 16384 bytes without one the client is dropped.
            const int end = header->indexOf("\r\n\r\n");
            if (end < 0) {
                if (header->size() > 16384)
                    client->abort();
                return;
            }
            const QList<QByteArray> lines = header->left(end).split('\n');

            // Splitting at the line feed leaves a carriage return, which trimmed() removes.
            // value() gives an empty array for a missing part, so a malformed request ends in the
            // refusal below.
            const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
            QByteArray auth;
            for (const QByteArray& line : lines)
                if (line.toLower().startsWith("proxy-authorization:"))
                    auth = line.mid(line.indexOf(':') + 1).trimmed();
            const QByteArray target = request.value(1);
            const int colon = target.lastIndexOf(':');
            const bool loopback = colon > 0 && target.left(colon) == "127.0.0.1";
            if (request.value(0) != "CONNECT" || !loopback || auth != m_expected) {
                ++m_refusals;
                client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                              "Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n"
                              "Proxy-Connection: close\r\nConnection: close\r\n\r\n");
                // Closes after the pending reply has been written; abort() would discard it.
                client->disconnectFromHost();
                return;
            }
            ++m_tunnels;
            client->setProperty("tunnel", true);
            // As a child of client, the upstream socket is destroyed along with it.
            QPointer<QTcpSocket> upstream = new QTcpSocket(client);
            upstream->setProxy(QNetworkProxy::NoProxy);
            // Bytes that came in behind the header already belong to the tunnel and are sent on
            // once upstream connects.
            const QByteArray rest = header->mid(end + 4);
            QPointer<QTcpSocket> down = client;
            connect(upstream, &QTcpSocket::connected, client, [client, rest, upstream] {
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                if (!rest.isEmpty())
                    upstream->write(rest);
            });
            connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
                if (upstream)
                    upstream->write(client->readAll());
            });
            connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
            connect(upstream, &QTcpSocket::disconnected, client, [down] {
                if (down)
                    down->disconnectFromHost();
            });
            // A connection attempt that fails does not emit disconnected, so the client is closed
            // from here as well.
            connect(upstream, &QTcpSocket::errorOccurred, client, [down] {
                if (down)
                    down->disconnectFromHost();
            });
            upstream->connectToHost(QHostAddress::LocalHost, quint16(target.mid(colon + 1).toUInt()));
        });
    }

    QTcpServer m_server;
    QByteArray m_expected;
    int m_tunnels = 0;
    int m_refusals = 0;
};

// An HTTPS server that answers every GET with a short "OK" under the given
// certificate and key, one request per connection.
class HttpsServer : public QTcpServer {
public:
    HttpsServer(const QString& certificatePath, const QString& keyPath)
    {
        // Unreadable files leave the certificate and key null; usable() reports that, so tests
        // should check it first.
        QFile cert(certificatePath), key(keyPath);
        if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            m_certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
            m_key = QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem);
        }
        listen(QHostAddress::LocalHost, 0);
    }
    bool usable() const { return isListening() && !m_certificate.isNull() && !m_key.isNull(); }
    int answered() const { return m_answered; }

protected:
    // Taking the descriptor here bypasses the queue of pending connections; each socket belongs to
    // the server until it disconnects.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setProxy(QNetworkProxy::NoProxy);
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), socket,
                [socket] { socket->abort(); });
        // readyRead announces decrypted data, so a client that breaks off the handshake over the
        // certificate is not counted in m_answered.
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            // The property keeps later data on the same connection from being answered and counted
            // twice.
            if (request->contains("\r\n\r\n") && !socket->property("answered").toBool()) {
                socket->setProperty("answered", true);
                ++m_answered;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                              "Connection: close\r\n\r\nOK");
                socket->disconnectFromHost();
            }
        });
        // Started last, once the certificate, key and handlers are in place for the handshake.
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    int m_answered = 0;
};

}  // namespace settingstest
