#pragma once

// A small HTTPS server for tests of the feedback sender, with certificates
// made at run time: a CA and a leaf for localhost and 127.0.0.1 signed by it,
// or an expired leaf, or one for another host. Serves on 127.0.0.1 only.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <functional>

namespace widgettest {

struct PemPair {
    QByteArray certificate;
    QByteArray key;
};

enum class LeafKind { Good, Expired, WrongHost };

PemPair makeTestCa(const char* commonName);
PemPair makeTestLeaf(const PemPair& ca, LeafKind kind);

class HttpsStub : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray authorization;
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        bool stall = false;  // never answer
    };
    using Script = std::function<Response(const Request&, int index)>;

    HttpsStub(const PemPair& leaf, Script script, QSsl::SslProtocol protocol = QSsl::TlsV1_2OrLater);
    // Listens on 127.0.0.1 at a free port.
    bool start();

    QList<Request> requests;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    Script m_script;
    QSsl::SslProtocol m_protocol;
};

}  // namespace widgettest
