// The measurement statistics a new user reaches from the window: a group
// made with the Annotations panel's button, two lengths measured into it
// with Shift clicks on the axial slice, the group chosen in the panel, the
// Analysis section's button, and the table exported as CSV, Markdown and
// PDF through the file question, each file read back.

#include "RoadNewUserFixture.h"

#include "annotations/AnnotationsTreeItem.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "tools/measure/AnnotationStatisticsToolWidget.h"

#include <QProcess>
#include <QHeaderView>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QTreeWidgetItemIterator>

using namespace road;

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The PDF's text as poppler reads it (poppler-utils is installed with the
// build's packages).
QString pdfText(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return QString();
    return QString::fromUtf8(reader.readAllStandardOutput());
}

}  // namespace

TEST(RoadNewUserStatistics, MeasurementStatisticsAreReachedAndWrittenInThreeFormats)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    // The window as the program shows it: its pictures go into the user guide.
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    MainWindowForm& f = *w.form();
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice);
    r.settle(300);

    // A group made with the Annotations panel's New Group button; the
    // lengths measured while it is chosen go into it. The panel shows once
    // the case holds a measurement, so the first length comes before it.
    QWidget* views = w.viewContainer()->renderWidget();
    const auto measure = [&](int fromX, int toX, int y) {
        ToolWidget* panel = r.startTool(9);
        ASSERT_TRUE(panel);
        for (int x : {fromX, toX}) {
            const QPoint p = r.axialWidgetPoint(x, y, slice);
            QTest::mouseMove(views, p);
            QTest::mouseClick(views, Qt::LeftButton, Qt::ShiftModifier, p);
            r.settle(200);
        }
        r.apply(panel, true);
        r.closeTool();
    };
    // A first length shows the panel (48 mm across the first blob).
    measure(seed[0] - 30, seed[0] + 30, seed[1]);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return f.annotationControlsPanel->isVisible(); }, 5000))
        << "the Annotations panel with the first measurement";
    AnnotationsTreeWidget* tree = f.annotationControlsPanel->treeWidget();
    if (!tree->isVisible())
        click(f.annotationControlsPanel->openCloseButton());
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return tree->isVisible(); }));
    {
        vorl::test::ModalAnswer answers(20000);
        answers.click(QDialogButtonBox::Ok);
        click(f.annotationControlsPanel->findChild<QToolButton*>(QStringLiteral("toolButtonAddGroup")));
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000)) << "the group's name asked";
    }
    QTreeWidgetItem* group = nullptr;
    const auto findGroup = [&] {
        group = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (auto* item = dynamic_cast<AnnotationsTreeItem*>(*it); item && !item->leaf())
                group = *it;
        return group != nullptr;
    };
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), findGroup)) << "a group in the Annotations panel";
    const auto choose = [&](QTreeWidgetItem* item) {
        if (item->isSelected() && tree->selectedItems().size() == 1)
            return;  // a click on the chosen row would start renaming it
        tree->scrollToItem(item);
        const QRect row = tree->visualItemRect(item);
        clickWidget(tree->viewport(), QPoint(row.left() + 30, row.center().y()));
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return item->isSelected(); }));
    };
    choose(group);
    // Two lengths into it: 48 mm and 32 mm.
    measure(seed[0] - 30, seed[0] + 30, seed[1] + 5);
    ASSERT_TRUE(findGroup());
    choose(group);
    measure(otherBlob[0] - 20, otherBlob[0] + 20, otherBlob[1]);
    ASSERT_TRUE(findGroup());
    EXPECT_EQ(group->childCount(), 2) << "the lengths measured into the chosen group";
    choose(group);
    // The side column is too narrow for the group's whole name: the pointer
    // resting on it shows it whole.
    {
        const QRect row = tree->visualItemRect(group);
        const QRect name(tree->header()->sectionViewportPosition(1), row.top(), tree->columnWidth(1), row.height());
        ASSERT_FALSE(name.isEmpty());
        QHelpEvent hover(QEvent::ToolTip, name.center(), tree->viewport()->mapToGlobal(name.center()));
        QApplication::sendEvent(tree->viewport(), &hover);
        ASSERT_FALSE(group->text(1).isEmpty());
        EXPECT_EQ(QToolTip::text(), group->text(1)) << "the group's name whole in its tooltip";
        QToolTip::hideText();
    }

    // The Analysis section's button opens the statistics.
    ToolWidget* panel = r.startTool(20);
    auto* statistics = qobject_cast<AnnotationStatisticsToolWidget*>(panel);
    ASSERT_TRUE(statistics) << "the measurement statistics opened";
    r.settle(300);
    keepScreen(&w, "n7-statistics");
    ASSERT_TRUE(statistics->exportButton()->isEnabled()) << "nothing to export";

    // A name typed without a suffix in Qt's dialog, which opens beside the
    // case's data: a text table.
    {
        vorl::test::ModalAnswer answers(60000);
        DialogSeen seen;
        answerTyping(answers, seen, QStringLiteral("noext"));
        click(statistics->exportButton());
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000));
        EXPECT_EQ(seen.folder, r.dir.absolutePath()) << "the export opens beside the data";
        EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(20),
                                            [&] { return QFileInfo::exists(r.dir.filePath("noext.txt")); }));
        EXPECT_TRUE(readText(r.dir.filePath("noext.txt")).contains(QLatin1String("Length 2")));
    }

    const QDir out(r.dir.filePath("tables"));
    ASSERT_TRUE(QDir().mkpath(out.path()));
    for (const char* name : {"lengths.csv", "lengths.md", "lengths.pdf"}) {
        SCOPED_TRACE(name);
        FileAnswers answers(out.filePath(QLatin1String(name)));
        click(statistics->exportButton());
        EXPECT_EQ(answers.asked.size(), 1) << "the file question";
        EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(20), [&] { return out.exists(QLatin1String(name)); }));
    }
    r.closeTool();

    // Each file holds both lengths and their count, minimum, average and maximum.
    const QString csv = readText(out.filePath("lengths.csv"));
    const QString markdown = readText(out.filePath("lengths.md"));
    const QString pdf = pdfText(out.filePath("lengths.pdf"));
    ASSERT_FALSE(pdf.isEmpty()) << "pdftotext read no text from the PDF";
    // The lengths as measured: about 48 mm and 32 mm, on whole pixels.
    const QRegularExpression first(QStringLiteral("4[78]\\.\\d{3}")), second(QStringLiteral("3[12]\\.\\d{3}"));
    for (const auto& [format, text] : {std::pair<const char*, QString>{"CSV", csv}, {"Markdown", markdown}, {"PDF", pdf}}) {
        SCOPED_TRACE(format);
        EXPECT_TRUE(text.contains(first) && text.contains(second)) << "both lengths in\n" << text.toStdString();
        for (const char* word : {"Length 2", "Length 3", "Count:", "Minimum:", "Average:", "Maximum:", "mm"})
            EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " missing in\n" << text.toStdString();
    }
    EXPECT_TRUE(csv.contains(QLatin1String("\"Count:\",\"2\""))) << "the count as a CSV row";
    EXPECT_TRUE(markdown.contains(QRegularExpression(QStringLiteral("\\|\\s*Count:\\s*\\|\\s*2\\s*\\|"))))
        << "the count as a Markdown table row";
}
