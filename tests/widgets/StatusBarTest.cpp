/*
 * Tests the status bar widget and the catalogue behind its help line. The catalogue is checked as
 * data: texts, one icon for each placeholder, and picture paths that load. The widget shows either
 * a progress area or a help area; signals emitted from fake task and resource managers swap them,
 * while help entries are stored by priority and the highest one is shown. The layout tests resize
 * shown bars and compare each label's geometry with its size hint, some after events have run and
 * one deliberately before.
 */
#include "WidgetTestEnvironment.h"
#include "app/program/Application.h"
#include "app/services/LocalizationControl.h"
#include "widgets/StatusBarHelp.h"
#include "widgets/StatusBarWidget.h"
#include "tasks/TaskInterfaces.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

class NamedTask : public KRV_TaskInfo {
public:
    // In the initialiser the inner name means the parameter, so the parameter is moved into the
    // member of the same name.
    explicit NamedTask(QString name) : name(std::move(name)) {}
    QString getName() const override { return name; }
    QString name;
};

// Does nothing by itself: the tests emit its signals from outside, which works because signals are
// public functions since Qt 5. isIdle() stays true even while a task is announced, so the switch
// to the progress area has to come from the signals.
class FakeTasks : public KRV_TaskManagerInterface {
public:
    bool isIdle() const override { return true; }
    void cancelTasks() override {}
    void cancelAllTasks() override {}
};

}  // namespace

TEST(StatusBarHelp, EveryEntryHasOnePictureForEachPlaceholder)
{
    // The catalogue's ids run from 1 to 62 without a gap; a new entry at the end needs this bound
    // raised to be covered.
    for (int id = 1; id <= 62; ++id) {
        const StatusBarHelpEntry entry = statusBarHelpEntry(StatusBarHelpId(id));
        ASSERT_FALSE(entry.text.isEmpty()) << id;
        int placeholders = 0;
        // Counts %1, %2 and so on up to the first number that is missing. A text with %1 and %3
        // only counts as 1, so a skipped number does not match a list of two icons.
        while (entry.text.contains(QLatin1Char('%') + QString::number(placeholders + 1)))
            ++placeholders;
        EXPECT_EQ(entry.icons.size(), placeholders) << id;
        for (StatusBarHelpIcon icon : entry.icons)
            for (int variant : {1, 2})
                for (bool enabled : {true, false})
                    EXPECT_FALSE(QPixmap(statusBarHelpIconPath(icon, enabled, variant, 0)).isNull())
                        << statusBarHelpIconPath(icon, enabled, variant, 0).toStdString();
    }
}

