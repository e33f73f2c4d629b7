// Pictures of the dialogs in both styles. With QV_SCREENSHOT_DIR set, the
// grabs are also written there as PNG files to look at.
#include "WidgetTestEnvironment.h"
#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "widgets/KRV_MessageBox.h"
#include "widgets/ManualWindowLevelDialog.h"
#include "widgets/StatusBarWidget.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Does nothing when the variable is unset or empty, so the tests run without it. The folder must
// already exist, as saving does not create it.
void save(const QPixmap& picture, const QString& name)
{
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The cast is unchecked: the test program's application object has to be a krv::Application.
ApplicationState* state()
{
    return static_cast<krv::Application*>(QCoreApplication::instance())->applicationState();
}

// Pixels of the picture's own red in a region: the critical sign is drawn.
int reddish(const QImage& image, const QRect& region)
{
    int n = 0;
    // bottom() and right() are the last row and column inside the region, hence the inclusive
    // bounds. An empty region gives 0.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. A pixel of 200, 40, 40 counts, while white does not, as
            // its green and blue are too high.
            n += c.red() > 160 && c.green() < 90 && c.blue() < 90;
        }
    return n;
}

}  // namespace

TEST(Looks, MessageBoxAndContrastDialogInBothStyles)
{
    for (int style : {1, 2}) {
        state()->setStylesheetId(style);
        KRV_MessageBox box(3, KRV_MessageBox::loadingErrorTitle(),
                           QStringLiteral("The file \"knee.qvn\" could not be opened: it ends before its last entry."),
                           QDialogButtonBox::Ok);
        box.setDetailedText(QStringLiteral("Entry 12 of 40: 1048576 bytes expected, 20480 found."));
        box.show();
        // Lets layout and painting settle before the grab.
        QApplication::processEvents();
        const QPixmap grab = box.grab();
        save(grab, QStringLiteral("message_box_style%1").arg(style));
        auto* icon = box.findChild<QLabel*>(QStringLiteral("IconLabel"));
        // The label's area is mapped to the box, since the grab covers the whole box. Using it on
        // image pixels needs a device pixel ratio of 1.
        const QRect iconArea(icon->mapTo(&box, QPoint(0, 0)), icon->size());
        EXPECT_GT(reddish(grab.toImage(), iconArea), 100) << "the style sheet shows the critical picture, style " << style;
        // The full-width strip above the icon must hold no red at all, so the count before it
        // comes from the icon and not from the box's frame or title.
        EXPECT_EQ(reddish(grab.toImage(), QRect(0, 0, box.width(), icon->mapTo(&box, QPoint(0, 0)).y())), 0);

        ManualWindowLevelDialog dialog(0.0, 4095.0);
        dialog.show();
        QApplication::processEvents();
        save(dialog.grab(), QStringLiteral("window_level_style%1").arg(style));
        // A dialog narrower than its title bar would cut it off.
        EXPECT_GE(dialog.width(), dialog.titleBarWidget()->width());

        StatusBarWidget bar;
        bar.resize(900, 25);
        bar.setHelpEntries(1, {HelpSliceChangeLeft, HelpWindowingLeft, StatusBarHelpId(20)});
        bar.show();
        QApplication::processEvents();
        save(bar.grab(), QStringLiteral("status_bar_style%1").arg(style));
    }
    state()->setStylesheetId(2);
}

// The stop buttons beside a dialog's own progress bar (the DICOM collection,
// the project browser) show the cross of the status bar's Cancel: without a
// picture they were blank squares that told nothing.
TEST(Looks, TheStopButtonsBesideADialogsProgressShowTheCross)
{
    for (int style : {1, 2}) {
        state()->setStylesheetId(style);
        // The page owns the buttons, so they go with it at the end of each round.
        QWidget page;
        // Each stop button beside the same button without the property.
        const std::pair<QAbstractButton*, QAbstractButton*> pairs[] = {
            {new QPushButton(&page), new QPushButton(&page)},
            {new QToolButton(&page), new QToolButton(&page)},
        };
        int x = 0;
        for (const auto& [plain, stop] : pairs) {
            // Set before the page is shown, because style sheet rules on a property are matched
            // when the widget is first polished.
            stop->setProperty("ButtonType", QStringLiteral("CancelProgress"));
            for (QAbstractButton* b : {plain, stop}) {
                b->setFixedSize(21, 21);
                b->move(x, 0);
                // Each button is 21 wide with a gap of 9, so the four stand at 0, 30, 60 and 90
                // and the page becomes 120 wide.
                x += 30;
            }
        }
        page.resize(x, 21);
        page.show();
        QApplication::processEvents();
        for (const auto& [plain, stop] : pairs) {
            const QImage blank = plain->grab().toImage();
            const QImage drawn = stop->grab().toImage();
            save(QPixmap::fromImage(drawn), QStringLiteral("stop_button_%1_style%2").arg(stop->metaObject()->className()).arg(style));
            // Both buttons have the same class, size and style, so differing pixels come from the
            // property. More than 20 of the 441 must differ.
            int differ = 0;
            for (int y = 0; y < drawn.height() && y < blank.height(); ++y)
                for (int x = 0; x < drawn.width() && x < blank.width(); ++x)
                    differ += drawn.pixel(x, y) != blank.pixel(x, y);
            EXPECT_GT(differ, 20) << "a picture on the stop " << stop->metaObject()->className() << ", style " << style;
        }
    }
    // Later tests share the application's style, so it is set back to 2.
    state()->setStylesheetId(2);
}
