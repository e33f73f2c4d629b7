/*
 * Builds a TLS configuration from a copy of Qt's default, so the default used by other connections
 * stays unchanged.
 */
#include "widgets/WebSslConfiguration.h"

#include <QSslSocket>

QSslConfiguration webSslConfiguration(const QList<QSslCertificate>& extraCaCertificates)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(extraCaCertificates);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return tls;
}
