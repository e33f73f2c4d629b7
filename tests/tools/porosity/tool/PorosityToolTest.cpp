#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "support/EventLoopWait.h"
#include "support/HeldDataset.h"
#include "tools/bases/StructureInputField.h"
#include "tools/components/ui/ConnectedComponentsHistogramWidget.h"
#include "tools/framework/ToolInfo.h"
#include "tools/porosity/ui/PorosityMeasuringTool.h"
#include "tools/porosity/ui/PorosityMeasuringToolParameterWidget.h"
#include "tools/porosity/ui/PorosityRegistration.h"

namespace {

QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        static int argc = 1;
        static char name[] = "test_tools_porosity_tool";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        registerPorosityTool(ToolRegistry::instance());
    }
    return instance;
}

struct PorosityTool : ::testing::Test {
    KRV_ResourceManager manager{nullptr, nullptr};
    vorl::test::HeldDataset image;
    std::vector<std::unique_ptr<kernel::CRSegmentedStructure>> structures;
    std::unique_ptr<PorosityMeasuringTool> tool;
    std::unique_ptr<PorosityMeasuringToolParameterWidget> widget;
    int n = 0;

    // A mask structure of an n^3 grid, set where `on` says (or no storage).
    template <typename On>
    kernel::CRSegmentedStructure* mask(const char* name, On on, bool empty = false)
    {
        auto* m = empty ? new vorl::TImageDataset<unsigned char, 3>()
                        : vorl::test::volume<unsigned char>(std::size_t(n), std::size_t(n), std::size_t(n));
        if (!empty) {
            std::size_t i = 0;
            for (int z = 0; z < n; ++z)
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x)
                        m->blocks[0].voxels[i++] = on(x, y, z) ? 1 : 0;
        }
        auto* resource = new KRV_ResourceMask("/d/mask.mhd", m);
        m->UnRegister();
        manager.addResource(resource);
        auto s = std::make_unique<kernel::CRSegmentedStructure>(name);
        kernel::getOriginalDataType(s.get())->getValue() = "Mask";
        kernel::getDbId(s->getMask())->getValue() = resource->id();
        static_cast<kernel::ITStringAttribute*>(s->findByPath("Name"))->getValue() = name;
        structures.push_back(std::move(s));
        return structures.back().get();
    }

    void open(int size)
    {
        app();
        n = size;
        image.reset(vorl::test::volume<short>(std::size_t(n), std::size_t(n), std::size_t(n)));
        tool = std::make_unique<PorosityMeasuringTool>();
        tool->setResourceManager(&manager);
        tool->setInputDataset(image.get());
        widget = std::make_unique<PorosityMeasuringToolParameterWidget>(tool.get());
    }

    void list()
    {
        QList<kernel::CRSegmentedStructure*> all;
        for (auto& s : structures)
            all << s.get();
        tool->setAllStructures(all);
    }
};

// A 12^3 cube of material in a 16^3 grid with one closed 2^3 cavity and a
// slot from the x = 2 face of the cube reaching x = 6.
bool sponge(int x, int y, int z)
{
    const bool cube = x >= 2 && x <= 13 && y >= 2 && y <= 13 && z >= 2 && z <= 13;
    const bool cavity = x >= 9 && x <= 10 && y >= 9 && y <= 10 && z >= 9 && z <= 10;
    const bool slot = x <= 6 && y == 5 && z == 5;
    return cube && !cavity && !slot;
}

