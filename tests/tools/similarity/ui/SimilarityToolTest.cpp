// Tool 17 with its panel: a target chosen in the chooser fills the four
// values and the volume table; refused, empty and cancelled comparisons
// read "not measured"; the order of the tool's signals; Cancel and closing
// during a run; the registration that replaces the placeholder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/WorldCoordinates.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "support/HeldDataset.h"
#include "support/QtAppEnvironment.h"
#include "tools/bases/ProgramTools.h"
#include "tools/bases/StructureInputField.h"
#include "tools/framework/ToolInfo.h"
#include "tools/similarity/ui/SimilarityAnalysisTool.h"
#include "tools/similarity/ui/SimilarityAnalysisToolWidget.h"

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_tools_similarity_ui"));

using Results = SimilarityAnalysisThread::SimilarityResults;

// The unit as the panel writes it (the English catalogue makes it "mm³").
QString cubicMm()
{
    return QCoreApplication::translate("SimilarityAnalysisToolWidget", " mm3");
}

template <typename T>
vorl::TImageDataset<T, 3>* cube(std::size_t n, double originX, T value = T(1))
{
    auto* mask = vorl::test::volume<T>(n, n, n);
    std::fill(mask->blocks[0].voxels.begin(), mask->blocks[0].voxels.end(), value);
    mask->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.5, 0.5, 1));
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(originX, 0, 0, 0));
    return mask;
}

std::unique_ptr<kernel::CRSegmentedStructure> structure(const char* name, const char* type, int id)
{
    auto s = std::make_unique<kernel::CRSegmentedStructure>(name);
    kernel::getOriginalDataType(s.get())->getValue() = type;
    kernel::getDbId(s->getMask())->getValue() = id;
    return s;
}

// A dataset, an input cube, a target cube one voxel along x, a target on a
// coarser grid, a bool label mask as read from a file, a mask resource
// without voxels and an image that is no mask.
struct Case {
    vorl::test::HeldDataset dataset{vorl::test::volume<short>(8, 8, 8)};
    KRV_ResourceManager resources{nullptr, nullptr};
    int input = 0, target = 0, coarseTarget = 0, labelTarget = 0, emptyMask = 0, image = 0;
    std::unique_ptr<kernel::CRSegmentedStructure> inputStructure, targetStructure, emptyStructure;
    Case()
    {
        input = add<KRV_ResourceMask>("/d/a.mhd", cube<unsigned char>(4, 0.0));
        target = add<KRV_ResourceMask>("/d/b.mhd", cube<unsigned char>(4, 0.5));
        auto* coarse = cube<unsigned char>(4, 0.0);
        coarse->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1, 1));
        coarseTarget = add<KRV_ResourceMask>("/d/c.mhd", coarse);
        labelTarget = add<KRV_ResourceMask>("/d/labels.nii/Label 1.nii", cube<bool>(4, 0.5));
        emptyMask = add<KRV_ResourceMask>("/d/e.mhd", new vorl::TImageDataset<unsigned char, 3>);
        image = add<KRV_ResourceImage>("/d/i.mhd", vorl::test::volume<short>(2, 2, 2));
        inputStructure = structure("input", "Mask", input);
        targetStructure = structure("target", "Mask", target);
        emptyStructure = structure("empty", "Mask", emptyMask);
    }
    // The resource takes a reference of its own to the new dataset.
    template <typename R>
    int add(const char* name, vorl::ImageDataset* dataset)
    {
        auto* r = new R(QString::fromLatin1(name), dataset);
        dataset->UnRegister();
        resources.addResource(r);
        return r->id();
    }
};

