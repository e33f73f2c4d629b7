// The annotation tools at work in the window: each tool's Apply reaches the
// project through the window's result processing, and what lands keeps its
// kind, texts, points, picture and colour through saving, reopening and the
// ".ann" export.

#include "ToolWindow.h"

#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationFile.h"
#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "tools/annotate/AnnotationArrowTool.h"
#include "tools/annotate/AnnotationColorTool.h"
#include "tools/annotate/AnnotationImageTool.h"
#include "tools/annotate/AnnotationPathTool.h"
#include "tools/annotate/AnnotationPointTool.h"
#include "tools/annotate/AnnotationTextTool.h"
#include "tools/annotate/AnnotationTools.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolSet.h"
#include "viewport/TransitionRecords.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using P = std::array<double, 3>;

// A tool as the tool panel makes it: from the registry through the window's
// tool set, so that its Apply goes to the window.
std::shared_ptr<Tool> startTool(toolresults::ToolWindow& w, int id)
{
    // The registry is one for the whole process, so whichever test runs first registers the tools
    // and later calls skip it.
    if (!ToolRegistry::instance().hasTool(id))
        registerAnnotationTools(ToolRegistry::instance());
    // Null when the tool set cannot make the tool; nothing is activated then, and the callers
    // assert on the result before casting it.
    std::shared_ptr<Tool> tool = w.window.toolSet()->createTool(id);
    if (tool)
        w.window.tools()->setActiveTool(tool, nullptr);
    return tool;
}

// With the default type the leaves of all kinds are collected. The pointers lead into the window's
// record and are not owned by the list, so use them only while that window lives.
QList<kernel::CRAnnotationLeaf*> leavesOf(MainWindow& window, AnnotationType type = NoAnnotation)
{
    QList<kernel::CRAnnotationLeaf*> leaves;
    window.form()->annotationControlsPanel->collectAnnotations(leaves, type);
    return leaves;
}

// Unlike the leaves, these records are values, so a list of them can be compared after its window
// is gone.
QList<AnnotationsData> recordsOf(MainWindow& window)
{
    QList<AnnotationsData> records;
    for (kernel::CRAnnotationLeaf* leaf : leavesOf(window))
        records << annotationsDataFromCaseRecord(*leaf);
    return records;
}

// What a tool decided and the project must keep.
void expectSameAnnotation(const AnnotationsData& a, const AnnotationsData& b, const QString& where)
{
    // The picture's resource id is not among the compared fields; expectPicture compares the
    // picture it leads to instead.
    const std::string w = where.toStdString();
    EXPECT_EQ(a.type, b.type) << w;
    EXPECT_EQ(a.name, b.name) << w;
    EXPECT_EQ(a.text, b.text) << w;
    EXPECT_EQ(a.startPoint, b.startPoint) << w;
    EXPECT_EQ(a.endPoint, b.endPoint) << w;
    EXPECT_EQ(a.areaPoints, b.areaPoints) << w;
    EXPECT_EQ(a.lineType, b.lineType) << w;
    EXPECT_EQ(a.textPosition, b.textPosition) << w;
    EXPECT_EQ(a.imageTextPosition, b.imageTextPosition) << w;
    EXPECT_EQ(a.textSize, b.textSize) << w;
    // rgb() leaves out alpha and the colour model, so two colours match when their red, green and
    // blue do.
    EXPECT_EQ(a.color.rgb(), b.color.rgb()) << w;
}

QImage picture(QColor color)
{
    // A new QImage has uninitialised pixels, so the fill is what makes two pictures of one colour
    // compare equal.
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Saves the project and waits until the save ended; true when it succeeded.
bool save(MainWindow& window, const QString& path)
{
    // The spy is connected before the save starts, or an early signal would be missed. If the save
    // does not start, the && returns false without waiting; otherwise the first argument of the
    // first signal tells whether it succeeded.
    QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
    return window.project()->saveCaseAsync(path, QStringLiteral("qvn")) &&
           mainwindowtest::waitFor([&] { return ended.count() > 0; }) && ended.first().first().toBool();
}

bool reopen(MainWindow& window, const QString& path)
{
    // The registrations and the late initialisation come before the open. After the window reports
    // itself filled, the wait goes on until the task manager is idle, so callers do not read the
    // record while background tasks still run.
    kernel::registerStartupRegistrations();
    window.lateInit();
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{path}, MainWindow::OpenProject);
    return mainwindowtest::waitFor([&] { return filled.count() > 0; }) &&
           mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); });
}

