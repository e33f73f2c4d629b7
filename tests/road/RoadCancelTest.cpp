// Cancel during each long step of the road leaves the project as it was: no
// new structure or resource, no partial file, the project's files byte for
// byte, the modified flag as it was. The steps are cancelled the ways the
// window offers: the tool panel's Cancel during a growth, the mesh dialog's
// Cancel and the status bar's cancel during a conversion, a refused folder
// or file question, the window's cancel of its tasks (as closing does)
// during an export and a save, and Cancel on the close question that opening
// another file asks.

#include "RoadFixture.h"
#include "../mainwindow/OpenCancelSupport.h"

#include "export/MaskExporter.h"
#include "meshgen/ui/MeshGenerationDialog.h"
#include "meshgen/ui/MeshGenerationDialogForm.h"
#include "tools/bases/ToolHistogram.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"
#include "widgets/StatusBarWidget.h"

#include <QCheckBox>
#include <QPushButton>

using namespace road;

namespace {

// What a cancelled step must leave as it was.
struct ProjectState {
    int masks = 0, meshes = 0;
    QList<int> resources;
    QMap<QString, QByteArray> files, exported;
    bool modified = false;
    bool operator==(const ProjectState& o) const
    {
        return masks == o.masks && meshes == o.meshes && resources == o.resources && files == o.files &&
               exported == o.exported && modified == o.modified;
    }
};

ProjectState stateOf(MainWindow& w, const QString& folder, const QString& out)
{
    ProjectState s;
    s.masks = structures(w, 1).size();
    s.meshes = structures(w, 2).size();
    for (KrvResourceType type : {KrvResourceType::Image, KrvResourceType::Mask, KrvResourceType::Mesh,
                                 KrvResourceType::Thumbnail, KrvResourceType::Picture, KrvResourceType::Texture})
        s.resources << w.resourceManager()->getResources(type).size();
    s.files = contents(folder);
    s.exported = contents(out);
    s.modified = w.project()->isModified();
    return s;
}

}  // namespace