TEST_F(PorosityTool, MeasuresWithAndWithoutScope)
{
    open(16);
    auto* material = mask("Bone", sponge);
    mask("Box", [](int x, int y, int z) { return x >= 4 && y >= 4 && z >= 4 && x <= 11 && y <= 11 && z <= 11; });
    list();
    StructureInputField* box = widget->scopeField();
    EXPECT_EQ(box->count(), 4);  // first entry, separator, Bone, Box
    QSignalSpy records(tool.get(), &PorosityMeasuringTool::computedVolumeValuesChanged);
    tool->setInputStructure(material);
    EXPECT_FALSE(widget->progressFrame()->isHidden());
    EXPECT_EQ(widget->closeControl()->text(), "Cancel");
    ASSERT_TRUE(records.count() > 0 || records.wait(60000));
    // The spy hears the worker's thread; the panel hears the record and the
    // end of the progress queued after it.
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(20), [&] { return !widget->contentFrame()->isHidden(); }));
    auto r = records.takeFirst().at(0).value<PorosityMeasurement>();
    EXPECT_EQ(r.noOfComponents, 1);
    EXPECT_EQ(r.noOfClosedHoles, 1);
    EXPECT_EQ(widget->value(0)->text(), QString::number(12 * 12 * 12 - 8 - 5, 'f', 3));
    EXPECT_EQ(widget->value(8)->text(), "1");
    EXPECT_EQ(widget->axisMaximum(0)->text(), "4096");
    EXPECT_FALSE(widget->contentFrame()->isHidden());
    EXPECT_EQ(widget->closeControl()->text(), "Close");

    // Entry 3 is the box: the slot (x 4..6 in the scope) becomes an open hole.
    list();
    box->setCurrentIndex(3);
    ASSERT_TRUE(records.count() > 0 || records.wait(60000));
    r = records.takeFirst().at(0).value<PorosityMeasurement>();
    EXPECT_EQ(r.noOfOpenHoles, 1);
    EXPECT_EQ(r.noOfClosedHoles, 1);
    EXPECT_DOUBLE_EQ(r.scopeVolume, 8 * 8 * 8);
    EXPECT_DOUBLE_EQ(r.openHolesVolume, 3);

    // A new input keeps the scope the box still shows.
    tool->setInputStructure(material);
    ASSERT_TRUE(records.count() > 0 || records.wait(60000));
    r = records.takeFirst().at(0).value<PorosityMeasurement>();
    EXPECT_DOUBLE_EQ(r.scopeVolume, 8 * 8 * 8);
    EXPECT_EQ(box->currentIndex(), 3);

    // Entry 0 measures without a scope again.
    box->setCurrentIndex(0);
    ASSERT_TRUE(records.count() > 0 || records.wait(60000));
    r = records.takeFirst().at(0).value<PorosityMeasurement>();
    EXPECT_EQ(r.noOfOpenHoles, 0);
    EXPECT_EQ(box->itemText(0), "Bone Incl. Inclusions");
}

// A scope chosen before any input is only recorded, and the first input
// is measured with it; a scope chosen while the labelling runs starts no
// second run, and the one run uses it.
TEST_F(PorosityTool, ScopeBeforeInputAndDuringTheLabelling)
{
    open(16);
    auto* material = mask("Bone", sponge);
    auto* box = mask("Box", [](int x, int y, int z) { return x >= 4 && y >= 4 && z >= 4 && x <= 11 && y <= 11 && z <= 11; });
    const int boxId = kernel::getDbId(box->getMask())->getValue();
    list();
    QSignalSpy records(tool.get(), &PorosityMeasuringTool::computedVolumeValuesChanged);
    tool->setBorderDefiningMask(boxId);
    EXPECT_FALSE(tool->isRunning());
    EXPECT_EQ(tool->borderDefiningMaskId(), boxId);
    tool->setInputStructure(material);
    ASSERT_TRUE(records.count() > 0 || records.wait(60000));
    EXPECT_DOUBLE_EQ(records.takeFirst().at(0).value<PorosityMeasurement>().scopeVolume, 8 * 8 * 8);

    tool->setInputStructure(material);
    tool->setBorderDefiningMask(0);
    ASSERT_TRUE(records.count() > 0 || records.wait(60000));
    QTest::qWait(300);
    ASSERT_EQ(records.count(), 1);
    const auto r = records.takeFirst().at(0).value<PorosityMeasurement>();
    EXPECT_EQ(r.noOfOpenHoles, 0);
    EXPECT_DOUBLE_EQ(r.scopeVolume, 12 * 12 * 12 - 5);  // material and the closed cavity
}

