// The manual crop tool as the framework drives it: step 0 without a stored
// mask, Apply's mask within the range, and the panel's Undo and Redo.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QToolButton>

#include <memory>
#include <set>

#include "../TypedVolumes.h"
#include "dataset/TImageDataset.h"
#include "datasetops/VoxelAccess.h"
#include "resources/KRV_ResourceMask.h"
#include "tools/framework/ToolInfo.h"
#include "tools/manualcrop/ManualCropTool.h"
#include "tools/manualcrop/ManualCropToolImplementation.h"
#include "tools/manualcrop/ManualCropToolView.h"
#include "tools/manualcrop/ManualDatasetCropTool.h"
#include "volumerender/ui/Material.h"

namespace tool_test {

// Runs the crop tool through its outer parts: the tool with its panel, the results it hands over,
// and the view's overlay. The first test follows one mask from a sketch edit through the range to
// the result, then through a file and back, and ends with Undo on the panel. The others check
// which overlay signals the view sends and that button shortcuts survive new texts. Edits finish
// asynchronously, so settle() must run before the history or the buttons are read.
constexpr int N = 10;

// Gives 0 to 12. Voxel (1, 1, 0) holds 4 and (7, 0, 0) holds 21 % 13 = 8.
double valueAt(int x, int y, int z) { return (3 * x + y + 2 * z) % 13; }

// Handles events until no edit or preview is pending, or until 20 seconds have passed. It reports
// no timeout itself; the checks after it have to notice.
void settle(krv::ManualCropToolImplementation* engine)
{
    QElapsedTimer t;
    t.start();
    while ((engine->isBusy() || engine->preview()->queued() > 0) && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

// Finds a button by its dynamic property "Name", not by its objectName. Returns the first match at
// any depth below w, or null.
QToolButton* button(QWidget* w, const char* name)
{
    for (auto* b : w->findChildren<QToolButton*>())
        if (b->property("Name").toString() == QLatin1String(name))
            return b;
    return nullptr;
}

TEST(ManualCropTool, ApplyGivesTheCurrentMaskWithinTheRange)
{
    krv::ManualCropToolInfo info;
    EXPECT_EQ(info.identifier(), "man_crop");
    EXPECT_EQ(info.group(), 3);

    auto image = tools_test::makeTyped(vorl::TYPE_UINT8, N, N, N, [](int x, int y, int z) { return valueAt(x, y, z); });
    krv::ManualCropTool tool;
    // Without a parent the panel belongs to this pointer. Declared after the tool, it is also
    // destroyed before it.
    std::unique_ptr<ToolWidget> panel(tool.createWidget(nullptr));
    tool.setInputDataset(image.get());
    tool.setInputStructure(nullptr);
    settle(tool.engine());
    QToolButton* undo = button(panel.get(), "undoButton");
    ASSERT_TRUE(undo);
    // Step 0 alone leaves nothing to go back to.
    EXPECT_FALSE(undo->isEnabled());

    tool.engine()->cropBySketch([](vorl::Progress*) {
        auto* m = new vorl::TImageDataset<bool, 3>();
        const std::size_t d[3] = {N, N, N};
        m->setDimensions(d);
        vorl::ImageDatasetPtr p(m);
        auto* w = ImageDatasetOps::detail::words(p.get());
        // Keeps the half with x below 5, since i % N is the x of voxel i.
        for (int i = 0; i < N * N * N; ++i)
            ImageDatasetOps::detail::setBit(w, std::size_t(i), i % N < 5);
        return p;
    });
    settle(tool.engine());
    EXPECT_TRUE(undo->isEnabled());
    tool.setThreshold(4.0, 9.0);
    settle(tool.engine());

    // What Apply hands over.
    const QList<ToolResult> results = tool.results();
    ASSERT_EQ(results.size(), 1);
    const MaskResult* result = results[0].as<MaskResult>();
    ASSERT_NE(result, nullptr);
    // Checked on the result itself, since this mode travels with the mask.
    EXPECT_EQ(result->materialMode, MaskMaterialMode::Link);
    // The results carry a material copy of their own.
    ASSERT_TRUE(result->material);
    EXPECT_NE(result->material.get(), tool.getMaskMaterial());
    const vorl::ImageDataset* mask = result->mask.get();
    ASSERT_TRUE(mask);
    std::set<int> got, want;
    const auto* w = ImageDatasetOps::detail::words(mask);
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const int i = (z * N + y) * N + x;
                if (ImageDatasetOps::detail::bitAt(w, std::size_t(i)))
                    got.insert(i);
                // Needs both the sketch and the range, limits included. Voxel (7, 0, 0) has a
                // value in range but lies outside the sketch; (4, 0, 0) is inside it but holds 12.
                if (x < 5 && valueAt(x, y, z) >= 4 && valueAt(x, y, z) <= 9)
                    want.insert(i);
            }
    EXPECT_EQ(got, want);
    // The same voxels after the mask is saved and opened again.
    QTemporaryDir dir;
    // Collects messages from save(), shown only if saving fails.
    QStringList lines;
    KRV_ResourceMask saved("/p/cut.mhd", const_cast<vorl::ImageDataset*>(mask));
    ASSERT_TRUE(saved.save(dir.filePath("cut.mhd"), "", {}, nullptr, &lines)) << lines.join("\n").toStdString();
    KRV_ResourceMask reopened("", nullptr);
    ASSERT_TRUE(reopened.load(dir.filePath("cut.mhd"), "", nullptr));
    ASSERT_TRUE(reopened.dataset());
    std::set<int> back;
    const vorl::ImageDataset* r = reopened.dataset();
    // Masks travel as one signed byte per voxel, possibly on a smaller grid:
    // each voxel goes back to the place its world position names.
    ASSERT_EQ(r->type_id(), vorl::TYPE_INT8);
    const auto* bytes = ImageDatasetOps::detail::elements<std::int8_t>(r);
    const std::size_t* rd = r->dimensions();
    // The origin of the reopened grid, in voxels of the original mask. If that grid starts at x =
    // 1, shift[0] is 1 and its first column goes back to x = 1.
    const vorl::DatasetCoordinates shift = mask->worldEmbedding.worldToVoxel(r->worldEmbedding.getDatasetOrigin());
    // Runs along the reopened grid with its own dimensions, and moves on for unset voxels too. The
    // index into the original mask is worked out separately, with N.
    std::size_t i = 0;
    for (std::size_t z = 0; z < rd[2]; ++z)
        for (std::size_t y = 0; y < rd[1]; ++y)
            for (std::size_t x = 0; x < rd[0]; ++x, ++i)
                if (bytes[i] != 0)
                    back.insert(((int(z) + shift[2]) * N + int(y) + shift[1]) * N + int(x) + shift[0]);
    EXPECT_EQ(back, want);

    undo->click();
    settle(tool.engine());
    // One click is enough although the range was changed after the crop: a new range is not an
    // undo step.
    EXPECT_EQ(tool.engine()->history().currentIndex(), 0);
    EXPECT_TRUE(button(panel.get(), "redoButton")->isEnabled());

    // Idle again: the controls are back in place of the progress bar.
    panel->resize(260, 420);
    // A child widget reports isVisible() only when its parents are shown as well, so the check
    // below needs this.
    panel->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(button(panel.get(), "cropButton")->isVisible());
    button(panel.get(), "inverseGrayscaleRendererButton")->click();
    EXPECT_EQ(tool.engine()->rendererType(), 3);
    settle(tool.engine());
    // Saves a picture of the panel only on request; without the variable the test writes no
    // screenshot.
    if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR"))
        EXPECT_TRUE(panel->grab().toImage().save(
            QDir(qEnvironmentVariable("QV_SCREENSHOT_DIR")).filePath("manual_crop_panel.png")));
}

// The view's overlay: the same mask again is updated in place, another
// one replaces it, and the view takes it away when it goes.
TEST(ManualCropTool, PreviewOverlayIsUpdatedInPlaceOrReplaced)
{
    // The signals' argument types must be known to Qt before the spies are made, or the spies
    // cannot record the values read below.
    registerToolResultTypes();
    qRegisterMetaType<QMap<int, QColor>>();
    krv::ManualCropTool tool;
    std::unique_ptr<ToolView> view(tool.createView(1));
    auto* cropView = static_cast<krv::ManualCropToolView*>(view.get());
    QSignalSpy added(view.get(), &ToolView::overlayAdded);
    QSignalSpy updated(view.get(), &ToolView::overlayUpdated);
    QSignalSpy removed(view.get(), &ToolView::overlayRemoved);
    auto a = tools_test::makeTyped(vorl::TYPE_BOOL, 2, 2, 2, [](int, int, int) { return 1.0; });
    auto b = tools_test::makeTyped(vorl::TYPE_BOOL, 2, 2, 2, [](int, int, int) { return 0.0; });
    cropView->changePreviewMask(a.get());
    // The same pointer a second time must give an update, with no second add and no removal.
    cropView->changePreviewMask(a.get());
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(updated.count(), 1);
    cropView->changePreviewMask(b.get());
    EXPECT_EQ(added.count(), 2);
    // Fatal, because the next line reads the first recorded signal.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].value<ConstDatasetPointer>(), a.get());
    EXPECT_EQ(cropView->previewOverlay(), b.get());
    // Destroyed by hand while b and the spies still exist, so the last removal can be seen.
    // cropView must not be used after this.
    view.reset();
    // Two overlays were added and two removed, so none is left behind.
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed[1][0].value<ConstDatasetPointer>(), b.get());
}

}  // namespace tool_test

