// The analysis panel's faces, blocks, result lines and units, the input
// fields, and the measuring panel base.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

#include "BasesTestFixtures.h"
#include "kernel/CRAnnotationLeaf.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolWidget.h"
#include "tools/bases/AnnotationInputField.h"
#include "tools/bases/MeasuringToolWidget.h"
#include "tools/bases/StructureInputField.h"
#include "tools/bases/StructureSelectionBlock.h"
#include "tools/bases/TextWidgetBlock.h"
#include "tools/bases/ViewWidgetBlock.h"

using namespace basestest;

namespace {

// Both factory methods return null, because the tests here build their panels by hand and need the
// tool only as the object that sends and receives signals. Code that asks this tool for its widget
// or view gets nothing to work with.
class PanelTestTool : public AnalysisTool {
public:
    ToolWidget* createWidget(QWidget*) override { return nullptr; }
    ToolView* createView(int) override { return nullptr; }
};

// Differs from the plain panel only in this answer. A base constructor cannot reach an override,
// and the first test indeed finds Apply hidden on a new ApplyPanel too: the button appears only
// once a state arrives.
class ApplyPanel : public AnalysisToolWidget {
public:
    using AnalysisToolWidget::AnalysisToolWidget;
    bool hasApplyButton() override { return true; }
};

// Holds the English translation in place for one scope. Declare it before the panels, so that
// their texts are already translated when they are built; the destructor takes the translator out
// again, so later tests do not inherit it.
struct EnglishTexts {
    QTranslator translator;
    EnglishTexts()
    {
        // A failed load is only recorded here and the test goes on, so wrong texts further down
        // may have their cause in this line.
        EXPECT_TRUE(translator.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    ~EnglishTexts() { QCoreApplication::removeTranslator(&translator); }
};

}  // namespace

TEST(AnalysisToolWidget, OneFacePerState)
{
    EnglishTexts english;
    PanelTestTool tool;
    // State 0 shows the message, 1 the progress and 2 the blocks with the buttons. The last row
    // expects Apply shown although its frame is hidden: isHidden() reads a widget's own flag and
    // ignores its parents, which also lets the test work on a panel that never appears on screen.
    struct Case {
        bool withApply;
        int state;
        bool blocks, message, progress, buttons, apply;
        const char* close;
    } cases[] = {
        {false, 0, false, true, false, false, false, "Close"},
        {false, 1, false, false, true, false, false, "Close"},
        {false, 2, true, false, false, true, false, "Close"},
        {true, 2, true, false, false, true, true, "Cancel"},
        {true, 0, false, true, false, false, true, "Cancel"},
    };
    for (const Case& c : cases) {
        // A fresh panel for each row keeps one state from leaking into the next. The old one is
        // destroyed at the end of its round, so a single panel listens to the shared tool at a
        // time.
        std::unique_ptr<AnalysisToolWidget> w(c.withApply ? new ApplyPanel(&tool) : new AnalysisToolWidget(&tool));
        // A new panel shows its message, no Apply, and "Close".
        EXPECT_FALSE(w->messagesFrame()->isHidden());
        EXPECT_TRUE(w->analysisApplyButton()->isHidden());
        EXPECT_EQ(w->analysisCloseButton()->text(), "Close");
        // The panel learns of the state only through this signal, and the checks follow at once,
        // so it must have changed its face by the time the emit returns.
        emit tool.analysisStateChanged(AnalysisTool::AnalysisState(c.state));
        EXPECT_EQ(!w->blocksFrame()->isHidden(), c.blocks) << c.state;
        EXPECT_EQ(!w->messagesFrame()->isHidden(), c.message) << c.state;
        EXPECT_EQ(!w->progressesFrame()->isHidden(), c.progress) << c.state;
        EXPECT_EQ(!w->buttonsFrame()->isHidden(), c.buttons) << c.state;
        EXPECT_EQ(!w->analysisApplyButton()->isHidden(), c.apply) << c.state;
        EXPECT_EQ(w->analysisCloseButton()->text(), c.close) << c.state;
        EXPECT_EQ(w->message()->text(), "Analysis is not possible.");
    }
}

TEST(AnalysisToolWidget, ButtonsProgressAndCancel)
{
    PanelTestTool tool;
    ApplyPanel w(&tool);
    TextWidgetBlock* text = w.addTextBlock(1);
    text->addLine(0, 0);
    // Gives the line a result to lose: after the cancel it must no longer read "5".
    text->setValue(0, "5");
    // Apply goes out through the tool, while closing and canceling are signals of the panel
    // itself, hence spies on two different senders.
    QSignalSpy applied(&tool, &Tool::rewriteMaskToCaseRecordClicked);
    QSignalSpy closing(&w, &ToolWidget::closeRequest);
    QSignalSpy canceled(&w, &AnalysisToolWidget::analysisCanceled);
    w.analysisApplyButton()->click();
    w.analysisCloseButton()->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(closing.count(), 1);
    emit tool.changeProgressBar(40);
    EXPECT_EQ(w.progressBar()->value(), 40);
    // Comes after the Apply click above, because click() does nothing on a disabled button.
    w.setApplyEnabled(false);
    EXPECT_FALSE(w.analysisApplyButton()->isEnabled());
    w.progressCancel()->click();
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(text->lineText(0), "Not Computed");  // marked before the cancel went out
}

// The block kinds share one set of ids. Once a text block has id 1, asking for another block under
// it gives null, whatever its kind, and the refused calls leave the count alone: ids 1 and 2 make
// two blocks.
TEST(AnalysisToolWidget, BlocksByIdOnce)
{
    PanelTestTool tool;
    AnalysisToolWidget w(&tool);
    ASSERT_TRUE(w.addTextBlock(1));
    EXPECT_FALSE(w.addTextBlock(1));
    EXPECT_FALSE(w.addViewBlock(1));
    EXPECT_FALSE(w.addStructureSelectionBlock(1));
    ViewWidgetBlock* view = w.addViewBlock(2);
    ASSERT_TRUE(view);
    EXPECT_EQ(w.blockCount(), 2);
    EXPECT_EQ(view->title(), "View");

    QSignalSpy items(&w, &AnalysisToolWidget::viewItemStateChanged);
    EXPECT_TRUE(view->addItem(7));
    // A repeated item id is refused, and the item added first stays usable under it.
    EXPECT_FALSE(view->addItem(7));
    view->setItemText(7, "Lines");
    view->item(7)->setChecked(true);
    EXPECT_TRUE(view->isItemChecked(7));
    // Item 8 was never added; asking for it answers false instead of failing.
    EXPECT_FALSE(view->isItemChecked(8));
    // Adding and naming the item send nothing. Only the check mark does, and the panel reports it
    // with the item's id and its new state.
    ASSERT_EQ(items.count(), 1);
    EXPECT_EQ(items[0][0].toUInt(), 7u);
    EXPECT_TRUE(items[0][1].toBool());
}

TEST(TextWidgetBlock, FormatsUnitsAndStates)
{
    EnglishTexts english;
    PanelTestTool tool;
    AnalysisToolWidget w(&tool);
    TextWidgetBlock* b = w.addTextBlock(1);
    // Format 0 shows the first value alone, so the two nines in the first row vanish. Format 1
    // joins three values with " x ", and format 2 puts them in brackets; these two are also
    // indented. The unit follows after a space: 1, 2 and 3 give mm, mm² and mm³, 4 gives %, while
    // 0 and the unknown 9 add nothing.
    struct Line {
        int format, unit;
        const char* a;
        const char* b;
        const char* c;
        const char* shown;
        bool indented;
    } lines[] = {
        {0, 1, "4.5", "9", "9", "4.5 mm", false},
        {1, 3, "1", "2", "3", "1 x 2 x 3 mm\u00b3", true},
        {2, 0, "1", "2", "3", "(1, 2, 3)", true},
        {0, 4, "50", "", "", "50 %", false},
        {0, 2, "7", "", "", "7 mm\u00b2", false},
        {0, 9, "8", "", "", "8", false},
    };
    uint id = 0;
    for (const Line& l : lines) {
        ASSERT_TRUE(b->addLine(id, l.format));
        EXPECT_EQ(b->lineText(id), "-");
        b->setValue(id, l.a, l.b, l.c);
        // Set after the value, so the line has to be put together again from its stored values
        // when the unit changes.
        b->setUnit(id, l.unit);
        EXPECT_EQ(b->lineText(id), QString::fromUtf8(l.shown)) << id;
        EXPECT_EQ(b->lineIndented(id), l.indented) << id;
        ++id;
    }
    EXPECT_FALSE(b->addLine(0, 0));
    b->setLineName(0, "Length");
    EXPECT_EQ(b->lineName(0), "Length");
    b->setValue(99, "1");  // no such line: nothing

    w.setResultTextsToUncalculated();
    EXPECT_EQ(b->lineText(1), "-");
    emit tool.analysisImpossible();
    EXPECT_EQ(b->lineText(2), "Computation Not Possible");
    b->setUnit(3, 4);  // shows the stored value again
    EXPECT_EQ(b->lineText(3), "50 %");
}

TEST(StructureSelectionBlock, ChoosingAStructureMarksResultsFirstAndTakesTheListOnce)
{
    PanelTestTool tool;
    AnalysisToolWidget w(&tool);
    TextWidgetBlock* text = w.addTextBlock(1);
    text->addLine(0, 0);
    text->setValue(0, "3");
    StructureSelectionBlock* block = w.addStructureSelectionBlock(2);
    auto liver = structure("Mask", 11), kidney = structure("Mask", 12);
    kernel::getName(liver.get())->getValue() = "Liver";
    kernel::getName(kidney.get())->getValue() = "Kidney";

    QStringList seenTexts;
    // Notes what the result line reads at the moment the signal arrives. A check after the signal
    // could not tell whether the line was marked before or after it went out.
    QObject::connect(&w, &AnalysisToolWidget::inputStructureChanged, &w, [&](int) { seenTexts << text->lineText(0); });
    QSignalSpy changed(&w, &AnalysisToolWidget::inputStructureChanged);
    // Filling the list reports -1 once, for no structure chosen. The field then has three entries:
    // an empty one, Liver and Kidney, so Kidney with id 12 sits at index 2.
    block->setStructures({liver.get(), kidney.get()});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), -1);
    StructureInputField* field = block->structureInputField();
    EXPECT_FALSE(field->isHidden());
    ASSERT_EQ(field->count(), 3);
    EXPECT_EQ(field->itemText(1), "Liver");
    EXPECT_EQ(field->itemData(2).toInt(), 12);

