#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

// Where and how the survey answers are posted. Deployment settings, read from
// a settings file beside the user's or the system's configuration, never
// compiled in:
//
//   [service]
//   url=https://feedback.example/answers
//   ca_files=ca1.pem, ca2.pem      ; relative to the file's folder
//   user=...
//   password=...
//   timeout_ms=15000
//
// Only an https address with a host counts as usable; anything else leaves
// the submission failing at once, so the answers stay stored.
struct FeedbackServiceConfig {
    QUrl endpoint;
    QList<QSslCertificate> caCertificates;
    QString user;
    QString password;
    // The whole exchange, connection to last byte; closing waits at most this.
    int timeoutMs = 15000;

    bool isUsable() const;

    static FeedbackServiceConfig fromFile(const QString& path);
    // "<organisation>/<application>-feedback.conf" in the first configuration
    // folder that holds one (the user's first, then the system's); empty when
    // none does.
    static QString defaultPath();
    static FeedbackServiceConfig load() { return fromFile(defaultPath()); }
};
