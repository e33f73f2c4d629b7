/*
 * Checks the description pane from text conversion up to the effect of a clicked link. The first
 * tests call the conversion functions directly and compare whole strings or timings. The rest use
 * a fixture whose callbacks feed the pane a record, a project path and a text, and log what it
 * asks, shows or reports. A click goes through activateLink and ends in a signal, a callback or a
 * desktop URL handler, and the handlers are redirected to a recording object.
 */
#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "pictures/TextureImageDatabase.h"
#include "snapshots/DescriptionMarkup.h"
#include "snapshots/DescriptionWidget.h"

#include "SnapshotFakes.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "project/CaseRecordQueries.h"

using namespace krv::description;

namespace {

// The id given here is what selectMask must later carry: a click on the segmentation link for
// Liver, added with 5, has to emit 5.
void addMaskStructure(kernel::MedicalCaseRecord& record, const std::string& name, int dbId)
{
    auto* s = new kernel::CRSegmentedStructure(name);
    kernel::getName(s)->setValue(name);
    s->getMask()->findByPath("DB_ID")->fromText(std::to_string(dbId));
    kernel::getStructures(&record)->getEntries()->addChild(s);
}

// No callbacks are supplied, so a picture converts to an img with nothing after the base64 comma
// and with no width or height.
ImageSource noImages()
{
    return {};
}

// One input and its exact expected output; the whole strings are compared, so a stray space counts
// as a failure.
struct MarkupCase {
    const char* text;
    const char* html;
};

TEST(DescriptionMarkup, LinksAndPicturesBecomeHtmlAsWritten)
{
    // The outer R"( and )" are only delimiters, so the row with unclosed holds a single leading
    // quote. Targets that start with a colon or qrc: vanish without a trace, which is why "x
    // image::/icons/a.png y" keeps both of its spaces. The image prefix counts in lower case only.
    const MarkupCase cases[] = {
        {R"("Liver":segmentation:Liver)", R"(<a href="segmentation:Liver">Liver</a>)"},
        // A closing full stop or question mark stays in the text.
        {R"(See "this":http://x.org/a. Next)", R"(See <a href="http://x.org/a">this</a>. Next)"},
        {R"(Why "here":photo:S?)", R"(Why <a href="photo:S">here</a>?)"},
        {R"("a":"photo:Snapshot 1" b)", R"(<a href="photo:Snapshot 1">a</a> b)"},
        {R"("gap": x)", R"(<a href="">gap</a> x)"},
        // The quote that ends a target opens no new link.
        {R"("a":x"b":y)", R"(<a href="x">a</a>"b":y)"},
        {R"(a "quoted" word)", R"(a "quoted" word)"},
        {R"("open":"never closed)", R"("open":"never closed)"},
        {R"("unclosed)", R"("unclosed)"},
        {R"(image:pic)", R"(<a href="image:pic"><img src="data:image;base64," alt=""></a>)"},
        {R"("Pic":image:pic)", R"(<a href="image:pic"><img src="data:image;base64," alt="Pic"></a>)"},
        {R"(IMAGE:pic stays)", R"(IMAGE:pic stays)"},
        {R"(x image::/icons/a.png y)", R"(x  y)"},
        {R"(image:qrc:/a.png)", R"()"},
        {R"(image:"two words")", R"(<a href="image:two words"><img src="data:image;base64," alt=""></a>)"},
        // A link whose text holds picture markup is one link, not nested HTML.
        {R"("see image:pic":model:M)", R"(<a href="model:M">see image:pic</a>)"},
        {R"(end with "x":)", R"(end with <a href="">x</a>)"},
    };
    // EXPECT lets the loop go on after a failure, and the streamed text tells which row broke.
    for (const MarkupCase& c : cases)
        EXPECT_EQ(convertMarkup(QString::fromUtf8(c.text), noImages()), QString::fromUtf8(c.html)) << c.text;
}

TEST(DescriptionMarkup, StoredPicturesAreEmbeddedAndScaledToThePane)
{
    ImageSource images;
    // The bytes need not form a real picture, because the dimensions come from the size callback.
    images.bytes = [](const QString& name) { return name == "big" ? QByteArray("PNGDATA") : QByteArray(); };
    images.known = [](const QString& name) { return name == "big"; };
    images.size = [](const QString&) { return QSize(1000, 333); };
    // Gives 292. The picture is 1000 by 333, so the height becomes 333 * 292 / 1000 = 97.2,
    // written as 97.
    images.availableWidth = 300 - 2 * 4;
    EXPECT_EQ(convertMarkup("image:big", images),
              "<a href=\"image:big\"><img src=\"data:image;base64,UE5HREFUQQ==\" alt=\"\" width=292 height=97></a>");
    // With more room than the picture needs it keeps its own size; it is shrunk to fit but not
    // enlarged.
    images.availableWidth = 2000;
    EXPECT_TRUE(convertMarkup("image:big", images).contains("width=1000 height=333"));
}

TEST(DescriptionMarkup, ProjectHtmlIsHeldToTheAllowList)
{
    // Three outcomes are told apart. Script, style and iframe go together with their content,
    // while an unknown tag goes but its text stays. An img with a refused source disappears. A
    // link with a refused target keeps its a element and loses only the href. Existing entities
    // such as &#38; pass unchanged, whereas a bare & or an unknown name is escaped.
    const MarkupCase cases[] = {
        {"<b onclick=\"x()\">bold</b>", "<b>bold</b>"},
        {"a<script>alert(1)</script>b", "ab"},
        {"<style>body{background:url(http://x/y)}</style>t", "t"},
        {"<img src=\"http://127.0.0.1/a.png\">", ""},
        {"<img src='file:///etc/hostname'>", ""},
        {"<img src=\"qrc:/images/a.png\" alt=\"a\">", ""},
        {"<img src=\"data:image/png;base64,AAAA\" alt=\"a\">", "<img src=\"data:image/png;base64,AAAA\" alt=\"a\">"},
        {"<a href=\"file:///etc/passwd\">f</a>", "<a>f</a>"},
        {"<a href=\"javascript:alert(1)\">j</a>", "<a>j</a>"},
        {"<a href=\"https://example.org/?a=1\">w</a>", "<a href=\"https://example.org/?a=1\">w</a>"},
        {"<p style=\"background-image:url(http://x)\" align=center>p</p>", "<p align=\"center\">p</p>"},
        {"<iframe src=\"http://x\">in</iframe>after", "after"},
        {"1 < 2 && 3 > 2 &amp; &#38; &bogus", "1 &lt; 2 &amp;&amp; 3 &gt; 2 &amp; &#38; &amp;bogus"},
        {"<!-- hidden -->shown", "shown"},
        {"<unknown>kept text</unknown>", "kept text"},
        {"<b", "&lt;b"},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(sanitizeHtml(QString::fromUtf8(c.text)), QString::fromUtf8(c.html)) << c.text;

    // The second argument, the name, is plain text: its angle brackets and quotes are escaped and
    // its link markup is not converted, unlike in the description.
    const QString page = renderDocument("d", "<img src=x> & \"q\":photo:A", "#102030", noImages());
    EXPECT_TRUE(page.contains("<b>&lt;img src=x&gt; &amp; &quot;q&quot;:photo:A</b>")) << page.toStdString();
    EXPECT_TRUE(page.contains("a {color: #102030;}"));
    EXPECT_FALSE(page.contains("<a href=\"photo:A\""));
}

TEST(DescriptionMarkup, ThousandsOfLinksTakeTimeInProportion)
{
    // Returns the seconds needed to render a text with the given number of link and picture pairs.
    auto seconds = [](int links) {
        QString text;
        // Each round adds one named link and one picture, and both become an a element, so 4000
        // rounds must give 8000 of them.
        for (int i = 0; i < links; ++i)
            text += QStringLiteral("see \"Part %1\":segmentation:Liver%1 and image:pic%1, ").arg(i);
        // Started after the text is built, so only rendering and the count of links below are
        // measured.
        QElapsedTimer timer;
        timer.start();
        const QString html = renderDocument(text, "n", "#000000", noImages());
        EXPECT_EQ(html.count("<a href="), 2 * links);
        return timer.nsecsElapsed() * 1e-9;
    };
    seconds(500);  // warm up
    // The limit of 8 lies between linear and quadratic growth. If the small run takes 0.1 s, the
    // large one may take 0.85 s: linear growth needs about 0.4 s and passes, quadratic about 1.6 s
    // and fails. The added 0.05 s absorbs timer noise when the small run is very short.
    const double small = seconds(4000), large = seconds(16000);
    // Four times the links: about four times the time, far from sixteen.
    EXPECT_LT(large, 8 * small + 0.05) << small << " s, " << large << " s";
}

// Records what would reach the desktop.
class UrlSink : public QObject {
    Q_OBJECT
public slots:
    // Has to stay a slot with this name: QDesktopServices calls it through the string "open", so a
    // rename would still compile but record nothing. Q_OBJECT in a source file is also why the moc
    // output is included at the end.
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

// Wires a pane to members that a test changes between clicks. The callbacks capture the fixture
// and read those members when called, so setting agree, recordOpen or description takes effect
// without wiring the pane again.
class DescriptionPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // file and smb are redirected too, so that a link wrongly let through is recorded instead
        // of opening something on the machine that runs the test.
        for (const char* scheme : {"http", "https", "mailto", "file", "smb"})
            QDesktopServices::setUrlHandler(scheme, &sink, "open");
        // Only the title is logged, so tests compare the kind of error and not its wording.
        pane.showError = [this](const QString& title, const QString&) { errors << title; };
        pane.confirmWebLink = [this](const QUrl& url) {
            asked << url;
            return agree;
        };
        pane.confirmProjectLink = [this](const QString& file) {
            askedProjects << file;
            return agree;
        };
        pane.showImage = [this](const QString& name) { images << name; };
        // The three sources are the open record, or null when none is open, the project's path,
        // and the description with its name, which come back through reference parameters.
        pane.setDataSources({[this] { return recordOpen ? &record : nullptr; }, [this] { return projectFile; },
                             [this](QString& d, QString& n) {
                                 d = description;
                                 n = name;
                             }});
        TextureImageDatabase::setCaseRecord(&record);
    }
    void TearDown() override
    {
        // The handlers are global to the process and point at this fixture's sink, so they must go
        // before the sink is destroyed.
        for (const char* scheme : {"http", "https", "mailto", "file", "smb"})
            QDesktopServices::unsetUrlHandler(scheme);
        // TearDown runs before the members are destroyed, so the record is withdrawn while it
        // still exists.
        TextureImageDatabase::setCaseRecord(nullptr);
    }
    // Calls the pane's link entry directly, so no text has to be rendered and no mouse event sent.
    void click(const QString& link) { pane.activateLink(QUrl(link)); }

    UrlSink sink;
    kernel::MedicalCaseRecord record;
    krv::DescriptionWidget pane;
    QStringList errors, images, askedProjects;
    QList<QUrl> asked;
    // The answer given to both questions, for web links and for project links.
    bool agree = true;
    bool recordOpen = true;
    QString projectFile, description, name;
};

TEST_F(DescriptionPaneTest, StructureAnnotationAndSnapshotLinksFindExactNamesInAnyLetterCase)
{
    addMaskStructure(record, "Liver", 5);
    auto* leaf = new kernel::CRAnnotationLeaf("l");
    kernel::getName(leaf)->setValue("Note");
    kernel::getTreeElementList(kernel::getAnnotationRoot(&record))->getEntries()->addChild(leaf);
    auto* snapshot = new kernel::CRSnapshot("Snapshot 4");
    // restoreSnapshot must carry this number, not the 4 in the snapshot's name.
    dynamic_cast<kernel::ITSLongAttribute*>(snapshot->findByPath("DB_ID"))->setValue(42);
    kernel::getSnapshots(&record)->getEntries()->addChild(snapshot);

    QSignalSpy masks(&pane, &krv::DescriptionWidget::selectMask);
    QSignalSpy annotations(&pane, &krv::DescriptionWidget::selectAnnotation);
    QSignalSpy snapshots(&pane, &krv::DescriptionWidget::restoreSnapshot);
    // The scheme matches in any letter case but the name must match exactly: SEGMENTATION:Liver
    // selects the mask, segmentation:liver reports an error. The structure was given only a mask,
    // so model:Liver fails although the name exists.
    click("SEGMENTATION:Liver");
    click("segmentation:liver");
    click("model:Liver");
    click("annotation:Note");
    click("annotation:note");
    click("Photo:Snapshot 4");
    click("photo:Snapshot 5");
    click("image:Some Picture");
    // An ASSERT, because the next line reads the first emission and needs one to be there.
    ASSERT_EQ(masks.count(), 1);
    EXPECT_EQ(masks[0][0].toInt(), 5);
    EXPECT_EQ(annotations.count(), 1);
    ASSERT_EQ(snapshots.count(), 1);
    EXPECT_EQ(snapshots[0][0].toInt(), 42);
    EXPECT_EQ(errors, (QStringList{"Segmentation Not Found", "3D Model Not Found", "Annotation Not Found",
                                   "Snapshot Not Found"}));
    EXPECT_EQ(images, QStringList{"Some Picture"});

    recordOpen = false;  // no project: such links do nothing
    errors.clear();
    for (const char* link : {"segmentation:x", "model:x", "annotation:x", "photo:x"})
        click(link);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DescriptionPaneTest, WebLinksOpenOnlyHttpHttpsAndMailAfterTheUserSawThem)
{
    struct Case {
        const char* link;
        const char* opened;  // empty: nothing reaches the desktop
        bool asked;
    };
    const Case cases[] = {
        {"www.example.org/a", "http://www.example.org/a", true},
        {"https://example.org/b", "https://example.org/b", true},
        {"HTTP://example.org/c", "http://example.org/c", true},
        {"mailto:help@example.org", "mailto:help@example.org", true},
        {"file:///etc/passwd", "", false},
        {"smb://server/share", "", false},
        {"someapp:run", "", false},
    };
    for (const Case& c : cases) {
        sink.opened.clear();
        asked.clear();
        click(c.link);
        EXPECT_EQ(asked.size(), c.asked ? 1 : 0) << c.link;
        // value(0) yields an empty URL when nothing was opened, which equals the empty string in
        // the table.
        EXPECT_EQ(sink.opened.value(0).toString(), QString(c.opened)) << c.link;
    }
    agree = false;
    sink.opened.clear();
    click("https://example.org/");
    EXPECT_TRUE(sink.opened.isEmpty());
}

TEST_F(DescriptionPaneTest, ProjectLinksStayInsideTheOpenProjectsFolder)
{
    // The open project lies in case, and outside.qvn lies one level above it. The files stay
    // empty; they only have to exist.
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("case/sub"));
    for (const char* file : {"case/p.qvnm", "case/other.qvn", "case/sub/deep.qvn", "outside.qvn"}) {
        QFile f(root.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    projectFile = root.filePath("case/p.qvnm");
    QSignalSpy opened(&pane, &krv::DescriptionWidget::openProject);
    struct Case {
        QString link;
        QString opened;
        QString error;
    };
    // outside.qvn does exist, so its error comes from the folder rule and not from a missing file.
    // It is tried both by a relative climb and by an absolute path. A wrong ending has an error
    // title of its own.
    const QList<Case> cases{
        {"project:other.qvn", root.filePath("case/other.qvn"), ""},
        {"project:sub/deep.qvn", root.filePath("case/sub/deep.qvn"), ""},
        {"project:../outside.qvn", "", "Project Not Found"},
        {"project:" + root.filePath("outside.qvn"), "", "Project Not Found"},
        {"project:missing.qvn", "", "Project Not Found"},
        {"project:notes.txt", "", "No Project File"},
    };
    for (const Case& c : cases) {
        opened.clear();
        errors.clear();
        askedProjects.clear();
        click(c.link);
        // The guard keeps a refused link, which emits nothing, from indexing an empty spy.
        EXPECT_EQ(opened.isEmpty() ? QString() : opened[0][0].toString(), c.opened) << c.link.toStdString();
        EXPECT_EQ(errors.value(0), c.error) << c.link.toStdString();
        // The file is shown before it opens; refused links ask nothing.
        EXPECT_EQ(askedProjects.value(0), c.opened) << c.link.toStdString();
    }
    // No to the question: the open project stays.
    agree = false;
    opened.clear();
    click("project:other.qvn");
    // The last row of the loop cleared this list and was refused, so the entry found here comes
    // from the click above.
    EXPECT_EQ(askedProjects.last(), root.filePath("case/other.qvn"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DescriptionPaneTest, RenderingFetchesNothingFromTheNetworkOrFiles)
{
    // Listens on a free local port, so any attempt to load one of the addresses below would show
    // up as a connection.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    ASSERT_TRUE(TextureImageDatabase::setImageData("stored", png));

    // arg replaces every %1 with the same base. The letters a to d give each way of naming a
    // remote picture its own address: raw HTML, a link's target, a quoted picture target and an
    // image: source inside HTML.
    description = QStringLiteral("<img src=\"%1a.png\"> \"x\":image:%1b.png image:\"%1c.png\" "
                                 "<img src=\"file:///etc/hostname\"> <img src=\"image:%1d.png\"> image:stored")
                      .arg(base);
    name = "Liver";
    pane.resize(300, 400);
    pane.updateDescription();
    EXPECT_TRUE(pane.hasDescription());
    // The condition is never true, so this runs to its limit and gives delayed loads time to
    // start.
    snapshottest::spinUntil([] { return false; }, 400);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_FALSE(server.waitForNewConnection(100));
    // Shows that loads were attempted and refused; without it, a quiet server could also mean that
    // nothing asked.
    EXPECT_GT(pane.browser()->refusedLoads, 0);
    // The stored picture is 40 wide and fits the 300 wide pane, so it keeps its width. Stored
    // pictures must still show while the others are refused.
    EXPECT_TRUE(pane.browser()->toHtml().contains("width=\"40\""));
    const QString shots = QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR"));
    // Runs only when the variable names a folder, and adds no checks, only a picture to look at.
    if (!shots.isEmpty()) {
        description = "The \"Liver\":segmentation:Liver was segmented; see \"the overview\":\"photo:Snapshot 0\" "
                      "and \"our site\":https://www.example.org.\n<b>Stored picture:</b> image:stored\n"
                      "<script>alert(1)</script><img src=\"" + base + "tracker.png\">";
        pane.retranslate();
        pane.updateDescription();
        pane.show();
        QApplication::processEvents();
        pane.grab().save(shots + "/description_pane.png");
    }

    // Without a description the help page shows, by style and language.
    description.clear();
    // Style 1 leads to the light page and style 2 to the dark one.
    pane.setStyleSheetId(1);
    pane.updateDescription();
    EXPECT_EQ(pane.newsAddress(), "qrc:/info/2015-10-22_off_launch_en_light.html");
    EXPECT_TRUE(pane.browser()->toPlainText().contains("Help and Support:"));
    pane.setGerman(true);
    // No updateDescription follows, so the switch of language and style must refresh the help page
    // by itself.
    pane.setStyleSheetId(2);
    EXPECT_EQ(pane.newsAddress(), "qrc:/info/2015-10-22_off_launch_de_dark.html");
    EXPECT_TRUE(pane.browser()->toPlainText().contains("Hilfe und Support:"));
}

}  // namespace

#include "DescriptionTest.moc"