    // Puts a result back, so that "Not Computed" below must come from this choice and not from the
    // filling of the list.
    text->setValue(0, "3");
    field->setCurrentIndex(2);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].toInt(), 12);
    EXPECT_EQ(seenTexts.last(), "Not Computed");

    // The block accepts its list once. This second, shorter one neither shrinks the field nor
    // sends a signal.
    block->setStructures({liver.get()});
    EXPECT_EQ(field->count(), 3);
    EXPECT_EQ(changed.count(), 2);
}

TEST(StructureInputField, EmptyEntryAndEmitOnEmpty)
{
    auto a = structure("Mask", 5), m = structure("Mesh", 8, true);
    for (bool emitOnEmpty : {false, true}) {
        StructureInputField field;
        QSignalSpy empty(&field, &StructureInputField::inputStructureEmpty);
        QSignalSpy changed(&field, &StructureInputField::inputStructureChanged);
        // The flags after the list ask for an empty entry with its text, for a separator, and for
        // a change signal when the empty entry is chosen.
        field.setMaskStructures({a.get()}, true, "None", true, emitOnEmpty);
        ASSERT_EQ(field.count(), 3);  // empty entry, separator, structure
        EXPECT_EQ(field.itemText(0), "None");
        EXPECT_EQ(field.currentIndex(), 0);
        // Index 2, because the separator takes up index 1.
        field.setCurrentIndex(2);
        EXPECT_EQ(changed.last()[0].toInt(), 5);
        EXPECT_FALSE(empty.last()[0].toBool());
        // Forgets the earlier signals, so the counts below belong only to the return to the empty
        // entry.
        empty.clear();
        changed.clear();
        field.setCurrentIndex(0);
        EXPECT_EQ(empty.count(), 1);
        EXPECT_TRUE(empty[0][0].toBool());
        // The empty signal goes out in both rounds; the change signal with -1 joins it only if
        // emitOnEmpty is set.
        EXPECT_EQ(changed.count(), emitOnEmpty ? 1 : 0);
        if (emitOnEmpty)
            EXPECT_EQ(changed[0][0].toInt(), -1);
    }
    StructureInputField meshes;
    // Without an empty entry the structure itself is at index 0, and its id is read from the mesh
    // entry, not the mask.
    meshes.setMeshStructures({m.get()}, false, QString(), false, false);
    ASSERT_EQ(meshes.count(), 1);
    EXPECT_EQ(meshes.itemData(0).toInt(), 8);
}

