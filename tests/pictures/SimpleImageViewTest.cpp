/*
 * Checks where the picture dialog gets its image from: the cache, or a web server once the user
 * has agreed. A small local server supplies the bodies and counts requests, while the fixture
 * answers the consent question and counts how often it is asked, so a test can also prove that
 * nothing was asked or sent. Downloads are asynchronous; tests therefore start one with
 * setImageName and run the event loop until the server, the cache or the network manager shows
 * progress. The picture store is static, and resetting its case record clears both the cached
 * pictures and the consent given.
 */
#include "pictures/SimpleImageView.h"

#include "PictureBytes.h"

#include "pictures/TextureImageDatabase.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A one-route HTTP/1.1 server on 127.0.0.1: answers every request with the
// body it is given (or not at all while silent) and counts the requests.
class PictureServer : public QObject {
public:
    PictureServer()
    {
        // Port 0 lets the system pick a free port, so parallel runs don't collide; url() reads the
        // port back.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, hence the loop until
            // none is left.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // Counted before the silent check, so a request that is left unanswered still
                    // shows in the count.
                    ++requests;
                    if (silent)
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Qt first sends what is still buffered and then closes; the disconnected
                    // signal that follows frees the socket.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path));
    }

    QTcpServer server;
    QByteArray body;
    bool silent = false;
    int requests = 0;
};

class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextureImageDatabase::setCaseRecord(nullptr);
        // Replaces the question to the user: allow is the answer, and questions tells a test
        // whether and how often it was asked.
        SimpleImageView::askRemote() = [this](const QUrl&) {
            ++questions;
            return allow;
        };
    }
    void TearDown() override { TextureImageDatabase::cleanUp(); }

    bool waitFor(const std::function<bool()>& done, int ms = 5000)
    {
        // Polls in steps of 20 ms with the event loop running, without which no network reply
        // would arrive. The condition is evaluated once more at the end, so one that comes true
        // during the last step still counts.
        for (int waited = 0; !done() && waited < ms; waited += 20)
            QTest::qWait(20);
        return done();
    }

    int questions = 0;
    bool allow = true;
};

const QString failed = QStringLiteral("The image could not be loaded.");

}  // namespace

TEST_F(ImageViewTest, LocalAndEmbeddedAddressesAreNeverFetched)
{
    // Other schemes, a bare path, an http address without a host and an empty name all end in the
    // failure text at once, without a question and without a cache entry.
    for (const char* name : {"file:///etc/passwd", "qrc:/mainwindow/logo.png", "data:image/png;base64,iVBORw0KGgo=",
                             "/etc/passwd", "ftp://127.0.0.1/a.png", "http:///no-host.png", ""}) {
        SimpleImageView view;
        view.setImageName(QString::fromLatin1(name));
        EXPECT_EQ(view.pictureLabel()->text(), failed) << name;
        EXPECT_EQ(TextureImageDatabase::imageLocation(QString::fromLatin1(name)), 0) << name;
    }
    EXPECT_EQ(questions, 0);
}

TEST_F(ImageViewTest, RemotePicturesOnlyAfterConsentThenFromTheCache)
{
    PictureServer server;
    const QImage picture = picturetest::patternImage(40, 30);
    server.body = picturetest::encoded(picture);
    const QString url = server.url("/brain.png");

    allow = false;
    {
        SimpleImageView view;
        view.setImageName(url);
        EXPECT_EQ(view.pictureLabel()->text(), failed);
    }
    EXPECT_EQ(questions, 1);
    // Gives a request sent in spite of the refusal time to reach the server before its count is
    // checked.
    QTest::qWait(100);
    EXPECT_EQ(server.requests, 0);

    // The answer holds for the project; a new project asks again.
    TextureImageDatabase::setCaseRecord(nullptr);
    allow = true;
    {
        SimpleImageView view;
        view.setImageName(url);
        EXPECT_EQ(view.pictureLabel()->text(), "The image is beeing loading. Please wait.");
        // Location 1 means the cache, so the wait ends once the download has been stored under its
        // address.
        ASSERT_TRUE(waitFor([&] { return TextureImageDatabase::imageLocation(url) == 1; }));
        // QImage compares unequal when formats differ, and a pixmap may come back in another one,
        // so it is converted first.
        EXPECT_EQ(view.pictureLabel()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32),
                  picture);
    }
    EXPECT_EQ(questions, 2);
    {
        SimpleImageView again;
        again.setImageName(url);
        // The second view has its picture without any wait, and the counts below confirm that
        // neither the server nor the user was asked again.
        EXPECT_FALSE(again.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    }
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(questions, 2);
}

