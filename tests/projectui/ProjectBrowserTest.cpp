/*
 * Tests the project list model on its own and then the browser that fills it by scanning a folder.
 * The model test feeds entries it owns and reads columns back through filters and a sort proxy.
 * The browser test writes two small projects with coloured thumbnails, scans them, hovers and
 * double-clicks a row, and finally opens a second browser on the same folder to show that the list
 * comes from the cache. Scanning and preview loading finish later, so the test polls with the
 * event loop running before it checks results.
 */
#include "ProjectUiTestEnvironment.h"

#include "kernel/CRProjectData.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/KRVXMLWriter.h"
#include "project/ProjectDirectoryScanner.h"
#include "project/ProjectListEntry.h"
#include "project/StartupRegistrations.h"
#include "project/XMLStatus.h"
#include "projectui/ProjectBrowser.h"
#include "projectui/ProjectListModel.h"
#include "widgets/CustomizableSortFilterProxyModel.h"
#include "widgets/QTreeViewWithMouseSignals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using kernel::ProjectListEntry;

namespace {

// Polls every 10 ms while qWait keeps processing events, without which results delivered through
// the event loop would not arrive. The condition is evaluated once more at the end, so a timeout
// yields false unless it has just come true.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

void writeXmlProject(const QString& path, const std::string& name, QRgb thumbnail)
{
    kernel::MedicalCaseRecord record;
    kernel::CRProjectData* data = record.getProjectData();
    kernel::getProjectName(data)->setValue(name);
    kernel::getProjectAuthor(data)->setValue("Berg");
    kernel::getProjectDate(data)->setValue(boost::gregorian::date(2019, 3, 4));
    kernel::XMLStatus status;
    std::string text;
    ASSERT_TRUE(kernel::KRVXMLWriter::WriteToString(status, text, &record, nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
    file.close();
    const QFileInfo info(path);
    const QString folder = info.absoluteDir().filePath(info.completeBaseName() + ".data");
    // QImage::save does not create folders, so the data folder has to exist first.
    QDir().mkpath(folder);
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(thumbnail);
    ASSERT_TRUE(image.save(folder + "/thumb1.png"));
}

// The caller keeps ownership. The model receives plain pointers, so entries have to live as long
// as the model may use them. Without a date argument the entry has an invalid date.
std::unique_ptr<ProjectListEntry> entry(const QString& name, const QString& author, const QString& path,
                                        ProjectListEntry::Status status, const QDateTime& date = QDateTime())
{
    auto e = std::make_unique<ProjectListEntry>(0, path);
    e->setName(name);
    e->setAuthor(author);
    e->setStatus(status);
    e->setDate(date);
    return e;
}

// Reads the display text of the rows currently exposed, so the same helper shows the effect of a
// filter on the model and of sorting on the proxy.
QStringList column(const QAbstractItemModel& model, int c)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.data(model.index(r, c)).toString();
    return texts;
}

}  // namespace

TEST(ProjectListModel, FiltersSortsAndForgetsItsEntries)
{
    // The entries are chosen so that 2019 occurs in the date of one and in the author of another,
    // and only one path ends in qvnm. Only the first is marked invalid.
    auto knee2 = entry("Knee 2", "Berg", "/p/a.qvn", ProjectListEntry::Invalid, QDateTime(QDate(2019, 5, 6), QTime(1, 2)));
    auto knee10 = entry("Knee 10", "Roth", "/p/b.qvn", ProjectListEntry::Valid);
    auto hip = entry("Hip", "Berg 2019", "/p/c.qvnm", ProjectListEntry::Valid);
    ProjectListModel model;
    for (auto* e : {knee2.get(), knee10.get(), hip.get()})
        model.addItem(e);
    EXPECT_EQ(column(model, 2), (QStringList{"Knee 2", "Knee 10", "Hip"})) << "in the order reported";
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.data(model.index(0, 0), ProjectListModel::StatusRole).toInt(), int(ProjectListEntry::Invalid));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), "The file can be loaded.");
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model.data(model.index(3, 2)).isValid()) << "past the rows";
    EXPECT_FALSE(model.headerData(7, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.headerData(4, Qt::Vertical).toString(), "4");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Abstract");

    // The filter looks at name, short date, author, description, organisation and path.
    model.setFilter("2019");
    // Knee 2 matches through its date and Hip through its author, while Knee 10 has the year in no
    // field.
    EXPECT_EQ(column(model, 2), (QStringList{"Knee 2", "Hip"}));
    // An upper-case filter finding the lower-case path shows that matching ignores case.
    model.setFilter("QVNM");
    EXPECT_EQ(column(model, 2), QStringList{"Hip"});

    CustomizableSortFilterProxyModel* proxy = ProjectListModel::createProjectSortProxy(&model);
    // Removing the filter brings all three rows back before the sort order is checked.
    model.setFilter(QString());
    proxy->sort(0, Qt::AscendingOrder);
    EXPECT_EQ(column(*proxy, 2).last(), "Knee 2") << "valid entries first";
    proxy->sort(2, Qt::AscendingOrder);
    // Plain text order would put "Knee 10" before "Knee 2"; natural order compares the digits as
    // numbers.
    EXPECT_EQ(column(*proxy, 2), (QStringList{"Hip", "Knee 2", "Knee 10"})) << "natural order";

    // A filter that hides everything, a clear and new entries: only those remain.
    model.setFilter("nothing matches");
    EXPECT_EQ(model.rowCount(), 0);
    // Clearing while every row is hidden has to drop the hidden entries too, or removing the
    // filter later would bring them back beside the fresh one.
    model.clear();
    auto fresh = entry("Fresh", "", "/p/d.qvn", ProjectListEntry::Valid);
    model.addItem(fresh.get());
    model.setFilter(QString());
    EXPECT_EQ(column(model, 2), QStringList{"Fresh"});
    EXPECT_EQ(model.entryAt(model.index(0, 0)), fresh.get());
    // Row 1 does not exist, so the index is invalid and the lookup gives null instead of reading
    // past the list.
    EXPECT_EQ(model.entryAt(model.index(1, 0)), nullptr);
}

