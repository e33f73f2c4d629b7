#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

// The TLS set-up of the program's own web requests (feedback posts, the proxy
// test): the system's trusted roots plus the given ones, TLS 1.2 or later,
// and the peer always verified. Older protocols are refused by the system's
// TLS library anyway, and an unverified peer would hand a proxy password or
// answers to whoever answers.
QSslConfiguration webSslConfiguration(const QList<QSslCertificate>& extraCaCertificates = {});