// Returns the first match, or null. The pointer leads into the given list, so that list must
// outlive it and stay unchanged; do not pass a temporary.
const AnnotationsData* find(const QList<AnnotationsData>& records, AnnotationType type, const QString& text)
{
    for (const AnnotationsData& r : records)
        if (r.type == type && r.text == text)
            return &r;
    return nullptr;
}

// The picture of the "Photo" annotation among records, as the window's
// resources hold it.
void expectPicture(MainWindow& window, const QList<AnnotationsData>& records, const QImage& wanted, const char* where)
{
    const AnnotationsData* photo = find(records, Image, "Photo");
    // An ASSERT in a helper leaves only the helper: the calling test records the failure and goes
    // on.
    ASSERT_TRUE(photo) << where;
    auto* resource =
        dynamic_cast<KRV_ResourceThumbnail*>(window.resourceManager()->getResource(photo->imageResourceId).get());
    ASSERT_TRUE(resource) << where;
    // QImage comparison also takes the pixel format into account, so both sides are brought to
    // ARGB32 first; a picture that came back from a file may have another format.
    EXPECT_TRUE(resource->image().convertToFormat(QImage::Format_ARGB32) == wanted.convertToFormat(QImage::Format_ARGB32))
        << where;
}

}  // namespace

TEST(AnnotationToolResults, EveryToolsApplyLandsInTheProjectAndSurvivesSaveReopenAndExport)
{
    mainwindowtest::app();
    // The folder and all files in it are deleted when this object goes out of scope, so the
    // reopening and the export have to happen inside this test.
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/annotation-results-XXXXXX"));
    const QDir dir(folder.path());
    const QString project = dir.filePath("notes.qvn");
    const QString pictureFile = dir.filePath("shown.png");
    const QImage previewed = picture(Qt::red);
    // The long path a-b-c measures 3 + 4 = 7 and the path nearA-nearB measures 1. This difference
    // is what later puts the two paths into different bins of the colour tool.
    const P poi{{3, 4, 5}}, label{{8, 9, 5}}, a{{1, 1, 6}}, b{{4, 1, 6}}, c{{4, 5, 6}};
    const P nearA{{2, 2, 2}}, nearB{{3, 2, 2}};

    // One row for each tool run: drive operates the tool up to, but not including, Apply, and type
    // and text are what the stored annotation must then show.
    struct Case {
        const char* name;
        int toolId;
        std::function<void(Tool&)> drive;
        AnnotationType type;
        const char* text;
    };
    const Case cases[] = {
        {"point", 22,
         [&](Tool& t) {
             // The cast is unchecked, here and in the other rows, so the tool id of a row must
             // belong to the class its drive function casts to.
             auto& point = static_cast<AnnotationPointTool&>(t);
             // Point 1 is the place of interest and is stored as endPoint; point 2 is the label
             // and is stored as startPoint.
             point.placePoint(1, poi.data(), true);
             point.placePoint(2, label.data(), true);
             point.setText("Lesion");
             // The stored record is checked for LinePointOnly further down, which goes with this
             // call.
             point.updateLineVisibility(0);
         },
         Point, "Lesion"},
        {"text", 21,
         [&](Tool& t) {
             auto& text = static_cast<AnnotationTextTool&>(t);
             text.setPosition(label.data());
             text.setText(QStringLiteral("Free text\nsecond line"));
             text.setTextSize(20);
         },
         Text, "Free text\nsecond line"},
        {"arrow", 23,
         [&](Tool& t) {
             auto& arrow = static_cast<AnnotationArrowTool&>(t);
             arrow.placePoint(1, poi.data(), true);
             arrow.placePoint(2, label.data(), true);
             arrow.setText("Feeder");
             arrow.setTextPosition(TextAtCenter);
         },
         Arrow, "Feeder"},
        {"picture", 25,
         [&](Tool& t) {
             auto& image = static_cast<AnnotationImageTool&>(t);
             image.placePoint(1, poi.data(), true);
             image.placePoint(2, label.data(), true);
             // The path is given before the picture, and the picture handed over in memory is the
             // one the project must keep.
             image.setImagePath(pictureFile);
             image.setImage(previewed);
             image.setText("Photo");
             // The file changes after it was shown: the shown picture is kept.
             ASSERT_TRUE(picture(Qt::blue).save(pictureFile));
         },
         Image, "Photo"},
        {"long path", 24,
         [&](Tool& t) {
             auto& path = static_cast<AnnotationPathTool&>(t);
             for (const P& p : {a, b, c})
                 path.press(p.data(), false, -1);
             path.press(c.data(), true, -1);  // Ctrl+Shift ends the path at three vertices
             // The ending press lands on the last vertex and adds none, so three plain presses
             // leave three vertices. A failed ASSERT here leaves only the lambda, not the test.
             ASSERT_EQ(path.vertexCount(), 3);
         },
         Path, ""},
        {"short path", 24,
         [&](Tool& t) {
             auto& path = static_cast<AnnotationPathTool&>(t);
             // Two vertices one unit apart, ended by a third press on the second vertex.
             path.press(nearA.data(), false, -1);
             path.press(nearB.data(), false, -1);
             path.press(nearB.data(), true, -1);
         },
         Path, ""},
    };

    // Lives outside the block so that it outlasts the first window. That window is closed before
    // the project is reopened, so the comparison rests on what the saved file holds.
    QList<AnnotationsData> applied;
    {
        toolresults::ToolWindow w;
        ASSERT_TRUE(w.opened);
        AnnotationControlsPanel* panel = w.window.form()->annotationControlsPanel;
        for (const Case& c : cases) {
            // A selected annotation would be loaded into the next tool of its kind for editing,
            // and Apply would then be about that annotation instead of a new one.
            panel->clearSelection();
            w.answers = {QDialogButtonBox::No};  // an overwrite question makes a new annotation
            std::shared_ptr<Tool> tool = startTool(w, c.toolId);
            ASSERT_TRUE(tool) << c.name;
            ASSERT_EQ(w.window.tools()->activeTool(), tool) << c.name;
            c.drive(*tool);
            ASSERT_EQ(tool->results().size(), 1) << c.name;
            // Copied before Apply, because the tool is closed before the comparison and its
            // results should not be relied on after that.
            const AnnotationsData wanted = tool->results().first().as<AnnotationResult>()->record;
            const int before = leavesOf(w.window).size();
            tool->rewriteMaskToCaseRecord();  // "Apply"
            w.window.tools()->closeActiveTool();
            const QList<kernel::CRAnnotationLeaf*> kind = leavesOf(w.window, c.type);
            ASSERT_EQ(leavesOf(w.window).size(), before + 1) << c.name << ": one annotation added";
            // The new annotation is the last of its kind: after the second path run, kind holds
            // two leaves and last() is the short path. The count is asserted first, so a run that
            // added nothing stops before last() is called.
            const AnnotationsData stored = annotationsDataFromCaseRecord(*kind.last());
            EXPECT_EQ(stored.type, c.type) << c.name;
            EXPECT_EQ(stored.text, QString::fromUtf8(c.text)) << c.name;
            EXPECT_EQ(stored.startPoint, wanted.startPoint) << c.name;
            EXPECT_EQ(stored.endPoint, wanted.endPoint) << c.name;
            EXPECT_EQ(stored.areaPoints, wanted.areaPoints) << c.name;
            EXPECT_EQ(stored.lineType, wanted.lineType) << c.name;
            // The colour is only required to be valid here; its exact value is compared after
            // saving and reopening.
            EXPECT_TRUE(stored.color.isValid()) << c.name;
        }
        QList<AnnotationsData> records = recordsOf(w.window);
        // One record for each of the six rows above, the two paths included.
        ASSERT_EQ(records.size(), 6);
        ASSERT_TRUE(find(records, Point, "Lesion"));
        EXPECT_EQ(find(records, Point, "Lesion")->lineType, LinePointOnly);
        EXPECT_EQ(find(records, Point, "Lesion")->endPoint, poi) << "the point of interest";
        EXPECT_EQ(find(records, Text, "Free text\nsecond line")->textSize, 20);
        EXPECT_EQ(find(records, Arrow, "Feeder")->textPosition, TextAtCenter);
        expectPicture(w.window, records, previewed, "applied: the previewed picture, not the file");

        // The colour tool on the group of all annotations: the two paths
        // fall into two bins; the short one's bin is switched on with green,
        // the long one's is on but has no colour and leaves it as it was.
        const QList<kernel::CRAnnotationLeaf*> paths = leavesOf(w.window, Path);
        // Leaves come in the order they were applied, so paths[0] is the long path and paths[1]
        // the short one.
        ASSERT_EQ(paths.size(), 2);
        // Taken as a value before the colour tool runs, to compare with afterwards.
        const QColor longColour = annotationAppearanceOf(paths[0]).color;
        std::shared_ptr<Tool> tool = startTool(w, 26);
        ASSERT_TRUE(tool);
        auto& colouring = static_cast<AnnotationColorTool&>(*tool);
        colouring.setInputAnnotation(kernel::getAnnotationRoot(w.window.caseRecordModule()->caseRecord()));
        AnnotationColorTool::Separations bins = colouring.getInputSeparations();
        ASSERT_TRUE(bins.contains(Path));
        // One threshold divides the paths into two bins, the first for the short path and the
        // second for the long one, and the colours below follow that order.
        ASSERT_EQ(bins[Path].thresholds.size(), 1);
        bins[Path].colors = {QColor(0, 200, 0), QColor()};
        // One bit for each bin: 3 is binary 11, so both bins are on. The long path therefore keeps
        // its colour because its bin has an invalid QColor, not because the bin is off.
        bins[Path].enabledBins = 3;
        // bins is a copy of the tool's separations, so the edits reach the tool only through this
        // call.
        colouring.setOutputSeparations(bins);
        ASSERT_EQ(tool->results().size(), 1);
        EXPECT_NE(tool->results().first().as<StructureColoring>(), nullptr);
        tool->rewriteMaskToCaseRecord();
        w.window.tools()->closeActiveTool();
        // The leaf pointers fetched before Apply are read again here: colouring changes the
        // annotations in place and does not replace them.
        EXPECT_EQ(annotationAppearanceOf(paths[1]).color, QColor(0, 200, 0)) << "the short path's bin";
        EXPECT_EQ(annotationAppearanceOf(paths[0]).color, longColour) << "a bin without a colour";

        // Collected after the colouring, so the green of the short path is part of what must
        // survive the save.
        applied = recordsOf(w.window);
        // Runs only when the variable is set; no check depends on the picture.
        if (const char* shots = std::getenv("QV_SCREENSHOT_DIR")) {  // the annotation tree as the user sees it
            panel->expandControls(true);
            panel->resize(420, 360);
            panel->grab().save(QStringLiteral("%1/annotation-tools-applied.png").arg(shots));
        }
        ASSERT_TRUE(save(w.window, project));
    }

    MainWindow reopened;
    ASSERT_TRUE(reopen(reopened, project));
    const QList<AnnotationsData> kept = recordsOf(reopened);
    // The sizes must agree before the loop indexes both lists; the loop then also requires the
    // order of the annotations to be kept.
    ASSERT_EQ(kept.size(), applied.size());
    for (int i = 0; i < kept.size(); ++i)
        expectSameAnnotation(kept[i], applied[i], QStringLiteral("reopened %1").arg(i));
    expectPicture(reopened, kept, previewed, "reopened");

    // The ".ann" export writes them all and reads back equal, picture too.
    const QString exported = dir.filePath("all.ann");
    QString error;
    ASSERT_TRUE(writeAnnotationFile(kept, exported, reopened.resourceManager(), &error)) << error.toStdString();
    // The pictures are read into the resource manager of the same window, which is why
    // expectPicture can look up the new ids there.
    const QList<AnnotationsData> read = readAnnotationFile(exported, reopened.resourceManager(), &error);
    ASSERT_EQ(read.size(), kept.size()) << error.toStdString();
    for (int i = 0; i < read.size(); ++i)
        expectSameAnnotation(read[i], kept[i], QStringLiteral("exported %1").arg(i));
    expectPicture(reopened, read, previewed, "exported");
}