TEST_F(ImageViewTest, OversizedUndecodableAndStalledDownloadsAreNotKept)
{
    PictureServer server;
    struct Case {
        const char* path;
        QByteArray body;
    } cases[] = {
        {"/big.png", QByteArray(static_cast<int>(SimpleImageView::maxDownloadBytes()) + 1024, 'x')},
        {"/text.png", QByteArray("<html>not a picture</html>")},
        {"/bomb.png", picturetest::pngClaiming(30000, 30000)},
    };
    for (const Case& c : cases) {
        server.body = c.body;
        // The server is shared by the cases and its count keeps growing, so each case waits for a
        // rise above its own starting value.
        const int before = server.requests;
        SimpleImageView view;
        view.setImageName(server.url(c.path));
        ASSERT_TRUE(waitFor([&] { return server.requests > before; })) << c.path;
        // A rejected download gives this test no event to wait for, so it allows 300 ms for the
        // body to arrive before checking that nothing was kept.
        QTest::qWait(300);
        EXPECT_EQ(TextureImageDatabase::imageLocation(server.url(c.path)), 0) << c.path;
        EXPECT_EQ(view.pictureLabel()->text(), "The image is beeing loading. Please wait.") << c.path;
    }

    server.silent = true;
    const int saved = SimpleImageView::transferTimeoutMs();
    // transferTimeoutMs() exposes a shared setting, lowered so the silent server is given up on
    // quickly. It is put back straight after setImageName, so the test relies on the value being
    // taken when the request starts.
    SimpleImageView::transferTimeoutMs() = 300;
    SimpleImageView view;
    int finished = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QObject::connect(view.networkManager(), &QNetworkAccessManager::finished, [&](QNetworkReply* reply) {
        ++finished;
        error = reply->error();
    });
    view.setImageName(server.url("/stalled.png"));
    SimpleImageView::transferTimeoutMs() = saved;
    ASSERT_TRUE(waitFor([&] { return finished == 1; }, 5000));
    // The request has to end with an error of its own accord, as the server never answers or
    // closes the connection.
    EXPECT_NE(error, QNetworkReply::NoError);
    EXPECT_EQ(TextureImageDatabase::imageLocation(server.url("/stalled.png")), 0);
}

TEST_F(ImageViewTest, TheDialogFitsSmallPicturesAndScrollsLargeOnes)
{
    SimpleImageView view;
    view.showImage(picturetest::patternImage(120, 80));
    EXPECT_EQ(view.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize small = view.size();
    EXPECT_LT(small.width(), available.width());

    // Ten pixels too wide but only 50 high: just the horizontal scroll bar comes on, and the
    // dialog stops at the width of the available screen.
    view.showImage(QImage(available.width() + 10, 50, QImage::Format_ARGB32));
    EXPECT_EQ(view.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(view.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.width(), available.width());

    // A null picture after a real one must also drop the old pixmap, not only set the text.
    view.showImage(QImage());
    EXPECT_EQ(view.pictureLabel()->text(), failed);
    EXPECT_TRUE(view.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(ImageViewTest, ACachedPictureShowsWithoutNetwork)
{
    TextureImageDatabase::setCaseRecord(nullptr);
    // "brain 1" is no web address; it is found because the cache is searched under the exact
    // string that setImageName gets.
    TextureImageDatabase::setImageData(QStringLiteral("brain 1"), picturetest::encoded(picturetest::patternImage(9, 9)));
    SimpleImageView view;
    view.setImageName(QStringLiteral("brain 1"));
    EXPECT_TRUE(view.pictureLabel()->text().isEmpty());
    EXPECT_EQ(view.pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(9, 9));
    EXPECT_EQ(questions, 0);
}
