/*
 * Exercises mesh export from the menu slots down to the written files, together with the helpers
 * that build file names and the refusals of the dataset exporter. The fixture puts meshes into a
 * resource manager, builds structures that refer to them by id, and gives both to the exporter
 * through FakeWindow, whose dialog callbacks answer from preset values and record what they were
 * asked. run() starts one export slot, waits for done and returns the summary text. The tests
 * compare that text, the recorded dialogs and the files in a temporary folder. The write hook sits
 * in resourceServices(), so SetUp installs it and TearDown resets it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkOBJReader.h>
#include <vtkSTLReader.h>
#include <vtkXMLPolyDataReader.h>

#include "ExportTestMeshes.h"
#include "export/DatasetExporter.h"
#include "export/ExportFileNames.h"
#include "export/MeshExporter.h"
#include "export/MeshFileFormats.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_TaskManager.h"
#include "resources/ResourceServices.h"
#include "tasks/ThreadProgress.h"

namespace {

namespace names = krv::exportnames;

TEST(ExportFileNames, NamesStayOneComponentInsideTheFolder)
{
    // Raw stem first, expected stem second. Separators and the tab become an underscore, and so
    // does a leading dot: "../x" turns into "_", ".", "_", "x". An empty stem and the two folder
    // names "." and ".." collapse to a single underscore, while a trailing dot stays. The
    // non-ASCII literals are split because "c" is a hex digit and would otherwise be read as part
    // of the escape before it.
    const std::pair<const char*, const char*> stems[] = {
        {"Bones", "Bones"}, {"../x", "_._x"}, {"a/b\\c", "a_b_c"}, {"", "_"}, {".", "_"}, {"..", "_"},
        {"tab\there", "tab_here"}, {"Kn\xC3\xB6" "chel", "Kn\xC3\xB6" "chel"}, {"..x", "_.x"},
        {".hidden", "_hidden"}, {"../esc/ape", "_._esc_ape"}, {"a.b.", "a.b."},
    };
    for (const auto& s : stems)
        EXPECT_EQ(names::safeStem(QString::fromUtf8(s.first)), QString::fromUtf8(s.second)) << s.first;

    QTemporaryDir dir;
    // Only the first dot is replaced. The later ".." may stay, because without a separator beside
    // it the text no longer names a parent folder.
    EXPECT_EQ(names::targetInFolder(dir.path(), QStringLiteral("../../etc/passwd"), QStringLiteral(".stl")),
              dir.path() + QStringLiteral("/_._.._etc_passwd.stl"));
    EXPECT_EQ(names::targetInFolder(dir.path(), QStringLiteral(".."), QString()), dir.path() + QStringLiteral("/_"));
    // Every spelling of one target gives one key, before and after it exists.
    const QString plain = dir.filePath(QStringLiteral("m.vti"));
    const QString other = dir.path() + QStringLiteral("/./sub/../m.vti");
    // The second spelling passes through "sub", so that folder has to exist for the file system to
    // resolve "sub/..".
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    EXPECT_EQ(names::targetKey(plain), names::targetKey(other));
    // The unnamed QFile closes at the end of the statement and leaves an empty file, so the next
    // comparison covers a target that exists.
    QFile(plain).open(QIODevice::WriteOnly);
    EXPECT_EQ(names::targetKey(plain), names::targetKey(other));
}

// The window's structure choice and the answers of a user.
class FakeWindow : public StructureExportSource {
public:
    // The parameter hides the member of the same name, hence this->. The list is written without a
    // null check, so the caller has to pass one.
    QList<kernel::InformationTreeNode*> collectExportStructures(int kind, QStringList* warnings) override
    {
        askedKind = kind;
        *warnings = this->warnings;
        return structures;
    }
    KRV_ResourceManager* exportResourceManager() override { return resources; }

    // The callbacks capture this and read the fields when they are called. A test can therefore
    // change its answers after the exporter has received the dialogs, but the window has to
    // outlive their use.
    StructureExportDialogs dialogs()
    {
        StructureExportDialogs d;
        d.chooseFolder = [this](QWidget*, const QString&, const QString&) { return folder; };
        d.chooseFile = [this](QWidget*, const QString& caption, const QString&, const QString&) {
            captions << caption;
            // Answers are used up in order. Once none is left the empty string comes back, which
            // is what a cancelled Qt file dialog returns.
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        };
        d.warn = [this](QWidget*, const QString&, const QString& text) { shown << text; };
        return d;
    }

    // Borrowed pointers; the fixture's own structures list is the one that deletes them.
    QList<kernel::InformationTreeNode*> structures;
    QStringList warnings;
    KRV_ResourceManager* resources = nullptr;
    QString folder;
    QStringList fileAnswers;
    QStringList captions;
    QStringList shown;
    int askedKind = 0;
};

// An OpenInventor 2.0 text as our writer lays it out: the header line, the
// points of the Coordinate3 node and the point lists of the faces, lines
// and triangle strips (coordIndex lists ended by -1).
struct InventorText {
    QString header;
    // Flat x, y, z values, so point j starts at index 3 * j.
    std::vector<double> points;
    // Keyed by node name. A node without a finished list gets no entry, so the map can be compared
    // with one built from the non-empty cell arrays of a mesh.
    std::map<QString, std::vector<std::vector<vtkIdType>>> cells;
};

// The bracketed list after "<node> {" ... "<field> [", split at commas and blanks.
QStringList inventorList(const QString& text, const QString& node, const QString& field)
{
    // Each search starts where the one before it hit, and a miss hands -1 down the chain, so the
    // single check on close covers every step.
    const int at = text.indexOf(QRegularExpression(QStringLiteral("\\b%1\\s*\\{").arg(node)));
    const int open = at < 0 ? -1 : text.indexOf(QRegularExpression(QStringLiteral("\\b%1\\s*\\[").arg(field)), at);
    const int start = open < 0 ? -1 : text.indexOf(QLatin1Char('['), open);
    const int close = start < 0 ? -1 : text.indexOf(QLatin1Char(']'), start);
    if (close < 0)
        return {};
    // Blanks after the bracket or around commas would give empty words, so these are dropped: " 0,
    // 1, -1 " yields "0", "1" and "-1".
    return text.mid(start + 1, close - start - 1).split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
}

InventorText readInventor(const QString& path)
{
    QFile file(path);
    InventorText result;
    // A file that cannot be opened gives an empty result, which the caller notices when it
    // compares the header.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    const QString text = QString::fromUtf8(file.readAll());
    result.header = text.section(QLatin1Char('\n'), 0, 0);
    for (const QString& word : inventorList(text, QStringLiteral("Coordinate3"), QStringLiteral("point"))) {
        bool ok = false;
        // A word that is no number is pushed as 0, so the values after it keep their positions
        // while the expectation names the bad word.
        result.points.push_back(word.toDouble(&ok));
        EXPECT_TRUE(ok) << word.toStdString();
    }
    for (const char* node : {"IndexedFaceSet", "IndexedLineSet", "IndexedTriangleStripSet"}) {
        // One list is open from the start and each negative id opens the next. "0, 1, 2, -1, 1, 4,
        // 2, -1" leaves {0, 1, 2}, {1, 4, 2} and an empty list, which the pop_back below removes.
        std::vector<std::vector<vtkIdType>> cells(1);
        for (const QString& word : inventorList(text, QLatin1String(node), QStringLiteral("coordIndex"))) {
            const vtkIdType id = word.toLongLong();
            if (id < 0)
                cells.emplace_back();
            else
                cells.back().push_back(id);
        }
        cells.pop_back();  // what follows the last -1
        // For an absent node the word list is empty and pop_back has removed the one initial list,
        // so no entry is made.
        if (!cells.empty())
            result.cells[QLatin1String(node)] = cells;
    }
    return result;
}

// The point lists of one kind of cell of a mesh.
std::vector<std::vector<vtkIdType>> cellLists(vtkCellArray* cells)
{
    std::vector<std::vector<vtkIdType>> lists;
    vtkIdType count = 0;
    const vtkIdType* ids = nullptr;
    // The ids may point into storage that the next GetNextCell call reuses, so each list is copied
    // out before the loop goes on. The array must not be null.
    for (cells->InitTraversal(); cells->GetNextCell(count, ids);)
        lists.emplace_back(ids, ids + count);
    return lists;
}

class MeshExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Passes straight through to the real writer. A test that needs to hold or fail a write
        // replaces this hook after SetUp.
        krv::resourceServices().exportMesh = [](const QString& format, vtkPolyData* mesh, const QString& fileName,
                                                const QMap<QString, QString>& options, ThreadProgress* progress,
                                                QString* detail) {
            return krv::exportMeshFile(format, mesh, fileName, options, progress, detail);
        };
        window.resources = &resources;
        // Read by the folder callback at call time, so a test can still redirect it, or clear it
        // to act as a cancelled dialog.
        window.folder = dir.path();
        exporter.setSource(&window);
        exporter.setDialogs(window.dialogs());
        QObject::connect(&exporter, &StructureExporter::exportOutcome, &exporter,
                         [this](const QString& text) { outcomes << text; });
    }
    void TearDown() override
    {
        // window.structures holds the same pointers, so this is the one place at the end of a test
        // where they are deleted.
        qDeleteAll(structures);
        // The hook is not a member of the fixture and would outlive it. One test installs a hook
        // that refers to a local variable, so the hook must not stay in place for the next test.
        krv::resetResourceServices();
    }

    int addMesh(vtkSmartPointer<vtkPolyData> data)
    {
        // The path numbers the meshes by how many the manager already holds: m0.vtp, then m1.vtp.
        // It only labels the resource; the tests that list the folder expect no such file there.
        auto* mesh = new KRV_ResourceMesh(dir.filePath(QStringLiteral("m%1.vtp").arg(resources.getResources(KrvResourceType::Mesh).size())), data);
        resources.addResource(mesh);
        return mesh->id();
    }
    kernel::CRSegmentedStructure* addStructure(const char* name, const std::vector<int>& ids, const char* type = "Mesh")
    {
        // An id without a resource is accepted here, and so is a type other than "Mesh"; the tests
        // use both to see what the exporter passes over.
        auto* structure = new kernel::CRSegmentedStructure(name);
        kernel::getName(structure)->setValue(name);
        kernel::getOriginalDataType(structure)->setValue(type);
        for (int id : ids) {
            auto* entry = new kernel::CRSegmentationMesh();
            entry->createDefaultChildren(true);
            kernel::getDbId(entry)->setValue(id);
            kernel::getMeshList(structure)->getEntries()->addChild(entry);
        }
        // The first list is for deletion, the second is what the exporter gets to see. A structure
        // missing from the first would leak, one missing from the second would not be exported.
        structures << structure;
        window.structures << structure;
        return structure;
    }
    // Runs one export and waits for its summary.
    QString run(void (MeshExporter::*slot)())
    {
        // The spies have to be connected before the slot runs, because an export with nothing to
        // write may finish before the slot returns.
        QSignalSpy summaries(&exporter, &StructureExporter::showSummary);
        QSignalSpy done(&exporter, &StructureExporter::done);
        (exporter.*slot)();
        // QSignalSpy::wait() waits for a new signal, so calling it after done has already come
        // would sit out the full 60 seconds.
        if (done.isEmpty())
            done.wait(60000);
        EXPECT_EQ(done.size(), 1);
        return summaries.isEmpty() ? QString() : summaries.last().at(0).toString();
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot would show up.
    // Sorting by name makes the result comparable with a fixed list.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The order of these members matters. resources takes the address of tasks, and exporter takes
    // those of tasks and lastFolder, so they are built first; on destruction the exporter goes
    // before the window and the managers it points to.
    QTemporaryDir dir;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    FakeWindow window;
    // Filled by the exporter through the pointer it was given, with the folder the user chose.
    QString lastFolder;
    MeshExporter exporter{nullptr, &tasks, &lastFolder};
    QList<kernel::InformationTreeNode*> structures;
    QStringList outcomes;  // what the user is told at each end
};

TEST_F(MeshExport, WritesOneFilePerMeshThatReadersOpen)
{
    auto sphere = exporttest::sphere();
    const int a = addMesh(sphere), b = addMesh(sphere);
    // 99999 matches no mesh and yields no file. It does not use up a number either, so the third
    // entry becomes Bones_2.stl and not Bones_3.stl.
    addStructure("Bones", {a, 99999, b});
    addStructure("../escape", {a});
    addStructure("Masks only", {a}, "Mask");
    // A name that is not UTF-8 still gives a UTF-8 file name.
    addStructure("Bad\xFFname", {b});

    // Two files from "Bones", one from "../escape", none from the mask and one from the badly
    // encoded name make four.
    EXPECT_EQ(run(&MeshExporter::exportSTL), QStringLiteral("4 files saved"));
    EXPECT_EQ(window.askedKind, 3);
    EXPECT_EQ(lastFolder, dir.path());
    // The byte FF cannot occur in UTF-8, and decoding puts the replacement character U+FFFD in its
    // place.
    const QString bad = QStringLiteral("Bad") + QChar(0xFFFD) + QStringLiteral("name");
    EXPECT_EQ(files(), (QStringList{bad + ".stl", "Bones.stl", "Bones_2.stl", "_._escape.stl"}));
    vtkNew<vtkSTLReader> stl;
    stl->SetFileName(QFile::encodeName(dir.filePath(QStringLiteral("Bones_2.stl"))).constData());
    stl->Update();
    // STL repeats the corners for each triangle, so the triangle count is compared here and not
    // the points. OBJ shares points, and both counts are checked below.
    EXPECT_EQ(stl->GetOutput()->GetNumberOfPolys(), sphere->GetNumberOfPolys());

    // Same folder again, but the .obj names are still free, so no file dialog is needed. With no
    // answers preset, a question would count as skipped.
    EXPECT_EQ(run(&MeshExporter::exportOBJ), QStringLiteral("4 files saved"));
    EXPECT_TRUE(files().contains(bad + ".obj"));
    vtkNew<vtkOBJReader> obj;
    obj->SetFileName(QFile::encodeName(dir.filePath(QStringLiteral("Bones.obj"))).constData());
    obj->Update();
    EXPECT_EQ(obj->GetOutput()->GetNumberOfPoints(), sphere->GetNumberOfPoints());
    EXPECT_EQ(obj->GetOutput()->GetNumberOfPolys(), sphere->GetNumberOfPolys());
}

TEST_F(MeshExport, ExistingTargetsAreAskedAboutAndNeverEmptiedBeforehand)
{
    const int a = addMesh(exporttest::sphere());
    addStructure("Bones", {a});
    // Numbers such as _2 are given within one structure. Two structures of the same name therefore
    // both aim at Bones.vtp.
    addStructure("Bones", {a});
    QFile old(dir.filePath(QStringLiteral("Bones.vtp")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // The first is skipped by the user, the second (same name) is asked
    // about too instead of writing the same file at once.
    EXPECT_EQ(run(&MeshExporter::exportVTP), QStringLiteral("0 files saved, 2 skipped"));
    // Two captions show that each structure got its own question, although both lead to one
    // target.
    EXPECT_EQ(window.captions, (QStringList{"Export: \"Bones\" to VTK PolyData ...",
                                             "Export: \"Bones\" to VTK PolyData ..."}));
    QFile back(old.fileName());
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The old bytes are still there after both questions, so asking does not truncate the file.
    EXPECT_EQ(back.readAll(), QByteArray("old"));

    // Both answered: two files, each once.
    window.fileAnswers = QStringList{dir.filePath(QStringLiteral("first.vtp")), dir.filePath(QStringLiteral("second.vtp"))};
    EXPECT_EQ(run(&MeshExporter::exportVTP), QStringLiteral("2 files saved"));
    vtkNew<vtkXMLPolyDataReader> reader;
    reader->SetFileName(QFile::encodeName(dir.filePath(QStringLiteral("second.vtp"))).constData());
    reader->Update();
    EXPECT_GT(reader->GetOutput()->GetNumberOfPoints(), 0);
}

TEST_F(MeshExport, NothingChosenOrCancelledStillEndsWithASummary)
{
    QSignalSpy busy(&exporter, &StructureExporter::busy);
    // No structure has been added yet, so the user gets a warning, yet done and the summary still
    // come.
    EXPECT_EQ(run(&MeshExporter::exportPLY), QStringLiteral("0 files saved"));
    EXPECT_EQ(window.shown, QStringList{"No Data Present"});

    addStructure("Bones", {addMesh(exporttest::sphere())});
    window.folder.clear();
    EXPECT_EQ(run(&MeshExporter::exportPLY), QStringLiteral("0 files saved"));
    // The spy was made before the first run, so this is the total for both.
    EXPECT_EQ(busy.size(), 2);
    EXPECT_TRUE(files().isEmpty());
}

// The user is told at the end what was written and where; a target that
// fails as it is written is counted as failed, never as saved.
TEST_F(MeshExport, TheEndTellsWhatWasWrittenAndWhereAndAFailureIsNoSuccess)
{
    const int a = addMesh(exporttest::sphere());
    const QString in = QStringLiteral("In ") + QDir::toNativeSeparators(dir.path()) + QStringLiteral(": ");
    addStructure("Bones", {a});
    // This leaves Bones.stl in the folder. The rounds below use other names and so do not run into
    // an existing target.
    EXPECT_EQ(run(&MeshExporter::exportSTL), QStringLiteral("1 files saved"));
    EXPECT_EQ(outcomes, QStringList{in + "1 files saved"});

    // A name longer than the file system takes passes every check before
    // the write and fails in it.
    QSignalSpy errors(&exporter, &StructureExporter::errorOccured);
    // With its ".stl" the name has 304 characters, while common file systems stop at 255 bytes.
    const std::string tooLong(300, 'x');
    // The first round has only the failing target, the second puts a good one before it. Together
    // they show that a failure is counted the same way with and without a success beside it.
    for (const bool withGood : {false, true}) {
        SCOPED_TRACE(withGood);
        errors.clear();
        qDeleteAll(structures);
        structures.clear();
        // These pointers were deleted just above, so the list has to be emptied before the next
        // export reads it.
        window.structures.clear();
        if (withGood)
            addStructure("Good", {a});
        addStructure(tooLong.c_str(), {a});
        const QString summary = withGood ? "1 files saved, 1 failed" : "0 files saved, 1 failed";
        EXPECT_EQ(run(&MeshExporter::exportSTL), summary);
        EXPECT_EQ(errors.size(), 1) << "the failure has its own message";
        EXPECT_EQ(outcomes.last(), in + summary);
    }

    // Nothing asked to be written: no line left over from the last export.
    window.folder.clear();
    EXPECT_EQ(run(&MeshExporter::exportSTL), QStringLiteral("0 files saved"));
    // An outcome is signalled even here, with an empty text that takes the place of the earlier
    // line.
    EXPECT_EQ(outcomes.last(), QString());
}

// A cancel while the meshes are written: what was written stays, the mesh
// being written and those not begun are counted as cancelled, and no error
// is raised for them.
TEST_F(MeshExport, ACancelledExportCountsWhatItKeptFromBeingWritten)
{
    // Atomic because the hook sets it on a worker thread while the test thread polls it.
    std::atomic<bool> holding{false};
    krv::resourceServices().exportMesh = [&holding](const QString& format, vtkPolyData* mesh,
                                                    const QString& fileName, const QMap<QString, QString>& options,
                                                    ThreadProgress* progress, QString* detail) {
        // Only the mesh with "Held" in its file name is stopped; the others go through the real
        // writer.
        if (!fileName.contains(QLatin1String("Held")))
            return krv::exportMeshFile(format, mesh, fileName, options, progress, detail);
        holding = true;
        // At most 4000 waits of 5 ms, about 20 seconds, so a cancel that never arrives ends in a
        // failed expectation and not in a hang.
        for (int i = 0; i < 4000 && !ThreadProgress::canceledOf(progress); ++i)
            QThread::msleep(5);
        // The same false as for a failed write. After a cancel it has to be counted as cancelled
        // and must raise no error.
        return false;
    };
    const int a = addMesh(exporttest::sphere());
    for (const char* name : {"First", "Held", "Last"})
        addStructure(name, {a});
    QSignalSpy errors(&exporter, &StructureExporter::errorOccured);
    QSignalSpy summaries(&exporter, &StructureExporter::showSummary);
    QSignalSpy done(&exporter, &StructureExporter::done);
    // Started directly and not through run(), which would wait for the end and leave no chance to
    // cancel in between.
    exporter.exportOBJ();
    // Once the hook holds, "First" has been written and "Last" has not begun. The cancel thus
    // leaves one file saved and two meshes, "Held" and "Last", cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 60000));
    tasks.cancelTasks();
    // done may have come already, and then waiting for another one would time out.
    ASSERT_TRUE(done.size() == 1 || done.wait(60000));
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_EQ(summaries.last().at(0).toString(), QStringLiteral("1 files saved, 2 cancelled"));
    EXPECT_TRUE(outcomes.last().endsWith(QLatin1String("1 files saved, 2 cancelled"))) << outcomes.last().toStdString();
    EXPECT_EQ(files(), QStringList{"First.obj"});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MeshExport, UnwritableFolderIsWarnedAboutAndSkipped)
{
    addStructure("Bones", {addMesh(exporttest::sphere())});
    // This folder is never created. The exporter finds that out before writing, so the mesh counts
    // as skipped, unlike the overlong name, which counts as failed.
    window.folder = dir.filePath(QStringLiteral("missing"));
    EXPECT_EQ(run(&MeshExporter::exportOBJ), QStringLiteral("0 files saved, 1 skipped"));
    ASSERT_EQ(window.shown.size(), 1);
    EXPECT_EQ(window.shown[0], QStringLiteral("Cannot open file %1 for writing: error code 2")
                                   .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing/Bones.obj")))));
}

TEST_F(MeshExport, VrmlItemsCarryTheStructureColour)
{
    const int a = addMesh(exporttest::sphere());
    auto* structure = addStructure("Bones", {a});
    kernel::getColor(structure)->setValue({255, 0, 0, 255});
    kernel::getTransparencyText(structure)->setValue("2");
    // Starts at a value the call cannot leave behind unnoticed, so the 0 checked below shows that
    // buildExportTasks sets it.
    int empty = -1;
    auto items = exporter.buildExportTasks(window.structures, &resources, dir.path(), QStringLiteral("wrl"), empty);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(empty, 0);
    // Colour components are scaled from 255 to 1, so red 255 becomes "1". The opacity comes from
    // the transparency text "2" and not from the colour's fourth component, which is 255 here but
    // gives "0.4".
    EXPECT_EQ(items[0].options, (QMap<QString, QString>{{"r", "1"}, {"g", "0"}, {"b", "0"}, {"a", "0.4"}}));
    // The same structure without colour options: they go along with wrl but not with stl.
    items = exporter.buildExportTasks(window.structures, &resources, dir.path(), QStringLiteral("stl"), empty);
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items[0].options.isEmpty());
    // An unknown format gives no items, while the file filter falls back to all files.
    EXPECT_TRUE(exporter.buildExportTasks(window.structures, &resources, dir.path(), "xyz", empty).isEmpty());
    EXPECT_EQ(exporter.progressText("ply"), QStringLiteral("Exporting 3D Models to PLY..."));
    EXPECT_EQ(exporter.fileFilter("xyz"), QStringLiteral("All Files (*)"));
    QStringList menu;
    for (QAction* action : exporter.exportMenu()->actions())
        menu << action->text();
    EXPECT_EQ(menu, (QStringList{"Export STL Model", "Export Wavefront OBJ Model", "Export PLY", "Export VRML Model",
                                 "Export VTK PolyData", "Export STEP", "Export IGES CAD Model",
                                 "Export OpenInventor Model"}));
}

TEST_F(MeshExport, OpenInventorFilesHoldTheMeshAsText)
{
    // Faces of three and four points, and values that print short and long.
    auto faces = exporttest::mesh({0, 0, 0, 1.5, 0, 0, 1.5, 2.25, 0, 0, 2.25, -1e-3, 12345.6, -0.125, 7, 1, 1, 1},
                                  {{0, 1, 2, 3}, {1, 4, 2}, {3, 2, 5}});
    // A line through three points and one through two, so lists of different length have to be
    // kept apart.
    auto lines = exporttest::mesh({0, 0, 0, 1, 0, 0, 1, 1, 0}, {{0, 1, 2}, {2, 0}}, exporttest::Cells::Lines);
    auto strips = exporttest::mesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 2, 0}, {{0, 1, 2, 3, 4}},
                                   exporttest::Cells::Strips);
    const std::pair<const char*, vtkSmartPointer<vtkPolyData>> meshes[] = {
        {"Sphere", exporttest::sphere()}, {"Faces", faces}, {"Lines", lines}, {"Strips", strips}};
    std::vector<int> ids;
    for (const auto& m : meshes) {
        ids.push_back(addMesh(m.second));
        addStructure(m.first, {ids.back()});
    }
    EXPECT_EQ(run(&MeshExporter::exportOIV), QStringLiteral("4 files saved"));

    for (std::size_t i = 0; i < ids.size(); ++i) {
        const char* name = meshes[i].first;
        SCOPED_TRACE(name);
        // The mesh as the resource holds it: normals added where missing
        // (strips become triangles, points split at sharp edges).
        vtkPolyData* mesh = static_cast<KRV_ResourceMesh*>(resources.getResource(ids[i]).get())->polyData();
        ASSERT_TRUE(mesh);
        const InventorText iv = readInventor(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".iv")));
        EXPECT_EQ(iv.header, QStringLiteral("#Inventor V2.0 ascii"));
        // Asserted and not just expected, since the loop below indexes the points by the mesh's
        // count.
        ASSERT_EQ(iv.points.size(), std::size_t(3 * mesh->GetNumberOfPoints()));
        for (vtkIdType j = 0; j < mesh->GetNumberOfPoints(); ++j) {
            // The tolerance grows with the value: 12345.6 may be off by about 0.12, while rounding
            // to six digits moves it by 0.05 at most. Values below 1 get a fixed 1e-5.
            const double* p = mesh->GetPoint(j);
            // Six significant digits.
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(iv.points[std::size_t(3 * j + a)], p[a], 1e-5 * std::max(1.0, std::abs(p[a])))
                    << "point " << j << " axis " << a;
        }
        std::map<QString, std::vector<std::vector<vtkIdType>>> expected;
        const std::pair<const char*, vtkCellArray*> kinds[] = {
            {"IndexedFaceSet", mesh->GetPolys()}, {"IndexedLineSet", mesh->GetLines()},
            {"IndexedTriangleStripSet", mesh->GetStrips()}};
        // Kinds without cells are left out, as readInventor() does. Comparing the whole maps then
        // also catches a node that should not be in the file.
        for (const auto& kind : kinds)
            if (kind.second && kind.second->GetNumberOfCells() > 0)
                expected[QLatin1String(kind.first)] = cellLists(kind.second);
        EXPECT_EQ(iv.cells, expected);
    }
}

TEST(DatasetExporter, RefusesMissingFoldersAndDatasetsWithoutResource)
{
    QTemporaryDir dir;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);
    DatasetExporter& exporter = DatasetExporter::instance();
    exporter.setTaskManager(&tasks);
    QSignalSpy errors(&exporter, &DatasetExporter::errorOccured);
    EXPECT_FALSE(exporter.exportDataset(nullptr, &resources, dir.filePath("missing/d.mhd"), nullptr, nullptr, "mhd"));
    // This folder exists, so the refusal comes from the null dataset and not from the path.
    EXPECT_FALSE(exporter.exportDataset(nullptr, &resources, dir.filePath("d.mhd"), nullptr, nullptr, "mhd"));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].at(0).toString(), QStringLiteral("Cannot write to directory ''."));
    EXPECT_EQ(errors[1].at(0).toString(), QStringLiteral("Could not write dataset."));
    // A target some export is writing is refused silently, in any spelling.
    ASSERT_TRUE(names::claimTarget(names::targetKey(dir.filePath("busy.mhd"))));
    EXPECT_FALSE(exporter.exportDataset(nullptr, &resources, dir.path() + "/./busy.mhd", nullptr, nullptr, "mhd"));
    EXPECT_EQ(errors.size(), 2);
    // The claim is held outside this test and would go on blocking the target if it were not
    // released.
    names::releaseTarget(names::targetKey(dir.filePath("busy.mhd")));
}

}  // namespace