TEST(ProjectBrowser, ScansPreviewsTheHoveredRowAndOpensTheDoubleClickedOne)
{
    // Has to come before any project is read, since it registers the element types the reader
    // needs.
    kernel::registerStartupRegistrations();
    projectuitest::clearSettings();
    QTemporaryDir dir;
    writeXmlProject(dir.filePath("red.qvnm"), "Red knee", qRgb(220, 20, 20));
    writeXmlProject(dir.filePath("blue.qvnm"), "Blue knee", qRgb(20, 20, 220));
    ProjectBrowser browser;
    browser.resize(1300, 700);
    browser.show();
    // Row rectangles and the grabbed picture depend on a window that has been laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    QLineEdit* path = browser.pathEdit();
    // Setting the text is followed by an explicit updateCurrentDir(), which makes the browser look
    // at the folder and update the button.
    path->setText(dir.path() + "/missing");
    browser.updateCurrentDir();
    EXPECT_FALSE(browser.scanButton()->isEnabled()) << "an unreadable folder cannot be scanned";
    path->setText(dir.path());
    browser.updateCurrentDir();
    EXPECT_TRUE(browser.scanButton()->isEnabled());
    EXPECT_EQ(browser.scanButton()->text(), "Browse") << "never scanned";
    EXPECT_EQ(browser.projectView()->model()->rowCount(), 0);

    browser.startScan();
    // Waits for the button as well as for the scan flag, so the checks below see the browser after
    // it has handled the end of the scan.
    ASSERT_TRUE(waitFor([&] { return !browser.scanRunning() && browser.scanButton()->isEnabled(); }));
    QAbstractItemModel* shown = browser.projectView()->model();
    ASSERT_EQ(shown->rowCount(), 2);
    EXPECT_EQ(browser.scanButton()->text(), "Update");
    EXPECT_EQ(browser.countLabel()->text(), "2 projects");
    EXPECT_EQ(column(*shown, 2), (QStringList{"Blue knee", "Red knee"})) << "sorted by name";

    // The mouse over the second row (nothing selected) previews its thumbnail.
    QTreeViewWithMouseSignals* view = browser.projectView();
    const QRect row = view->visualRect(shown->index(1, 2));
    QTest::mouseMove(view->viewport(), row.center());
    QMouseEvent move(QEvent::MouseMove, row.center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Passes a move at the same point straight to the handler, so the preview request does not
    // depend on how the platform delivers the simulated movement.
    browser.updatePreviewForMouse(&move);
    ASSERT_TRUE(waitFor([&] { return !browser.previewLoading() && browser.imageCount() == 1; }));
    QApplication::processEvents();
    const QImage frame = browser.grab().toImage();
    projectuitest::saveScreenshot(browser.grab(), "project-browser-hover");
    const QGraphicsView* preview = browser.previewView();
    // The picture covers the whole browser, so the centre of the preview has to be mapped into the
    // browser's coordinates before the pixel is read.
    const QPoint centre = preview->mapTo(&browser, preview->rect().center());
    // PNG is lossless and the thumbnail has a single colour, so an exact comparison works.
    EXPECT_EQ(QColor(frame.pixel(centre)), QColor(220, 20, 20)) << "the red project's thumbnail";

    QSignalSpy opened(&browser, &ProjectBrowser::importRequested);
    // As a user double-clicks: a click, then the second press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    // Exactly one request, although a single click came first: that click must not open the
    // project, and the double click must not open it twice.
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toString(), dir.path() + "/red.qvnm");
    browser.cleanUp();

    // The next opening lists the folder from its cache, opening no project file.
    ASSERT_TRUE(QFile::remove(dir.filePath("red.qvnm")));
    ProjectBrowser next;
    next.pathEdit()->setText(dir.path());
    next.updateCurrentDir();
    EXPECT_EQ(column(*next.projectView()->model(), 2), (QStringList{"Blue knee", "Red knee"}));
    // Lets the loaders finish before the browser and the temporary folder are destroyed.
    next.waitForLoaders();
}