TEST(StatusBarHelp, CatalogueTextsAndPaths)
{
    EXPECT_EQ(statusBarHelpEntry(HelpReady).text, QStringLiteral("Ready"));
    EXPECT_TRUE(statusBarHelpEntry(HelpReady).icons.isEmpty());
    // Nine placeholders take nine icons in the same order: %1 to %3 are Ctrl, plus and the mouse,
    // %4 to %9 are Ctrl, plus and the four arrow keys.
    const StatusBarHelpEntry pan = statusBarHelpEntry(StatusBarHelpId(20));
    EXPECT_EQ(pan.text, QStringLiteral("Pan: %1%2%3 or %4%5%6%7%8%9"));
    EXPECT_EQ(pan.icons, (QList<StatusBarHelpIcon>{IconCtrl, IconPlus, IconMouseMoveLeft, IconCtrl, IconPlus,
                                                    IconKeyLeft, IconKeyRight, IconKeyDown, IconKeyUp}));
    EXPECT_EQ(statusBarHelpEntry(StatusBarHelpId(33)).text, statusBarHelpEntry(StatusBarHelpId(31)).text);
    EXPECT_EQ(statusBarHelpEntry(StatusBarHelpId(3)).text, QStringLiteral("Rotate (3D): %1  or %2%3%4%5%6%7"));
    EXPECT_EQ(statusBarHelpEntry(StatusBarHelpId(62)).text, QStringLiteral("Place Camera (2D): %1"));
    // 0 and 63 lie just outside the valid ids, -1 and 1 << 30 far outside; each has to give an
    // empty entry and an empty icon name.
    for (int bad : {0, 63, -1, 1 << 30}) {
        EXPECT_TRUE(statusBarHelpEntry(StatusBarHelpId(bad)).text.isEmpty()) << bad;
        EXPECT_TRUE(statusBarHelpEntry(StatusBarHelpId(bad)).icons.isEmpty()) << bad;
        EXPECT_TRUE(statusBarHelpIconName(StatusBarHelpIcon(bad), 0).isEmpty()) << bad;
    }
    // The last argument picks the language, where 1 gives the German "Strg" and 0 "Ctrl". The
    // variant number follows the name, and a disabled icon adds "_grau" before the extension.
    EXPECT_EQ(statusBarHelpIconPath(IconCtrl, true, 1, 1), QStringLiteral(":/images/Info-Icons/Strg1.png"));
    EXPECT_EQ(statusBarHelpIconPath(IconCtrl, true, 1, 0), QStringLiteral(":/images/Info-Icons/Ctrl1.png"));
    EXPECT_EQ(statusBarHelpIconPath(IconMouseWheelTurn, false, 2, 0),
              QStringLiteral(":/images/Info-Icons/MouseWheelTurn2_grau.png"));
    EXPECT_FALSE(QPixmap(statusBarHelpIconPath(IconCtrl, true, 1, 1)).isNull());
    // The path is still built for an unknown variant; that the file is absent shows only when the
    // pixmap loads as null.
    EXPECT_TRUE(QPixmap(statusBarHelpIconPath(IconCtrl, true, 3, 0)).isNull()) << "style 3 has no pictures";
}

TEST(StatusBar, ProgressValues)
{
    StatusBarWidget bar;
    // A fraction is multiplied by 100, rounded with halves going up, and held within 0 to 100:
    // 0.335 is 33.5 and shows 34, 0.005 is 0.5 and shows 1. NaN compares false with every number,
    // so a plain range check would let it through; it has to show 0.
    const std::pair<double, int> cases[] = {{0.335, 34}, {1.7, 100}, {-0.2, 0}, {0.005, 1}, {std::nan(""), 0}};
    for (const auto& [value, shown] : cases) {
        bar.setProgress(value);
        EXPECT_EQ(bar.progressBar()->value(), shown) << value;
    }
}

