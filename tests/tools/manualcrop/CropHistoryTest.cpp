// The crop history as the undo and redo buttons drive it: a table of
// operation scripts with the current step, the step count and the button
// states after each.
#include <gtest/gtest.h>

#include <string>

#include "dataset/TImageDataset.h"
#include "tools/manualcrop/CropHistory.h"

namespace {

using krv::manualcrop::CropHistory;
using krv::manualcrop::UndoStep;

UndoStep stepNamed(int id)
{
    UndoStep s;
    auto* m = new vorl::TImageDataset<bool, 3>();
    const std::size_t one[3] = {1, 1, 1};
    m->setDimensions(one);
    s.mask = vorl::ImageDatasetPtr(m);
    s.boundingBox.lower = vorl::DatasetCoordinates(id, 0, 0, 0, 0);
    return s;
}

}  // namespace

TEST(CropHistory, ScriptsOfEditsUndoAndRedo)
{
    // p: push a new step (its id is the number of pushes so far), u: undo,
    // r: redo. Expected: id of the current step (-1 none), step count,
    // undo possible, redo possible, after the whole script.
    struct Case {
        const char* script;
        int current, count;
        bool canUndo, canRedo;
    } cases[] = {
        {"", -1, 0, false, false},       {"u", -1, 0, false, false},    {"r", -1, 0, false, false},
        {"p", 0, 1, false, false},       {"pu", 0, 1, false, false},    {"pp", 1, 2, true, false},
        {"ppu", 0, 2, false, true},      {"ppuu", 0, 2, false, true},   {"ppur", 1, 2, true, false},
        {"ppurr", 1, 2, true, false},    {"pppuup", 3, 2, true, false}, {"pppuupu", 0, 2, false, true},
        {"pppuuprr", 3, 2, true, false}, {"pppup", 3, 3, true, false},
    };
    for (const Case& c : cases) {
        CropHistory h;
        int pushes = 0;
        for (const char* op = c.script; *op; ++op) {
            if (*op == 'p')
                h.push(stepNamed(pushes++));
            else if (*op == 'u')
                h.undo();
            else
                h.redo();
        }
        const std::string what = std::string("script \"") + c.script + "\"";
        EXPECT_EQ(h.current() ? h.current()->boundingBox.lower[0] : -1, c.current) << what;
        EXPECT_EQ(h.size(), c.count) << what;
        EXPECT_EQ(h.isUndoPossible(), c.canUndo) << what;
        EXPECT_EQ(h.isRedoPossible(), c.canRedo) << what;
    }
}

// Steps share their masks with whoever holds them: dropping the redo tail
// releases the history's references only (the sanitizer sees a double release).
TEST(CropHistory, DroppedStepsReleaseTheirMasks)
{
    CropHistory h;
    h.push(stepNamed(0));
    UndoStep kept = stepNamed(1);
    h.push(kept);
    h.undo();
    h.push(stepNamed(2));
    EXPECT_FALSE(h.redo());
    EXPECT_NE(h.current()->mask.get(), kept.mask.get());
    EXPECT_EQ(kept.mask->dimensions()[0], 1u);
}
