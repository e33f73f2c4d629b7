// What a new user meets on the road: the road's window, driven through its
// menus with the mouse and its shortcuts with the keys, and the boxes it
// raises seen as the user sees them (a picture of the window with the box
// over its middle).
#pragma once

#include "RoadFixture.h"

#include "snapshots/SnapshotControlPanel.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>

#include <functional>

namespace road {

// A threshold mask of the bone, made with the tool's panel and shown in the
// opened Segmentations panel: the case then holds a mask.
inline void maskTheBone(Road& r)
{
    r.thresholdMask(boneLower, boneUpper);
    r.openStructurePanel(1);
}

// The window as the X display shows it, its views' frames included (a
// widget's own grab leaves the GL views empty).
inline QPixmap screenOf(QWidget* window)
{
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

inline void keepScreen(QWidget* window, const char* name)
{
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        screenOf(window).save(QString("%1/road-%2.png").arg(shots, name));
}

// A box as the user saw it.
struct SeenBox {
    QString title, text, details;
    int buttons = 0;
};

// Every message box of the window is recorded, drawn over the window into a
// picture (when QV_SCREENSHOT_DIR is set) and answered with `answer` (Ok
// when it returns 0).
struct SeenBoxes {
    QList<SeenBox> seen;
    QString shotName;
    std::function<int(const SeenBox&)> answer;
    krv::MessageBoxPresenter::Presenter previous;
    QWidget* window = nullptr;
    explicit SeenBoxes(QWidget* w) : window(w)
    {
        previous = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& r) {
            SeenBox box{r.title, r.text, r.details, r.buttons};
            seen << box;
            if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"); shots && !shotName.isEmpty() && window) {
                QMessageBox shown(QMessageBox::NoIcon, r.title, r.text, QMessageBox::NoButton, window);
                shown.setIcon(r.iconType == QLatin1String("Critical")  ? QMessageBox::Critical
                              : r.iconType == QLatin1String("Warning") ? QMessageBox::Warning
                              : r.iconType == QLatin1String("Question") ? QMessageBox::Question
                                                                         : QMessageBox::Information);
                shown.setStandardButtons(QMessageBox::StandardButtons(r.buttons));
                if (!r.details.isEmpty())
                    shown.setDetailedText(r.details);
                shown.adjustSize();
                QPixmap picture = screenOf(window);
                const QPixmap boxPicture = shown.grab();
                QPainter painter(&picture);
                painter.drawPixmap((picture.width() - boxPicture.width()) / 2,
                                   (picture.height() - boxPicture.height()) / 2, boxPicture);
                painter.end();
                picture.save(QString("%1/road-%2-%3.png").arg(shots, shotName).arg(seen.size()));
            }
            const int a = answer ? answer(box) : 0;
            return a ? a : int(QDialogButtonBox::Ok);
        });
    }
    ~SeenBoxes() { krv::MessageBoxPresenter::setPresenter(previous); }
    QStringList titles() const
    {
        QStringList t;
        for (const SeenBox& b : seen)
            t << b.title;
        return t;
    }
};

// Opens a menu of the menu bar with a click on its title and clicks one of
// its entries, as the user does (chooseFromMenuBar of RoadFixture.h).
inline bool chooseFromMenu(MainWindow& window, const QString& menuTitle, const QString& entry)
{
    return chooseFromMenuBar(window, menuTitle, entry);
}

// The file dialogs answer with `path` while the object lives and count
// what they were asked.
struct FileAnswers {
    QStringList asked;
    QString path;
    KRV_FileDialog::Backend previous;
    explicit FileAnswers(QString p) : path(std::move(p))
    {
        previous = KRV_FileDialog::setBackend([this](const KRV_FileDialog::Request& request) {
            asked << request.caption;
            return path.isEmpty() ? QStringList() : QStringList{path};
        });
    }
    ~FileAnswers() { KRV_FileDialog::setBackend(previous); }
};

// The Snapshots panel's button clicked, the panel opened first when its
// buttons are closed.
inline void clickSnapshotButton(MainWindow& w)
{
    auto* snapshots = w.findChild<krv::SnapshotControlPanel*>();
    ASSERT_TRUE(snapshots);
    QToolButton* create = snapshots->findChild<QToolButton*>(QStringLiteral("snapshotButton"));
    ASSERT_TRUE(create);
    if (!create->isVisible())
        click(snapshots->openCloseButton());
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return create->isVisible(); }));
    click(create);
}

// A key as the user types it: to whatever has the keyboard focus in the
// window, made the active one as a click into it does (the window itself
// when nothing has the focus).
inline void typeKey(QWidget* fallback, Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QWidget* window = fallback->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the window takes the keys";
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : fallback, key, keys);
}

// What the file dialog showed when it opened.
struct DialogSeen {
    bool asked = false;
    QString folder, name;
};

// Queues on `answers` an answer to the next file question, given in Qt's
// dialog: the type chosen from its list (by index), `typed` typed over the
// offered name (a null text keeps the offered one), and Return.
inline void answerTyping(vorl::test::ModalAnswer& answers, DialogSeen& seen, const QString& typed, int type = 0)
{
    answers.then([&seen, typed, type](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog) << "Qt's file dialog, not " << modal->metaObject()->className();
        seen.asked = true;
        seen.folder = dialog->directory().absolutePath();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        seen.name = name->text();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(types);
        while (types->currentIndex() < type)
            QTest::keyClick(types, Qt::Key_Down);
        if (!typed.isNull()) {
            clickWidget(name);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(name, Qt::Key_Delete);
            QTest::keyClicks(name, typed);
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
}

}  // namespace road
