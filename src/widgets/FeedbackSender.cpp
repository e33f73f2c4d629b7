/*
 * Builds the form body from the answers when the object is constructed, posts it on request and
 * reduces the reply to success or failure. Each way an exchange can end, whether a reply, a
 * network error, an oversized body or a timeout, reaches submitFinished() through the reply's
 * finished signal, so the outcome is decided in one place. An unusable configuration never creates
 * a reply and reports its failure through the event loop instead. The configuration is kept as a
 * member because the login challenge arrives later, while the request is running.
 */
#include "widgets/FeedbackSender.h"

#include "app/services/BuildInfo.h"
#include "app/PlatformServices.h"
#include "widgets/ApplicationContext.h"
#include "widgets/WebSslConfiguration.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>

namespace {
// The service answers "OK"; a longer body is no acceptance.
constexpr qint64 maxReplyBytes = 4096;

QString encoded(const QString& text)
{
    // Encoding happens before the text enters the query, so that characters with a meaning in a
    // form survive as data: "a+b" becomes "a%2Bb", where a bare plus would be read as a space, and
    // "50%" becomes "50%25".
    return QString::fromUtf8(QUrl::toPercentEncoding(text, QByteArray(), QByteArray("+ \t\n\r")));
}
}  // namespace

FeedbackSender::FeedbackSender(const QHash<QString, QVariant>& answers)
    : m_network(new QNetworkAccessManager(this)), m_body(formBody(answers))
{
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this, &FeedbackSender::login);
}

QByteArray FeedbackSender::formBody(const QHash<QString, QVariant>& answers)
{
    QUrlQuery query;
    // "order" lists the questions, and each question is itself the key of its answer. The index
    // ties the pair together, and a question without an answer is still sent, with an empty
    // feedback_i. Without "order" only the four fixed fields remain.
    const QStringList order = answers.value(QStringLiteral("order")).toStringList();
    for (int i = 0; i < order.size(); ++i) {
        const QString& question = order.at(i);
        query.addQueryItem(QStringLiteral("question_%1").arg(i), encoded(question));
        query.addQueryItem(QStringLiteral("feedback_%1").arg(i), encoded(answers.value(question).toString()));
    }
    query.addQueryItem(QStringLiteral("os"), krv::PlatformServices::osName());
    query.addQueryItem(QStringLiteral("product"), QString::fromUtf8(krv::buildinfo::productTitle));
    query.addQueryItem(QStringLiteral("version"), QString::fromUtf8(krv::buildinfo::version));
    query.addQueryItem(QStringLiteral("lang"), krv::widgets::currentLanguageCode());
    return query.query(QUrl::PrettyDecoded).toUtf8();
}

void FeedbackSender::post(const FeedbackServiceConfig& config)
{
    m_config = config;
    if (!config.isUsable()) {
        // Passing this as the context drops the call if the sender is destroyed before the event
        // loop gets to it.
        QTimer::singleShot(0, this, [this]() {
            emit failed();
            emit finished();
        });
        return;
    }
    QNetworkRequest request(config.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // A redirect could carry the answers (and a challenge) elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setSslConfiguration(webSslConfiguration(config.caCertificates));
    request.setTransferTimeout(config.timeoutMs);

    QNetworkReply* reply = m_network->post(request, m_body);
    connect(reply, &QNetworkReply::finished, this, &FeedbackSender::submitFinished);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxReplyBytes)
            reply->abort();
    });
    // The transfer timeout above starts over whenever bytes move, so a slow trickle could outlast
    // it. This timer runs from the post onwards and limits the whole exchange.
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    m_deadline->start(config.timeoutMs);
}

void FeedbackSender::login(QNetworkReply* reply, QAuthenticator* auth)
{
    // Answer only the configured https host, and only once per request: a
    // second challenge means the account was refused.
    const QUrl url = reply->url();
    // port(443) fills in the default, so an endpoint without a port matches a challenge from port
    // 443. Returning with the authenticator untouched lets the request end with an authentication
    // error.
    if (url.scheme() != QLatin1String("https") || url.host() != m_config.endpoint.host()
        || url.port(443) != m_config.endpoint.port(443) || reply->property("loginAnswered").toBool())
        return;
    // The mark sits on the reply, so another post starts with a fresh one.
    reply->setProperty("loginAnswered", true);
    auth->setUser(m_config.user);
    auth->setPassword(m_config.password);
}

void FeedbackSender::submitFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    if (m_deadline)
        m_deadline->stop();
    // A redirect left unfollowed is no acceptance either.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Trimming lets "OK" with a trailing newline pass, while "OK, stored" counts as a failure.
    const bool accepted = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300
                          && QString::fromUtf8(reply->read(maxReplyBytes + 1)).trimmed() == QLatin1String("OK");
    if (accepted)
        emit success();
    else
        emit failed();
    emit finished();
    // This slot runs inside the reply's own signal, so the deletion has to wait for the event
    // loop.
    reply->deleteLater();
}

#include "moc_FeedbackSender.cpp"
