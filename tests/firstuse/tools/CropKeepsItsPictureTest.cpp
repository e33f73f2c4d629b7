// A crop applied from the real window's crop panel on the CT-like scene: the
// cut volume takes the shown one's place (no error, the views on the cut
// volume), and the automatic window and level that follows is estimated on
// the cut volume and still shows the bone, as it did before the cut.
#include "FirstUseFrames.h"
#include "RoadNewUserFixture.h"

#include "tools/crop/CropTool.h"

#include <QSpinBox>

#include <gtest/gtest.h>

using namespace firstuse;

namespace {

// A click into the field, all of its text chosen, the number, Enter.
void typeInto(QAbstractSpinBox* box, int value)
{
    clickWidget(box, QPoint(6, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::qWait(50);
}

// Pixels clearly lighter than black: the blobs in the window the estimate
// proposes (soft tissue stays black in it).
double shownShare(const QImage& frame)
{
    if (frame.isNull())
        return 0;
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            n += qGray(frame.pixel(x, y)) > 60;
    return double(n) / (double(frame.width()) * frame.height());
}

}  // namespace

TEST(CropKeepsItsPicture, TheCutVolumeIsShownInAWindowOnItsBone)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    road::AsTheProgramStarts program;
    Road r;
    ToolRegistry::instance().registerTools({&registerCropTool});
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    MainWindow& w = *r.window;
    const vorl::ImageDataset* before = w.currentDataset();
    ASSERT_TRUE(before);
    r.settle();
    const double boneBefore = shownShare(r.axialFrame());

    // Inside the body through both blobs: X and Y 40 to 120, Z 60 to 100.
    ToolWidget* panel = r.startTool(0);
    ASSERT_TRUE(panel);
    QToolButton* full = nullptr;
    for (QToolButton* b : panel->findChildren<QToolButton*>())
        if (b->text() == QLatin1String("Full Dataset"))
            full = b;
    ASSERT_TRUE(full);
    click(full);
    const QList<QSpinBox*> spins = panel->findChildren<QSpinBox*>();
    ASSERT_EQ(spins.size(), 6);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return spins[5]->isEnabled(); }));
    const int box[6] = {40, 120, 40, 120, 60, 100};
    for (int i = 0; i < 6; ++i)
        typeInto(spins[i], box[i]);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(spins[i]->value(), box[i]) << "field " << i;
    click(Road::applyButtonOf(panel));
    ASSERT_TRUE(r.idle());
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !w.tools()->activeTool() && w.currentDataset(); }, 60000));
    r.settle();
    keep(screenOf(w), "crop-window-level");

    for (const krv::MessageBoxRequest& box : r.boxes.requests)
        ADD_FAILURE() << "a message after the crop: " << box.text.toStdString();
    const vorl::ImageDataset* cut = w.currentDataset();
    ASSERT_TRUE(cut);
    const std::size_t expected[3] = {81, 81, 41};
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(cut->dimensions()[a], expected[a]) << "axis " << a;

    // The views show the estimate for the cut volume: its 100-bin histogram
    // (soft tissue -20 to 100, bone 660 to 1140) is flat past the skipped
    // tenth, so 90 % of it is kept from bin 10 up to bin 94; computed apart
    // from the program with numpy on the cut voxels. Not one bin wide (11.7).
    double window = 0, level = 0;
    w.windowLevel(window, level);
    EXPECT_NEAR(window, 1007.677, 1e-3);
    EXPECT_NEAR(level, 891.596, 1e-3);

    // On the screen the blobs show after the cut as before: the axial view's
    // zoom grows with the cut, so its share of bone does too.
    const double boneAfter = shownShare(r.axialFrame());
    EXPECT_GT(boneBefore, 0.02);
    EXPECT_GT(boneAfter, boneBefore) << "before " << boneBefore << ", after " << boneAfter;
}
