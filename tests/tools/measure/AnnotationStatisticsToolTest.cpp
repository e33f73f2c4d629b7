/*
 * Builds small annotation trees in memory, hands them to the statistics tool and checks the
 * figures, the signals, the exported files and the panel. Short item lists become leaves with
 * chosen coordinates, the leaves go into a group, and setInputAnnotation computes from that group
 * before it returns. Signal counters therefore have to be connected before the input is set. The
 * export tests read the written files back with python3, pdfinfo and pdftotext, which must be
 * installed. Expected number texts depend on the default locale, a process-wide setting that
 * several tests fix for their own duration.
 */
#include "tools/measure/AnnotationStatisticsTool.h"
#include "tools/measure/AnnotationStatisticsToolWidget.h"
#include "tools/measure/MeasuringTools.h"
#include "tools/framework/ToolSet.h"

#include "annotations/AnnotationsTreeItem.h"
#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "support/ModalAnswer.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using kernel::CRAnnotation;
using kernel::CRAnnotationLeaf;
using P = std::array<double, 3>;

// An annotation kind by its stored name, with points chosen for a value.
struct Item {
    // Compared by name in leaf() to choose the geometry; a name it does not list falls through to
    // the area branch.
    const char* type;
    double value;  // mm, degrees or mm²
    // Null leaves the attribute as the leaf's constructor made it, which differs from setting an
    // empty text.
    const char* name = nullptr;
    const char* comment = nullptr;
};

// Serves root groups and sub-groups alike, because leaves and groups are both passed as tree
// elements.
void addEntry(CRAnnotation* group, kernel::CRTreeElement* element)
{
    group->getChild<kernel::ITList<kernel::CRTreeElement>>("TreeElementList")->getEntries()->addChild(element);
}

// Turns one item into a leaf whose coordinates yield the item's value, so the tool has to compute
// the figure rather than read it. The result is a raw pointer: group() passes it on to its tree,
// while a test that uses a leaf alone wraps it in a unique_ptr.
CRAnnotationLeaf* leaf(const Item& item)
{
    auto* leaf = new CRAnnotationLeaf();
    leaf->getChild<kernel::ITStringAttribute>("AnnotationType")->setValue(item.type);
    if (item.name)
        leaf->getChild<kernel::ITStringAttribute>("Name")->setValue(item.name);
    if (item.comment)
        leaf->getChild<kernel::CRDetailedDescription>("Description")->setDescription(item.comment, "en");
    const QString type = item.type;
    const double v = item.value;
    auto set = [&](const char* name, P p) { leaf->getChild<kernel::ITVec3dAttribute>(name)->setValue(p); };
    // The end lies v mm along x from the start, so the length is v. Point and Text get the same
    // two points, yet the tests expect no figures for them.
    if (type == "Distance" || type == "Point" || type == "Text") {
        set("AnnotationStart", {{0, 0, 0}});
        set("AnnotationEnd", {{v, 0, 0}});
    } else if (type == "Angle") {
        // Arms of 2 and 3 mm at v degrees; v < 0 stands for a zero-length arm.
        const double r = v * 3.14159265358979323846 / 180;
        set("AnnotationStart", {{2, 0, 0}});
        set("AnnotationAngle", {{0, 0, 0}});
        set("AnnotationEnd", v < 0 ? P{{0, 0, 0}} : P{{3 * std::cos(r), 3 * std::sin(r), 0}});
    } else {
        // A v x 1 mm rectangle: an axis-aligned outline or its side middles.
        QVector<P> points;
        // The corners run round the outline, which gives an area of v x 1. The other kinds get the
        // middles of the left, right, lower and upper sides: for v = 4 these are (0, 0.5), (4,
        // 0.5), (2, 0) and (2, 1). A rectangle with those middles has 4 mm², an ellipse with those
        // axes pi * 4 * 1 / 4 = pi mm².
        if (type == "PolygonArea")
            points = {{{0, 0, 0}}, {{v, 0, 0}}, {{v, 1, 0}}, {{0, 1, 0}}};
        else
            points = {{{0, 0.5, 0}}, {{v, 0.5, 0}}, {{v / 2, 0, 0}}, {{v / 2, 1, 0}}};
        auto* list = leaf->getChild<kernel::ITList<kernel::ITVec3dAttribute>>("AnnotationAreaPoints");
        for (int i = 0; i < points.size(); ++i) {
            // Points go in by index under distinct names, Point0 to Point3. For the polygon this
            // order matters, since swapping two corners would make the outline cross itself.
            auto* p = new kernel::ITVec3dAttribute("Point" + std::to_string(i));
            p->setValue(points[i]);
            list->getEntries()->setChild(p);
        }
    }
    return leaf;
}

