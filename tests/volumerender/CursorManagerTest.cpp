#include "volumerender/CursorManager.h"
#include "volumerender/CursorPictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QWidget>

#include <memory>

using krv::CursorManager;

namespace {

// A window that shows what the manager announces, as the main window does.
class CursorManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CursorManager::destroyInstance();
        manager = CursorManager::instance();
        QObject::connect(manager, &CursorManager::cursorChanged, &window, &QWidget::setCursor);
    }
    void TearDown() override { CursorManager::destroyInstance(); }

    Qt::CursorShape shown() const { return window.cursor().shape(); }

    CursorManager* manager = nullptr;
    QWidget window;
    QObject a, b, c;
};

}  // namespace

TEST_F(CursorManagerTest, PriorityCasesOnTheWindow)
{
    // The highest level wins whatever the kinds.
    manager->requestCursor(3, &a, 8);
    EXPECT_EQ(shown(), Qt::ClosedHandCursor);
    manager->requestCursor(6, &b, 4);
    EXPECT_EQ(shown(), Qt::SizeHorCursor);
    // Same level: the larger kind.
    manager->requestCursor(6, &c, 7);
    EXPECT_EQ(shown(), Qt::OpenHandCursor);
    // Lowering one's own kind leaves the other's higher kind on screen.
    manager->requestCursor(6, &c, 3);
    EXPECT_EQ(shown(), Qt::SizeHorCursor);
    EXPECT_EQ(manager->currentCursorKind(), 4);
    manager->releaseCursor(6, &b);
    EXPECT_EQ(shown(), Qt::SizeAllCursor);
    manager->releaseCursor(6, &c);
    EXPECT_EQ(shown(), Qt::ClosedHandCursor);
    // Releasing the last request shows the arrow.
    manager->releaseCursor(3, &a);
    EXPECT_EQ(shown(), Qt::ArrowCursor);
    EXPECT_EQ(manager->currentCursorKind(), 0);
    // Unknown kinds show the arrow; a negative level is just low.
    manager->requestCursor(-2, &a, 42);
    EXPECT_EQ(shown(), Qt::ArrowCursor);
    manager->requestCursor(-1, &b, 5);
    EXPECT_EQ(shown(), Qt::SizeVerCursor);
}

TEST_F(CursorManagerTest, LockedIgnoresRequestsAndReleases)
{
    manager->requestCursor(1, &a, 7);
    QSignalSpy spy(manager, &CursorManager::cursorChanged);
    manager->setLocked(1);
    manager->requestCursor(6, &b, 8);
    manager->releaseCursor(1, &a);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(manager->currentCursorKind(), 7);
    manager->setLocked(0);
    // A release at a level without requests emits nothing; any other
    // release emits, changed or not.
    manager->releaseCursor(4, &a);
    EXPECT_EQ(spy.count(), 0);
    manager->requestCursor(1, &b, 3);
    EXPECT_EQ(spy.count(), 0);
    manager->releaseCursor(1, &b);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(shown(), Qt::OpenHandCursor);
}

// A requester that goes away without releasing takes its cursor along,
// even while the manager is locked.
TEST_F(CursorManagerTest, DestroyedRequesterLosesItsCursor)
{
    manager->requestCursor(1, &a, 7);
    auto gone = std::make_unique<QObject>();
    manager->requestCursor(4, gone.get(), 5);
    manager->requestCursor(2, gone.get(), 8);
    EXPECT_EQ(shown(), Qt::SizeVerCursor);
    manager->setLocked(1);
    gone.reset();
    EXPECT_EQ(shown(), Qt::OpenHandCursor);
    EXPECT_EQ(manager->currentCursorKind(), 7);
}

// The three picture cursors are our own drawings, centred on the mouse;
// they are saved side by side under build/ for a look.
TEST_F(CursorManagerTest, PictureCursorsAreDrawnAndCentred)
{
    QImage sheet(3 * 40, 40, QImage::Format_ARGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    int slot = 0;
    for (int kind : {1, 2, 6}) {
        const QImage picture = krv::cursorPicture(kind);
        ASSERT_FALSE(picture.isNull()) << kind;
        EXPECT_EQ(picture.size(), QSize(32, 32));
        int opaque = 0;
        int dark = 0;
        int light = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QColor p = picture.pixelColor(x, y);
                if (p.alpha() > 200) {
                    ++opaque;
                    dark += p.lightness() < 60;
                    light += p.lightness() > 200;
                }
            }
        }
        EXPECT_GT(opaque, 60) << kind;
        EXPECT_GT(dark, 20) << kind;
        EXPECT_GT(light, 20) << kind;
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << kind;

        manager->requestCursor(1, &a, kind);
        EXPECT_EQ(shown(), Qt::BitmapCursor) << kind;
        EXPECT_EQ(window.cursor().hotSpot(), QPoint(16, 16)) << kind;
        EXPECT_EQ(window.cursor().pixmap().size(), QSize(32, 32)) << kind;
        painter.drawImage(4 + 40 * slot++, 4, picture);
    }
    painter.end();
    EXPECT_TRUE(krv::cursorPicture(3).isNull());
    const QString folder = QStringLiteral(VORL_TEST_PICTURE_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(sheet.scaled(sheet.size() * 4).save(folder + "/cursor-pictures.png"));
}
