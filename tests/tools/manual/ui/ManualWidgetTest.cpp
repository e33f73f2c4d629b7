/*
 * Drives the manual segmentation tool through the panel it creates and checks the link in both
 * directions: a click or a typed value must reach the tool, and a call on the tool must show in
 * the panel. The panel comes from createWidget and is cast to its concrete type, which opens its
 * single controls to the checks. Button names, tips, sizes and translated texts are held against
 * one table, read before and after a translator is installed. The last test replaces the source of
 * materials to see which one the tool takes for its mask by default.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTranslator>
#include <map>
#include <memory>

#include "ManualTestVolumes.h"
#include "tools/bases/ToolMaterials.h"
#include "volumerender/ui/Material.h"
#include "tools/manual/ui/ManualSegmentationTool.h"
#include "tools/manual/ui/ManualSegmentationToolParameterWidget.h"

namespace {

TEST(ManualPanel, ControlsFollowAndDriveTheTool)
{
    auto* d = manualtest::volume<short>(16, 16, 16);
    // Declared before the tool and so destroyed after it, which keeps the dataset alive for as
    // long as the tool can use it.
    vorl::ImageDatasetPtr hold(d);
    ManualSegmentationTool tool;
    tool.setInputDataset(d);
    tool.setInputMask(nullptr);
    std::unique_ptr<ToolWidget> made(tool.createWidget(nullptr));
    auto* panel = dynamic_cast<ManualSegmentationToolParameterWidget*>(made.get());
    ASSERT_NE(panel, nullptr);

    QSpinBox* width = panel->brushWidthBox();
    EXPECT_EQ(width->maximum(), 2147483647);
    EXPECT_EQ(width->value(), 20);
    EXPECT_FALSE(width->isEnabled());  // outline mode at start
    // The group id is not the draw mode: id 2 must give mode 1, and leaving the outline mode is
    // what enables the width box.
    panel->modeButtons()->button(2)->click();
    EXPECT_EQ(tool.drawMode(), 1);
    EXPECT_TRUE(width->isEnabled());
    // 33 and 7 differ from the starting 20 and from each other, so a value left over from an
    // earlier step cannot pass.
    width->setValue(33);
    EXPECT_EQ(tool.brushWidth(), 33);
    tool.setBrushWidth(7);
    EXPECT_EQ(width->value(), 7);
    panel->modeButtons()->button(3)->click();
    EXPECT_EQ(tool.modeVariant(), 1);

    // The direction buttons wait for the first stroke to fix the axis.
    for (QAbstractButton* b : panel->directionButtons()->buttons())
        EXPECT_FALSE(b->isEnabled());
    tool.changeSliceAxis(2);
    EXPECT_TRUE(panel->directionButtons()->button(2)->isChecked());
    panel->directionButtons()->button(0)->click();
    QElapsedTimer clock;
    clock.start();
    // The axis change can run as a task, and its results need the event loop. The 20 second limit
    // turns a stuck task into failed checks instead of a hang.
    while (tool.taskRunning() && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    // One more pass delivers what was posted as the task ended.
    QCoreApplication::processEvents();
    EXPECT_EQ(tool.currentSliceAxis(), 0);
    EXPECT_TRUE(panel->directionButtons()->button(0)->isEnabled());
}

TEST(ManualPanel, ButtonsCarryTheirNamesTipsAndSizes)
{
    ManualSegmentationTool tool;
    std::unique_ptr<ToolWidget> made(tool.createWidget(nullptr));
    auto* panel = dynamic_cast<ManualSegmentationToolParameterWidget*>(made.get());
    ASSERT_NE(panel, nullptr);
    struct Expected {
        const char* name;
        const char* tip;
        const char* shown;  // by the English catalogue
        bool checkable;
    };
    // tip is the text before a translator is installed, shown the one after it; both loops below
    // walk the same rows.
    const Expected table[] = {
        {"outlineButton", "Outline: add", "Draw Outline", true},
        {"outlineButtonAuto", "Outline: auto", "Correct Outline", true},
        {"brushButton", "Brush: add", "Draw Area", true},
        {"brushButtonR", "Brush: remove", "Clear Area", true},
        {"clearSliceButton", "Clear current slice", "Clear Slice", false},
    };
    std::map<QString, QToolButton*> byName;
    for (QToolButton* b : panel->findChildren<QToolButton*>())
        byName[b->property("Name").toString()] = b;
    for (const Expected& e : table) {
        // operator[] adds a null entry for an unknown name, so a missing button stops at the
        // assertion below and is not dereferenced.
        QToolButton* b = byName[QString::fromLatin1(e.name)];
        ASSERT_NE(b, nullptr) << e.name;
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(e.tip)) << e.name;
        EXPECT_EQ(b->isCheckable(), e.checkable) << e.name;
        EXPECT_EQ(b->size(), QSize(47, 50)) << e.name;
        EXPECT_EQ(b->property("LayoutType").toString(), QStringLiteral("ParamWidButton")) << e.name;
        EXPECT_TRUE(b->text().isEmpty()) << e.name << ": the style gives the picture";
    }
    EXPECT_TRUE(byName["outlineButton"]->isChecked());
    EXPECT_TRUE(byName["outlineButton"]->property("RoundBorderLeft").toBool());
    EXPECT_TRUE(byName["clearSliceButton"]->property("RoundBorderRight").toBool());
    EXPECT_EQ(panel->modeButtons()->buttons().size(), 4) << "clearing is no drawing mode";
    EXPECT_EQ(panel->lowerRangeButton()->property("Name").toString(), QStringLiteral("lowerOtsuThresholdButton"));
    EXPECT_EQ(panel->automaticRangeButton()->text(), QStringLiteral("Automatic Threshold"));
    // Before the first stroke: no axis to clear on or to change, range global.
    EXPECT_FALSE(panel->clearSliceButton()->isEnabled());
    EXPECT_FALSE(panel->sliceRangeButton()->isEnabled());
    EXPECT_TRUE(panel->globalRangeButton()->isChecked());
    EXPECT_TRUE(panel->interpolationBox()->isChecked());
    // The panel is never shown here, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the text would appear along with the panel.
    EXPECT_FALSE(panel->busyText()->isVisibleTo(panel));

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")));
    QCoreApplication::installTranslator(&english);
    panel->retranslateButtons();
    // The translator is needed only while the texts are set: the widgets keep the strings they
    // were given, and later tests start from the source texts.
    QCoreApplication::removeTranslator(&english);
    for (const Expected& e : table)
        EXPECT_EQ(byName[QString::fromLatin1(e.name)]->toolTip(), QString::fromUtf8(e.shown)) << e.name;
    EXPECT_EQ(panel->directionButtons()->button(2)->text(), QStringLiteral("XY"));
    EXPECT_EQ(panel->automaticRangeButton()->text(), QStringLiteral("Inner Range"));
    EXPECT_EQ(panel->busyText()->text(), QStringLiteral("Processing segmentation ..."));
}

// A material source that knows a single key. Clearing offered makes the lookup fail as if the
// material did not exist, with the key unchanged.
class FullMaterial : public ToolMaterials {
public:
    FullMaterial() { full.setCrKey(QStringLiteral("specialMaterial_full")); }
    const Material* findMaterialByKey(const QString& key) const override
    {
        return offered && key == full.crKey() ? &full : nullptr;
    }
    Material* selectedMaterial() const override { return nullptr; }
    Material full{QStringLiteral("Full"), -7, 77, nullptr};
    bool offered = true;
};

TEST(ManualTool, DefaultMaskMaterialIsTheFullMaterial)
{
    ManualSegmentationTool tool;
    FullMaterial materials;
    tool.setMaterialsController(&materials);
    materials.offered = false;
    tool.setInputStructure(nullptr);
    EXPECT_NE(tool.getMaskMaterial()->lowerThreshold(), -7) << "without a full material the mask material stays";
    materials.offered = true;
    int announced = 0;
    // Connected after the first setInputStructure, so only the second one is counted; more than
    // one signal is accepted.
    QObject::connect(&tool, &SegmentationTool::maskMaterialChanged, [&announced] { ++announced; });
    tool.setInputStructure(nullptr);
    EXPECT_DOUBLE_EQ(tool.getMaskMaterial()->lowerThreshold(), -7);
    EXPECT_DOUBLE_EQ(tool.getMaskMaterial()->upperThreshold(), 77);
    EXPECT_GE(announced, 1);
}

}  // namespace