TEST(AnnotationInputField, ItemsCarryPointsAndKind)
{
    kernel::CRAnnotationLeaf point("p");
    kernel::getName(&point)->getValue() = "Tip";
    kernel::getAnnotationType(&point)->getValue() = "Point";
    kernel::getAnnotationStart(&point)->getValue() = {{1, 2, 3}};
    AnnotationInputField field;
    QSignalSpy changed(&field, &AnnotationInputField::inputAnnotationChanged);
    QSignalSpy empty(&field, &AnnotationInputField::inputAnnotationEmpty);
    // An empty entry but no separator, so the point is at index 1.
    field.setAnnotations({&point}, true, "None", false, true);
    ASSERT_EQ(field.count(), 2);
    field.setCurrentIndex(1);
    ASSERT_FALSE(changed.isEmpty());
    const auto data = changed.last()[0].value<AnnotationsData>();
    EXPECT_EQ(data.type, Point);
    EXPECT_EQ(data.startPoint[2], 3);
    EXPECT_FALSE(empty.last()[0].toBool());
    field.setCurrentIndex(0);
    EXPECT_TRUE(empty.last()[0].toBool());
    // Choosing the empty entry still sends annotation data, marked NoAnnotation, because the last
    // flag above asked for it.
    EXPECT_EQ(changed.last()[0].value<AnnotationsData>().type, NoAnnotation);
}

TEST(MeasuringToolWidget, RetranslatesWithoutButtons)
{
    EnglishTexts english;
    PanelTestTool tool;
    MeasuringToolWidget w(&tool);
    w.retranslateButtons();  // no buttons made: nothing to label, no crash
    // The base class makes no buttons itself but labels those a subclass has put into its two
    // members. They are children of the panel, which deletes them.
    struct WithButtons : MeasuringToolWidget {
        explicit WithButtons(Tool* t) : MeasuringToolWidget(t)
        {
            newMeasurementButton = new QPushButton(this);
            closeButton = new QPushButton(this);
        }
        QString texts() const { return newMeasurementButton->text() + "|" + closeButton->text(); }
    } made(&tool);
    made.retranslateButtons();
    EXPECT_EQ(made.texts(), "Start New Measurement|Close");
}