TEST(StatusBar, TaskProgressFaceTakesTurnsWithTheHelpLine)
{
    StatusBarWidget bar;
    bar.show();
    // isHidden() gives the widget's own hidden state, not whether it is on screen, so these checks
    // need no wait for the window.
    EXPECT_TRUE(bar.progressArea()->isHidden());
    EXPECT_TRUE(bar.cancelButton()->isHidden());
    EXPECT_FALSE(bar.helpArea()->isHidden());

    FakeTasks tasks;
    KRV_ResourceLoadingInterface resources;
    bar.connectManagers(&resources, &tasks);
    NamedTask named(QStringLiteral("Generating mesh"));
    emit tasks.taskStarted(&named);
    EXPECT_FALSE(bar.progressArea()->isHidden());
    EXPECT_TRUE(bar.helpArea()->isHidden());
    EXPECT_TRUE(bar.progressLabel()->isHidden());
    EXPECT_EQ(bar.progressBar()->format(), QStringLiteral("Generating mesh"));
    emit tasks.progressUpdated(0.5);
    EXPECT_EQ(bar.progressBar()->value(), 50);
    // 0.5 arrived as a fraction and showed 50; 70 is already a percentage and is shown as it is.
    emit tasks.progressUpdated(70);
    EXPECT_EQ(bar.progressBar()->value(), 70);
    emit tasks.taskHasFinished(&named);
    EXPECT_TRUE(bar.progressArea()->isHidden());
    EXPECT_FALSE(bar.helpArea()->isHidden());
    // "%p%" is QProgressBar's own default, the bare percentage; the finished task's name must not
    // stay behind.
    EXPECT_EQ(bar.progressBar()->format(), QStringLiteral("%p%"));

    // The braces matter: with parentheses, NamedTask unnamed(QString()) would declare a function.
    // The null name has to lead to the plain percentage rather than an empty caption.
    NamedTask unnamed{QString()};
    bar.taskStarted(&unnamed);
    EXPECT_EQ(bar.progressBar()->format(), QStringLiteral("%p%"));
    bar.taskStarted(nullptr);  // ignored

    emit resources.loadingStarted();
    EXPECT_FALSE(bar.progressArea()->isHidden());
    emit resources.progressChanged(12);
    EXPECT_EQ(bar.progressBar()->value(), 12);
    emit resources.loadingComplete();
    EXPECT_TRUE(bar.progressArea()->isHidden());
    EXPECT_FALSE(bar.helpArea()->isHidden());

    int clicks = 0;
    QObject::connect(&bar, &StatusBarWidget::cancelAllTasksButtonClicked, [&clicks]() { ++clicks; });
    bar.showCancelAllTasksButton();
    EXPECT_FALSE(bar.cancelButton()->isHidden());
    bar.cancelButton()->click();
    EXPECT_EQ(clicks, 1);
    // Greyed until the stop has come (or another task offers it again).
    EXPECT_FALSE(bar.cancelButton()->isEnabled());
    // A disabled button drops the click, so one stop is requested however often the user presses.
    bar.cancelButton()->click();
    EXPECT_EQ(clicks, 1);
    bar.showCancelAllTasksButton();
    EXPECT_TRUE(bar.cancelButton()->isEnabled());
    EXPECT_EQ(bar.cancelButton()->toolTip(), QStringLiteral("Cancel All Running Tasks"));
}

// Laid out under a growing area, as in the main window: the bar keeps its
// height through each of its faces, so the area above (the GL views, which
// draw a full frame on every resize) keeps its size as tasks come and go.
TEST(StatusBar, KeepsItsHeightWhicheverFaceShows)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* above = new QWidget;
    // Expanding, and with the layout's only stretch, this widget takes all the height the bar
    // leaves over, so a change in the bar's height shows in both numbers.
    above->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(above, 1);
    auto* bar = new StatusBarWidget;
    layout->addWidget(bar);
    window.resize(800, 600);
    window.show();
    FakeTasks tasks;
    KRV_ResourceLoadingInterface resources;
    bar->connectManagers(&resources, &tasks);
    NamedTask named(QStringLiteral("Generating mesh"));
    const auto settled = [&] {
        // Lays out at once; otherwise a new size hint would take effect only when the event loop
        // delivers the layout request, and the old heights would be read.
        layout->activate();
        return std::make_pair(above->height(), bar->height());
    };
    const auto first = settled();
    // The steps run in this order, each on the state left by the one before, and all are compared
    // with the heights measured before the first.
    const std::vector<std::pair<const char*, std::function<void()>>> faces = {
        {"task started", [&] { emit tasks.taskStarted(&named); }},
        {"cancel button shown", [&] { bar->showCancelAllTasksButton(); }},
        {"task finished", [&] { emit tasks.taskHasFinished(&named); }},
        {"loading started", [&] { emit resources.loadingStarted(); }},
        {"loading complete", [&] { emit resources.loadingComplete(); }},
        {"cancel button hidden", [&] { bar->hideCancelAllTasksButton(); }},
    };
    for (const auto& [name, change] : faces) {
        change();
        EXPECT_EQ(settled(), first) << name;
    }
}