// Both crop panels keep Ctrl+Z and Ctrl+Y on Undo and Redo, as their tool
// tips say, also after their texts are set again.
TEST(ManualCropPanels, UndoAndRedoKeepTheirShortcutsThroughTheirTexts)
{
    krv::ManualCropTool maskCrop;
    krv::ManualDatasetCropTool datasetCrop;
    for (Tool* tool : {static_cast<Tool*>(&maskCrop), static_cast<Tool*>(&datasetCrop)}) {
        std::unique_ptr<ToolWidget> panel(tool->createWidget(nullptr));
        // The first pass sees the panel as created, the second after retranslateButtons().
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& [name, keys] : {std::pair<const char*, const char*>{"undoButton", "Ctrl+Z"},
                                             std::pair<const char*, const char*>{"redoButton", "Ctrl+Y"}}) {
                QToolButton* b = tool_test::button(panel.get(), name);
                ASSERT_TRUE(b) << name;
                // In Qt, setText() on a button replaces its shortcut with the text's mnemonic, or
                // clears it if there is none. The shortcut therefore has to be set again after
                // each new text.
                EXPECT_EQ(b->shortcut(), QKeySequence(keys)) << name << " pass " << pass;
                // Compared in native form because the platform decides how the keys are written.
                EXPECT_EQ(b->toolTip(), QKeySequence(keys).toString(QKeySequence::NativeText)) << name;
            }
            panel->retranslateButtons();
        }
    }
}