// Puts the first list directly under the root and the second one level deeper. The caller owns the
// returned root; the tool is handed just its raw pointer.
std::unique_ptr<CRAnnotation> group(const QVector<Item>& items, const QVector<Item>& inSubGroup = {})
{
    auto root = std::make_unique<CRAnnotation>("group");
    for (const Item& i : items)
        addEntry(root.get(), leaf(i));
    // Without sub-items no sub-group is made, so the flat cases contain leaves alone.
    if (!inSubGroup.isEmpty()) {
        auto* sub = new CRAnnotation();
        addEntry(root.get(), sub);
        for (const Item& i : inSubGroup)
            addEntry(sub, leaf(i));
    }
    return root;
}

// Counts what a tool emits from the moment of construction, so it must be created before the call
// whose signals are to be counted. The signal's figures are ignored here; tests read them from the
// tool instead.
struct Emitted {
    explicit Emitted(AnnotationStatisticsTool& tool)
    {
        QObject::connect(&tool, &AnnotationStatisticsTool::statisticsAvailable, &context,
                         [this](QList<AnnotationType>, AnnotationStatisticsTool::Statistics) { ++available; });
        QObject::connect(&tool, &Tool::finishedLoading, &context, [this] { ++loaded; });
        QObject::connect(&tool, &AnnotationStatisticsTool::requestErrorDisplay, &context,
                         [this](const QString& e) { errors << e; });
        QObject::connect(&tool, &Tool::exportOutcome, &context, [this](const QString& text) { outcomes << text; });
    }
    // Receiver of the connections, whose lambdas hold this object's address. When it is destroyed
    // Qt drops them, so a tool that outlives the counter cannot call into freed memory.
    QObject context;
    int available = 0, loaded = 0;
    QStringList errors;
    QStringList outcomes;
};

