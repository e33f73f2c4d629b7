/*
 * Displays a picture in a dialog that sizes itself to it, and finds named pictures in the store or
 * on the network. loadImage asks the store first and starts a download only for an acceptable URL
 * with the user's consent. A started download returns control at once, and the reply arrives later
 * in addResource, which decodes it, caches it and shows it. Pictures from either source go through
 * the same pixel cap and end in showImage, which also shows the failure text for a null picture.
 */
#include "pictures/SimpleImageView.h"

#include "pictures/TextureImageDatabase.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Decodes downloaded or cached bytes after checking the size their header
// claims; null for anything beyond the store's pixel cap.
QImage decodeWithinCap(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    return TextureImageDatabase::readWithinPixelCap(reader);
}

}  // namespace

SimpleImageView::SimpleImageView(QWidget* parent) : KRV_Dialog(parent)
{
    resize(437, 317);
    auto* layout = new QVBoxLayout(contentWidget);
    m_scroll = new QScrollArea(contentWidget);
    m_scroll->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 417, 266);
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(contents);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    contentsLayout->addWidget(m_label);
    m_scroll->setWidget(contents);
    layout->addWidget(m_scroll);
    auto* row = new QHBoxLayout;
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_close = new QPushButton(tr("Close"), contentWidget);
    m_close->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(m_close);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    setTitle(tr("Image Viewer"));
    // Read once here, so a changed transferTimeoutMs() counts only for dialogs created afterwards.
    m_network.setTransferTimeout(transferTimeoutMs());
    // No redirect may lead away from http(s) or to a less safe scheme.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Connected to the manager and not to single replies, so addResource also receives replies
    // that failed or were aborted.
    connect(&m_network, &QNetworkAccessManager::finished, this, &SimpleImageView::addResource);
}

SimpleImageView::~SimpleImageView()
{
    // Downloads still running end with the dialog, without reaching it.
    disconnect(&m_network, nullptr, this, nullptr);
}

int& SimpleImageView::transferTimeoutMs()
{
    static int timeout = 15000;
    return timeout;
}

std::function<bool(const QUrl&)>& SimpleImageView::askRemote()
{
    static std::function<bool(const QUrl&)> ask = [](const QUrl& url) {
        // Only a Yes counts as consent; closing the box does not.
        return QMessageBox::question(nullptr, tr("Image Viewer"),
                                     tr("This project shows pictures from %1. Load pictures from the internet?")
                                         .arg(url.host())) == QMessageBox::Yes;
    };
    return ask;
}

bool SimpleImageView::isRemotePictureUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool SimpleImageView::remoteAllowed(const QUrl& url)
{
    int consent = TextureImageDatabase::remoteConsent();
    // Asks only while no answer is stored. A refusal is stored like a consent, so it is not asked
    // again for the next picture, and an empty askRemote() counts as a refusal.
    if (consent == TextureImageDatabase::ConsentUnasked) {
        const bool yes = askRemote() && askRemote()(url);
        consent = yes ? TextureImageDatabase::ConsentGiven : TextureImageDatabase::ConsentRefused;
        TextureImageDatabase::setRemoteConsent(consent);
    }
    return consent == TextureImageDatabase::ConsentGiven;
}

void SimpleImageView::setImageName(const QString& name)
{
    m_name = name;
    loadImage();
}

void SimpleImageView::loadImage()
{
    QImage picture;
    if (!m_name.isEmpty()) {
        const QByteArray bytes = TextureImageDatabase::imageData(m_name);
        // Bytes from the store settle the matter: if they do not decode, the picture stays null
        // and no download is tried.
        if (!bytes.isEmpty()) {
            picture = decodeWithinCap(bytes);
        } else {
            const QUrl url(m_name);
            if (isRemotePictureUrl(url) && remoteAllowed(url)) {
                m_label->setText(tr("The image is beeing loading. Please wait."));
                QNetworkRequest request(url);
                request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
                QNetworkReply* reply = m_network.get(request);
                // One byte above the limit, so that addResource can still tell a body that is too
                // large from one of exactly the permitted size.
                reply->setReadBufferSize(maxDownloadBytes() + 1);
                // The total is -1 while the server has not announced a size, so the received count
                // is tested as well. With reply as context object the connection ends together
                // with the reply.
                connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
                    if (received > maxDownloadBytes() || total > maxDownloadBytes())
                        reply->abort();
                });
                // The waiting text stays while the download runs. A request that fails at once
                // falls through to showImage with a null picture.
                if (reply->error() == QNetworkReply::NoError)
                    return;
            }
        }
    }
    showImage(picture);
}

void SimpleImageView::addResource(QNetworkReply* reply)
{
    if (!reply)
        return;
    // Scheduled before the early returns below, so the reply is freed on each of these paths.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QString key = reply->url().toString();
    if (TextureImageDatabase::imageLocation(key) != 0)
        return;
    // Tested before readAll(), so an oversized body is not copied into an array.
    if (reply->bytesAvailable() > maxDownloadBytes())
        return;
    const QByteArray bytes = reply->readAll();
    // Decoding comes before storing, so bytes that give no picture do not enter the cache.
    const QImage picture = decodeWithinCap(bytes);
    if (picture.isNull())
        return;
    TextureImageDatabase::setImageData(key, bytes);
    showImage(picture);
}

void SimpleImageView::showImage(const QImage& image)
{
    if (image.isNull()) {
        // A label shows either text or pixmap, and the later call wins. The text is therefore set
        // last here, and the pixmap last for a valid picture.
        m_label->setPixmap(QPixmap());
        m_label->setText(tr("The image could not be loaded."));
        return;
    }
    m_label->setText(QString());
    m_label->setPixmap(QPixmap::fromImage(image));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QMargins margins = contentWidget->layout()->contentsMargins();
    // With margins of 9 on both sides, a picture 800 pixels wide needs 9 + 9 + 800 + 20 = 838.
    const int neededWidth = margins.left() + margins.right() + image.width() + 20;
    const int neededHeight = margins.top() + margins.bottom() + image.height() + m_close->height() +
                             titleBarHeight() + 17;
    // A size that just equals the available one already turns the scroll bar on; the dialog itself
    // is limited to the available area below.
    m_scroll->setHorizontalScrollBarPolicy(neededWidth < available.width() ? Qt::ScrollBarAlwaysOff
                                                                           : Qt::ScrollBarAlwaysOn);
    m_scroll->setVerticalScrollBarPolicy(neededHeight < available.height() ? Qt::ScrollBarAlwaysOff
                                                                           : Qt::ScrollBarAlwaysOn);
    resize(std::min(neededWidth, available.width()), std::min(neededHeight, available.height()));
}

#include "moc_SimpleImageView.cpp"