TEST(StatusBar, HelpLineShowsTheHighestPriority)
{
    StatusBarWidget bar;
    EXPECT_TRUE(bar.helpWidgets().isEmpty()) << "empty until the first rebuild";
    bar.refreshHelp();
    ASSERT_EQ(bar.helpWidgets().size(), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(bar.helpWidgets().at(0))->text(), QStringLiteral("Ready"));

    // Each entry splits into labels that are either text or picture: "Slice Change: ", picture, "
    // or ", picture make four, "Windowing: " and its picture two more. The separator " | " is put
    // in front of the next entry's text and gets no label of its own.
    bar.setHelpEntries(1, {HelpSliceChangeLeft, HelpWindowingLeft});
    const QList<QWidget*> labels = bar.helpWidgets();
    ASSERT_EQ(labels.size(), 6);
    const auto text = [&](int i) { return qobject_cast<QLabel*>(labels.at(i))->text(); };
    // A label that has no picture returns a null pixmap, which tells text labels and picture
    // labels apart.
    const auto hasPicture = [&](int i) { return !qobject_cast<QLabel*>(labels.at(i))->pixmap(Qt::ReturnByValue).isNull(); };
    EXPECT_EQ(text(0), QStringLiteral("Slice Change: "));
    EXPECT_TRUE(hasPicture(1));
    EXPECT_EQ(text(2), QStringLiteral(" or "));
    EXPECT_TRUE(hasPicture(3));
    EXPECT_EQ(text(4), QStringLiteral(" | Windowing: "));
    EXPECT_TRUE(hasPicture(5));

    const int rebuilds = bar.helpRebuildCount();
    bar.setHelpEntries(1, {HelpSliceChangeLeft, HelpWindowingLeft});
    EXPECT_EQ(bar.helpRebuildCount(), rebuilds) << "the same list does not rebuild";

    bar.setHelpEntries(3, {HelpRotate3DLeft});
    const int afterTool = bar.helpRebuildCount();
    bar.setHelpEntries(2, {HelpWindowingRight});
    EXPECT_EQ(bar.helpRebuildCount(), afterTool) << "a lower priority is stored silently";
    // An empty list clears its priority, and the next lower one that has entries comes up: first
    // the entry stored silently under 2, and "Ready" once 2 and 1 are cleared as well.
    bar.setHelpEntries(3, {});
    EXPECT_EQ(qobject_cast<QLabel*>(bar.helpWidgets().at(0))->text(), QStringLiteral("Windowing: "));
    bar.setHelpEntries(2, {});
    bar.setHelpEntries(1, {});
    ASSERT_EQ(bar.helpWidgets().size(), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(bar.helpWidgets().at(0))->text(), QStringLiteral("Ready"));
}

TEST(StatusBar, DisabledBarShowsGreyPictures)
{
    StatusBarWidget bar;
    bar.setHelpEntries(1, {HelpWindowingLeft});
    // Label 0 is the text "Windowing: ", label 1 its picture.
    const QImage enabled = qobject_cast<QLabel*>(bar.helpWidgets().at(1))->pixmap(Qt::ReturnByValue).toImage();
    bar.setEnabled(false);
    // The test rebuilds the line after disabling the bar and then asks helpWidgets() again, rather
    // than keeping a label from before the rebuild.
    bar.refreshHelp();
    const QImage disabled = qobject_cast<QLabel*>(bar.helpWidgets().at(1))->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(disabled, QPixmap(statusBarHelpIconPath(IconMouseMoveLeft, false, 2, 0)).toImage());
    EXPECT_NE(disabled, enabled);
}