TEST(RoadCancel, EachLongStepCancelledLeavesTheProjectAsItWas)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    // The window as the program shows it: its pictures go into the user guide.
    AsTheProgramStarts program;
    // Holds the export's writer for its cancel; it watches the tasks from
    // the export on, so it outlives the window.
    mainwindowtest::ReadGate exportGate;
    Road r;
    MainWindow& w = *r.window;
    const QString helpLineOfEmptyWindow = helpLine(w);
    const QString volume = writeVolume(r.dir);
    ASSERT_TRUE(r.open(volume));
    ASSERT_TRUE(r.axial());
    r.wheelAxialTo(slice);
    ToolWidget* panel = r.startTool(29);
    ASSERT_TRUE(r.activeTool<ThresholdTool>());
    typeRange(panel, boneLower, boneUpper);
    r.apply(panel, true);
    r.closeTool();
    const QString folder = r.dir.filePath("project"), out = r.dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(out));
    const QString project = QDir(folder).filePath("road.qvn");
    ASSERT_TRUE(r.save(project));
    const ProjectState saved = stateOf(w, folder, out);
    ASSERT_EQ(saved.masks, 1);
    ASSERT_FALSE(saved.modified);
    r.settle();
    const QImage saved3D = r.frame3D();
    const auto asItWas = [&](const char* step) {
        EXPECT_TRUE(r.idle()) << step;
        // The 3D view too: a cancelled step leaves no display of its own.
        r.settle();
        QString shot = QStringLiteral("cancel-") + step + QStringLiteral("-3d");
        r.expect3DStays(step, shot.replace(QLatin1Char(' '), QLatin1Char('-')).toUtf8().constData(), saved3D);
        const ProjectState now = stateOf(w, folder, out);
        EXPECT_EQ(now.masks, saved.masks) << step;
        EXPECT_EQ(now.meshes, saved.meshes) << step;
        EXPECT_EQ(now.resources, saved.resources) << step;
        EXPECT_EQ(now.files.keys(), saved.files.keys()) << step << ": no partial file";
        EXPECT_TRUE(now.files == saved.files) << step << ": the project byte for byte";
        EXPECT_EQ(now.exported.keys(), QStringList()) << step << ": nothing exported";
        EXPECT_EQ(now.modified, saved.modified) << step;
    };

    // Region growing: the panel's Cancel while the waves still grow.
    {
        r.settle();
        const QImage before = r.axialFrame();
        const QPoint blob = r.axialPixel(seed[0], seed[1], slice);
        const QString idleHelp = helpLine(w);
        ToolWidget* growWidget = r.startTool(31);
        auto* grow = r.activeTool<InteractiveRegionGrowingTool>();
        auto* growPanel = dynamic_cast<InteractiveRegionGrowingParameterWidget*>(growWidget);
        ASSERT_TRUE(grow && growPanel && growPanel->histogram());
        if (!growPanel->startOnSeedBox()->isChecked())
            click(growPanel->startOnSeedBox());
        typeRange(growPanel->histogram(), boneLower, boneUpper);
        QSignalSpy waves(grow->getController(), &InteractiveRegionGrowingController::intermediateStepFinished);
        QTest::mouseClick(w.viewContainer()->renderWidget(), Qt::LeftButton, Qt::ShiftModifier,
                          r.axialWidgetPoint(seed[0], seed[1], slice));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return waves.count() >= 2; }, 60000)) << "growing";
        EXPECT_GT(colourDistance(around(r.axialFrame(), blob), around(before, blob)), 30) << "the first waves shown";
        click(growPanel->cancelButton());
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w.tools()->activeTool(); })) << "the tool closed";
        r.settle();
        keep(&w, "c1-growth-cancelled");
        EXPECT_LT(colourDistance(around(r.axialFrame(), blob), around(before, blob)), 10) << "no waves left";
        EXPECT_FALSE(idleHelp.isEmpty());
        EXPECT_EQ(helpLine(w).toStdString(), idleHelp.toStdString()) << "the help line back to the window's own";
        asItWas("region growing");
    }

    // Mesh generation: the dialog's Cancel, then the status bar's cancel
    // of the conversion that Generate started.
    r.select(1, structures(w, 1).first());
    {
        vorl::test::ModalAnswer dialog(60000);
        dialog.click(QDialogButtonBox::Cancel);
        click(w.form()->structureControlsConvertStructures);
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return dialog.answered() == 1; }));
        asItWas("mesh dialog");
    }
    {
        QToolButton* cancel = w.findChild<QToolButton*>("cancelAllTasksButton");
        ASSERT_TRUE(cancel);
        bool clicked = false;
        vorl::test::ModalAnswer dialog(60000);
        dialog.then([&](QWidget* modal) {
            auto* d = qobject_cast<MeshGenerationDialog*>(modal);
            ASSERT_TRUE(d);
            click(d->form().buttonBox->button(QDialogButtonBox::Ok));  // Generate
        });
        click(w.form()->structureControlsConvertStructures);
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return dialog.answered() == 1; }));
        if (mainwindowtest::waitFor([&] { return cancel->isVisible(); }, 10000)) {
            click(cancel);
            clicked = true;
        }
        EXPECT_TRUE(clicked) << "the status bar offered to cancel the conversion";
        asItWas("mesh generation");
    }

    // Export: a refused folder question, then the window's cancel of its
    // tasks while the file is written.
    {
        QToolButton* exportButton = w.form()->structureControlsExportStructures;
        const auto chooseExport = [&] {
            return chooseFromMenu(exportButton, exportButton->rect().center(), QStringLiteral("Export MetaIO / RAW"));
        };
        QString target;
        StructureExportDialogs dialogs;
        dialogs.chooseFolder = [&target](QWidget*, const QString&, const QString&) { return target; };
        dialogs.warn = [](QWidget*, const QString&, const QString&) {};
        w.maskExporter()->setDialogs(dialogs);
        ASSERT_TRUE(chooseExport());
        r.settle();
        asItWas("export folder refused");
        target = out;
        QSignalSpy ended(w.maskExporter(), &StructureExporter::showSummary);
        // The writer waits at its first progress until the cancel has come:
        // in a build without sanitizers one small mask was written before
        // the cancel got there.
        exportGate.watch(w.taskManager());
        ASSERT_TRUE(chooseExport());
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return exportGate.reached.load(); }, 20000))
            << "the export reported its progress";
        w.taskManager()->cancelAllTasks();
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return !ended.isEmpty(); }, 120000));
        EXPECT_EQ(ended.first().first().toString(), QStringLiteral("0 files saved, 1 cancelled")) << "the export cancelled";
        asItWas("export");
    }

    // Save: a refused file question, then the window's cancel of its tasks
    // while Save Project As writes over the project.
    {
        const KRV_FileDialog::Backend previous =
            KRV_FileDialog::setBackend([](const KRV_FileDialog::Request&) { return QStringList(); });
        EXPECT_TRUE(chooseFromMenuBar(w, QStringLiteral("Project"), QStringLiteral("Save Project As ...")));
        KRV_FileDialog::setBackend(previous);
        asItWas("save question refused");
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        const KRV_FileDialog::Backend again =
            KRV_FileDialog::setBackend([project](const KRV_FileDialog::Request&) { return QStringList{project}; });
        EXPECT_TRUE(chooseFromMenuBar(w, QStringLiteral("Project"), QStringLiteral("Save Project As ...")));
        KRV_FileDialog::setBackend(again);
        w.taskManager()->cancelAllTasks();
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return !ended.isEmpty(); }, 180000));
        EXPECT_FALSE(ended.first().first().toBool()) << "the save cancelled";
        asItWas("save");
    }

    // Opening another file with unsaved work: Cancel on the close question.
    panel = r.startTool(29);
    typeRange(panel, -100, 100);
    r.apply(panel, true);
    r.closeTool();
    ASSERT_TRUE(w.project()->isModified());
    {
        const ProjectState before = stateOf(w, folder, out);
        QStringList asked;
        const krv::MessageBoxPresenter::Presenter previous =
            krv::MessageBoxPresenter::setPresenter([&asked](const krv::MessageBoxRequest& request) {
                asked << request.title;
                return int(request.title == QLatin1String("Close Project") ? QDialogButtonBox::Cancel
                                                                              : QDialogButtonBox::Ok);
            });
        ASSERT_TRUE(r.startOpening(volume));
        r.idle();
        krv::MessageBoxPresenter::setPresenter(previous);
        EXPECT_EQ(asked, QStringList{"Close Project"});
        EXPECT_TRUE(stateOf(w, folder, out) == before) << "opening cancelled";
        EXPECT_TRUE(w.currentDataset()) << "the volume still shown";
    }

    // Opening: the status bar's cancel while a volume is read, one large
    // enough to be read in pieces. The unsaved work is discarded first, as
    // the user chose; the project on disk stays as saved and the window is
    // left empty but usable.
    {
        const QString large = r.dir.filePath("large.mhd");
        mainwindowtest::writeFile(r.dir.filePath("large.raw"), QByteArray(N * N * 1600 * 2, '\0'));
        mainwindowtest::writeFile(large, QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 1600\n"
                                                 "ElementSpacing = 1 1 1\nElementType = MET_SHORT\n"
                                                 "ElementByteOrderMSB = False\nElementDataFile = large.raw\n")
                                             .arg(N)
                                             .toUtf8());
        QToolButton* cancel = w.findChild<QToolButton*>("cancelAllTasksButton");
        ASSERT_TRUE(cancel);
        double cancelledAt = -1;
        QMetaObject::Connection reading =
            QObject::connect(w.resourceManager(), qOverload<double>(&KRV_ResourceManager::progressChanged), cancel,
                             [&](double p) {
                                 if (cancelledAt < 0 && p < 1 && cancel->isVisible()) {
                                     cancelledAt = p;
                                     click(cancel);
                                 }
                             });
        const krv::MessageBoxPresenter::Presenter previous =
            krv::MessageBoxPresenter::setPresenter([](const krv::MessageBoxRequest& request) {
                return int(request.title == QLatin1String("Close Project") ? QDialogButtonBox::Discard
                                                                              : QDialogButtonBox::Ok);
            });
        r.boxes.requests.clear();
        const bool filled = r.open(large);
        krv::MessageBoxPresenter::setPresenter(previous);
        QObject::disconnect(reading);
        EXPECT_TRUE(filled) << "the window left the opening";
        EXPECT_GE(cancelledAt, 0.0) << "the status bar offered to cancel the opening";
        EXPECT_LT(cancelledAt, 0.7) << "before the volume was read";
        EXPECT_FALSE(w.currentDataset()) << "no half-read volume shown";
        for (const auto& box : r.boxes.requests)
            ADD_FAILURE() << "shown after the cancel: " << box.text.toStdString();
        const ProjectState now = stateOf(w, folder, out);
        EXPECT_EQ(now.masks, 0);
        EXPECT_EQ(now.resources, QList<int>({0, 0, 0, 0, 0, 0})) << "no resource of the opening left";
        EXPECT_TRUE(now.files == saved.files) << "the project on disk byte for byte";
        EXPECT_EQ(now.exported.keys(), QStringList());
        EXPECT_FALSE(now.modified);
        EXPECT_FALSE(cancel->isVisible()) << "nothing left to cancel";
        EXPECT_EQ(helpLine(w).toStdString(), helpLineOfEmptyWindow.toStdString()) << "the empty window's help line";
        r.settle();
        keep(&w, "c2-opening-cancelled");
        // The window is not left locked: the saved project opens again.
        ASSERT_TRUE(r.open(project));
        EXPECT_EQ(structures(w, 1).size(), saved.masks);
    }
}
