// A project of imported 3D models saves: an STL opened with Project > Open,
// an OBJ and a PLY taken with the 3D Models panel's Import button, each
// named in Qt's file dialog as a person types it; the timed backup, its
// interval shortened in Settings, writes them without a word; Save Project
// As under a typed name, and the reopened project and the backup hold the
// three models as they were imported.

#include "RoadNewUserFixture.h"
#include "RoadMeshFiles.h"
#include "RoadSettingsWindow.h"

#include "kernel/CaseRecordAccessors.h"
#include "project/BackupModule.h"
#include "resources/KRV_ResourceMesh.h"
#include "settingsui/ApplicationSettingsForm.h"

#include <QTextStream>

#include <vtkPolyData.h>

using namespace road;

namespace {

struct Figures {
    vtkIdType points = 0, cells = 0;
    std::array<double, 6> bounds{};
};

// The 3D models of the window by name, as their resources hold them.
QMap<QString, Figures> modelsOf(MainWindow& w)
{
    QMap<QString, Figures> models;
    for (kernel::CRSegmentedStructure* s : structures(w, 2)) {
        auto* mesh = resourceOf<KRV_ResourceMesh>(w, meshEntryOf(s));
        vtkPolyData* poly = mesh ? mesh->polyData() : nullptr;
        Figures f;
        if (poly) {
            f.points = poly->GetNumberOfPoints();
            f.cells = poly->GetNumberOfCells();
            poly->GetBounds(f.bounds.data());
        }
        models.insert(QString::fromStdString(kernel::getName(s)->getValue()), f);
    }
    return models;
}

// The same figures. Against the files, a model may hold more points than
// its file: the mesh resource computes its normals splitting sharp edges.
void expectSameModels(const QMap<QString, Figures>& seen, const QMap<QString, Figures>& expected, const char* step,
                      bool againstFiles = false)
{
    EXPECT_EQ(seen.keys(), expected.keys()) << step;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const Figures f = seen.value(it.key());
        if (againstFiles)
            EXPECT_GE(f.points, it->points) << step << ": " << it.key().toStdString();
        else
            EXPECT_EQ(f.points, it->points) << step << ": " << it.key().toStdString();
        EXPECT_EQ(f.cells, it->cells) << step << ": " << it.key().toStdString();
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(f.bounds[std::size_t(i)], it->bounds[std::size_t(i)], 1e-3)
                << step << ": " << it.key().toStdString() << " bound " << i;
    }
}

// Project > Open ..., the file's path typed into the file dialog; the
// window filled with it.
void openByTyping(Road& r, const QString& file)
{
    vorl::test::ModalAnswer answers(60000);
    typeIntoFileDialog(answers, file);
    QSignalSpy filled(r.window.get(), &MainWindow::windowFilled);
    ASSERT_TRUE(chooseFromMenu(*r.window, "Project", "Open ..."));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000)) << file.toStdString();
    ASSERT_TRUE(r.idle());
}

}  // namespace

