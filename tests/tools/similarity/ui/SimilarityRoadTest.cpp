// The similarity tool in the real window under X, as a user reaches it:
// open the CT, threshold two masks, select the first in the structure tree,
// pick "Similarity" in the tool panel and choose the second as the target in
// the panel's chooser. The values and the volume table are filled from the
// two masks' voxels, and the panel's picture holds their text.

#include "RoadFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollArea>
#include <QTranslator>

#include "tools/bases/AnalysisTool.h"
#include "tools/similarity/ui/SimilarityRegistration.h"

using namespace road;

namespace {

// Pixels of a label on the screen that are not its background, the panel
// scrolled to the label first as a person would.
int textPixels(QWidget* panel, QLabel* label)
{
    for (QWidget* p = panel; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(label);
    QTest::qWait(50);
    if (label->visibleRegion().boundingRect() != label->rect())
        return -1;
    const QImage shot = onScreen(label);
    const QRgb background = shot.pixel(shot.width() - 1, shot.height() - 1);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += colourDistance(shot.pixel(x, y), background) > 80;
    return n;
}

// The largest distance from a stray voxel of `a` (set in a, not in b) to the
// nearest border voxel of `b` (set, with an unset face neighbour): all the
// Hausdorff distance of a mask over its stray voxels against the mask
// without them, whose borders are those of the blobs.
double strayHausdorff(const Voxels& a, const Voxels& b)
{
    std::vector<std::array<double, 3>> border, strays;
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const std::size_t i = indexOf(x, y, z);
                if (a[i] && !b[i])
                    strays.push_back({x * spacing, y * spacing, z * spacing});
                if (!b[i])
                    continue;
                const bool outer = x == 0 || y == 0 || z == 0 || x == N - 1 || y == N - 1 || z == N - 1;
                if (outer || !b[indexOf(x - 1, y, z)] || !b[indexOf(x + 1, y, z)] || !b[indexOf(x, y - 1, z)] ||
                    !b[indexOf(x, y + 1, z)] || !b[indexOf(x, y, z - 1)] || !b[indexOf(x, y, z + 1)])
                    border.push_back({x * spacing, y * spacing, z * spacing});
            }
    double worst = 0.0;
    for (const auto& s : strays) {
        double nearest = 1e300;
        for (const auto& p : border)
            nearest = std::min(nearest, (s[0] - p[0]) * (s[0] - p[0]) + (s[1] - p[1]) * (s[1] - p[1]) +
                                            (s[2] - p[2]) * (s[2] - p[2]));
        worst = std::max(worst, nearest);
    }
    return std::sqrt(worst);
}

}  // namespace

