#pragma once

#include "widgets/KRV_Dialog.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QNetworkReply;
class QPushButton;
class QScrollArea;

// Shows one picture at its natural size with a close button: a picture
// handed over, or a description image named in a project (from the picture
// store, or downloaded by URL and then kept in the store's cache).
//
// Names come from project files, so they are never fetched as file:, qrc:,
// data: or any other local address; only http and https, only after the
// user agreed (asked once per project through askRemote), within
// maxDownloadBytes() and transferTimeoutMs(). Refused names show "The
// image could not be loaded.".
class SimpleImageView : public KRV_Dialog {
    Q_OBJECT
public:
    explicit SimpleImageView(QWidget* parent = nullptr);
    ~SimpleImageView() override;

    void setImageName(const QString& name);
    QString imageName() const { return m_name; }
    virtual void loadImage();
    void showImage(const QImage& image);

    QLabel* pictureLabel() const { return m_label; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QNetworkAccessManager* networkManager() { return &m_network; }

    // Whether a name may be downloaded at all (http or https with a host).
    static bool isRemotePictureUrl(const QUrl& url);
    // Asks the user whether pictures named in the project may be loaded from
    // the network; tests replace it. The answer holds until the project
    // closes (TextureImageDatabase::setCaseRecord(nullptr)).
    static std::function<bool(const QUrl&)>& askRemote();
    static qint64 maxDownloadBytes() { return 20ll * 1024 * 1024; }
    static int& transferTimeoutMs();

public slots:
    void addResource(QNetworkReply* reply);

private:
    bool remoteAllowed(const QUrl& url);

    QNetworkAccessManager m_network;
    QString m_name;
    QLabel* m_label = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_close = nullptr;
};
