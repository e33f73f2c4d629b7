// The "Information" pane in the window: its links select structures and
// annotations in the trees, a project link opens only a project file of the
// open project's folder after the user saw it, and a click on a stored
// picture opens the image viewer with it.
#include "MainWindowTestApp.h"
#include "ToolResultFixtures.h"
#include "ToolWindow.h"

#include "../support/BrowserLinks.h"
#include "../support/DisplayRequirement.h"
#include "../support/ModalAnswer.h"
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/RightControlPanel.h"
#include "pictures/SimpleImageView.h"
#include "pictures/TextureImageDatabase.h"
#include "project/MedicalCaseRecordModule.h"
#include "snapshots/DescriptionWidget.h"
#include "snapshots/SnapshotManager.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "widgets/KRV_MessageBox.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

using toolresults::ToolWindow;

// Null when the window has no tool side bar. setProjectDescription dereferences the result at
// once, so it needs a window that has one.
krv::DescriptionWidget* paneOf(MainWindow& window)
{
    return window.toolSideBar() ? window.toolSideBar()->descriptionPane() : nullptr;
}

// The text goes into the kernel record under "en", past the pane, so the pane is then told to read
// it again.
void setProjectDescription(MainWindow& window, const QString& text)
{
    kernel::MedicalCaseRecord* record = window.caseRecordModule()->caseRecord();
    kernel::getProjectDescription(record->getProjectData())->setDescription(text.toStdString(), "en");
    paneOf(window)->updateDescription();
}

// Turns the asynchronous save into a blocking one. True means that the save started, ended within
// the wait and reported success in the signal's first argument.
bool saveAs(MainWindow& window, const QString& file)
{
    // The spy exists before the save starts, so an end signalled during the call itself is counted
    // too.
    QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
    // The order of the conditions matters: after a refused start or a timeout the spy's list is
    // empty, and ended.first() must not be reached.
    return window.project()->saveCaseAsync(file, QStringLiteral("qvnm")) &&
           mainwindowtest::waitFor([&] { return ended.count() > 0; }) && ended.first().first().toBool();
}

// Notes the box's title and text, then presses its button.
vorl::test::ModalAnswer::Action pressIn(QDialogButtonBox::StandardButton which, QString& title, QString& text)
{
    // The button is copied into the closure, but title and text are references, so the caller's
    // strings must outlive the returned action.
    return [which, &title, &text](QWidget* modal) {
        auto* box = qobject_cast<KRV_MessageBox*>(modal);
        // A failed ASSERT leaves just this lambda: no button is pressed, title and text keep their
        // earlier values, and the calling test runs on with the failure recorded.
        ASSERT_TRUE(box) << modal->metaObject()->className();
        title = box->title();
        text = box->text();
        ASSERT_TRUE(box->button(which));
        box->button(which)->click();
    };
}

}  // namespace