TEST_F(PorosityTool, EmptyMaskShowsTheInvalidFrame)
{
    open(8);
    auto* empty = mask("Empty", [](int, int, int) { return false; }, true);
    QSignalSpy invalid(tool.get(), &PorosityMeasuringTool::showInvalidFrame);
    tool->setInputStructure(empty);
    EXPECT_EQ(invalid.count(), 1);
    EXPECT_FALSE(widget->invalidFrame()->isHidden());
    EXPECT_TRUE(widget->closeControl()->isHidden());
}

// Closing while the labelling or the computation runs returns promptly and
// delivers no partial record. "Promptly" is measured against a whole run of
// the same mask on this machine as it is loaded now: a fixed bound either
// let a close that waits for the end pass or failed a loaded machine.
TEST_F(PorosityTool, ClosingDuringARun)
{
    open(256);
    const auto noise = [](int x, int y, int z) { return (x * 7 + y * 13 + z * 5) % 3 == 0; };
    QSignalSpy records(tool.get(), &PorosityMeasuringTool::computedVolumeValuesChanged);
    QElapsedTimer whole;
    whole.start();
    tool->setInputStructure(mask("Noise", noise));
    ASSERT_TRUE(records.count() > 0 || records.wait(120000));
    const qint64 wholeRun = whole.elapsed();
    QTest::qWait(100);
    records.clear();

    tool->setInputStructure(mask("Noise again", noise));
    ASSERT_TRUE(tool->isRunning());
    QElapsedTimer clock;
    clock.start();
    widget.reset();
    tool.reset();
    EXPECT_LT(clock.elapsed(), wholeRun * 3 / 4) << "closing waited for the run; a whole run took " << wholeRun << " ms";
    QCoreApplication::processEvents();
    EXPECT_EQ(records.count(), 0);
}

TEST(PorosityWidget, Formats)
{
    app();
    PorosityMeasuringTool tool;
    PorosityMeasuringToolParameterWidget w(&tool);
    EXPECT_EQ(w.value(0)->text(), "n/a");
    EXPECT_EQ(w.axisMinimum(0)->text(), "min");
    PorosityMeasurement m;
    m.segmentationVolume = 12.3456;
    m.scopeVolume = -1;
    m.porosity = 0.25;
    m.minval = 1;
    m.maxval = 16777216;
    m.componentHistogram = {3, 0, 1};
    w.updateDisplay(m);
    EXPECT_EQ(w.value(0)->text(), "12.346");
    EXPECT_EQ(w.value(1)->text(), "n/a");
    EXPECT_EQ(w.value(2)->text(), "0.000");
    EXPECT_EQ(w.value(5)->text(), "0.250");
    EXPECT_EQ(w.value(8)->text(), "0");
    EXPECT_EQ(w.axisMaximum(0)->text(), "16777216");
    EXPECT_EQ(w.axisMinimum(3)->text(), "1");
    EXPECT_EQ(w.histogram(0)->totalCount(), 4);
    w.updateComponentHistogram(1, 2, {});  // empty: ignored
    EXPECT_EQ(w.histogram(0)->totalCount(), 4);
    QSignalSpy closed(&w, &ToolWidget::closeRequest);
    w.setProgressBarVisible(true);
    EXPECT_EQ(w.closeControl()->text(), "Cancel");
    w.closeControl()->click();
    EXPECT_EQ(closed.count(), 1);

    std::shared_ptr<ToolInfo> info = ToolRegistry::instance().createToolInfo(19);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier(), "porosity");
    EXPECT_EQ(info->displayName(), "Porosity");
}

}  // namespace