struct ToolCase : Case {
    SimilarityAnalysisTool tool;
    SimilarityAnalysisToolWidget* widget;
    ToolCase()
    {
        tool.setResourceManager(&resources);
        tool.setInputDataset(dataset.get());
        widget = static_cast<SimilarityAnalysisToolWidget*>(tool.createWidget(nullptr));
    }
    ~ToolCase() { delete widget; }
    QString text(const char* name) const { return widget->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QWidget* child(const char* name) const { return widget->findChild<QWidget*>(QString::fromLatin1(name)); }
    // Waits for the record of the running comparison.
    Results waitForResult()
    {
        int records = 0;
        QMetaObject::Connection counting =
            QObject::connect(&tool, &SimilarityAnalysisTool::analysisResultsComputed, [&records] { ++records; });
        const auto started = std::chrono::steady_clock::now();
        // The worker's end brings the last record.
        while ((records == 0 || tool.analysisThread()->isRunning()) &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
            QTest::qWait(10);
        QTest::qWait(50);
        QObject::disconnect(counting);
        EXPECT_GT(records, 0);
        return lastResult;
    }
    Results lastResult;
};

}  // namespace

TEST(SimilarityTool, ATargetChosenInThePanelFillsTheValuesAndTheTable)
{
    ToolCase c;
    c.tool.setInputStructure(c.inputStructure.get());
    // The first fill comes before the chooser is connected, the later ones
    // reach the tool only with their empty entry.
    c.tool.setAllStructures({c.inputStructure.get(), c.targetStructure.get()});
    auto* chooser = c.widget->findChild<StructureInputField*>(QStringLiteral("comboBoxMask"));
    ASSERT_EQ(chooser->count(), 3);
    EXPECT_EQ(chooser->currentIndex(), 0);
    EXPECT_EQ(c.text("labelHausdorffDistanceValue"), QStringLiteral("not measured"));
    EXPECT_FALSE(c.child("tableFrame")->isVisibleTo(c.widget));

    QStringList order;
    QObject::connect(&c.tool, &SimilarityAnalysisTool::analysisStarted, [&] { order << "started"; });
    QObject::connect(&c.tool, &SimilarityAnalysisTool::analysisFinished, [&] { order << "finished"; });
    QObject::connect(&c.tool, &SimilarityAnalysisTool::analysisResultsComputed, [&](Results r) {
        order << (r.valid ? "valid" : "invalid");
        c.lastResult = r;
    });
    QObject::connect(&c.tool, &SimilarityAnalysisTool::progressBarChanged, [&](int p) {
        if (p == 0 || p == 100)
            order << QString::number(p);
    });
    chooser->setCurrentIndex(chooser->findData(c.target));
    const Results r = c.waitForResult();
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(order.first(), "0");
    EXPECT_EQ(order.mid(1, 1), QStringList{"started"});
    // analysisFinished's first receiver is the tool's own finalize, which
    // hands the record over before the later receivers run.
    EXPECT_EQ(order.mid(order.size() - 3), (QStringList{"100", "valid", "finished"}));
    EXPECT_TRUE(c.widget->isResultShown());

    // 5 x 4 x 4 grid: 48 voxels in both, 16 in each alone, voxel 0.125 mm³.
    EXPECT_EQ(c.text("labelHausdorffDistanceValue"), QStringLiteral("0.500 mm"));
    EXPECT_EQ(c.text("labelTanimotoCoefficientValue"), QString::number(48.0 / 112.0, 'f', 3));
    EXPECT_EQ(c.text("labelDiceCoefficientValue"), QStringLiteral("0.750"));
    EXPECT_EQ(c.text("overallVolumeDifferenceAbsoluteLabel"), QStringLiteral("4.000") + cubicMm());
    EXPECT_EQ(c.text("positiveVolumeDifferenceRelativeLabel"), QStringLiteral("25.000 %"));
    EXPECT_EQ(c.text("negativeVolumeDifferenceAbsoluteLabel"), QStringLiteral("2.000") + cubicMm());
    EXPECT_TRUE(c.child("tableFrame")->isVisibleTo(c.widget));
    EXPECT_TRUE(c.text("labelVolumeDifferenceStatus").isEmpty());

    // A new structure list resets the panel once, through the empty entry.
    QSignalSpy reset(&c.tool, &SimilarityAnalysisTool::noInputAvailable);
    QSignalSpy started(&c.tool, &SimilarityAnalysisTool::analysisStarted);
    c.tool.setAllStructures({c.inputStructure.get(), c.targetStructure.get(), c.emptyStructure.get()});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(c.text("labelHausdorffDistanceValue"), QStringLiteral("not measured"));
    EXPECT_FALSE(c.child("tableFrame")->isVisibleTo(c.widget));
}

TEST(SimilarityTool, RefusedTargetsAndInputsReadNotMeasured)
{
    ToolCase c;
    c.tool.setInputStructure(c.inputStructure.get());
    QSignalSpy started(&c.tool, &SimilarityAnalysisTool::analysisStarted);
    QSignalSpy impossible(&c.tool, &AnalysisTool::analysisImpossible);
    QSignalSpy none(&c.tool, &SimilarityAnalysisTool::noInputAvailable);
    QObject::connect(&c.tool, &SimilarityAnalysisTool::analysisResultsComputed, [&](Results r) { c.lastResult = r; });

    c.tool.setTargetMask(-1);
    EXPECT_EQ(none.count(), 1);
    // No mask under the id, or a mask without voxels: refused at once.
    for (int id : {c.image, c.emptyMask, 9999}) {
        c.tool.setTargetMask(id);
        EXPECT_EQ(started.count(), 0) << id;
    }
    EXPECT_EQ(impossible.count(), 3);
    EXPECT_FALSE(c.tool.analysisThread()->isRunning());

    // A target on a coarser grid is refused by the worker; the record it
    // publishes is no result, and the panel says why.
    c.tool.setTargetMask(c.coarseTarget);
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(c.waitForResult().valid);
    EXPECT_EQ(impossible.count(), 4);
    EXPECT_EQ(c.text("labelHausdorffDistanceValue"), QStringLiteral("not measured"));
    EXPECT_EQ(c.text("overallVolumeDifferenceRelativeLabel"), QStringLiteral("not measured"));
    EXPECT_TRUE(c.text("labelVolumeDifferenceStatus").contains(QStringLiteral("voxel spacing")));
    EXPECT_TRUE(c.child("frameMain")->isVisibleTo(c.widget));

    // A bool label mask as read from a file is compared like any other.
    c.tool.setTargetMask(c.labelTarget);
    EXPECT_EQ(started.count(), 2);
    EXPECT_TRUE(c.waitForResult().valid);
    EXPECT_EQ(impossible.count(), 4);
    EXPECT_EQ(c.text("labelDiceCoefficientValue"), QStringLiteral("0.750"));
    EXPECT_TRUE(c.text("labelVolumeDifferenceStatus").isEmpty());
    EXPECT_TRUE(c.widget->findChild<QLabel*>(QStringLiteral("labelTanimotoCoefficientValue"))
                    ->toolTip()
                    .contains(QStringLiteral("Jaccard")));

    // An input structure whose mask has no voxels shows the invalid frame;
    // a target then starts no worker.
    QSignalSpy invalid(&c.tool, &SimilarityAnalysisTool::showInvalidFrame);
    QSignalSpy loaded(&c.tool, &Tool::finishedLoading);
    c.tool.setInputStructure(c.emptyStructure.get());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(invalid.count(), 1);
    EXPECT_TRUE(c.child("frameInvalid")->isVisibleTo(c.widget));
    EXPECT_FALSE(c.child("frameMain")->isVisibleTo(c.widget));
    int workerEnds = 0;
    QObject::connect(c.tool.analysisThread(), &SimilarityAnalysisThread::finished, [&] { ++workerEnds; });
    c.tool.setTargetMask(c.target);
    EXPECT_EQ(started.count(), 3);
    EXPECT_EQ(impossible.count(), 5);
    EXPECT_FALSE(c.lastResult.valid);
    EXPECT_FALSE(c.tool.analysisThread()->isRunning());
    QTest::qWait(50);
    EXPECT_EQ(workerEnds, 0);
}

TEST(SimilarityTool, ValuesAreShownWithThreeDecimalsAndNaNAsNotMeasured)
{
    ToolCase c;
    Results r;
    r.valid = true;
    r.hausdorffDistance = 2.5;
    r.borderDistance = 1234.5;
    r.tanimotoCoefficient = std::numeric_limits<double>::quiet_NaN();
    r.diceCoefficient = 0.91666;
    r.overallVolumeDifferenceRelative = 12.3456;
    r.overallVolumeDifferenceAbsolute = 0.5;
    c.widget->updateResults(r);
    EXPECT_EQ(c.text("labelHausdorffDistanceValue"), QStringLiteral("2.500 mm"));
    EXPECT_EQ(c.text("labelBorderDistanceValue"), QStringLiteral("1234.500 mm"));
    EXPECT_EQ(c.text("labelTanimotoCoefficientValue"), QStringLiteral("not measured"));
    EXPECT_EQ(c.text("labelDiceCoefficientValue"), QStringLiteral("0.917"));
    EXPECT_EQ(c.text("overallVolumeDifferenceRelativeLabel"), QStringLiteral("12.346 %"));
    EXPECT_EQ(c.text("overallVolumeDifferenceAbsoluteLabel"), QStringLiteral("0.500") + cubicMm());
    EXPECT_EQ(c.text("positiveVolumeDifferenceAbsoluteLabel"), QStringLiteral("not measured"));
    // A record that is no complete comparison shows no value at all, and one
    // refused for its size says so.
    r.valid = false;
    r.tooLarge = true;
    r.commonGridVoxels = 8048096064ull;
    c.widget->updateResults(r);
    EXPECT_EQ(c.text("labelHausdorffDistanceValue"), QStringLiteral("not measured"));
    EXPECT_EQ(c.text("overallVolumeDifferenceAbsoluteLabel"), QStringLiteral("not measured"));
    EXPECT_TRUE(c.text("labelVolumeDifferenceStatus").contains(QStringLiteral("8048096064")));
}

TEST(SimilarityTool, CancelAndClosingDuringARun)
{
    Case data;
    const int bigA = data.add<KRV_ResourceMask>("/d/ba.mhd", cube<unsigned char>(150, 0.0));
    const int bigB = data.add<KRV_ResourceMask>("/d/bb.mhd", cube<unsigned char>(150, 3.5));
    auto bigInput = structure("big", "Mask", bigA);
    // Cancel before any result was shown: the tool closes once the worker
    // has stopped.
    {
        auto tool = std::make_unique<SimilarityAnalysisTool>();
        tool->setResourceManager(&data.resources);
        tool->setInputDataset(data.dataset.get());
        auto* widget = static_cast<SimilarityAnalysisToolWidget*>(tool->createWidget(nullptr));
        EXPECT_EQ(tool->createWidget(nullptr), widget);
        tool->setInputStructure(bigInput.get());
        QSignalSpy close(widget, &ToolWidget::closeRequest);
        Results last;
        int records = 0;
        QObject::connect(tool.get(), &SimilarityAnalysisTool::analysisResultsComputed, [&](Results r) {
            last = r;
            ++records;
        });
        tool->setTargetMask(bigB);
        ASSERT_TRUE(tool->analysisThread()->isRunning());
        widget->findChild<QPushButton*>(QStringLiteral("buttonCancel"))->click();
        EXPECT_EQ(close.count(), 1);
        EXPECT_FALSE(tool->analysisThread()->isRunning());
        EXPECT_FALSE(last.valid);
        // The worker's own end brings one more record, also invalid.
        QTest::qWait(100);
        EXPECT_EQ(records, 2);
        EXPECT_FALSE(last.valid);
        delete widget;
    }
    // Closing the tool mid-run: the destructor returns within a second.
    auto tool = std::make_unique<SimilarityAnalysisTool>();
    tool->setResourceManager(&data.resources);
    tool->setInputDataset(data.dataset.get());
    tool->setInputStructure(bigInput.get());
    tool->setTargetMask(bigB);
    // The target's resource leaves the case meanwhile: the worker keeps
    // reading its own reference.
    data.resources.removeResource(bigB);
    QTest::qWait(200);
    const auto t0 = std::chrono::steady_clock::now();
    tool.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST(SimilarityTool, RegistrationViewsAndDescriptor)
{
    ToolRegistry& registry = ToolRegistry::instance();
    registry.registerTools({&registerProgramTools, &registerSimilarityTool});
    std::shared_ptr<Tool> tool = registry.createTool(17);
    EXPECT_TRUE(dynamic_cast<SimilarityAnalysisTool*>(tool.get()));
    std::shared_ptr<ToolInfo> info = registry.createToolInfo(17);
    EXPECT_EQ(info->group(), 6);
    EXPECT_EQ(info->identifier(), QStringLiteral("aehnlichkeitsAnalyse"));
    EXPECT_EQ(info->displayName(), QStringLiteral("Similarity"));
    const struct {
        int masks, meshes, annotations, groups;
        bool accepted;
    } selections[] = {{1, 0, 0, 0, true}, {2, 0, 0, 0, false}, {1, 1, 0, 0, false}, {0, 0, 0, 0, false},
                      {1, 0, 1, 0, false}};
    for (const auto& s : selections) {
        ToolInputInfo::AvailableInput in;
        in.masks = s.masks;
        in.meshes = s.meshes;
        in.annotations = s.annotations;
        in.annotationGroups = s.groups;
        EXPECT_EQ(info->inputInfo().accepts(in), s.accepted) << s.masks << s.meshes << s.annotations;
    }
    SimilarityAnalysisTool similarity;
    std::unique_ptr<ToolView> a(similarity.createView(1)), b(similarity.createView(2));
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(dynamic_cast<SimilarityAnalysisToolView*>(a.get()));
}
