// The input validator over the stub table: which buttons a selection
// enables, running conversions, the panel's lock signals.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include <QToolButton>

#include "StubTools.h"
#include "tools/framework/ToolInputValidator.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolSet.h"

using namespace frameworktest;
using krv::ToolInputValidator;
using krv::ToolPanel;

namespace {

// What the input providers report to the validator. The default is a shown dataset with nothing
// selected, so an empty pair of braces does not mean "no dataset".
struct Selection {
    bool dataset = true;
    int masks = 0, meshes = 0;
    int annotation = 0;  // 0 none, 1 a single annotation, 2 a group
    AnnotationType type = NoAnnotation;
};

// Base classes are built before members, so WithApp is complete before the panel, a widget, is
// created.
struct ValidatorFixture : WithApp, ::testing::Test {
    ToolSet set{nullptr, nullptr};
    // The validator outlives the panel it follows, as in the window.
    ToolPanel* panel = new ToolPanel;
    ToolInputValidator validator{panel};
    Selection sel;

    ValidatorFixture()
    {
        // The providers capture the fixture and read sel at the moment they are called. A test
        // only has to change sel and check again.
        ToolInputValidator::InputProviders p;
        p.hasDataset = [this] { return sel.dataset; };
        p.selectedMaskCount = [this] { return sel.masks; };
        p.selectedMeshCount = [this] { return sel.meshes; };
        // Returns how many annotations are current and fills in the type. With none, group is left
        // as the caller had it; a group counts as one annotation with the flag set.
        p.currentAnnotation = [this](AnnotationType& t, bool& group) {
            if (!sel.annotation) {
                t = NoAnnotation;
                return 0;
            }
            t = sel.type;
            group = sel.annotation == 2;
            return 1;
        };
        validator.setInputProviders(p);
        panel->initialize(&set, 1);
        validator.checkToolInput();
    }
    ~ValidatorFixture() override { delete panel; }

    // Runs a check before reading the buttons, so the result reflects the current sel. It cannot
    // be used to look at a lock, because that check would lift it.
    std::set<int> enabled()
    {
        validator.checkToolInput();
        std::set<int> ids;
        for (int id : panel->toolIds())
            if (panel->button(id)->isEnabled())
                ids.insert(id);
        return ids;
    }
};

// Reads the ids from the stub table itself, so entries added there with a listed input are
// expected without editing the tests.
std::set<int> idsWith(std::initializer_list<Input> inputs)
{
    std::set<int> ids;
    for (const StubEntry& e : stubTable)
        for (Input in : inputs)
            if (e.input == in)
                ids.insert(e.id);
    return ids;
}

}  // namespace

TEST_F(ValidatorFixture, SelectionsEnableTheToolsTheirInputAllows)
{
    const std::set<int> any = idsWith({Input::Any});
    // The set is taken by value, so adding ids for one case leaves the shared set as it was for
    // the next.
    auto with = [&](std::set<int> a, std::initializer_list<int> more) {
        a.insert(more.begin(), more.end());
        return a;
    };
    // A selection in a row reads dataset, masks, meshes, annotation, type. The row without a
    // dataset still has a mask selected, to show that a missing dataset outweighs everything else.
    struct Case {
        const char* name;
        Selection s;
        std::set<int> expected;
    } cases[] = {
        {"no dataset", {false, 1, 0, 0, NoAnnotation}, {}},
        {"nothing selected", {}, any},
        {"one mask", {true, 1, 0, 0, NoAnnotation}, with(any, {12, 13, 14, 15, 16, 17, 19, 32, 33, 34, 35, 36})},
        {"mask and mesh", {true, 1, 1, 0, NoAnnotation}, with(any, {12, 14, 15})},
        {"one mesh", {true, 0, 1, 0, NoAnnotation}, with(any, {12, 14, 15, 37, 38, 39, 40})},
        {"point annotation", {true, 0, 0, 1, Point}, with(any, {14})},
        {"text annotation", {true, 0, 0, 1, Text}, any},
        {"annotation group", {true, 0, 0, 2, NoAnnotation}, with(any, {20, 26})},
    };
    for (const Case& c : cases) {
        sel = c.s;
        EXPECT_EQ(enabled(), c.expected) << c.name;
    }
}

