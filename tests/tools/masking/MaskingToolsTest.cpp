/*
 * Runs the invert and masking tools on small synthetic volumes and compares their output with
 * values worked out voxel by voxel. A tool gets its dataset, and where needed a task or resource
 * manager, then a run is started on the tool or its panel; the work finishes later, so the tests
 * spin the event loop until a result or a stop is signalled. Results arrive as an OwnerResult,
 * which resultOf unpacks, while refusals have to show up as a message with no output. The rest
 * covers the structure field, the layout of the masking panel and the registration of the tools.
 */
#include <cstdint>
#include <memory>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskManager.h"
#include "tools/bases/StructureInputField.h"
#include "tools/framework/ToolInfo.h"
#include "tools/masking/ui/InvertTool.h"
#include "tools/masking/ui/InvertToolWidget.h"
#include "tools/masking/MaskingTestData.h"
#include "tools/masking/ui/MaskingTool.h"
#include "tools/masking/ui/MaskingToolView.h"
#include "tools/masking/ui/MaskingToolWidget.h"
#include "tools/masking/ui/MaskingTools.h"

using namespace maskingtest;

namespace {

// Builds a structure that stands for a mask. Its id is what links it to a mask resource:
// MaskingScene passes the id of a real one, while the field test makes up its own.
std::unique_ptr<kernel::CRSegmentedStructure> maskStructure(const char* name, int id)
{
    auto s = std::make_unique<kernel::CRSegmentedStructure>(name);
    kernel::getOriginalDataType(s.get())->getValue() = "Mask";
    kernel::getDbId(s->getMask())->getValue() = id;
    return s;
}

// Gives null when the result is empty or of another kind, so callers assert on it before reading
// voxels. The pointer is borrowed: it does not keep the dataset alive once the OwnerResult is
// gone.
vorl::ImageDataset* resultOf(const OwnerResult& owned)
{
    const DatasetResult* result = owned.as<DatasetResult>();
    return result ? result->dataset.get() : nullptr;
}

// A 6 x 5 x 4 int16 dataset (value x + 10 y + 100 z) with origin and
// spacing not 0 and 1, and a 2 x 2 x 1 mask placed at voxel (3, 1, 2).
struct MaskingScene {
    // Has to stay before resources, which takes its address; members are built in the order of
    // declaration and destroyed in reverse.
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    vorl::DatasetPtr<vorl::TImageDataset<std::int16_t, 3>> input =
        volume<std::int16_t>(6, 5, 4, [](std::size_t x, std::size_t y, std::size_t z) { return std::int16_t(x + 10 * y + 100 * z); });
    // The value that stands for no mask, as in selectMask(-1), until the constructor has
    // registered one.
    int maskId = -1;
    std::unique_ptr<kernel::CRSegmentedStructure> structure;

    MaskingScene()
    {
        input->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 2, 3, 0));
        input->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(10, -4, 7, 0));
        auto mask = volume<std::uint8_t>(2, 2, 1, [](std::size_t, std::size_t, std::size_t) { return std::uint8_t(1); });
        // The whole embedding is copied first to give the mask the input's spacing, and then only
        // the origin is moved. Voxel (3, 1, 2) lies 3 * 0.5, 1 * 2 and 2 * 3 from the input's
        // origin (10, -4, 7), which gives (11.5, -2, 13).
        mask->worldEmbedding = input->worldEmbedding;
        mask->worldEmbedding.setDatasetOrigin(input->worldEmbedding.exactVoxelToWorld(vorl::WorldCoordinates(3, 1, 2, 0)));
        maskId = resources.addMaskResource(mask.get())->id();
        structure = maskStructure("Liver", maskId);
    }
    // Tells from a flat voxel index whether the mask covers the voxel, independently of the tool.
    // A row has 6 voxels and a slice 30: index 69 gives x = 3, y = 11 % 5 = 1 and z = 2, the
    // mask's first voxel. The others are 70, 75 and 76.
    static bool inMask(std::size_t i)
    {
        const std::size_t x = i % 6, y = (i / 6) % 5, z = i / 30;
        return x >= 3 && x <= 4 && y >= 1 && y <= 2 && z == 2;
    }
};