// A text of 1 MB with control characters is applied whole, the characters
// XML cannot hold replaced, so that the project still saves and reopens
// with the text.
TEST(AnnotationToolResults, AMegabyteTextWithControlCharactersIsKeptThroughSaveAndReopen)
{
    mainwindowtest::app();
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/annotation-text-XXXXXX"));
    const QString project = QDir(folder.path()).filePath("text.qvn");
    // The hex escape ends at "t", which is no hex digit, so the bell is one character at index 4.
    // The tail adds 1 << 20 = 1,048,576 letters.
    const QString text = QStringLiteral("bell\x07tab\tline\n") + QString(1 << 20, QChar('y'));
    QString kept = text;
    // The replacement is one character for one, so the length and all later positions stay as they
    // were.
    kept[4] = QChar(0xFFFD);  // the bell; tab and line feed are fine in XML
    const P where{{2, 3, 4}};
    {
        toolresults::ToolWindow w;
        ASSERT_TRUE(w.opened);
        std::shared_ptr<Tool> tool = startTool(w, 21);
        ASSERT_TRUE(tool);
        auto& textTool = static_cast<AnnotationTextTool&>(*tool);
        textTool.setPosition(where.data());
        textTool.setText(text);
        tool->rewriteMaskToCaseRecord();
        w.window.tools()->closeActiveTool();
        const QList<AnnotationsData> records = recordsOf(w.window);
        ASSERT_EQ(records.size(), 1);
        // Compared inside EXPECT_TRUE with a message of 20 characters, because EXPECT_EQ would
        // print both megabyte texts on a failure.
        EXPECT_TRUE(records[0].text == kept) << records[0].text.left(20).toStdString();
        // The name starts with the first 64 characters of the cleaned text, here 14 up to the line
        // feed and 50 times "y"; it may carry more after them.
        EXPECT_TRUE(records[0].name.startsWith(kept.left(64))) << records[0].name.toStdString();
        ASSERT_TRUE(save(w.window, project));
    }
    MainWindow reopened;
    ASSERT_TRUE(reopen(reopened, project));
    const QList<AnnotationsData> records = recordsOf(reopened);
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].text == kept) << records[0].text.left(20).toStdString();
    // The position given to a text annotation is stored as its start point.
    EXPECT_EQ(records[0].startPoint, where);
}