TEST(AnnotationStatistics, FiguresPerKindOnATableOfGroups)
{
    using S = AnnotationStatisticsTool::StatisticsDetails;
    struct Expected {
        AnnotationType kind;
        int count;
        double minimum, average, maximum;
        const char* unit;
        // Expected number of rows in values, checked apart from count so that entries merged by
        // name would show up.
        int entries;
    };
    struct Case {
        const char* what;
        QVector<Item> items, sub;
        // Expected typeOrder() in full: a kind that is missing, extra or out of place fails the
        // case.
        QList<AnnotationType> order;
        QVector<Expected> expected;
    };
    // Worked figures: 4, 6 and 1 average 11 / 3, although two of them share a name. The 4 mm
    // ellipse gives pi and the polygon 2, so AnyArea runs from 2 to pi with the mean (2 + pi) / 2.
    // In the last case the angles are 90, 180 and 0 for the zero-length arm, hence a mean of 90
    // over three, two of which come from the sub-group.
    const Case cases[] = {
        {"one distance", {{"Distance", 12.5}}, {}, {Distance}, {{Distance, 1, 12.5, 12.5, 12.5, "mm", 1}}},
        {"running mean of 3, 1, 2",
         {{"Distance", 3}, {"Distance", 1}, {"Distance", 2}},
         {},
         {Distance},
         {{Distance, 3, 1, 2, 3, "mm", 3}}},
        {"same names keep a row each",
         {{"Distance", 4, "Length"}, {"Distance", 6, "Length"}, {"Distance", 1, "A"}},
         {},
         {Distance},
         {{Distance, 3, 1, 11.0 / 3, 6, "mm", 3}}},
        {"areas by kind and together",
         {{"EllipseArea", 4}, {"PolygonArea", 2}, {"Point", 1}, {"Text", 1}},
         {},
         {EllipseArea, PolygonArea, AnyArea},
         {{EllipseArea, 1, 3.14159265358979323846, 3.14159265358979323846, 3.14159265358979323846, "mm²", 1},
          {PolygonArea, 1, 2, 2, 2, "mm²", 1},
          {AnyArea, 2, 2, (2 + 3.14159265358979323846) / 2, 3.14159265358979323846, "mm²", 2}}},
        {"sub-groups count; straight and degenerate angles",
         {{"Angle", 90}},
         {{"Angle", 180}, {"Angle", -1}, {"Distance", 0}},
         {Angle, Distance},
         {{Angle, 3, 0, 90, 180, "°", 3}, {Distance, 1, 0, 0, 0, "mm", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tool and counter per case let the signal counts below be exactly one.
        AnnotationStatisticsTool tool;
        Emitted emitted(tool);
        auto root = group(c.items, c.sub);
        tool.setInputAnnotation(root.get());
        // No event loop runs between the call and these checks, so both signals must come from
        // within setInputAnnotation, once for the whole group and not once per kind.
        EXPECT_EQ(emitted.available, 1);
        EXPECT_EQ(emitted.loaded, 1);
        EXPECT_EQ(tool.typeOrder(), c.order);
        for (const Expected& e : c.expected) {
            const S d = tool.statistics().value(e.kind);
            EXPECT_EQ(d.count, e.count) << int(e.kind);
            EXPECT_NEAR(d.minimum, e.minimum, 1e-9);
            EXPECT_NEAR(d.average, e.average, 1e-9);
            EXPECT_NEAR(d.maximum, e.maximum, 1e-9);
            EXPECT_EQ(d.unit, QString::fromUtf8(e.unit));
            EXPECT_EQ(d.values.size(), e.entries);
        }
    }
}

TEST(AnnotationStatistics, EntriesSortByNameAndKeepTheirComments)
{
    AnnotationStatisticsTool tool;
    // The input order b, a, b shows two things at once: "a" has to move to the front, and the two
    // equal names have to keep their input order, "second" before "third".
    auto root = group({{"Distance", 2, "b", "second"}, {"Distance", 1, "a", "first"}, {"Distance", 3, "b", "third"}});
    tool.setInputAnnotation(root.get());
    const auto values = tool.statistics().value(Distance).values;
    // Must stop the test on a wrong size, because the loop below indexes three entries.
    ASSERT_EQ(values.size(), 3);
    const char* names[] = {"a", "b", "b"};
    const char* comments[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(values[i].name, names[i]);
        EXPECT_EQ(values[i].comment, comments[i]);
    }
}

TEST(AnnotationStatistics, InputsWithoutFiguresAreAnsweredQuietly)
{
    AnnotationStatisticsTool tool;
    Emitted emitted(tool);
    auto none = group({{"Point", 1}, {"Text", 2}});
    tool.setInputAnnotation(none.get());
    // With nothing to measure the figures are not announced, but loading is still reported as
    // finished.
    EXPECT_EQ(emitted.available, 0);
    EXPECT_EQ(emitted.loaded, 1);
    EXPECT_TRUE(tool.typeOrder().isEmpty());
    // Neither the lone leaf nor the null pointer may emit finishedLoading again, so the count
    // stays at the one from the group above.
    auto single = std::unique_ptr<CRAnnotationLeaf>(leaf({"Distance", 3}));
    tool.setInputAnnotation(single.get());
    tool.setInputAnnotation(nullptr);
    EXPECT_EQ(emitted.loaded, 1);  // a single annotation is no input
    EXPECT_FALSE(tool.showsToolDisplayIn(0));
}

TEST(AnnotationStatistics, TenThousandAnnotationsComputeQuickly)
{
    QVector<Item> items;
    // Odd indices become distances and even ones angles, 5000 of each, with values from 1 to 90.
    // One shared name makes the entries equal for the sort by name and would expose any merging.
    for (int i = 0; i < 10000; ++i)
        items.append({i % 2 ? "Distance" : "Angle", double(1 + i % 90), "Length"});
    auto root = group(items);
    AnnotationStatisticsTool tool;
    QElapsedTimer timer;
    // Started after the tree is built, so that only the tool's own work is timed.
    timer.start();
    tool.setInputAnnotation(root.get());
    const qint64 ms = timer.elapsed();
    EXPECT_EQ(tool.statistics().value(Distance).values.size(), 5000);
    // The bound holds for release builds; sanitised debug builds get ten times it.
#ifdef NDEBUG
    EXPECT_LE(ms, 100);
#else
    EXPECT_LE(ms, 2000);
#endif
    std::printf("10000 annotations: %lld ms\n", static_cast<long long>(ms));
}

// ---------------------------------------------------------------------------

QString runPython(const QString& script, const QStringList& args)
{
    // What follows the script on the command line reaches it as sys.argv[1] and onwards.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // Covers a missing interpreter, a run of more than 30 seconds and a script error. The returned
    // text is no JSON, so the caller ends up with an empty table and its comparisons fail.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

// A tool already loaded with texts that are awkward to export: formula-like ones, a repeated name,
// a line break and markup. Since the input is set in the constructor, a counter attached
// afterwards sees the signals of the exports alone.
struct ExportRig {
    ExportRig()
    {
        root = group({{"Angle", 45, "=HYPERLINK(\"x\")", "-2+3"},
                      {"Distance", 12.5, "Length", "first"},
                      {"Distance", 1234.5, "Length", "line\nbreak"},
                      {"RectangleArea", 3, "<b>box</b> & co"}});
        tool.setInputAnnotation(root.get());
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Declared first and so destroyed last: the tool goes first, then the tree, then the folder
    // with its files.
    QTemporaryDir dir;
    std::unique_ptr<CRAnnotation> root;
    AnnotationStatisticsTool tool;
};

// Sets the default locale for one scope. The destructor puts US English in place whatever was set
// before, so an inner scope would not bring back the locale of an outer one.
struct LocaleScope {
    explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST(AnnotationStatisticsExport, CsvReadsBackEqualUnderEnglishAndGermanLocales)
{
    // An independent parser checks the quoting. Opening with newline='' leaves line breaks inside
    // cells untouched, and utf-8-sig drops a byte order mark, which would otherwise stick to the
    // first cell.
    const char* reader = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    print(json.dumps(list(csv.reader(f))))
)";
    // Both locales put the reader's separator into a number: 1,234.500 in English and 12,500 in
    // German. Such cells survive as one only if they are quoted.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        LocaleScope scope(locale);
        ExportRig rig;
        Emitted emitted(rig.tool);
        ASSERT_TRUE(rig.tool.exportToCSV(rig.path("s.csv")));
        EXPECT_TRUE(emitted.errors.isEmpty());
        EXPECT_EQ(emitted.outcomes, QStringList{"Table saved as " + QDir::toNativeSeparators(rig.path("s.csv"))});
        const QJsonArray rows = QJsonDocument::fromJson(runPython(reader, {rig.path("s.csv")}).toUtf8()).array();
        // An index past the end gives an undefined JSON value and thus an empty list, so a short
        // table fails a comparison instead of crashing.
        auto row = [&](int i) {
            QStringList cells;
            for (const auto& v : rows.at(i).toArray())
                cells << v.toString();
            return cells;
        };
        // 1234.5 becomes "1,234.500" in US English and "1.234,500" in German.
        const QString n12 = locale.toString(12.5, 'f', 3), n1234 = locale.toString(1234.5, 'f', 3);
        // Angle block: title, header, one entry, four statistics rows, blank.
        EXPECT_EQ(row(0), (QStringList{"Angle", "", "", ""}));
        EXPECT_EQ(row(1), (QStringList{"Name", "Value", "Unit", "Comment"}));
        // Texts a spreadsheet would run get a leading quote.
        EXPECT_EQ(row(2), (QStringList{"'=HYPERLINK(\"x\")", locale.toString(45.0, 'f', 3), QString::fromUtf8("°"), "'-2+3"}));
        // A count has no unit, unlike the minimum, average and maximum rows that follow it.
        EXPECT_EQ(row(3), (QStringList{"Count:", "1", "", ""}));
        EXPECT_EQ(row(7), (QStringList{"", "", "", ""}));
        // Distance block: both "Length" rows are there.
        EXPECT_EQ(row(8), (QStringList{"Distance", "", "", ""}));
        EXPECT_EQ(row(10), (QStringList{"Length", n12, "mm", "first"}));
        // The line break inside the comment comes back unchanged; the Markdown export replaces it
        // with a space.
        EXPECT_EQ(row(11), (QStringList{"Length", n1234, "mm", "line\nbreak"}));
        EXPECT_EQ(row(12), (QStringList{"Count:", "2", "", ""}));
        EXPECT_EQ(row(13), (QStringList{"Minimum:", n12, "mm", ""}));
        EXPECT_EQ(row(15), (QStringList{"Maximum:", n1234, "mm", ""}));
        // Then the rectangle and all areas together.
        EXPECT_EQ(row(17).value(0), AnnotationsTreeItem::kindName(RectangleArea));
        EXPECT_EQ(row(25).value(0), AnnotationsTreeItem::kindName(AnyArea));
        // A block takes a title, a header, its entries, four statistics rows and a blank, so 7 + n
        // rows. Angle has 8, Distance 9, the rectangle 8 and all areas 8, which makes 33; the
        // blocks start at rows 0, 8, 17 and 25.
        EXPECT_EQ(rows.size(), 33);
    }
}

TEST(AnnotationStatisticsExport, MarkdownLinesNeutraliseNames)
{
    LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    ExportRig rig;
    // The same table goes out under both suffixes, and the contents must match byte for byte.
    ASSERT_TRUE(rig.tool.exportToMarkdown(rig.path("s.md")));
    ASSERT_TRUE(rig.tool.exportToMarkdown(rig.path("s.txt")));
    QFile md(rig.path("s.md")), txt(rig.path("s.txt"));
    ASSERT_TRUE(md.open(QIODevice::ReadOnly) && txt.open(QIODevice::ReadOnly));
    const QByteArray content = md.readAll();
    EXPECT_EQ(content, txt.readAll());
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    // Guards the fixed line indexes below.
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines[0], "Angle");
    EXPECT_EQ(lines[1], "======");
    EXPECT_TRUE(lines[2].contains("Name") && lines[2].contains("Value") && lines[2].contains("Comment"));
    EXPECT_TRUE(lines[4].contains(QString::fromUtf8("45.000°"))) << lines[4].toStdString();
    const QString all = QString::fromUtf8(content);
    EXPECT_TRUE(all.contains("12.500 mm"));
    EXPECT_TRUE(all.contains("1,234.500 mm"));
    EXPECT_TRUE(all.contains(QString::fromUtf8("3.000 mm²")));
    EXPECT_TRUE(all.contains("line break"));  // a line break would cut the table
    EXPECT_FALSE(all.contains("<b>"));
    // The ampersand has to be escaped before the angle brackets, or the & of &lt; would itself be
    // turned into &amp;.
    EXPECT_TRUE(all.contains("&lt;b&gt;box&lt;/b&gt; &amp; co"));
}

TEST(AnnotationStatisticsExport, PdfHasItsPagesAndText)
{
    ExportRig rig;
    ASSERT_TRUE(rig.tool.exportToPDF(rig.path("s.pdf")));
    QProcess info;
    // A pdfinfo that cannot be started makes waitForFinished return false, so the test stops here.
    info.start("pdfinfo", {rig.path("s.pdf")});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(pdfInfo);
    ASSERT_TRUE(pages.hasMatch()) << pdfInfo.toStdString();
    // Four short tables on A4: a page or two.
    EXPECT_TRUE(pages.captured(1).toInt() >= 1 && pages.captured(1).toInt() <= 2) << pdfInfo.toStdString();
    QProcess text;
    // The dash makes pdftotext write to standard output instead of a file.
    text.start("pdftotext", {rig.path("s.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // The name with <b> is expected literally: on the page its characters must appear as text and
    // not act as markup.
    for (const QString& expected : {QString("Angle"), QString("Distance"), AnnotationsTreeItem::kindName(RectangleArea),
                                    AnnotationsTreeItem::kindName(AnyArea), QString("12.500 mm"), QString("<b>box</b> & co")})
        EXPECT_TRUE(out.contains(expected)) << expected.toStdString();
}

TEST(AnnotationStatisticsExport, FailuresAreReportedAndKeepTheOldFile)
{
    ExportRig rig;
    Emitted emitted(rig.tool);
    // The export must not create the missing folders; each format returns false and reports one
    // error.
    const QString missing = rig.path("no/such/folder/s");
    EXPECT_FALSE(rig.tool.exportToCSV(missing + ".csv"));
    EXPECT_FALSE(rig.tool.exportToMarkdown(missing + ".md"));
    EXPECT_FALSE(rig.tool.exportToPDF(missing + ".pdf"));
    ASSERT_EQ(emitted.errors.size(), 3);
    EXPECT_TRUE(emitted.errors[0].startsWith("Could not write CSV File")) << emitted.errors[0].toStdString();
    EXPECT_TRUE(emitted.errors[1].startsWith("Could not write Markdown File"));
    EXPECT_TRUE(emitted.errors[2].startsWith("Could not write PDF File"));
    // Each failure takes an earlier success off the status line.
    EXPECT_EQ(emitted.outcomes, (QStringList{QString(), QString(), QString()}));
    // A destination that is a folder cannot be replaced: reported, left alone.
    ASSERT_TRUE(QDir(rig.dir.path()).mkdir("taken.md"));
    EXPECT_FALSE(rig.tool.exportToMarkdown(rig.path("taken.md")));
    EXPECT_EQ(emitted.errors.size(), 4);
    // The folder of that name must still be there after the refused export.
    EXPECT_TRUE(QFileInfo(rig.path("taken.md")).isDir());
}

TEST(AnnotationStatisticsPanel, SectionsFollowTheFiguresAndExportGoesBySuffix)
{
    LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    AnnotationStatisticsTool tool;
    AnnotationStatisticsToolWidget panel(&tool);
    // Before any input there is nothing to export, and the panel shows its no-data part instead of
    // sections.
    EXPECT_FALSE(panel.exportButton()->isEnabled());
    EXPECT_FALSE(panel.noDataPanel()->isHidden());
    auto root = group({{"Angle", 45}, {"Distance", 12.5}, {"Distance", 12345}, {"RectangleArea", 3}});
    // The test never calls the panel itself; it has to follow the tool's signals.
    tool.setInputAnnotation(root.get());
    EXPECT_TRUE(panel.exportButton()->isEnabled());
    EXPECT_TRUE(panel.noDataPanel()->isHidden());
    // Gives "none" for a kind without a section, as for Path below. A label name that does not
    // exist in a section would dereference null.
    auto value = [&](AnnotationType kind, const char* label) {
        QWidget* section = panel.section(kind);
        return section ? section->findChild<QLabel*>(QLatin1String(label))->text() : QString("none");
    };
    EXPECT_EQ(value(Angle, "labelCategory"), "Angle");
    EXPECT_EQ(value(Angle, "labelAverageValue"), QString::fromUtf8("45.000°"));
    EXPECT_EQ(value(Distance, "labelMinimumValue"), "12.500 mm");
    EXPECT_EQ(value(Distance, "labelMaximumValue"), "12,345.000 mm");
    EXPECT_EQ(value(Distance, "labelCountValue"), "2");
    EXPECT_EQ(value(RectangleArea, "labelMaximumValue"), QString::fromUtf8("3.000 mm²"));
    EXPECT_EQ(value(AnyArea, "labelCategory"), AnnotationsTreeItem::kindName(AnyArea));
    EXPECT_EQ(value(Path, "labelCategory"), "none");
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))  // a picture to look at
        panel.grab().save(QString::fromLocal8Bit(dir) + "/statistics_panel.png");
    // A language change sets every section's titles anew; numbers stay.
    for (const char* name : {"labelCategory", "labelCountTitle", "labelMaximumValue"})
        panel.section(Distance)->findChild<QLabel*>(QLatin1String(name))->setText("stale");
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers before it returns. The two titles must have replaced "stale" by then,
    // while the maximum keeps it, which shows that the numbers were not written again.
    QCoreApplication::sendEvent(&panel, &change);
    EXPECT_EQ(value(Distance, "labelCategory"), "Distance");
    EXPECT_EQ(value(Distance, "labelCountTitle"), "Count:");
    EXPECT_EQ(value(Distance, "labelMaximumValue"), "stale");

    QStringList requested;
    QObject::connect(&panel, &AnnotationStatisticsToolWidget::csvExportRequested, [&](const QString& p) { requested << "csv " + p; });
    QObject::connect(&panel, &AnnotationStatisticsToolWidget::markdownExportRequested, [&](const QString& p) { requested << "md " + p; });
    QObject::connect(&panel, &AnnotationStatisticsToolWidget::pdfExportRequested, [&](const QString& p) { requested << "pdf " + p; });
    QTemporaryDir dir;
    QString answer;
    QString filters;
    // Answers the file dialog without opening a window; an empty answer stands for a cancelled
    // dialog. The backend refers to local variables, so the previous one has to be put back before
    // they go out of scope.
    const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& r) {
        filters = r.filter;
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    });
    // A name without a suffix takes the chosen type's (here the first);
    // one of no type the table is written in says so, and nothing is written.
    QString refusal;
    {
        vorl::test::ModalAnswer refused;
        // Keeps the text of the message box and closes it, so that the click which opened it can
        // return.
        refused.then([&](QWidget* modal) {
            if (auto* box = qobject_cast<KRV_MessageBox*>(modal))
                refusal = box->text();
            vorl::test::ModalAnswer::forceClose(modal);
        });
        // Eight names lead to six requests. The suffix counts regardless of case, so e.CSV is a
        // CSV file; noSuffix becomes noSuffix.txt and goes to the Markdown writer; the empty name
        // asks for nothing, and f.doc is refused.
        for (const char* name : {"a.txt", "b.md", "c.csv", "d.pdf", "e.CSV", "noSuffix", "", "f.doc"}) {
            answer = QLatin1String(name);
            if (!answer.isEmpty())
                answer = dir.filePath(answer);
            panel.exportButton()->click();
        }
    }
    KRV_FileDialog::setBackend(previous);
    EXPECT_EQ(filters, "Text file (*.txt);;Markdown file (*.md);;CSV file (*.csv);;PDF file (*.pdf)");
    EXPECT_EQ(requested, (QStringList{"md " + dir.filePath("a.txt"), "md " + dir.filePath("b.md"),
                                      "csv " + dir.filePath("c.csv"), "pdf " + dir.filePath("d.pdf"),
                                      "csv " + dir.filePath("e.CSV"), "md " + dir.filePath("noSuffix.txt")}));
    EXPECT_TRUE(QFileInfo(dir.filePath("c.csv")).size() > 0);  // the tool wrote them
    EXPECT_TRUE(QFileInfo(dir.filePath("d.pdf")).size() > 0);
    EXPECT_TRUE(QFileInfo(dir.filePath("noSuffix.txt")).size() > 0);
    EXPECT_EQ(refusal.toStdString(),
              "The table was not exported: \"f.doc\" is no name of a text, Markdown, CSV or PDF file.");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("f.doc")));

    // A failing export shows its message in a modal box.
    vorl::test::ModalAnswer answers;
    QString shown;
    answers.then([&](QWidget* modal) {
        if (auto* box = qobject_cast<KRV_MessageBox*>(modal))
            shown = box->text();
        vorl::test::ModalAnswer::forceClose(modal);
    });
    // Emitting the panel's own signal skips the dialog and goes straight to the tool. The folder
    // does not exist, so the error and its box come before emit returns.
    emit panel.csvExportRequested(dir.filePath("missing/x.csv"));
    EXPECT_TRUE(shown.startsWith("Could not write CSV File")) << shown.toStdString();
}

TEST(MeasuringTools, RegistryMakesTheStatisticsTool)
{
    // Works on the process-wide registry, so the registration stays in place for tests that run
    // later in the same process.
    registerMeasuringTools(ToolRegistry::instance());
    const std::shared_ptr<ToolInfo> info = ToolRegistry::instance().createToolInfo(20);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier(), "annotation_statistik");
    EXPECT_EQ(info->displayName(), "Measurement\nStatistics");
    EXPECT_EQ(info->group(), 6);
    // The next line differs from this one in the first number alone, and that is enough for a
    // refusal.
    EXPECT_TRUE(info->inputInfo().accepts({0, 0, 0, 1, 11}));
    EXPECT_FALSE(info->inputInfo().accepts({1, 0, 0, 1, 11}));
    EXPECT_FALSE(info->inputInfo().accepts({0, 0, 1, 0, 0}));
}

}  // namespace
