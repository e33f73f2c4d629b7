// A full disk while the window saves: the error is shown, the project on
// disk stays byte for byte as it was, and the unsaved work stays in the
// window, still marked modified.

#include "RoadFixture.h"

#include "support/WriteFailures.h"

extern bool roadHasPrivateMounts;

using namespace road;

TEST(RoadFullDisk, AFailedSaveKeepsTheOldProjectAndTheUnsavedWork)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    // Like the other real full-disk tests: a machine that refuses a private
    // mount namespace (no root, a confined container) cannot make one.
    VORL_NEEDS(roadHasPrivateMounts, "no private mount namespace on this machine");
    Road r;
    MainWindow& w = *r.window;
    const QString volume = writeVolume(r.dir);
    ASSERT_TRUE(r.open(volume));
    ToolWidget* panel = r.startTool(29);
    ASSERT_TRUE(r.activeTool<ThresholdTool>());
    typeRange(panel, boneLower, boneUpper);
    r.apply(panel, true);
    r.closeTool();
    const QString folder = r.dir.filePath("project");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString project = QDir(folder).filePath("road.qvn");
    ASSERT_TRUE(r.save(project));
    EXPECT_FALSE(w.project()->isModified());
    const QMap<QString, QByteArray> saved = contents(folder);
    ASSERT_FALSE(saved.isEmpty());

    // Unsaved work: a second mask, of the soft tissue.
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice);
    r.settle();
    const QImage withoutTissue = r.axialFrame();
    const QPoint tissue = r.axialPixel(80, 30, slice);
    panel = r.startTool(29);
    typeRange(panel, -100, 100);
    r.apply(panel, true);
    r.closeTool();
    ASSERT_EQ(structures(w, 1).size(), 2);
    ASSERT_TRUE(w.project()->isModified());
    const Voxels unsaved = onGrid(maskOf(w, structures(w, 1).last()));

    {
        vorl::test::FullFolder full(folder.toStdString());
        ASSERT_TRUE(full.available());
        QMap<QString, QByteArray> before = contents(folder);
        before.remove(vorl::test::FullFolder::fillerName());
        ASSERT_EQ(before, saved);
        r.boxes.requests.clear();
        EXPECT_FALSE(r.save(project)) << "the save reports its failure";
        QMap<QString, QByteArray> after = contents(folder);
        after.remove(vorl::test::FullFolder::fillerName());
        EXPECT_EQ(after.keys(), saved.keys()) << "no partial file left";
        EXPECT_TRUE(after == saved) << "the old project byte for byte";
        ASSERT_FALSE(r.boxes.requests.isEmpty()) << "the error shown";
        r.settle();
        keep(&w, "s1-full-disk");
        EXPECT_GT(colourDistance(around(r.axialFrame(), tissue), around(withoutTissue, tissue)), 30)
            << "the unsaved mask still shown over the tissue";
        for (const auto& box : r.boxes.requests)
            std::cerr << "shown: " << box.title.toStdString() << ": " << box.text.toStdString() << "\n";
    }
    EXPECT_TRUE(w.project()->isModified()) << "still modified";
    ASSERT_EQ(structures(w, 1).size(), 2) << "the unsaved mask still in the window";
    EXPECT_EQ(differing(onGrid(maskOf(w, structures(w, 1).last())), unsaved), 0u);
    // With room again the same work saves.
    EXPECT_TRUE(r.save(project));
    EXPECT_FALSE(w.project()->isModified());
}