// A help line wider than its bar (German texts, a narrow window) shows the
// entries that fit whole and hides the rest: a squeezed label shows its
// text cut in the middle ("Ansicht wechseln (2" over the next picture).
TEST(StatusBar, HelpEntriesThatDoNotFitAreHiddenWholeNotSqueezed)
{
    StatusBarWidget bar;
    // The height is the one the bar asks for, so only the width is short.
    bar.resize(420, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.setHelpEntries(1, {HelpSliceChangeLeft, HelpWindowingLeft, HelpRotate3DLeft, HelpRotatePlaneBorder,
                           HelpSliceChangeRight, HelpWindowingRight});
    const auto check = [&](int width, bool allShown) {
        SCOPED_TRACE(width);
        bar.resize(width, bar.height());
        // Delivers the resize and whatever the bar posts in answer to it; activate() then settles
        // the help line, so that the geometry read below is final.
        QCoreApplication::processEvents();
        bar.helpArea()->layout()->activate();
        const QList<QWidget*> widgets = bar.helpWidgets();
        bool hiddenSeen = false;
        int shown = 0;
        for (QWidget* w : widgets) {
            if (!w->isVisible()) {
                // From here on a visible widget is an error: the shown ones have to be an unbroken
                // run from the start of the line, never one after a gap.
                hiddenSeen = true;
                continue;
            }
            ++shown;
            EXPECT_FALSE(hiddenSeen) << "the shown entries are the first ones";
            EXPECT_GE(w->width(), w->sizeHint().width()) << "squeezed: " << qobject_cast<QLabel*>(w)->text().toStdString();
            EXPECT_LE(w->geometry().right(), bar.helpArea()->width()) << "past the bar's end";
        }
        // Without this, a bar that hid the whole line would pass every check in the loop.
        EXPECT_GT(shown, 0);
        EXPECT_EQ(!hiddenSeen, allShown);
    };
    // Narrow, wide, narrow again: what was hidden at 420 must come back at 1900 and go once more
    // at 300.
    check(420, false);
    check(1900, true);
    check(300, false);
}

// What an export wrote stays in sight beside the help line and a task's
// progress, cut in the middle when long, and an empty outcome (a failure)
// takes it away.
TEST(StatusBar, ExportOutcomeShowsBesideHelpAndProgressUntilAFailureTakesItAway)
{
    StatusBarWidget bar;
    bar.resize(1200, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Kept to show later that the outcome and a task's progress leave the bar's height alone.
    const int height = bar.height();
    EXPECT_TRUE(bar.outcomeLabel()->isHidden());

    const QString text = QStringLiteral("In /data/out: 2 files saved");
    bar.showOutcome(text);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.outcomeText(), text);
    EXPECT_TRUE(bar.outcomeLabel()->isVisible());
    EXPECT_EQ(bar.outcomeLabel()->text(), text);
    EXPECT_LE(bar.helpArea()->geometry().right(), bar.outcomeLabel()->geometry().left()) << "over the help line";

    FakeTasks tasks;
    // Only task signals matter here, so no resource manager is given.
    bar.connectManagers(nullptr, &tasks);
    NamedTask named(QStringLiteral("Generating mesh"));
    emit tasks.taskStarted(&named);
    EXPECT_TRUE(bar.outcomeLabel()->isVisible()) << "hidden by the next task";
    emit tasks.taskHasFinished(&named);
    EXPECT_TRUE(bar.outcomeLabel()->isVisible());
    EXPECT_EQ(bar.height(), height);

    // More than 400 characters, far too long for the label. The full text has to stay available
    // from outcomeText() and the tool tip, while the label itself shows a shortened one.
    const QString longText = QStringLiteral("In /") + QString(400, QLatin1Char('d')) + QStringLiteral(": 1 files saved");
    bar.showOutcome(longText);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.outcomeText(), longText);
    EXPECT_EQ(bar.outcomeLabel()->toolTip(), longText);
    EXPECT_TRUE(bar.outcomeLabel()->text().endsWith(QStringLiteral("1 files saved"))) << "the count stays readable";
    // At a width of 1200 the label has to stay under 750 pixels, so a long path cannot push
    // everything else out.
    EXPECT_LT(bar.outcomeLabel()->width(), bar.width() / 2 + 150);

    bar.showOutcome(QString());
    EXPECT_TRUE(bar.outcomeText().isEmpty());
    EXPECT_TRUE(bar.outcomeLabel()->isHidden());
}

