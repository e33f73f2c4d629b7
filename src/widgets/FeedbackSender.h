#pragma once

#include "widgets/FeedbackServiceConfig.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QVariant>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Posts the survey answers once as a form to the feedback service and
// reports success() (no error and the trimmed body is exactly "OK") or
// failed(), then always finished(). TLS 1.2 or later with the peer verified
// against the system's and the service's CAs; the account answers a challenge
// only from the configured https host, once per request, and is never logged.
// The exchange is aborted after the configured time, so finished() always
// comes.
class FeedbackSender : public QObject {
    Q_OBJECT
public:
    explicit FeedbackSender(const QHash<QString, QVariant>& answers);

    // The form: question_i and feedback_i per entry of "order", then os,
    // product, version and lang.
    static QByteArray formBody(const QHash<QString, QVariant>& answers);
    QByteArray body() const { return m_body; }

    // Builds the request and posts it; an unusable configuration fails at
    // once (the signals then come from the event loop).
    void post(const FeedbackServiceConfig& config);
    QNetworkAccessManager* networkManager() const { return m_network; }

signals:
    void success();
    void failed();
    void finished();

private slots:
    void submitFinished();
    void login(QNetworkReply* reply, QAuthenticator* auth);

private:
    QNetworkAccessManager* m_network = nullptr;
    QByteArray m_body;
    FeedbackServiceConfig m_config;
    QTimer* m_deadline = nullptr;
};
