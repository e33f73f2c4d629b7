/*
 * Creates short-lived certificates with OpenSSL and answers HTTPS requests from a script. A CA
 * pair signs itself, a leaf pair is signed with the CA's key after both are read back from PEM,
 * and the leaf is what the server presents. After start(), each connection gathers its bytes until
 * one request is complete, records it in requests, passes it to the script and sends back the
 * response. Each answered connection is then closed, so a client needs a new one for its next
 * request.
 */
#include "HttpsStub.h"

#include <QHostAddress>
#include <QSslSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace widgettest {

namespace {

// The free function is part of the type, so the deleter holds no data. unique_ptr does not call it
// for a null pointer.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    // The pointer leads into the BIO's own buffer, so the bytes are copied before the caller frees
    // the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

QByteArray certificatePem(X509* cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    return bioBytes(bio.get());
}

QByteArray keyPem(EVP_PKEY* key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    // No cipher and no password: the key is written as plain PEM, which readKey and QSslKey can
    // load without a passphrase.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioBytes(bio.get());
}

// The value is in OpenSSL's configuration syntax. The context names issuer and subject because
// some values, such as "hash", are computed from the certificate, whose public key must be set by
// then. X509_add_ext stores a copy, so the extension is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Returns a certificate still without issuer, extensions and signature. The two times are seconds
// from now, negative for the past.
CertPtr newCertificate(EVP_PKEY* key, const char* commonName, long serial, long fromSeconds, long toSeconds)
{
    CertPtr cert(X509_new());
    // The field counts from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), toSeconds);
    X509_set_pubkey(cert.get(), key);
    // The name still belongs to the certificate: it is edited in place and must not be freed.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    return cert;
}

KeyPtr readKey(const QByteArray& pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    return KeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

CertPtr readCertificate(const QByteArray& pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    return CertPtr(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

}  // namespace

PemPair makeTestCa(const char* commonName)
{
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert = newCertificate(key.get(), commonName, 1, -3600, 86400);
    // Issuer and subject are the same name, which makes this a self-signed root.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
    addExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
    // The signature covers all the fields above, so any change after this line would invalidate
    // it.
    X509_sign(cert.get(), key.get(), EVP_sha256());
    return {certificatePem(cert.get()), keyPem(key.get())};
}

PemPair makeTestLeaf(const PemPair& ca, LeafKind kind)
{
    KeyPtr caKey = readKey(ca.key);
    CertPtr caCert = readCertificate(ca.certificate);
    KeyPtr key(EVP_EC_gen("P-256"));
    const bool expired = kind == LeafKind::Expired;
    // The expired leaf was valid from two hours ago to one hour ago; the others run from an hour
    // ago to a day ahead.
    CertPtr cert = newCertificate(key.get(), "feedback test server", 2, expired ? -7200 : -3600,
                                  expired ? -3600 : 86400);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(caCert.get()));
    addExtension(cert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), caCert.get(), NID_ext_key_usage, "serverAuth");
    // For WrongHost only the name differs, so chain and dates still hold and the host check alone
    // can fail.
    addExtension(cert.get(), caCert.get(), NID_subject_alt_name,
                 kind == LeafKind::WrongHost ? "DNS:other.example" : "DNS:localhost,IP:127.0.0.1");
    X509_sign(cert.get(), caKey.get(), EVP_sha256());
    return {certificatePem(cert.get()), keyPem(key.get())};
}

HttpsStub::HttpsStub(const PemPair& leaf, Script script, QSsl::SslProtocol protocol)
    : m_certificate(leaf.certificate, QSsl::Pem)
    , m_key(leaf.key, QSsl::Ec, QSsl::Pem)
    , m_script(std::move(script))
    , m_protocol(protocol)
{
}

bool HttpsStub::start()
{
    // Port 0 lets the system choose a free port, which serverPort() then reports.
    return listen(QHostAddress::LocalHost, 0);
}

void HttpsStub::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->setProtocol(m_protocol);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // The handler outlives this call, so it shares ownership of the buffer. Each connection has
    // its own.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Runs for every arriving piece and parses from the start again until header and body are
    // complete.
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer]() {
        buffer->append(socket->readAll());
        const int headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        int contentLength = 0;
        const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        // "POST /x HTTP/1.1" gives the method "POST" and the path "/x". value() yields an empty
        // array where a part is missing.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (const QByteArray& line : lines.mid(1)) {
            const int colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                contentLength = value.toInt();
            else if (name == "content-type")
                request.contentType = value;
            else if (name == "authorization")
                request.authorization = value;
        }
        // With the header ending at 100 and a length of 20, 124 bytes are needed, 4 of them for
        // the blank line. Without a Content-Length the body counts as empty.
        if (buffer->size() < headerEnd + 4 + contentLength)
            return;
        request.body = buffer->mid(headerEnd + 4, contentLength);
        buffer->remove(0, headerEnd + 4 + contentLength);
        requests.append(request);
        // The request is already in the list, so the first one has index 0. The count runs over
        // all connections.
        const Response response = m_script(request, requests.size() - 1);
        // The request stays recorded and the socket open, so the client has to give up by itself.
        if (response.stall)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        for (const auto& header : response.headers)
            out += header.first + ": " + header.second + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += response.body;
        socket->write(out);
        // Pending bytes are still sent before the socket closes, and its disconnected signal then
        // deletes it.
        socket->disconnectFromHost();
    });
    // Comes last, because certificate, key and protocol must be in place before the handshake.
    socket->startServerEncryption();
}

}  // namespace widgettest