// The help line is laid out as soon as it changes or comes back from behind
// the progress, not at the event loop's next turn: a busy GUI thread (a
// window filling) paints the bar before that, and drew every label
// squeezed to a few pixels over its neighbours.
TEST(StatusBar, ANewHelpLineIsLaidOutBeforeTheNextEventTurn)
{
    for (const bool behindProgress : {false, true}) {
        SCOPED_TRACE(behindProgress ? "rebuilt behind the progress" : "rebuilt in sight");
        StatusBarWidget bar;
        bar.resize(1900, bar.sizeHint().height());
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        // This first line is settled by running events, so that only the longer line set below,
        // which wins by its higher priority, is still waiting for a layout.
        bar.setHelpEntries(1, {HelpSliceChangeLeft, HelpWindowingLeft});
        QCoreApplication::processEvents();
        if (behindProgress) {
            // As a load shows its progress in the help line's place.
            bar.helpArea()->hide();
            bar.progressArea()->show();
            QCoreApplication::processEvents();
        }
        bar.setHelpEntries(2, {HelpSliceChangeLeft, HelpWindowingLeft, HelpRotate3DLeft, HelpRotatePlaneBorder,
                               HelpSliceChangeRight, HelpWindowingRight});
        if (behindProgress) {
            // Swaps the areas by hand, as the end of a load would; showing the help area must
            // itself bring the layout up to date.
            bar.progressArea()->hide();
            bar.helpArea()->show();
        }
        // No event is processed here: what a paint now would draw.
        int right = 0;
        // right carries the end of the last visible label, so each one must start at or after it;
        // labels that overlap fail even if each is wide enough.
        for (QWidget* w : bar.helpWidgets()) {
            if (!w->isVisible())
                continue;
            const auto* label = qobject_cast<QLabel*>(w);
            const std::string text = label ? label->text().toStdString() : std::string();
            EXPECT_GE(w->width(), w->sizeHint().width()) << "squeezed: " << text;
            EXPECT_GE(w->x(), right) << "over the one before: " << text;
            right = w->x() + w->width();
        }
        // Keeps the test from passing when most of the line is hidden: at 1900 pixels the six
        // entries together must reach beyond 1000.
        EXPECT_GT(right, 1000) << "the whole line has its room";
    }
}

// At any width, with or without an export's outcome beside it, the entries
// shown have the room their texts need: the spacer after the line once took
// its share of a line that fitted only without it.
TEST(StatusBar, NoWidthSqueezesAShownHelpEntry)
{
    StatusBarWidget bar;
    bar.resize(1750, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QList<StatusBarHelpId> ids;
    // Takes every id from HelpRotate3DLeft up to 19 to get a line long enough that its fit depends
    // on the width.
    for (int id = HelpRotate3DLeft; id < 20; ++id)
        ids << StatusBarHelpId(id);
    bar.setHelpEntries(1, ids);
    for (const QString outcome : {QString(), QStringLiteral("Dataset saved in /tmp/w: 40 files, s_00.dcm to s_39.dcm")}) {
        bar.showOutcome(outcome);
        // Steps through 33 widths, 700 to 1884. A line that fits by only a few pixels is the
        // critical case, and many uneven widths make it likelier to meet one.
        for (int width = 700; width < 1900; width += 37) {
            bar.resize(width, bar.height());
            // Hiding or showing a label can ask for another layout pass, so several turns are run
            // before the widths are read.
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            for (QWidget* w : bar.helpWidgets()) {
                // Hidden entries are free to have any width; only what is shown must have its
                // room.
                if (!w->isVisible())
                    continue;
                const auto* label = qobject_cast<QLabel*>(w);
                EXPECT_GE(w->width(), w->sizeHint().width())
                    << width << " px, outcome " << !outcome.isEmpty() << ": "
                    << (label ? label->text().toStdString() : std::string("picture"));
            }
        }
    }
}