TEST(RoadNewUserMeshProject, ImportedStlObjAndPlyAreBackedUpSavedAndReopenedAsImported)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    MainWindowForm& f = *w.form();
    ASSERT_TRUE(r.open(mainwindowtest::writeBallVolume(r.dir, 48, 10, 1000, 0)));

    const struct {
        const char* file;
        Surface shape;
    } files[] = {{"bead.stl", sphere({16, 24, 24}, 8, 8, 12)},
                 {"knob.obj", sphere({34, 24, 24}, 6, 6, 10)},
                 {"pearl.ply", sphere({24, 24, 38}, 5, 10, 14)}};
    QMap<QString, Figures> expected;
    for (const auto& m : files) {
        writeMesh(r.dir.filePath(m.file), m.shape);
        Figures e{vtkIdType(m.shape.points.size()), vtkIdType(m.shape.triangles.size()), {}};
        std::copy(std::begin(m.shape.bounds), std::end(m.shape.bounds), e.bounds.begin());
        // Named after the file, numbered.
        expected.insert(QFileInfo(m.file).completeBaseName() + QStringLiteral(" 1"), e);
    }
    SeenBoxes boxes(&w);
    boxes.shotName = "m1-box";

    // The first model with Project > Open: the 3D Models panel shows once
    // the case holds one.
    EXPECT_FALSE(f.meshControlsPanel->isVisible()) << "no model yet";
    {
        vorl::test::ModalAnswer answers(60000);
        QStringList titles;
        typeIntoFileDialog(answers, r.dir.filePath("bead.stl"), &titles);
        answers.click(QDialogButtonBox::Ok);  // its name and colour as offered
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Open ..."));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 2 && !QApplication::activeModalWidget(); }));
        ASSERT_TRUE(r.idle());
        EXPECT_EQ(titles, QStringList{"Open File"});
    }
    // Two more with the panel's Import button, chosen together.
    r.openStructurePanel(2);
    {
        vorl::test::ModalAnswer answers(60000);
        QStringList titles;
        typeIntoFileDialog(answers, QString("\"%1\" \"%2\"").arg(r.dir.filePath("knob.obj"), r.dir.filePath("pearl.ply")),
                           &titles);
        answers.click(QDialogButtonBox::Ok).click(QDialogButtonBox::Ok);
        click(f.meshControlsImportStructures);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 3 && !QApplication::activeModalWidget(); }));
        ASSERT_TRUE(r.idle());
        EXPECT_EQ(titles, QStringList{"Import 3D Model"});
    }
    EXPECT_TRUE(w.isWindowModified()) << "the imported models are unsaved work";
    const QMap<QString, Figures> imported = modelsOf(w);
    expectSameModels(imported, expected, "imported", true);
    ASSERT_EQ(imported.size(), 3);
    r.settle();
    keepScreen(&w, "m1-imported");

    // The timed backup, one minute after its interval is set to one minute.
    kernel::BackupModule& backups = w.project()->backups();
    ASSERT_TRUE(w.project()->isModified());
    const QString backup = backups.backupFileName();
    EXPECT_EQ(backup, r.dir.filePath("ball.qvn.bak")) << "beside the opened volume";
    ASSERT_TRUE(inSettingsWindow(w, [&](krv::settings::SettingsWindow& s) {
        typeInto(s.findPage<ApplicationSettingsForm>()->findChild<QSpinBox*>("backupIntervalSpinBox"), 1);
    }));
    EXPECT_EQ(backups.intervalMs(), 60000);
    EXPECT_TRUE(backups.timer().isActive());
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return QFileInfo::exists(backup) && !backups.backupInProgress(); }, 150000))
        << "the timed backup written; shown: " << boxes.titles().join(", ").toStdString() << " "
        << (boxes.seen.isEmpty() ? std::string() : boxes.seen.first().text.toStdString());
    ASSERT_TRUE(r.idle());
    EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.first().title.toStdString() << ": "
                                      << boxes.seen.first().text.toStdString();
    // Saving removes the backup: a copy is kept to open it later.
    ASSERT_TRUE(QFile::copy(backup, r.dir.filePath("from-backup.qvn")));

    // Save Project As, the name typed without its suffix.
    {
        vorl::test::ModalAnswer answers(60000);
        QStringList titles;
        typeIntoFileDialog(answers, r.dir.filePath("models"), &titles);
        QSignalSpy ended(w.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(chooseFromMenu(w, "Project", "Save Project As ..."));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }, 180000)) << "the save ended";
        EXPECT_TRUE(ended.first().first().toBool());
        ASSERT_TRUE(r.idle());
        EXPECT_EQ(titles, QStringList{"Save Project"});
    }
    EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.first().title.toStdString() << ": "
                                      << boxes.seen.first().text.toStdString();
    const QString project = r.dir.filePath("models.qvn");
    ASSERT_TRUE(QFileInfo::exists(project));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("models.qvn[*] - Quorvane"));
    EXPECT_FALSE(QFileInfo::exists(backup)) << "the saved project's backup is gone";

    // Reopened: the three models as imported.
    openByTyping(r, project);
    expectSameModels(modelsOf(w), imported, "reopened");
    r.settle();
    keepScreen(&w, "m1-reopened");

    // The backup holds them too.
    ASSERT_TRUE(r.open(r.dir.filePath("from-backup.qvn")));
    expectSameModels(modelsOf(w), imported, "from the backup");
    EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.first().title.toStdString() << ": "
                                      << boxes.seen.first().text.toStdString();
}
