// The program's table of 41 tools: registrations, groups, shown texts,
// icons, input conditions, the placeholder panel and the validator over
// the real descriptors.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>

#include "tools/bases/ProgramTools.h"
#include "tools/bases/UnavailableTool.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInputValidator.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolSet.h"

namespace {

// Gives the process-wide registry after running the program's registrations on it. Every test in
// this file calls it first, so each can run alone under a filter. In a full run the same
// registration function is passed in again and again, and the counts below must still hold.
ToolRegistry& programRegistry()
{
    ToolRegistry& r = ToolRegistry::instance();
    r.registerTools({&registerProgramTools});
    return r;
}

// The English catalogue, as the program loads it in English mode.
struct EnglishCatalogue {
    // Qt keeps only the pointer passed to installTranslator, so the translator must live as long
    // as it is installed. As a member it outlasts the destructor body that removes it.
    QTranslator translator;
    EnglishCatalogue()
    {
        // A catalogue that cannot be loaded is recorded as a failure but does not end the test, so
        // wrong texts further down may only follow from this one.
        EXPECT_TRUE(translator.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    // Removal at the end of the scope brings the source texts back for tests that run later in the
    // same process.
    ~EnglishCatalogue() { QCoreApplication::removeTranslator(&translator); }
};

// Renders to a QImage because images compare by their pixels with ==, which QPixmap does not
// offer.
QImage picture(const ToolInfo& info, int style, QIcon::Mode mode = QIcon::Normal)
{
    return info.icon(style).pixmap(48, mode).toImage();
}

}  // namespace

TEST(ProgramTools, ExactlyFortyOneRegistrationsInSevenGroups)
{
    ToolRegistry& r = programRegistry();
    // Runs three ids past the last tool, so a stray registration at 41 to 43 fails just like a gap
    // in 0 to 40. The tests of this file rely on those three being unregistered.
    for (int id = 0; id <= 43; ++id)
        EXPECT_EQ(r.hasTool(id), id <= 40) << id;
    // The index is the group number, and the order inside a list counts because QList compares
    // element by element. Ids do not follow the groups: 9 to 11 belong to group 5, after 37 to 40
    // in group 4.
    const QList<int> expected[8] = {{0, 1, 2, 3, 4, 5, 6, 7},
                                    {8},
                                    {21, 22, 23, 24, 25, 26},
                                    {27, 28, 29, 30, 31, 32, 33, 34, 35, 36},
                                    {37, 38, 39, 40},
                                    {9, 10, 11},
                                    {12, 13, 14, 15, 16, 17, 18, 19, 20},
                                    {}};
    int total = 0;
    for (int group = 0; group <= 7; ++group) {
        EXPECT_EQ(ToolSet::toolIdsOfGroup(group), expected[group]) << group;
        total += ToolSet::toolIdsOfGroup(group).size();
    }
    // 8 + 1 + 6 + 10 + 4 + 3 + 9 tools in groups 0 to 6, and none in group 7.
    EXPECT_EQ(total, 41);
    // Every id also has its own descriptor (not the plain fallback of group 7).
    for (int id = 0; id <= 40; ++id)
        EXPECT_NE(r.createToolInfo(id)->group(), 7) << id;
    // An unregistered id still yields a descriptor rather than null, and that descriptor reports
    // group 7.
    EXPECT_EQ(r.createToolInfo(41)->group(), 7);
}

TEST(ProgramTools, EnglishButtonTextsAndSourceTextsWithoutCatalogueEntry)
{
    programRegistry();
    // Installed before the descriptors are created and their names are read, and kept until the
    // end of the test.
    EnglishCatalogue english;
    // Line breaks belong to the compared text, and so does the blank before the break for id 13.
    // Ids 5 and 28 show the same text although they are separate tools.
    const std::pair<int, const char*> shown[] = {
        {0, "Crop"}, {1, "Orientate"}, {5, "Cut"}, {7, "Compensate\nLeveling"}, {8, "Material"},
        {10, "Angle"}, {12, "Geometry"}, {13, "Cross \nSection"}, {15, "Intra Slice\nDistance"},
        {20, "Measurement\nStatistics"}, {23, "Arrow"}, {26, "Color Group"}, {28, "Cut"},
        {31, "Interactive\nRegion Grow."}, {32, "Smooth"}, {34, "Components\n/ Holes"}, {35, "Separate"},
        {39, "Simplify\n/ Refine"}, {40, "Mesh Deform"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(ToolRegistry::instance().createToolInfo(id)->displayName(), QString::fromUtf8(text)) << id;
    EXPECT_EQ(ToolRegistry::instance().createToolInfo(42)->displayName(), "Unnamed tool");
    EXPECT_EQ(ToolSet::groupName(6), "Analysis");
}

TEST(ProgramTools, IconsOfTheirOwnWithSharedAndFallbackPictures)
{
    ToolRegistry& r = programRegistry();
    QMap<QString, QImage> byIdentifier;
    for (int id = 0; id <= 40; ++id) {
        const auto info = r.createToolInfo(id);
        for (int style : {1, 2}) {
            const QImage normal = picture(*info, style);
            ASSERT_FALSE(normal.isNull()) << id << " style " << style;
            // The disabled rendering must be visibly different; an icon that ignores the mode
            // would give equal images.
            EXPECT_NE(normal, picture(*info, style, QIcon::Disabled)) << id;
        }
        // QMap::insert replaces the value of a key it already has, so id 28 overwrites the entry
        // of id 5 and 41 rounds leave 40 entries.
        byIdentifier.insert(info->identifier(), picture(*info, 1));
    }
    // 40 identifiers for 41 tools: ids 5 and 28 share "man_crop".
    EXPECT_EQ(byIdentifier.size(), 40);
    EXPECT_EQ(picture(*r.createToolInfo(5), 1), picture(*r.createToolInfo(28), 1));
    // Id 40 shows the plain descriptor's "unknown" pictures.
    EXPECT_EQ(r.createToolInfo(40)->identifier(), "unknown");
    // Id 43 has no registration, so its descriptor is the plain one to compare with.
    EXPECT_EQ(picture(*r.createToolInfo(40), 2), picture(*r.createToolInfo(43), 2));
    // Every other picture differs from every other tool's.
    QSet<QByteArray> distinct;
    // The set keeps one copy of each distinct run of pixel bytes. If two identifiers had the same
    // picture, it would end with fewer than 40 entries.
    for (const QImage& image : byIdentifier)
        distinct.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
    EXPECT_EQ(distinct.size(), 40);
}

TEST(ProgramTools, ConditionsOverSelections)
{
    ToolRegistry& r = programRegistry();
    // One tool per condition: any, one mask, one mesh, one annotation group,
    // mask or mesh, distance input.
    const int tools[6] = {0, 13, 37, 20, 12, 14};
    // expected[c] belongs to tools[c]. A condition looks at the whole selection: one mask with one
    // mesh is refused by tool 13 (one mask) and tool 37 (one mesh) but accepted by tool 12 (mask
    // or mesh). Two masks with one mesh still pass tool 12, two masks alone do not.
    struct Row {
        ToolInputInfo::AvailableInput input;
        bool expected[6];
    } rows[] = {
        {{0, 0, 0, 0, 11}, {true, false, false, false, false, false}},
        {{1, 0, 0, 0, 11}, {true, true, false, false, true, true}},
        {{0, 1, 0, 0, 11}, {true, false, true, false, true, true}},
        {{1, 1, 0, 0, 11}, {true, false, false, false, true, true}},
        {{2, 1, 0, 0, 11}, {true, false, false, false, true, true}},
        {{2, 0, 0, 0, 11}, {true, false, false, false, false, false}},
        {{0, 0, 0, 1, 11}, {true, false, false, true, false, false}},
        {{1, 0, 0, 1, 11}, {true, false, false, false, false, false}},
        {{0, 0, 1, 0, 2}, {true, false, false, false, false, true}},
        {{0, 0, 1, 0, 0}, {true, false, false, false, false, false}},
        {{1, 0, 1, 0, 2}, {true, false, false, false, false, true}},
        {{0, 0, 2, 0, 2}, {true, false, false, false, false, false}},
    };
    // For a single annotation the last number of the input decides: tool 14 accepts {0, 0, 1, 0,
    // 2} and refuses {0, 0, 1, 0, 0}. A second annotation of the accepted kind makes it refuse
    // again.
    for (const Row& row : rows)
        for (int c = 0; c < 6; ++c) {
            const auto info = r.createToolInfo(tools[c]);
            EXPECT_EQ(info->inputInfo().accepts(row.input), row.expected[c])
                << "tool " << tools[c] << " masks " << row.input.masks << " meshes " << row.input.meshes
                << " annotations " << row.input.annotations << " groups " << row.input.annotationGroups;
        }
    // Each id carries the condition of its row in the table.
    for (const programtools::Entry& e : programtools::table)
        EXPECT_EQ(r.createToolInfo(e.id)->inputInfo().accepts({0, 0, 0, 0, 11}), e.condition == programtools::Condition::Any)
            << e.id;
}

TEST(ProgramTools, AToolNotBuiltYetSaysSoAndCloses)
{
    programRegistry();
    ToolSet set(nullptr, nullptr);
    krv::ToolPanel panel;
    panel.initialize(&set, 1);
    // Groups 0 to 6 get a section each; group 7 has no tools and gets none.
    ASSERT_EQ(panel.sections().size(), 7);
    ASSERT_EQ(panel.toolIds().size(), 41);
    // Connected before the click, since a spy records only emissions that come after its
    // construction.
    QSignalSpy changed(&panel, &krv::ToolPanel::activeToolChanged);
    panel.button(29)->click();
    ASSERT_EQ(changed.count(), 1);
    auto* widget = panel.activeSection()->paramWidget();
    // The cast gives null for any other widget class, and the assert then ends the test before
    // message() is called on it.
    auto* unavailable = qobject_cast<UnavailableToolWidget*>(widget);
    ASSERT_TRUE(unavailable);
    EXPECT_EQ(unavailable->message(), "This tool is not available in this version.");
    EXPECT_TRUE(panel.activeTool()->results().isEmpty());
    // findChild returns one QToolButton below the widget, so a second one in the placeholder would
    // make this lookup ambiguous.
    auto* close = widget->findChild<QToolButton*>();
    ASSERT_TRUE(close);
    // Closing ends the active tool, so widget, unavailable and close are not used after this
    // click; only the panel is asked.
    close->click();
    EXPECT_FALSE(panel.activeTool());
    EXPECT_FALSE(panel.button(29)->isChecked());
}

TEST(ProgramTools, CheckingToolInputOverTheRealDescriptors)
{
    programRegistry();
    ToolSet set(nullptr, nullptr);
    krv::ToolPanel panel;
    panel.initialize(&set, 1);
    krv::ToolInputValidator validator(&panel);
    int masks = 1;
    krv::ToolInputValidator::InputProviders p;
    p.hasDataset = [] { return true; };
    // Captured by reference: setting masks to 0 further down changes the answer without handing in
    // new providers.
    p.selectedMaskCount = [&] { return masks; };
    p.selectedMeshCount = [] { return 0; };
    p.currentAnnotation = [](AnnotationType& kind, bool& group) {
        kind = NoAnnotation;
        group = false;
        return 0;
    };
    validator.setInputProviders(p);
    validator.checkToolInput();
    // Counts the buttons the check left enabled: 35 of 41 are expected, so six stay disabled with
    // one mask and nothing else selected.
    int enabled = 0;
    for (int id : panel.toolIds())
        enabled += panel.button(id)->isEnabled() ? 1 : 0;
    // With one mask: the 23 tools for any input, 9 for one mask, 2 for mask
    // or mesh, and the distance analysis.
    EXPECT_EQ(enabled, 23 + 9 + 2 + 1);
    EXPECT_FALSE(panel.button(37)->isEnabled());
    EXPECT_TRUE(panel.button(14)->isEnabled());

    // Without the mask the distance analysis loses its input. Tool 14, enabled just before, must
    // therefore be disabled after the loop, which shows that the timed checks really read the
    // providers.
    masks = 0;
    const int runs = 200;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i)
        validator.checkToolInput();
    // Mean time of one check in milliseconds: a loop of 100,000,000 ns gives 100 ms, divided by
    // 200 runs 0.5 ms.
    const double ms = double(clock.nsecsElapsed()) / 1e6 / runs;
    RecordProperty("checkToolInputMs", QString::number(ms, 'f', 4).toStdString());
    std::printf("checkToolInput over 41 descriptors (debug, sanitised build): %.4f ms\n", ms);
    EXPECT_FALSE(panel.button(14)->isEnabled());
    // Pictures decoded for every descriptor of every check took about 9 ms
    // here; cached, a check takes well under one.
    EXPECT_LT(ms, 4.0);
}