TEST(SimilarityRoad, ATargetChosenInThePanelFillsTheValuesAndTheVolumeTable)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ToolRegistry::instance().registerTools({&registerSimilarityTool});
    // The English catalogue, as the program loads it in English mode.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")));
    QCoreApplication::installTranslator(&english);
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));

    // Two masks: the bone range with the stray bright voxels of the tissue,
    // and the blobs alone.
    for (double lower : {boneLower, 600.0}) {
        ToolWidget* panel = r.startTool(29);
        auto* threshold = r.activeTool<ThresholdTool>();
        ASSERT_TRUE(threshold && panel);
        threshold->setThreshold(lower, boneUpper);
        r.apply(panel, true);
        r.closeTool();
    }
    const QList<kernel::CRSegmentedStructure*> masks = structures(w, 1);
    ASSERT_EQ(masks.size(), 2);
    const Voxels a = onGrid(maskOf(w, masks[0])), b = onGrid(maskOf(w, masks[1]));
    ASSERT_EQ(maskOf(w, masks[0])->type_id(), vorl::TYPE_UINT8);

    r.select(1, masks[0]);
    ToolWidget* panel = r.startTool(17);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("SimilarityAnalysisToolWidget"));
    auto* chooser = panel->findChild<QComboBox*>(QStringLiteral("comboBoxMask"));
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->count(), 3);  // the empty entry and both masks
    auto label = [&](const char* name) { return panel->findChild<QLabel*>(QString::fromLatin1(name)); };
    EXPECT_EQ(label("labelDiceCoefficientValue")->text(), QStringLiteral("not measured"));

    // The chooser opened with a click, the second mask clicked in its list.
    const int entry = chooser->findData(structureMaskId(masks[1]));
    ASSERT_GT(entry, 0);
    // On a slow machine the list may not take the first click (it is still
    // being placed): a person would open it and click again.
    for (int attempt = 0; attempt < 3 && chooser->currentIndex() != entry; ++attempt) {
        if (!chooser->view()->isVisible())
            clickWidget(chooser);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return chooser->view()->isVisible(); }, 5000));
        // A popup takes no release that comes right after its opening press,
        // nor would a person click that fast.
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        const QRect row = chooser->view()->visualRect(chooser->model()->index(entry, 0));
        clickWidget(chooser->view()->viewport(), row.center());
        mainwindowtest::waitFor([&] { return chooser->currentIndex() == entry; }, 5000);
    }
    ASSERT_EQ(chooser->currentIndex(), entry);
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] { return label("labelDiceCoefficientValue")->text() != QStringLiteral("not measured"); }, 120000))
        << "chosen entry " << chooser->currentIndex() << " of " << entry;
    QTest::qWait(100);
    r.settle();

    // The counts of the two masks' voxels give Dice and the volume table.
    std::int64_t both = 0, first = 0, second = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        first += a[i] && !b[i];
        second += !a[i] && b[i];
    }
    ASSERT_GT(first, 0);
    const double voxel = spacing * spacing * spacing;
    auto f3 = [](double v) { return QString::number(v, 'f', 3); };
    EXPECT_EQ(label("labelDiceCoefficientValue")->text(), f3(2.0 * both / (2.0 * both + first + second)));
    EXPECT_EQ(label("negativeVolumeDifferenceAbsoluteLabel")->text(), f3(first * voxel) + QString::fromUtf8(" mm³"));
    EXPECT_EQ(label("negativeVolumeDifferenceRelativeLabel")->text(), f3(first * 100.0 / (both + first)) + " %");
    EXPECT_EQ(label("positiveVolumeDifferenceAbsoluteLabel")->text(), f3(second * voxel) + QString::fromUtf8(" mm³"));
    // The stray bright voxels of the first mask lie far from the blobs'
    // border; the border distance is a length too.
    const double hausdorff = strayHausdorff(a, b);
    EXPECT_GT(hausdorff, 1.0);
    EXPECT_EQ(label("labelHausdorffDistanceValue")->text(), f3(hausdorff) + " mm");
    EXPECT_TRUE(label("labelBorderDistanceValue")->text().endsWith(QStringLiteral(" mm")));
    const double tanimoto = label("labelTanimotoCoefficientValue")->text().toDouble();
    EXPECT_GT(tanimoto, 0.9);
    EXPECT_LE(tanimoto, 1.0);

    // What the user sees: every value with its text on the screen.
    keep(&w, "similarity-values");
    for (const char* name : {"labelHausdorffDistanceValue", "labelBorderDistanceValue", "labelTanimotoCoefficientValue",
                             "labelDiceCoefficientValue", "overallVolumeDifferenceAbsoluteLabel",
                             "overallVolumeDifferenceRelativeLabel", "positiveVolumeDifferenceAbsoluteLabel",
                             "negativeVolumeDifferenceRelativeLabel"}) {
        ASSERT_TRUE(label(name)->isVisible()) << name;
        EXPECT_GT(textPixels(panel, label(name)), 20) << name << " holds no drawn text";
    }
    r.settle();
    keep(&w, "similarity-table");
    keep(onScreen(panel), "similarity-panel");
    EXPECT_TRUE(panel->findChild<QFrame*>(QStringLiteral("tableFrame"))->isVisible());
    r.closeTool();
    QCoreApplication::removeTranslator(&english);
}

// Masks imported from label files, as with -s or the Segmentations panel's
// Import, are bool masks each on a box of its own: compared as the
// thresholded ones are.
TEST(SimilarityRoad, MasksImportedFromLabelFilesAreCompared)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ToolRegistry::instance().registerTools({&registerSimilarityTool});
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    const QList<kernel::CRSegmentedStructure*> masks = importLabelFiles(r);
    ASSERT_EQ(masks.size(), 4);
    ASSERT_EQ(maskOf(w, masks[0])->type_id(), vorl::TYPE_BOOL);
    const Voxels a = onGrid(maskOf(w, masks[0])), b = onGrid(maskOf(w, masks[2]));
    std::int64_t both = 0, first = 0, second = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        first += a[i] && !b[i];
        second += !a[i] && b[i];
    }
    ASSERT_GT(both, 0);

    r.select(1, masks[0]);
    ToolWidget* panel = r.startTool(17);
    ASSERT_TRUE(panel);
    auto* chooser = panel->findChild<QComboBox*>(QStringLiteral("comboBoxMask"));
    ASSERT_TRUE(chooser);
    const int entry = chooser->findData(structureMaskId(masks[2]));
    ASSERT_GT(entry, 0);
    chooser->setCurrentIndex(entry);
    auto label = [&](const char* name) { return panel->findChild<QLabel*>(QString::fromLatin1(name)); };
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] { return label("labelDiceCoefficientValue")->text() != QStringLiteral("not measured"); }, 120000))
        << "no result for two label masks: " << label("labelVolumeDifferenceStatus")->text().toStdString();
    r.settle();
    EXPECT_EQ(label("labelDiceCoefficientValue")->text(),
              QString::number(2.0 * both / (2.0 * both + first + second), 'f', 3));
    keep(&w, "similarity-label-masks");
    r.closeTool();
}
