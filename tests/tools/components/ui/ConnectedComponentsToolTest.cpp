/*
 * Checks the connected components tool, its histogram and panel widgets and its registration on
 * small synthetic volumes, without a viewport. The fixture's load() builds image, mask, structure
 * and tool. Clicks then collect picks, releasing Shift applies them, and resultAt() reads one
 * voxel of the outcome. Labelling and edits run as jobs, so waitForJob() has to come before a
 * result is inspected. Sizes travel on a logarithmic axis, 256 times log2 of the voxel count, so
 * 512 means 4 voxels and 1024 means 16.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QElapsedTimer>
#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>
#include <cmath>
#include <functional>
#include <memory>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "support/HeldDataset.h"
#include "tools/components/ui/ConnectedComponentsAnalysisTool.h"
#include "tools/components/ui/ConnectedComponentsHistogramWidget.h"
#include "tools/components/ui/ConnectedComponentsWidget.h"
#include "tools/components/ui/ConnectedComponentsRegistration.h"
#include "tools/components/ConnectedComponentsTwoPass.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolResult.h"
#include "volumerender/ui/Material.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

// Creates the one application object on first use and returns the same one afterwards. Tests that
// build widgets or tools call it first, directly or through load(), and the tool result types are
// registered with it.
QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        // QApplication keeps a reference to argc and the argv pointers for its whole life, so all
        // three are static and outlive this call.
        static int argc = 1;
        static char name[] = "test_tools_components_tool";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        registerToolResultTypes();
    }
    return instance;
}

// Edge length of the fixture's volumes in voxels. resultAt() and the panel's upper limit of 1000
// voxels depend on it.
constexpr int N = 10;

// Both ends belong to the range, so in(v, 1, 3) covers three voxels.
bool in(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Two hollow 3x3x3 shells of 26 voxels (A at 1..3, B at 5..7, each around a
// one-voxel hole), a loose voxel C at (1, 6, 6) and a pair E at (1..2, 8, 1).
bool scene(int x, int y, int z)
{
    // Leaving out the centre voxel makes 27 - 1 = 26 voxels around a hole that is closed on all
    // sides.
    const auto shell = [&](int lo) {
        return in(x, lo, lo + 2) && in(y, lo, lo + 2) && in(z, lo, lo + 2) &&
               !(x == lo + 1 && y == lo + 1 && z == lo + 1);
    };
    // The four parts do not touch, not even at a corner, so they count as four components of 26,
    // 26, 1 and 2 voxels under any neighbourhood. The expected counts below rest on this.
    return shell(1) || shell(5) || (x == 1 && y == 6 && z == 6) || (in(x, 1, 2) && y == 8 && z == 1);
}

// A voxel position as the double array that selectComponent() takes, wrapped so that it can be
// listed in a vector.
struct Pos {
    double p[3];
};
// One voxel inside each part of scene() and the centre of each shell. Moving a part in scene()
// means moving its position here.
const Pos inA{{1, 1, 1}}, inB{{5, 5, 5}}, atC{{1, 6, 6}}, atE{{1, 8, 1}}, holeA{{2, 2, 2}}, holeB{{6, 6, 6}};

// Members are destroyed in reverse order, so the tool goes first, while the structure, datasets
// and manager it was given still exist.
struct ToolFixture : ::testing::Test {
    KRV_ResourceManager manager{nullptr, nullptr};
    vorl::test::HeldDataset image;
    vorl::test::HeldDataset maskData;
    std::unique_ptr<kernel::CRSegmentedStructure> structure;
    std::unique_ptr<ConnectedComponentsAnalysisTool> tool;

    // Sets up a new tool on a mask filled from `on` and returns once its first analysis is done.
    // `type` is the structure's original data type, and `empty` gives a mask dataset without
    // voxels, in which case `on` is not called. A test may call it repeatedly; the manager stays
    // and gains one more resource each time.
    void load(const std::function<bool(int, int, int)>& on, const char* type = "Mask", bool empty = false)
    {
        app();
        image.reset(vorl::test::volume<short>(N, N, N));
        auto* m = empty ? new vorl::TImageDataset<unsigned char, 3>() : vorl::test::volume<unsigned char>(N, N, N);
        if (!empty) {
            // Voxels are stored with x running fastest, then y, then z, so the loops nest in that
            // order and the index simply counts up.
            std::size_t i = 0;
            for (int z = 0; z < N; ++z)
                for (int y = 0; y < N; ++y)
                    for (int x = 0; x < N; ++x)
                        m->blocks[0].voxels[i++] = on(x, y, z) ? 1 : 0;
        }
        maskData.reset(m);
        auto* resource = new KRV_ResourceMask("/d/mask.mhd", maskData.get());
        manager.addResource(resource);
        structure = std::make_unique<kernel::CRSegmentedStructure>("s");
        kernel::getOriginalDataType(structure.get())->getValue() = type;
        // The structure refers to its mask by the resource's id, which ties it to the resource
        // just added even when earlier loads left others in the manager.
        kernel::getDbId(structure->getMask())->getValue() = resource->id();
        tool = std::make_unique<ConnectedComponentsAnalysisTool>();
        // Manager and image are handed over before the structure, so both are in place when the
        // structure names the mask by id.
        tool->setResourceManager(&manager);
        tool->setInputDataset(image.get());
        tool->setInputStructure(structure.get());
        tool->waitForJob();
    }

    // The mask the tool would write now, one voxel.
    bool resultAt(int x, int y, int z)
    {
        // A pending edit has to finish before results() is called; its return value is dropped and
        // the voxel is then read from the tool's segmentation.
        tool->waitForJob();
        tool->results();
        // Same x-fastest layout as in load(): voxel (1, 6, 6) is at (6 * 10 + 6) * 10 + 1 = 661.
        return tool->getSegmentation()->blocks[0].voxels[std::size_t((z * N + y) * N + x)];
    }

    // Only adds a pick; nothing is edited until releaseShift(). Among components, Shift keeps the
    // picked ones and Ctrl+Shift erases them. Among holes, Shift fills the picked ones and
    // Ctrl+Shift leaves them open and fills the others.
    void click(const Pos& p, bool ctrl)
    {
        tool->selectComponent(p.p, ctrl ? Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
                                        : Qt::KeyboardModifiers(Qt::ShiftModifier));
    }

    void releaseShift()
    {
        // As the window system sends them: the state before the key, which
        // QKeyEvent::modifiers() toggles for the Shift key itself.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
        // The filter is called directly, without a watched object, and must report both Shift
        // events as handled.
        EXPECT_TRUE(tool->eventFilter(nullptr, &press));
        EXPECT_TRUE(tool->eventFilter(nullptr, &release));
        tool->waitForJob();
    }
};

// Both shells have 26 voxels, so the tie for largest keeps both, while the loose voxel and the
// pair go. The holes stay open until the second default action, which runs in holes mode.
TEST_F(ToolFixture, KeepLargestKeepsEveryComponentOfTheLargestSizeAndFillAllOnlyFillsHoles)
{
    load(scene);
    tool->applyDefault();
    EXPECT_TRUE(resultAt(1, 1, 1));
    EXPECT_TRUE(resultAt(5, 5, 5));
    EXPECT_FALSE(resultAt(1, 6, 6));
    EXPECT_FALSE(resultAt(1, 8, 1));
    EXPECT_FALSE(resultAt(2, 2, 2));

    tool->switchToHoles();
    EXPECT_EQ(tool->mode(), 0);
    tool->applyDefault();
    EXPECT_TRUE(resultAt(2, 2, 2));
    EXPECT_TRUE(resultAt(6, 6, 6));
    EXPECT_TRUE(resultAt(1, 1, 1));
    EXPECT_FALSE(resultAt(1, 6, 6));  // erased before, stays erased
}

// With the size limits untouched no component lies outside the range, so even the one-voxel
// component survives and the hole stays open.
TEST_F(ToolFixture, FullRangeSelectionProcessesNothing)
{
    load(scene);
    const int steps = tool->labelling().historySize();
    tool->applySelection();
    tool->waitForJob();
    EXPECT_TRUE(resultAt(1, 6, 6));
    EXPECT_TRUE(resultAt(1, 8, 1));
    EXPECT_FALSE(resultAt(2, 2, 2));
    EXPECT_GE(tool->labelling().historySize(), steps);
}

TEST_F(ToolFixture, ShiftClicksKeepOrEraseThePickedRegions)
{
    struct Case {
        const char* name;
        // 0 is holes mode, which has to be switched to; 1 is components mode, in which a freshly
        // loaded tool starts.
        int mode;
        bool ctrl;
        std::vector<Pos> picks;
        // expected result at A, B, C, E, hole A, hole B
        bool expect[6];
    } cases[] = {
        {"keep three components", 1, false, {inA, atC, atE}, {true, false, true, true, false, false}},
        {"erase three components", 1, true, {inA, atC, atE}, {false, true, false, false, false, false}},
        {"a hole is ignored in components mode", 1, true, {holeA, atC}, {true, true, false, true, false, false}},
        {"fill one hole", 0, false, {holeA}, {true, true, true, true, true, false}},
        {"keep one hole, fill the rest", 0, true, {holeA}, {true, true, true, true, false, true}},
        {"a component is ignored in holes mode", 0, false, {inA, holeB}, {true, true, true, true, false, true}},
    };
    // Each case loads the scene again, so no edit or pick carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(scene);
        if (c.mode == 0)
            tool->switchToHoles();
        for (const Pos& p : c.picks)
            click(p, c.ctrl);
        // All picks of a case take effect together here, as a single selection.
        releaseShift();
        // Same order as the columns of `expect`, so the index printed on failure names the part.
        const Pos at[6] = {inA, inB, atC, atE, holeA, holeB};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(resultAt(int(at[i].p[0]), int(at[i].p[1]), int(at[i].p[2])), c.expect[i]) << i;
    }
}

// The first click fixes the kind of selection, 0 for plain Shift, until Shift goes up and it
// returns to -1. Clicks of the other kind, on a part already picked, on background or beyond the
// volume leave the single pick as it is.
TEST_F(ToolFixture, ClicksOfTheOtherKindOutsideOrRepeatedChangeNothing)
{
    load(scene);
    click(inA, false);
    EXPECT_EQ(tool->currentSelectionKind(), 0);
    click(atC, true);  // other kind while Shift is still held
    click(inA, false);  // picked already
    const Pos outside{{9, 0, 9}}, beyond{{40, 40, 40}};
    click(outside, false);
    click(beyond, false);
    EXPECT_EQ(tool->pickedIds().size(), 1);
    releaseShift();
    EXPECT_EQ(tool->currentSelectionKind(), -1);
    EXPECT_TRUE(resultAt(1, 1, 1));
    EXPECT_FALSE(resultAt(1, 6, 6));

    // Releasing Shift with nothing picked does nothing but reset the kind.
    const int steps = tool->labelling().historySize();
    // An empty selection must not add an undo step.
    releaseShift();
    EXPECT_EQ(tool->labelling().historySize(), steps);
}

TEST_F(ToolFixture, UndoAndRedoStepThroughEdits)
{
    load(scene);
    tool->undo();  // nothing to undo: still refreshes, mask unchanged
    EXPECT_TRUE(resultAt(1, 6, 6));
    tool->applyDefault();
    EXPECT_FALSE(resultAt(1, 6, 6));
    tool->undo();
    EXPECT_TRUE(resultAt(1, 6, 6));
    tool->redo();
    EXPECT_FALSE(resultAt(1, 6, 6));
}

TEST_F(ToolFixture, RepeatedLowerSizeDoesNotRebuildThePreview)
{
    load(scene);
    QSignalSpy spy(tool.get(), &Tool::previewTransferFunctionChanged);
    // 512 / 256 = 2 and 2 to the power of 2 is 4, so the loose voxel and the pair fall below the
    // limit and the shells of 26 stay above it.
    tool->setLowerSizeThreshold(512);  // 4 voxels
    EXPECT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(tool->lowerSizeLimit(), 4.0);
    // Setting the same value again must not signal, since a signal stands for a rebuilt preview.
    tool->setLowerSizeThreshold(512);
    EXPECT_EQ(spy.count(), 1);
    tool->applySelection();
    EXPECT_FALSE(resultAt(1, 6, 6));
    EXPECT_FALSE(resultAt(1, 8, 1));
    EXPECT_TRUE(resultAt(1, 1, 1));
}

TEST(ConnectedComponentsTool, ThePreviewOfThousandsOfComponentsIsBuiltAtOnce)
{
    app();
    // Single voxels on every second position: 30^3 components.
    constexpr int L = 60;
    KRV_ResourceManager manager{nullptr, nullptr};
    vorl::test::HeldDataset image(vorl::test::volume<short>(L, L, L));
    auto* m = vorl::test::volume<unsigned char>(L, L, L);
    std::size_t i = 0;
    for (int z = 0; z < L; ++z)
        for (int y = 0; y < L; ++y)
            for (int x = 0; x < L; ++x)
                m->blocks[0].voxels[i++] = x % 2 == 0 && y % 2 == 0 && z % 2 == 0;
    vorl::test::HeldDataset maskData(m);
    auto* resource = new KRV_ResourceMask("/d/mask.mhd", maskData.get());
    manager.addResource(resource);
    kernel::CRSegmentedStructure structure("s");
    kernel::getOriginalDataType(&structure)->getValue() = "Mask";
    kernel::getDbId(structure.getMask())->getValue() = resource->id();
    ConnectedComponentsAnalysisTool tool;
    tool.setResourceManager(&manager);
    tool.setInputDataset(image.get());
    tool.setInputStructure(&structure);
    tool.waitForJob();

    QElapsedTimer clock;
    clock.start();
    // 256 * log2(2) = 256 puts the lower limit at 2 voxels, just above the size of these
    // components.
    tool.setLowerSizeThreshold(256.0 * std::log2(2.0));  // every single voxel hidden
    tool.setLowerSizeThreshold(0.0);                      // and shown again
    // Bounds wall-clock time, so that building the functions node by node stays affordable with
    // 27000 labels.
    EXPECT_LT(clock.elapsed(), 3000) << "ms for two previews";

    vtkPiecewiseFunction* opacity = tool.previewFunction()->scalarOpacity();
    vtkColorTransferFunction* colour = tool.previewFunction()->colorTransferFunction();
    const int labels = opacity->GetSize();
    // At least one node per component; further nodes, such as the closing point, are allowed for.
    // Both functions must have the same number.
    EXPECT_GE(labels, 27000);
    EXPECT_EQ(colour->GetSize(), labels);
    // Every label of a loose voxel shows, the closing point does not.
    int shown = 0;
    for (int k = 0; k < labels; ++k) {
        // VTK fills four values per node: position, opacity, midpoint and sharpness. Position k at
        // index k means the labels follow one another without gaps.
        double node[4];
        opacity->GetNodeValue(k, node);
        EXPECT_EQ(node[0], double(k));
        shown += node[1] == 1.0;
    }
    EXPECT_EQ(shown, 27000);
}

// Filling the hole in A turns its 26 voxels into 27, so the four masks hold 27, 26, 1 and 2
// voxels. The right total together with one mask of 27 shows that the filled voxel went to its own
// shell.
TEST_F(ToolFixture, SeparateComponentsGivesOneMaskPerRemainingComponentWithItsFilledHoles)
{
    load(scene);
    tool->switchToHoles();
    click(holeA, false);
    releaseShift();
    tool->switchToComponents();
    tool->setSeparatedMasks(1);
    const QList<ToolResult> results = tool->results();
    ASSERT_EQ(results.size(), 4);
    long total = 0;
    bool filledHoleSeen = false;
    for (const ToolResult& r : results) {
        ASSERT_NE(r.as<MaskResult>(), nullptr);
        // Separate results carry bool voxels, unlike the unsigned char mask that was loaded, so
        // the cast has to name that type.
        const auto* m = dynamic_cast<const vorl::TImageDataset<bool, 3>*>(r.as<MaskResult>()->mask.get());
        ASSERT_NE(m, nullptr);
        long count = 0;
        for (bool v : m->blocks[0].voxels)
            count += v;
        total += count;
        filledHoleSeen = filledHoleSeen || count == 27;
    }
    EXPECT_EQ(total, 27 + 26 + 1 + 2);
    EXPECT_TRUE(filledHoleSeen);
}

TEST_F(ToolFixture, InputsThatAreNoMaskOrEmpty)
{
    // A structure whose type is not a mask yields no labelling at all, although a filled mask
    // resource is linked to it.
    load(scene, "Mesh");
    EXPECT_EQ(tool->labelling().componentCount(), 0);
    EXPECT_TRUE(tool->labelling().componentList().isEmpty());

    load(scene, "Mask", true);
    // Only the outside exists: no components, every bin zero.
    for (int id : tool->labelling().componentList())
        EXPECT_TRUE(tool->labelling().isOutside(id));
    for (double b : tool->labelling().componentHistogram())
        EXPECT_EQ(b, 0.0);
    EXPECT_FALSE(resultAt(0, 0, 0));
}

TEST(ConnectedComponentsHistogramWidget, RangeEndsPushEachOtherAndIgnoreRepeats)
{
    app();
    ConnectedComponentsHistogramWidget w;
    w.setHistogram(std::vector<double>(3000, 1.0), 0, 2560);  // 1 to 1024 voxels
    w.setLowValue(1024);
    w.setHighValue(2048);
    // Both signals write into one list, which makes their order testable and not just their
    // number.
    std::vector<std::string> order;
    QObject::connect(&w, &ConnectedComponentsHistogramWidget::lowValueChanged, [&](double v) {
        order.push_back("low " + std::to_string(int(v)));
    });
    QObject::connect(&w, &ConnectedComponentsHistogramWidget::highValueChanged, [&](double v) {
        order.push_back("high " + std::to_string(int(v)));
    });
    // The lower end at 1024 would lie above 512, so it is pulled down and reported before the
    // upper end. At no signal is the range reversed.
    w.setHighValue(512);  // below the lower end: it moves along, first
    EXPECT_EQ(order, (std::vector<std::string>{"low 512", "high 512"}));
    order.clear();
    w.setHighValue(512);
    // 1e-10 on 512 is a relative difference of about 2e-13, too small to count as a new value.
    w.setHighValue(512 + 1e-10);  // within the fuzzy tolerance
    EXPECT_TRUE(order.empty());
    w.setLowValue(768);  // above the upper end
    EXPECT_EQ(order, (std::vector<std::string>{"high 768", "low 768"}));
    // The spin boxes show voxel counts: 768 / 256 = 3, and 2 to the power of 3 is 8.
    EXPECT_DOUBLE_EQ(w.highSpinBox()->value(), 8.0);
    // A typed voxel count reaches the range as an axis value.
    w.highSpinBox()->setValue(16);
    EXPECT_DOUBLE_EQ(w.highEnd(), 1024.0);
}

// The bins are spread over 100 rows, and a row shows the fifth root of 10000 times its sum. With
// 1000 bins a row sums ten ones, giving 100000 to the power of 0.2, which is 10. With 50 bins
// every second row gets one bin and shows about 6.31.
TEST(ConnectedComponentsHistogramWidget, BarRowsSumTheirBinsAsFifthRoots)
{
    app();
    struct Case {
        std::size_t bins;
        int filledEvery;
        double rowValue;  // every bin holds 1
    } cases[] = {{50, 2, std::pow(1.0 * 10000, 0.2)}, {1000, 1, std::pow(10.0 * 10000, 0.2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bins);
        ConnectedComponentsHistogramWidget w;
        QSignalSpy highest(&w, &ConnectedComponentsHistogramWidget::highestChanged);
        w.setHistogram(std::vector<double>(c.bins, 1.0), 0, double(c.bins - 1));
        ASSERT_EQ(w.model()->rowCount(), 100);
        for (int r = 0; r < 100; ++r) {
            const QVariant v = w.model()->data(w.model()->index(r, 0), Qt::EditRole);
            // A row that no bin falls into has no value at all, which differs from a bar of height
            // zero.
            if (r % c.filledEvery == 0)
                EXPECT_NEAR(v.toDouble(), c.rowValue, 1e-9) << r;
            else
                EXPECT_FALSE(v.isValid()) << r;
        }
        // One histogram gives one signal, carrying the highest bar cut down to a whole number.
        ASSERT_EQ(highest.count(), 1);
        EXPECT_EQ(highest[0][0].toInt(), int(c.rowValue));
    }
    ConnectedComponentsHistogramWidget zero;
    zero.setHistogram(std::vector<double>(10, 0.0), 0, 9);
    EXPECT_EQ(zero.highestBar(), 0);
}

// valueChanged fires at every step, whereas sparseValueChanged waits until the interaction ends,
// so three key presses from 0 give three step signals and one sparse signal with the value 3.
TEST(SparseSignalDoubleSpinBox, ReportsOncePerInteraction)
{
    app();
    QWidget window;
    auto* box = new SparseSignalDoubleSpinBox(&window);
    box->setRange(0, 100);
    auto* other = new QSpinBox(&window);
    window.show();
    QSignalSpy sparse(box, &SparseSignalDoubleSpinBox::sparseValueChanged);
    QSignalSpy steps(box, qOverload<double>(&QDoubleSpinBox::valueChanged));

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(steps.count(), 3);
    EXPECT_EQ(sparse.count(), 0);
    // Sent straight to the box, so the test does not depend on the window system moving the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    ASSERT_EQ(sparse.count(), 1);
    EXPECT_DOUBLE_EQ(sparse[0][0].toDouble(), 3.0);

    // A press clears an earlier change; the release reports only its own.
    box->setValue(10);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(sparse.count(), 1);
    (void)other;
}

TEST_F(ToolFixture, PanelFollowsTheToolsHistogramModeAndHistory)
{
    load(scene);
    // Created without a parent, the panel belongs to this pointer and is destroyed before the
    // fixture's tool.
    std::unique_ptr<ConnectedComponentsWidget> panel(
        static_cast<ConnectedComponentsWidget*>(tool->createWidget(nullptr)));
    EXPECT_FALSE(panel->undoButton()->isEnabled());
    EXPECT_FALSE(panel->redoButton()->isEnabled());
    tool->computeHistogramAndPreview();  // as after the first analysis
    EXPECT_DOUBLE_EQ(panel->histogramWidget()->lowSpinBox()->value(), 1.0);
    EXPECT_DOUBLE_EQ(panel->histogramWidget()->highSpinBox()->value(), double(N * N * N));
    EXPECT_EQ(panel->selectionLabel()->text(), "4 of 4");
    // A limit of 2 voxels drops just the loose voxel, which leaves 3 of the 4 components selected.
    panel->histogramWidget()->lowSpinBox()->setValue(2);
    EXPECT_EQ(panel->selectionLabel()->text(), "3 of 4");
    EXPECT_DOUBLE_EQ(tool->lowerSizeLimit(), 2.0);

    EXPECT_EQ(panel->defaultButton()->text(), "Keep Largest");
    panel->holesButton()->click();
    EXPECT_EQ(panel->defaultButton()->text(), "Fill All");
    EXPECT_EQ(tool->mode(), 0);
    // Back to components mode, so that the next click on the default button keeps the largest
    // instead of filling holes.
    panel->componentsButton()->click();

    panel->defaultButton()->click();
    tool->waitForJob();
    EXPECT_TRUE(panel->form()->isVisibleTo(panel.get()));
    EXPECT_TRUE(panel->undoButton()->isEnabled());
    EXPECT_FALSE(panel->redoButton()->isEnabled());
    // The history holds one edit, so a single undo empties the undo side and opens the redo side.
    // No wait follows, as the buttons must be up to date when click() returns.
    panel->undoButton()->click();
    EXPECT_FALSE(panel->undoButton()->isEnabled());
    EXPECT_TRUE(panel->redoButton()->isEnabled());
}

// Ctrl+Z and Ctrl+Y, which the buttons' tool tips name, step the history
// from the keyboard while the panel shows in its window.
TEST_F(ToolFixture, CtrlZAndCtrlYUndoAndRedoFromTheKeyboard)
{
    load(scene);
    // The window owns the panel, and as a local it is destroyed before the fixture's tool.
    QWidget window;
    auto* panel = static_cast<ConnectedComponentsWidget*>(tool->createWidget(&window));
    window.show();
    // Shortcuts reach their buttons only in an active window, so the test stops here if activation
    // fails.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tool->computeHistogramAndPreview();
    panel->defaultButton()->click();
    tool->waitForJob();
    ASSERT_TRUE(panel->undoButton()->isEnabled());
    EXPECT_EQ(panel->undoButton()->toolTip(), QKeySequence("Ctrl+Z").toString(QKeySequence::NativeText));
    // A shortcut clicks its button animated, a moment later.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    // Polls with the event loop running, which the delayed click needs, and gives up after two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([panel] { return panel->redoButton()->isEnabled(); }, 2000)) << "Ctrl+Z did not undo";
    EXPECT_FALSE(panel->undoButton()->isEnabled());
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([panel] { return panel->undoButton()->isEnabled(); }, 2000)) << "Ctrl+Y did not redo";
    EXPECT_FALSE(panel->redoButton()->isEnabled());
}

TEST(ConnectedComponentsRegistration, ReplacesThePlaceholderOfToolThirtyFour)
{
    app();
    // The registry is shared by the whole process, so the registration outlasts this test.
    ToolRegistry::instance().registerTools({&registerConnectedComponentsTool});
    auto tool = ToolRegistry::instance().createTool(34);
    EXPECT_NE(dynamic_cast<ConnectedComponentsAnalysisTool*>(tool.get()), nullptr);
    auto info = ToolRegistry::instance().createToolInfo(34);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier(), "zusammenhangskomponentenanalyse");
    EXPECT_EQ(info->group(), 3);
}

}  // namespace
