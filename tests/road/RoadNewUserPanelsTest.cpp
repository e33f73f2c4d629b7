// The panels and names a new user meets: the Segmentations, 3D Models and
// Annotations panels show as soon as the case holds a mask, a model or a
// measurement; the new structure is selected, so the tools that work on it
// are there; and the names typed in the creation dialog stay as typed, in
// the trees and in the files they are exported to.

#include "RoadNewUserFixture.h"

#include "export/MeshExporter.h"
#include "meshgen/ui/MeshGenerationDialog.h"
#include "meshgen/ui/MeshGenerationDialogForm.h"

#include <QLineEdit>

using namespace road;

namespace {

// Answers the next creation dialog with a typed name and OK.
void typeName(vorl::test::ModalAnswer& answers, const QString& name)
{
    answers.then([name](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("name"));
        ASSERT_TRUE(field) << "a creation dialog";
        field->selectAll();
        QTest::keyClicks(field, name);
        for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
            if (QAbstractButton* ok = box->button(QDialogButtonBox::Ok)) {
                QTest::mouseClick(ok, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no OK button";
    });
}

QString nameOf(kernel::CRSegmentedStructure* s)
{
    return s ? QString::fromStdString(kernel::getName(s)->getValue()) : QString();
}

}  // namespace

TEST(RoadNewUserPanels, PanelsShowAtOnceTheNewStructureIsSelectedAndNamesStayAsTyped)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    MainWindowForm& f = *w.form();
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    QTest::qWait(200);
    EXPECT_FALSE(f.structureControlsPanel->isVisible()) << "no mask yet";
    EXPECT_FALSE(f.meshControlsPanel->isVisible()) << "no model yet";
    EXPECT_FALSE(f.annotationControlsPanel->isVisible()) << "no measurement yet";
    TreeWidgetWrapper* trees = w.treeWrapper();

    // A threshold named "Blobs" in its creation dialog.
    ToolWidget* panel = r.startTool(29);
    ASSERT_TRUE(r.activeTool<ThresholdTool>());
    typeRange(panel, boneLower, boneUpper);
    {
        vorl::test::ModalAnswer answers(20000);
        typeName(answers, "Blobs");
        click(panel->applyButton());
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }));
        ASSERT_TRUE(r.idle());
    }
    r.closeTool();
    ASSERT_EQ(structures(w, 1).size(), 1);
    kernel::CRSegmentedStructure* blobs = structures(w, 1).first();
    EXPECT_EQ(nameOf(blobs), QStringLiteral("Blobs")) << "the name as typed";
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return f.structureControlsPanel->isVisible(); }, 5000))
        << "the Segmentations panel with the first mask";
    EXPECT_EQ(trees->selectedStructures(1), QList<kernel::CRSegmentedStructure*>{blobs}) << "the new mask selected";
    EXPECT_TRUE(f.structureControlsConvertStructures->isEnabled()) << "the tools on a selected mask are there";
    QTest::qWait(300);
    keepScreen(&w, "n2-first-mask");

    // A 3D model of it, from the Segmentations panel's button: it takes the
    // mask's name.
    {
        vorl::test::ModalAnswer answers(120000);
        answers.then([](QWidget* modal) {
            auto* d = qobject_cast<MeshGenerationDialog*>(modal);
            ASSERT_TRUE(d) << "the mesh dialog";
            click(d->form().buttonBox->button(QDialogButtonBox::Ok));  // Generate
        });
        r.openStructurePanel(1);
        click(f.structureControlsConvertStructures);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return !structures(w, 2).isEmpty(); }, 120000));
        ASSERT_TRUE(r.idle());
    }
    ASSERT_EQ(structures(w, 2).size(), 1);
    kernel::CRSegmentedStructure* model = structures(w, 2).first();
    EXPECT_EQ(nameOf(model), QStringLiteral("Blobs")) << "the mask's name as it is";
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return f.meshControlsPanel->isVisible(); }, 5000))
        << "the 3D Models panel with the first model";
    EXPECT_EQ(trees->selectedStructures(2), QList<kernel::CRSegmentedStructure*>{model}) << "the new model selected";
    QTest::qWait(300);
    keepScreen(&w, "n2-first-model");

    // Exported under its name.
    const QString out = r.dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    r.openStructurePanel(2);
    EXPECT_EQ(r.exportTo(f.meshControlsExportStructures, w.meshExporter(), "Export STL Model", out),
              QStringLiteral("1 files saved"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"Blobs.stl"});

    // A length across the first blob.
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice);
    r.settle(200);
    const QImage beforeLength = r.axialFrame();
    panel = r.startTool(9);
    auto* length = r.activeTool<DistanceMeasuringTool>();
    ASSERT_TRUE(length && panel);
    r.shiftClickAxial(seed[0] - 30, seed[1], slice);
    r.shiftClickAxial(seed[0] + 30, seed[1], slice);
    ASSERT_GT(length->getDistance(), 0) << "both ends placed";
    r.apply(panel, true);
    r.closeTool();
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return f.annotationControlsPanel->isVisible(); }, 5000))
        << "the Annotations panel with the first measurement";
    r.settle(200);
    // Drawn so that it shows over the selected mask it crosses.
    const QImage lengthShown = r.axialFrame();
    keep(lengthShown, "n2-axial-length");
    const QPoint a = r.axialPixel(seed[0] - 30, seed[1], slice), b = r.axialPixel(seed[0] + 30, seed[1], slice);
    EXPECT_GT(changedPixels(beforeLength, lengthShown, QRect(a, b).normalized().adjusted(-5, -40, 5, 40)), 50)
        << "the line and its label";
    keepScreen(&w, "n2-first-measurement");
}