// Starts a masking run and spins the event loop until the tool hands over a result or reports a
// stop, for at least 200 * 10 ms = 2 s before giving up. A stop and a timeout both return an empty
// result, so a test that must tell them apart needs its own spy on maskingStopped.
OwnerResult applyAndWait(MaskingTool& tool)
{
    // Both spies exist before the start, because a refusal may be signalled while applyMasking is
    // still running.
    QSignalSpy done(&tool, &Tool::ownerResultClicked);
    QSignalSpy stopped(&tool, &MaskingTool::maskingStopped);
    tool.applyMasking();
    for (int i = 0; i < 200 && done.isEmpty() && stopped.isEmpty(); ++i)
        QTest::qWait(10);
    return done.isEmpty() ? OwnerResult() : done[0][0].value<OwnerResult>();
}

}  // namespace

// Fills the field in several ways and checks rows, selection and announcements, then checks the
// order of the signals when the user's choice changes.
TEST(StructureInputField, FillingCases)
{
    // The twin shares its name with the first structure and differs only in its id.
    auto a = maskStructure("A", 5), b = maskStructure("B", 7), twin = maskStructure("A", 9);
    struct Case {
        const char* name;
        QList<kernel::CRSegmentedStructure*> structures;
        bool allowEmpty, separator;
        int rows, current, emptySignals;
        bool hasEmpty;
    };
    // The row count is the structures plus the empty entry plus the separator: 3 + 1 + 1 = 5, or 4
    // without the separator. An empty list gets no separator even when one is asked for, so it has
    // 1 row. With no rows at all the current index is -1. The number of empty signals is used only
    // as zero or not zero.
    const Case cases[] = {
        {"empty list with empty entry", {}, true, true, 1, 0, 1, true},
        {"empty list without", {}, false, true, 0, -1, 0, false},
        {"three with separator", {a.get(), b.get(), twin.get()}, true, true, 5, 0, 1, true},
        {"three without separator", {a.get(), b.get(), twin.get()}, true, false, 4, 0, 1, true},
        {"no empty entry", {a.get(), b.get()}, false, true, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        StructureInputField field;
        QSignalSpy empty(&field, &StructureInputField::inputStructureEmpty);
        field.setMaskStructures(c.structures, c.allowEmpty, "Dataset", c.separator, false);
        EXPECT_EQ(field.count(), c.rows) << c.name;
        EXPECT_EQ(field.currentIndex(), c.current) << c.name;
        EXPECT_EQ(field.hasEmptyEntry(), c.hasEmpty) << c.name;
        EXPECT_FALSE(field.announceEmptyAsChange()) << c.name;
        // Inserting the empty entry may announce on the way; the last
        // announcement is the one that holds.
        if (c.emptySignals) {
            ASSERT_FALSE(empty.isEmpty()) << c.name;
            EXPECT_TRUE(empty.last()[0].toBool()) << c.name;
        } else {
            EXPECT_TRUE(empty.isEmpty()) << c.name;
        }
    }
    // Twins by name are told apart by their ids; choosing one announces
    // "not empty" before the id.
    StructureInputField field;
    // Row 0 is the empty entry, row 1 the separator, and rows 2 and 3 are the two structures named
    // A, with the ids 5 and 9. The last argument makes the empty entry announce itself as a change
    // too.
    field.setMaskStructures({a.get(), twin.get()}, true, "Dataset", true, true);
    EXPECT_TRUE(field.announceEmptyAsChange());
    EXPECT_EQ(field.itemText(2), field.itemText(3));
    QStringList order;
    // Connected after the filling, so that the announcements made on the way do not end up in the
    // list.
    QObject::connect(&field, &StructureInputField::inputStructureEmpty, [&](bool e) { order << QString("empty %1").arg(e); });
    QObject::connect(&field, &StructureInputField::inputStructureChanged, [&](int id) { order << QString("id %1").arg(id); });
    field.setCurrentIndex(3);
    field.setCurrentIndex(0);
    // Row 3 gives the first pair and row 0 the second, where the id -1 stands for the empty entry.
    EXPECT_EQ(order, QStringList({"empty 0", "id 9", "empty 1", "id -1"}));
}

TEST(InvertTool, InvertsThroughTheTaskAndRefusesBool)
{
    registerMaskingTools(ToolRegistry::instance());
    KRV_TaskManager tasks;
    InvertTool tool;
    tool.setTaskManager(&tasks);
    // Puts the minimum -1024 at index 0 and the maximum 3071 at index 23, the last voxel; index 1
    // is one of the zeros between them.
    auto input = volume<std::int16_t>(4, 3, 2, [](std::size_t x, std::size_t, std::size_t z) {
        return std::int16_t(x == 0 && z == 0 ? -1024 : (x == 3 && z == 1 ? 3071 : 0));
    });
    tool.setInputDataset(input.get());
    QSignalSpy done(&tool, &Tool::ownerResultClicked);
    tool.performInverting();
    ASSERT_TRUE(done.wait(5000));
    vorl::ImageDataset* out = resultOf(done[0][0].value<OwnerResult>());
    ASSERT_NE(out, nullptr);
    const auto v = voxels<std::int16_t>(out);
    // Inverting computes minimum + maximum - value, here 2047 - value: -1024 becomes 3071, 0
    // becomes 2047 and 3071 becomes -1024. The value range is thus the same before and after.
    EXPECT_EQ(v[0], 3071);
    EXPECT_EQ(v[1], 2047);
    EXPECT_EQ(v[23], -1024);

    auto flags = volume<bool>(2, 2, 2, [](std::size_t, std::size_t, std::size_t) { return true; });
    InvertTool boolTool;
    boolTool.setTaskManager(&tasks);
    boolTool.setInputDataset(flags.get());
    std::unique_ptr<ToolWidget> widget(boolTool.createWidget(nullptr));
    auto* w = static_cast<InvertToolWidget*>(widget.get());
    // Both ways of handing over a result are watched, since a refused run may use neither.
    QSignalSpy handed(&boolTool, &Tool::rewriteMaskToCaseRecordClicked);
    QSignalSpy owned(&boolTool, &Tool::ownerResultClicked);
    w->applyInvert();
    // The refusal is complete when applyInvert returns: the panel is usable, a message is shown
    // and no task was started.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->messageLabel()->text().isEmpty());
    EXPECT_EQ(boolTool.runningTask(), nullptr);
    // Gives a result that was queued after all the time to arrive before the spies are read.
    QTest::qWait(20);
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(owned.isEmpty());
}

// A second Apply cancels the running task and starts anew; a cancelled task
// hands nothing over and leaves the panel usable.
TEST(InvertTool, RestartAndCancel)
{
    registerMaskingTools(ToolRegistry::instance());
    KRV_TaskManager tasks;
    InvertTool tool;
    tool.setTaskManager(&tasks);
    auto input = volume<std::uint8_t>(64, 64, 64, [](std::size_t x, std::size_t, std::size_t) { return std::uint8_t(10 + x); });
    tool.setInputDataset(input.get());
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    auto* w = static_cast<InvertToolWidget*>(widget.get());
    QSignalSpy done(&tool, &Tool::ownerResultClicked);
    tool.performInverting();
    KRV_Task* first = tool.runningTask();
    tool.performInverting();
    EXPECT_NE(tool.runningTask(), first);
    ASSERT_TRUE(done.wait(5000));
    // Leaves time for a result of the cancelled first run; if one were handed over, the count
    // below would be 2.
    QTest::qWait(50);
    ASSERT_EQ(done.count(), 1);
    vorl::ImageDataset* out = resultOf(done[0][0].value<OwnerResult>());
    // The dataset handed over is the same object the tool keeps as its output, not a copy.
    ASSERT_EQ(out, tool.outputDataset());
    EXPECT_EQ(voxels<std::uint8_t>(out)[0], 73);  // 10 + 73 - 10

    // Emptied so that the last check speaks only of the cancelled run.
    done.clear();
    w->applyInvert();
    EXPECT_FALSE(w->isEnabled());
    ASSERT_NE(tool.runningTask(), nullptr);
    tool.runningTask()->cancel();
    // Checked without returning to the event loop: cancelling has to free the panel and drop the
    // output at once.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(tool.outputDataset(), nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(done.isEmpty());
}

// Runs the four combinations of plain or inverted mask with replacing or adding, then the case
// without a mask. The mask is smaller than the input and lies at an offset, so a result is right
// only if the tool places it by its embedding and not by its voxel indices.
TEST(MaskingTool, ReplacesAddsAndInvertsWithAnOffsetMask)
{
    MaskingScene scene;
    MaskingTool tool;
    tool.setResourceManager(&scene.resources);
    tool.setInputDataset(scene.input.get());
    tool.setAllStructures({scene.structure.get()});
    // The panel and the view are declared after the tool, so they are destroyed before it.
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    auto* w = static_cast<MaskingToolWidget*>(widget.get());
    std::unique_ptr<ToolView> view(tool.createView(1));
    tool.setInputStructure(scene.structure.get());
    // Choosing a structure starts work in the background. Only after waiting do the tool's id, the
    // entry in the field and the overlay have to agree.
    tool.waitForRuns();
    EXPECT_EQ(tool.selectedMaskId(), scene.maskId);
    EXPECT_EQ(w->maskField()->currentData().toInt(), scene.maskId);
    EXPECT_TRUE(w->applyControl()->isEnabled());
    EXPECT_EQ(static_cast<MaskingToolView*>(view.get())->previewOverlay(), tool.maskInUse());

    const auto a = voxels<std::int16_t>(scene.input.get());
    struct Case {
        bool invert, replace;
        double value;
    };
    // The third case turns voxel 69 from 213 into 163. The last one adds 32767 outside the mask,
    // where the input's values of 0 to 345 would leave the int16 range and have to stop at 32767
    // instead of wrapping.
    for (const Case& c : {Case{false, true, 100}, Case{true, true, -7}, Case{false, false, -50}, Case{true, false, 32767}}) {
        w->invertBox()->setChecked(c.invert);
        // Ticking the box changes the mask in use, so the overlay is compared and the run started
        // only when that work is done.
        tool.waitForRuns();
        EXPECT_EQ(static_cast<MaskingToolView*>(view.get())->previewOverlay(), tool.maskInUse());
        c.replace ? tool.setReplaceState() : tool.setAddState();
        tool.setReplacingValue(c.value);
        vorl::ImageDataset* out = resultOf(applyAndWait(tool));
        ASSERT_NE(out, nullptr) << c.invert << c.replace;
        const auto b = voxels<std::int16_t>(out);
        for (std::size_t i = 0; i < a.size(); ++i) {
            // The inequality acts as an exclusive or: inverting swaps the voxels that are changed
            // with those that are left alone.
            const bool acts = MaskingScene::inMask(i) != c.invert;
            const int expected = !acts ? a[i] : (c.replace ? int(c.value) : std::min(32767, std::max(-32768, a[i] + int(c.value))));
            ASSERT_EQ(b[i], expected) << i << " invert " << c.invert << " replace " << c.replace;
        }
        // The output has to stay at the input's place in the world.
        EXPECT_TRUE(out->worldEmbedding.getDatasetOrigin() == scene.input->worldEmbedding.getDatasetOrigin());
    }

    // The whole dataset when no mask is chosen.
    w->invertBox()->setChecked(false);
    tool.waitForRuns();
    // Without a mask each voxel is acted on, so the whole output must be 5.
    tool.selectMask(-1);
    tool.waitForRuns();
    tool.setReplaceState();
    tool.setReplacingValue(5);
    vorl::ImageDataset* out = resultOf(applyAndWait(tool));
    ASSERT_NE(out, nullptr);
    for (std::int16_t v : voxels<std::int16_t>(out))
        ASSERT_EQ(v, 5);
}

// Covers three reasons to refuse: a mask on another grid, a mask whose resource is gone, and an
// input of bool voxels. None may leave an output behind, and the panel must stay usable.
TEST(MaskingTool, VanishedMasksAndBoolInputsAreRefusedWithAMessage)
{
    MaskingScene scene;
    MaskingTool tool;
    tool.setResourceManager(&scene.resources);
    tool.setInputDataset(scene.input.get());
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    auto* w = static_cast<MaskingToolWidget*>(widget.get());

    // On another grid.
    auto coarse = volume<std::uint8_t>(2, 2, 2, [](std::size_t, std::size_t, std::size_t) { return std::uint8_t(1); });
    // The spacing 1, 1, 1 differs from the input's 0.5, 2, 3, so the voxels of the two cannot be
    // matched one to one.
    coarse->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1, 0));
    const int coarseId = scene.resources.addMaskResource(coarse.get())->id();
    // The first round uses a mask that exists but does not fit. The second removes the mask first
    // and then selects its id, which by then names nothing.
    for (int id : {coarseId, scene.maskId}) {
        if (id == scene.maskId)
            scene.resources.removeResource(id);
        tool.selectMask(id);
        tool.waitForRuns();
        // Counts the stops of both attempts of the round, through the panel and directly on the
        // tool, which is why at least one is asked for and not an exact number.
        QSignalSpy stopped(&tool, &MaskingTool::maskingStopped);
        w->applyMask();
        EXPECT_TRUE(applyAndWait(tool).isEmpty());
        EXPECT_GE(stopped.count(), 1) << id;
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->applyControl()->isEnabled());
        EXPECT_FALSE(w->messageLabel()->text().isEmpty());
        EXPECT_EQ(tool.outputDataset(), nullptr);
    }

    auto flags = volume<bool>(2, 2, 2, [](std::size_t, std::size_t, std::size_t) { return true; });
    MaskingTool boolTool;
    // This tool has no resource manager and no mask, so the type of the voxels is the only thing
    // left to refuse.
    boolTool.setInputDataset(flags.get());
    boolTool.setInputStructure(nullptr);
    boolTool.waitForRuns();
    QSignalSpy stopped(&boolTool, &MaskingTool::maskingStopped);
    EXPECT_TRUE(applyAndWait(boolTool).isEmpty());
    EXPECT_EQ(stopped.count(), 1);
}