// The current annotation of the tree is handed to a tool of its kind for
// editing; Apply asks whether to overwrite it and, answered Overwrite,
// changes it in place.
TEST(AnnotationToolResults, AnEditedCurrentAnnotationIsOverwrittenAfterTheQuestion)
{
    toolresults::ToolWindow w;
    ASSERT_TRUE(w.opened);
    const P poi{{3, 4, 5}}, label{{8, 9, 5}}, moved{{6, 6, 6}};
    std::shared_ptr<Tool> tool = startTool(w, 22);
    ASSERT_TRUE(tool);
    auto* point = static_cast<AnnotationPointTool*>(tool.get());
    point->placePoint(1, poi.data(), true);
    point->placePoint(2, label.data(), true);
    point->setText("Lesion");
    tool->rewriteMaskToCaseRecord();
    w.window.tools()->closeActiveTool();
    ASSERT_EQ(leavesOf(w.window).size(), 1);
    // The name is the key for the rest of the test: it selects the annotation and must appear in
    // the question.
    const std::string name = kernel::getName(leavesOf(w.window).first())->getValue();

    // Selecting comes before the tool is started, since starting the tool is what loads the
    // current annotation into it.
    w.window.form()->annotationControlsPanel->selectAnnotation(name);
    tool = startTool(w, 22);
    ASSERT_TRUE(tool);
    // The old pointer belonged to the tool that was just replaced, so it has to be fetched again.
    point = static_cast<AnnotationPointTool*>(tool.get());
    ASSERT_TRUE(point->hasBothPoints()) << "the current annotation was loaded for editing";
    EXPECT_EQ(point->getText(), "Lesion");
    // Only point 1 is placed again. The label is not touched, so the start point checked at the
    // end must come from the loaded annotation.
    point->placePoint(1, moved.data(), true);
    point->setText("Moved");
    w.answers = {QDialogButtonBox::Yes};
    // Forgets what was asked during the first Apply, so that the list below holds the questions of
    // the second one only.
    w.asked.clear();
    tool->rewriteMaskToCaseRecord();
    w.window.tools()->closeActiveTool();
    // Comparing the whole list requires exactly one question, and one about this annotation.
    EXPECT_EQ(w.asked, QStringList{QStringLiteral("4:%1").arg(QString::fromStdString(name))});
    const QList<AnnotationsData> records = recordsOf(w.window);
    ASSERT_EQ(records.size(), 1) << "overwritten, not added";
    EXPECT_EQ(records[0].text, "Moved");
    EXPECT_EQ(records[0].endPoint, moved);
    EXPECT_EQ(records[0].startPoint, label);
}