TEST_F(ValidatorFixture, ConversionsDisableEverythingUntilTheLastEnds)
{
    // The count goes 2, 1, 0 and the tools come back only at 0. Each call to enabled() runs a
    // fresh check, so the check itself has to respect the count.
    validator.conversionStarted();
    validator.conversionStarted();
    EXPECT_TRUE(enabled().empty());
    validator.conversionFinished();
    EXPECT_TRUE(enabled().empty());
    validator.conversionFinished();
    EXPECT_EQ(enabled(), idsWith({Input::Any}));
    // A task reporting both its end and its termination: the count stays at
    // zero, so the next conversion still disables the tools.
    validator.conversionFinished();
    EXPECT_EQ(validator.runningConversions(), 0);
    validator.conversionStarted();
    EXPECT_TRUE(enabled().empty());
    validator.conversionFinished();
}

TEST_F(ValidatorFixture, LockSignalsDisableThenRestore)
{
    sel.masks = 1;
    const std::set<int> before = enabled();
    validator.disableAllTools();
    // The buttons are read directly here, since enabled() would run a check and undo what is being
    // tested.
    for (int id : panel->toolIds())
        EXPECT_FALSE(panel->button(id)->isEnabled()) << id;
    validator.checkToolInput();
    EXPECT_EQ(enabled(), before);

    // While a tool opens the panel locks; the validator sees the unlock last.
    std::vector<bool> states;
    // The state of button 0 is sampled inside the signal, because by the time click() returns the
    // panel is unlocked again.
    QObject::connect(panel, &ToolPanel::activeToolChanged, [&] { states.push_back(panel->button(0)->isEnabled()); });
    // Tool 32 takes a single mask, which sel provides. That matters because clicking a disabled
    // button does nothing and no signal would arrive.
    panel->button(32)->click();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(states[0]);
    EXPECT_TRUE(panel->button(0)->isEnabled());
    EXPECT_TRUE(validator.isToolEnabled(*ToolRegistry::instance().createToolInfo(32)));
}

TEST_F(ValidatorFixture, EmptyProvidersAndAGonePanel)
{
    validator.setInputProviders({});
    // With no provider at all, not even a tool that accepts any input is enabled, because no
    // dataset is reported.
    EXPECT_FALSE(validator.isToolEnabled(*ToolRegistry::instance().createToolInfo(0)));
    ToolInputValidator::InputProviders only;
    only.hasDataset = [] { return true; };
    validator.setInputProviders(only);
    EXPECT_TRUE(validator.isToolEnabled(*ToolRegistry::instance().createToolInfo(0)));
    // Tool 13 needs a mask. A missing count provider is treated as nothing selected, so a dataset
    // alone is not enough.
    EXPECT_FALSE(validator.isToolEnabled(*ToolRegistry::instance().createToolInfo(13)));
    // An empty predicate accepts everything.
    ToolInfo open;
    open.inputInfo().accepts = nullptr;
    EXPECT_TRUE(validator.isToolEnabled(open));
    delete panel;
    // The fixture's destructor deletes this pointer too, so it has to be null by then.
    panel = nullptr;
    // Nothing is expected of these calls except that they return without touching the deleted
    // panel.
    validator.checkToolInput();
    validator.disableAllTools();
    validator.conversionStarted();
    validator.conversionFinished();
}

TEST_F(ValidatorFixture, TimeOfOneCheckOverAllDescriptors)
{
    sel.masks = 1;
    // One check before the clock starts keeps any first-time cost out of the average.
    validator.checkToolInput();
    constexpr int runs = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        validator.checkToolInput();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    RecordProperty("checkToolInputMs", std::to_string(ms));
    std::printf("one checkToolInput over %d descriptors: %.3f ms\n", int(panel->toolIds().size()),
                ms);
    // The limit applies to the mean of the 20 runs, so a single slow run can still pass.
    EXPECT_LT(ms, 500.0);
}