TEST(MaskingTool, MinimumMaximumAndSpinRange)
{
    MaskingScene scene;
    MaskingTool tool;
    tool.setInputDataset(scene.input.get());
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    auto* w = static_cast<MaskingToolWidget*>(widget.get());
    // Without a structure the range is taken over the whole input, from 0 to 5 + 10 * 4 + 100 * 3
    // = 345.
    tool.setInputStructure(nullptr);
    tool.waitForRuns();
    tool.setSpinBoxValueMin();
    EXPECT_EQ(tool.replacingValue(), 0);
    tool.setSpinBoxValueMax();
    EXPECT_EQ(tool.replacingValue(), 345);
    // The box reaches to the largest 32-bit integer although the input is int16, so its range does
    // not depend on the input's type here. No decimals are offered for integer voxels.
    EXPECT_EQ(w->valueBox()->maximum(), 2147483647.0);
    EXPECT_EQ(w->valueBox()->decimals(), 0);
}

// At the narrowest the panel lays itself out, the two modes keep their
// whole names.
TEST(MaskingTool, ModeNamesShowWholeInANarrowPanel)
{
    MaskingTool tool;
    std::unique_ptr<ToolWidget> widget(tool.createWidget(nullptr));
    widget->resize(widget->minimumSizeHint().width(), 500);
    widget->show();
    // Lets the shown panel finish its layout, as the widths are read from the laid out buttons.
    QTest::qWait(50);
    const QList<QRadioButton*> modes = widget->findChildren<QRadioButton*>();
    ASSERT_EQ(modes.size(), 2);
    // A button narrower than its size hint would cut off its text.
    for (QRadioButton* mode : modes)
        EXPECT_GE(mode->width(), mode->sizeHint().width()) << mode->text().toStdString();
}

TEST(MaskingTools, RegistrationReplacesThePlaceholders)
{
    // The registry is one shared instance that other tests here fill as well, so registering has
    // to bear repetition.
    registerMaskingTools(ToolRegistry::instance());
    struct Case {
        int id;
        const char* identifier;
        const char* name;
    };
    for (const Case& c : {Case{4, "invertieren", "Invert"}, Case{6, "masking", "Masking"},
                          Case{7, "adaptiveIntensity", "Adaptive Intensity"}}) {
        auto info = ToolRegistry::instance().createToolInfo(c.id);
        ASSERT_TRUE(info) << c.id;
        EXPECT_EQ(info->group(), 0);
        EXPECT_EQ(info->identifier(), c.identifier);
        EXPECT_EQ(info->displayName(), c.name);
        auto tool = ToolRegistry::instance().createTool(c.id);
        ASSERT_TRUE(tool) << c.id;
        // Declared after the tool, so that the view is destroyed first.
        std::unique_ptr<ToolView> view(tool->createView(2));
        EXPECT_TRUE(view);
    }
    // The cast shows that id 4 yields the real class, which the names alone do not prove.
    EXPECT_TRUE(dynamic_cast<InvertTool*>(ToolRegistry::instance().createTool(4).get()));
}