// Structure, 3D model and annotation links select their rows in the window.
TEST(DescriptionPaneInWindow, LinksSelectStructuresModelsAndAnnotations)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    // The mask stays owned by this variable; the result built below receives the raw pointer from
    // get().
    auto mask = toolresults::boxMask(2, 5);
    ASSERT_TRUE(w.apply({toolresults::maskResult(mask.get()), toolresults::meshResult(toolresults::triangle(false)),
                         toolresults::textAnnotationResult("Lesion")}));
    TreeWidgetWrapper* trees = w.trees();
    // Type 1 lists what segmentation links look up and type 2 what model links look up. first()
    // needs a list that is not empty, which the applied results provide.
    kernel::CRSegmentedStructure* liver = trees->structuresInTreeOrder(1).first();
    kernel::CRSegmentedStructure* model = trees->structuresInTreeOrder(2).first();
    kernel::getName(liver)->setValue("Liver");
    kernel::getName(model)->setValue("Vessels");
    QList<kernel::CRAnnotationLeaf*> leaves;
    w.window.form()->annotationControlsPanel->collectAnnotations(leaves);
    ASSERT_EQ(leaves.size(), 1);
    const std::string note = kernel::getName(leaves[0])->getValue();
    // Selections left by applying the results are dropped, so a row found selected later was
    // selected by its link.
    trees->clearSelection();
    w.window.form()->annotationControlsPanel->clearSelection();

    krv::DescriptionWidget* pane = paneOf(w.window);
    ASSERT_TRUE(pane);
    QStringList errors;
    // Errors are collected instead of shown, so a failing link leaves its title in the list and no
    // message box has to be answered.
    pane->showError = [&](const QString& title, const QString&) { errors << title; };
    pane->activateLink(QUrl("segmentation:Liver"));
    EXPECT_EQ(trees->selectedStructures(1), QList<kernel::CRSegmentedStructure*>{liver});
    // QUrl lowers the case of a scheme but keeps that of the path: MODEL:Vessels becomes
    // model:Vessels, and the name still matches exactly.
    pane->activateLink(QUrl("MODEL:Vessels"));
    EXPECT_EQ(trees->selectedStructures(2), QList<kernel::CRSegmentedStructure*>{model});
    pane->activateLink(QUrl(QString::fromStdString("annotation:" + note)));
    EXPECT_EQ(w.window.form()->annotationControlsPanel->currentAnnotationName().toStdString(), note);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
    // A name that differs in case finds nothing and selects nothing else.
    const QString selected = w.window.form()->annotationControlsPanel->currentAnnotationName();
    pane->activateLink(QUrl("segmentation:liver"));
    EXPECT_EQ(errors, QStringList{"Segmentation Not Found"}) << "names compare exactly";
    // Liver was selected by the first link, so the empty list also shows that no earlier selection
    // passes for a hit.
    EXPECT_TRUE(trees->selectedStructures(1).isEmpty());
    EXPECT_EQ(w.window.form()->annotationControlsPanel->currentAnnotationName(), selected);
}

// A project link shows the file first; No keeps the open project, Yes opens
// the other one. A file outside the project's folder or of another kind is
// refused with a message and nothing is asked.
TEST(DescriptionPaneInWindow, ProjectLinksOpenOnlyProjectFilesOfTheFolderAfterShowingThem)
{
    mainwindowtest::app();
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/description-links-XXXXXX"));
    const QDir dir(folder.path());
    ASSERT_TRUE(dir.mkpath("case"));
    const QString first = dir.filePath("case/first.qvnm"), second = dir.filePath("case/second.qvnm");
    const QString outside = dir.filePath("outside.qvnm");
    {
        // The inner scope destroys this window before another one opens the files it saved.
        ToolWindow volume;
        ASSERT_TRUE(volume.opened);
        // All three names receive real projects, so outside.qvnm can be refused for its place
        // alone and not for its content.
        for (const QString& file : {outside, second, first})
            ASSERT_TRUE(saveAs(volume.window, file));
    }
    // The file exists inside the project's folder, which leaves its kind as the reason for the
    // refusal.
    mainwindowtest::writeFile(dir.filePath("case/notes.txt"), "not a project");
    ToolWindow w(first);
    ASSERT_TRUE(w.opened);
    ASSERT_EQ(w.window.projectFileName(), first);
    krv::DescriptionWidget* pane = paneOf(w.window);

    // The first link names an existing project one level above "case", the second a name absent
    // from it. Both give the same title; the existing text file gives another.
    struct Case {
        const char* link;
        const char* error;
    } refused[] = {{"project:../outside.qvnm", "Project Not Found"},
                   {"project:missing.qvnm", "Project Not Found"},
                   {"project:notes.txt", "No Project File"}};
    QString title, shown;
    for (const Case& c : refused) {
        vorl::test::ModalAnswer answers;
        answers.then(pressIn(QDialogButtonBox::Ok, title, shown));
        pane->activateLink(QUrl(c.link));
        EXPECT_EQ(answers.answered(), 1) << c.link;
        EXPECT_EQ(title, QString(c.error)) << c.link;
        EXPECT_EQ(w.window.projectFileName(), first) << c.link;
    }
    // An absolute name, even of a real project, is refused too.
    {
        vorl::test::ModalAnswer answers;
        answers.then(pressIn(QDialogButtonBox::Ok, title, shown));
        // The loop's last pass left "No Project File" in title, so the expected text below can
        // only come from this link's own box.
        pane->activateLink(QUrl("project:" + outside));
        EXPECT_EQ(title, "Project Not Found");
    }
    {
        vorl::test::ModalAnswer answers;
        answers.then(pressIn(QDialogButtonBox::No, title, shown));
        pane->activateLink(QUrl("project:second.qvnm"));
        EXPECT_EQ(answers.answered(), 1);
        EXPECT_EQ(title, "Open Project");
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(second))) << shown.toStdString();
        // Opening a project goes on in the event loop, so a wrongly started one gets 50 ms to show
        // before the name is compared.
        QTest::qWait(50);
        EXPECT_EQ(w.window.projectFileName(), first) << "No keeps the open project";
    }
    // Created after the No case and before the Yes click, so it counts fills from the second link
    // on, even one that comes during the call.
    QSignalSpy filled(&w.window, &MainWindow::windowFilled);
    {
        vorl::test::ModalAnswer answers;
        answers.then(pressIn(QDialogButtonBox::Yes, title, shown));
        pane->activateLink(QUrl("project:second.qvnm"));
        EXPECT_EQ(answers.answered(), 1);
    }
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }));
    // The fill signal alone is not taken as the end: the name is compared once background tasks
    // have finished as well.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return w.window.taskManager()->isIdle(); }));
    EXPECT_EQ(w.window.projectFileName(), second);
}

// A stored picture in the project's description: a click on it opens the
// image viewer showing that picture.
TEST(DescriptionPaneInWindow, AClickOnAStoredPictureOpensTheImageViewer)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "the window's views need GL on X");
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(QColor(30, 140, 220));
    // The temporary painter is destroyed at the end of the statement, so painting is complete
    // before the image is encoded. The yellow covers x 20 to 59 and y 20 to 49.
    QPainter(&picture).fillRect(20, 20, 40, 30, QColor(250, 200, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    ASSERT_TRUE(TextureImageDatabase::setImageData("scan-photo", png));

    w.window.resize(1400, 900);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    krv::DescriptionWidget* pane = paneOf(w.window);
    setProjectDescription(w.window, QStringLiteral("The scan: image:scan-photo\n\"Liver\":segmentation:Liver"));
    QTest::qWait(100);
    QTextBrowser* browser = pane->browser();
    ASSERT_TRUE(browser->toHtml().contains("data:image;base64,")) << "the picture comes from the store";
    // A negative x counts as no link found; stopping here prints the HTML instead of clicking at a
    // useless position.
    ASSERT_GE(vorl::test::linkPoint(browser, "image:scan-photo").x(), 0) << browser->toHtml().toStdString();
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        w.window.toolSideBar()->grab().save(QString("%1/description-pane-picture.png").arg(shots));

    // If no viewer opens, the size stays invalid (-1 x -1) and the colour black, so both
    // comparisons at the end fail.
    QSize shownSize;
    QRgb centre = 0;
    vorl::test::ModalAnswer answers;
    answers.then([&](QWidget* modal) {
        auto* viewer = qobject_cast<SimpleImageView*>(modal);
        ASSERT_TRUE(viewer) << modal->metaObject()->className();
        EXPECT_EQ(viewer->imageName(), "scan-photo");
        const QPixmap pixmap = viewer->pictureLabel()->pixmap(Qt::ReturnByValue);
        if (!pixmap.isNull()) {
            shownSize = pixmap.size();
            // Pixel (40, 35) is the middle of the yellow rectangle: 20 + 40 / 2 and 20 + 30 / 2.
            // The blue background would give another colour.
            centre = pixmap.toImage().pixel(40, 35);
        }
        if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
            viewer->grab().save(QString("%1/description-image-viewer.png").arg(shots));
        // Closing the viewer ends its modal loop, which lets the click below return.
        viewer->reject();
    });
    vorl::test::clickLink(browser, "image:scan-photo");
    EXPECT_EQ(answers.answered(), 1) << "a click on the picture opens the viewer";
    // The label must hold the picture unscaled at 120 x 80; otherwise the sampled position would
    // not match the painted one.
    EXPECT_EQ(shownSize, picture.size());
    EXPECT_EQ(QColor(centre), QColor(250, 200, 0));
}
