/*
 * Runs the mask and volume exporters against temporary folders and reads the files back with VTK,
 * Qt or DCMTK. The mask tests feed a MaskExporter from a Choice, put lambdas in place of its
 * dialogs and wait for its done signal before they look at files. The volume tests share the one
 * DatasetExporter instance and follow an export through isPending or its outcome signal. Saving
 * goes on after the starting call returns, so the event loop has to run in between. The full-size
 * setting is shared by the process, and the mask tests therefore set or remove it before they
 * export.
 */
#include "export/MaskExporter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkMetaImageReader.h>
#include <vtkNew.h>
#include <vtkXMLImageDataReader.h>

#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "support/HeldDataset.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"
#include "widgets/KRV_MessageBox.h"

namespace {

// Answers with the structures a test has listed, whatever the arguments, and owns none of what it
// points to. Left as constructed, with no structures and a null manager, it makes the VTI export
// warn "No Data Present".
class Choice : public StructureExportSource {
public:
    QList<kernel::InformationTreeNode*> collectExportStructures(int, QStringList*) override { return structures; }
    KRV_ResourceManager* exportResourceManager() override { return resources; }
    QList<kernel::InformationTreeNode*> structures;
    KRV_ResourceManager* resources = nullptr;
};

TEST(MaskExporter, WritesEachMaskOfAStructureThatReadersOpenAndLeavesEmptyOnesOut)
{
    QTemporaryDir dir;
    // With full size off, the files are expected at the mask's own 4 x 3 x 2 rather than at the
    // size of an original dataset.
    QSettings().setValue(QStringLiteral("export/full_size_segmentation_export"), false);
    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);
    vorl::test::HeldDataset full(vorl::test::volume<unsigned char>(4, 3, 2));
    vorl::test::HeldDataset empty(vorl::test::volume<unsigned char>(0, 0, 0));
    std::vector<int> ids;
    // The order is full, empty, full, so that a gap in the middle shows how files are numbered.
    // The first and third resource share one volume.
    for (auto* dataset : {full.get(), empty.get(), full.get()}) {
        auto* mask = new KRV_ResourceMask(dir.filePath(QStringLiteral("m%1.mhd").arg(ids.size())), dataset);
        resources.addResource(mask);
        // The id is read after the resource has been added to the manager, through which the
        // exporter looks it up.
        ids.push_back(mask->id());
    }
    kernel::CRSegmentedStructure liver("Liver");
    kernel::getName(&liver)->setValue("Liver");
    kernel::getOriginalDataType(&liver)->setValue("Mask");
    for (int id : ids) {
        auto* entry = new kernel::CRSegmentationMask();
        // The default children come first, because the result of getDbId is dereferenced straight
        // away.
        entry->createDefaultChildren(true);
        kernel::getDbId(entry)->setValue(id);
        // The position in this list decides the file name: the first mask is Liver, the third
        // Liver_2.
        kernel::getMaskList(&liver)->getEntries()->addChild(entry);
    }
    Choice choice;
    choice.structures << &liver;
    choice.resources = &resources;

    QString folder;
    MaskExporter exporter(nullptr, &tasks, &folder);
    exporter.setSource(&choice);
    StructureExportDialogs dialogs;
    dialogs.chooseFolder = [&](QWidget*, const QString&, const QString&) { return dir.path(); };
    dialogs.warn = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
    exporter.setDialogs(dialogs);
    QStringList emptyMessages;
    // Collects the note about empty masks, which comes through this callback and not through the
    // warn dialog.
    exporter.emptyMessage = [&](const QString& text) { emptyMessages << text; };

    // New spies for each format, so that a signal from the MHD export cannot pass for one from the
    // VTI export.
    for (auto slot : {&MaskExporter::exportMHD, &MaskExporter::exportVTI}) {
        QSignalSpy done(&exporter, &StructureExporter::done);
        QSignalSpy summary(&exporter, &StructureExporter::showSummary);
        (exporter.*slot)();
        // A signal that came during the slot call is already counted; wait would only see a later
        // one.
        ASSERT_TRUE(done.size() == 1 || done.wait(60000));
        // The summary may be shown more than once while files are saved, so the last one counts:
        // two of the three masks.
        EXPECT_EQ(summary.last().at(0).toString(), QStringLiteral("2 files saved"));
    }
    const QString someEmpty = QStringLiteral("Some of the segmentations are empty and will not be exported.");
    // One note for each export, not one for each empty mask or for the exporter's lifetime.
    EXPECT_EQ(emptyMessages, (QStringList{someEmpty, someEmpty}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Liver.mhd"))));
    // The empty mask keeps its number but gets no file, so the third mask is Liver_2 and does not
    // move up to Liver_1.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Liver_1.vti"))));

    vtkNew<vtkXMLImageDataReader> vti;
    vti->SetFileName(QFile::encodeName(dir.filePath(QStringLiteral("Liver_2.vti"))).constData());
    vti->Update();
    int* dims = vti->GetOutput()->GetDimensions();
    // The pointer leads into the reader's output, so the three numbers are copied into a vector,
    // which also gives a readable message on failure.
    EXPECT_EQ(std::vector<int>(dims, dims + 3), (std::vector<int>{4, 3, 2}));
    vtkNew<vtkMetaImageReader> mhd;
    mhd->SetFileName(QFile::encodeName(dir.filePath(QStringLiteral("Liver_2.mhd"))).constData());
    mhd->Update();
    dims = mhd->GetOutput()->GetDimensions();
    EXPECT_EQ(std::vector<int>(dims, dims + 3), (std::vector<int>{4, 3, 2}));

    QStringList menu;
    for (QAction* action : exporter.exportMenu()->actions())
        menu << action->text();
    EXPECT_EQ(menu, (QStringList{"Export MetaIO / RAW", "Export DICOM", "Export VTK Image Data",
                                 "Export PNG Image Stack", "Export JPG Image Stack", "Export BMP Image Stack",
                                 "Export TIF Image Stack"}));
    EXPECT_EQ(exporter.saveDialogCaption("Liver", "vti"), QStringLiteral("Export: \"Liver\" to VTI ..."));
    QSettings().remove(QStringLiteral("export/full_size_segmentation_export"));
}

// A mask structure of the name with the one mask resource.
void makeMaskStructure(kernel::CRSegmentedStructure& structure, const char* name, int maskId)
{
    kernel::getName(&structure)->setValue(name);
    kernel::getOriginalDataType(&structure)->setValue("Mask");
    auto* entry = new kernel::CRSegmentationMask();
    // Creates the child nodes that getDbId reaches into on the next line.
    entry->createDefaultChildren(true);
    kernel::getDbId(entry)->setValue(maskId);
    kernel::getMaskList(&structure)->getEntries()->addChild(entry);
}

// A structure named Liver with one 4 x 3 x 2 mask, exported into a folder.
struct LiverExport {
    LiverExport()
    {
        QSettings().setValue(QStringLiteral("export/full_size_segmentation_export"), false);
        auto* mask = new KRV_ResourceMask(dir.filePath(QStringLiteral("m.mhd")), voxels.get());
        resources.addResource(mask);
        makeMaskStructure(liver, "Liver", mask->id());
        choice.structures << &liver;
        choice.resources = &resources;
        exporter.setSource(&choice);
        StructureExportDialogs dialogs;
        // The dialog lambdas keep this pointer, so the object must stay where it was constructed
        // and not be copied or moved.
        dialogs.chooseFolder = [this](QWidget*, const QString&, const QString&) { return dir.path(); };
        dialogs.chooseFile = [this](QWidget*, const QString& caption, const QString&, const QString&) {
            // An empty name is what a cancelled file dialog gives. The caption is kept so that a
            // test can show that no file dialog came up.
            asked << caption;
            return QString();
        };
        // Warnings are collected here and not turned into failures, as one test expects one; the
        // others check the list themselves.
        dialogs.warn = [this](QWidget*, const QString&, const QString& text) { warnings << text; };
        exporter.setDialogs(dialogs);
    }
    // Being in the destructor, this also runs when a failed ASSERT leaves the test early.
    ~LiverExport() { QSettings().remove(QStringLiteral("export/full_size_segmentation_export")); }
    // Starts an export slot, waits up to a minute for done and returns the last summary, or an
    // empty string if none was shown. The spies live only for this call, so several runs in one
    // test don't mix.
    QString run(void (MaskExporter::*slot)())
    {
        QSignalSpy done(&exporter, &StructureExporter::done);
        QSignalSpy summary(&exporter, &StructureExporter::showSummary);
        (exporter.*slot)();
        EXPECT_TRUE(done.size() == 1 || done.wait(60000));
        return summary.isEmpty() ? QString() : summary.last().at(0).toString();
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The order of the members matters: the exporter is given the addresses of tasks and folder
    // and is therefore declared after them. Destruction runs backwards, so the exporter goes
    // before what it points to.
    QTemporaryDir dir;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    vorl::test::HeldDataset voxels{vorl::test::volume<unsigned char>(4, 3, 2)};
    kernel::CRSegmentedStructure liver{"Liver"};
    Choice choice;
    QString folder;
    MaskExporter exporter{nullptr, &tasks, &folder};
    QStringList asked;
    QStringList warnings;
};

// A file that can't be opened reads as "(none)", which tells a missing file from an empty one in a
// failure message.
std::string contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
}

// An export asks about every file it writes that exists, not only the name
// it was given: the data file beside a MetaImage header and the slices of a
// stack; the program's message box asks, and "No" writes none of the item.
TEST(MaskExporter, AsksAboutTheDataFileAndSlicesThatExistAndKeepsThemOnNo)
{
    LiverExport e;
    // The mask has two slices, Liver_0.png and Liver_1.png. Only the second exists, so a check of
    // the first name alone would miss it.
    vorl::test::writeFile(e.file("Liver_1.png").toStdString(), "old slice");
    vorl::test::writeFile(e.file("Liver.raw").toStdString(), "old data");
    for (const auto& [slot, kept] : {std::pair{&MaskExporter::exportPNGStack, "Liver_1.png"},
                                     std::pair{&MaskExporter::exportMHD, "Liver.raw"}}) {
        SCOPED_TRACE(kept);
        vorl::test::ModalAnswer answers;
        QString question;
        // The answer is set up before the export starts, because run does not return while the
        // modal box is open.
        answers.then([&](QWidget* box) {
            // The text of every label is joined, so the test doesn't depend on which of them names
            // the file.
            for (QLabel* label : box->findChildren<QLabel*>())
                question += label->text();
            box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No)->click();
        });
        // A "No" counts the item as skipped, and the export still finishes with a summary.
        EXPECT_EQ(e.run(slot), QStringLiteral("0 files saved, 1 skipped"));
        EXPECT_EQ(answers.answered(), 1);
        EXPECT_TRUE(question.contains(e.file(kept))) << question.toStdString();
    }
    EXPECT_EQ(contents(e.file("Liver_1.png")), "old slice");
    EXPECT_EQ(contents(e.file("Liver.raw")), "old data");
    // These two did not exist before, so they would show an export that wrote part of the item
    // before or in spite of the "No".
    EXPECT_FALSE(QFile::exists(e.file("Liver_0.png")));
    EXPECT_FALSE(QFile::exists(e.file("Liver.mhd")));
    EXPECT_TRUE(e.asked.isEmpty());
    EXPECT_TRUE(e.warnings.isEmpty()) << e.warnings.join('\n').toStdString();

    // "Yes" replaces them.
    vorl::test::ModalAnswer answers;
    // Two answers for two exports: the stack meets the old Liver_1.png and the MetaImage export
    // the old Liver.raw, one question each.
    answers.click(QDialogButtonBox::Yes).click(QDialogButtonBox::Yes);
    EXPECT_EQ(e.run(&MaskExporter::exportPNGStack), QStringLiteral("1 files saved"));
    EXPECT_EQ(e.run(&MaskExporter::exportMHD), QStringLiteral("1 files saved"));
    // The old text was no image, so a picture that loads proves the slice was replaced.
    EXPECT_FALSE(QImage(e.file("Liver_1.png")).isNull());
    // One byte for each voxel, 4 x 3 x 2 = 24, so the data file is raw and uncompressed.
    EXPECT_EQ(contents(e.file("Liver.raw")).size(), 4u * 3 * 2);
}

// A link named like the data file is asked about and then replaced; the
// file it points to outside the folder keeps its contents. A folder in the
// place of a slice drops the item with a warning before anything is written.
TEST(MaskExporter, CompanionLinksAndFoldersNeverTakeTheVoxels)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    vorl::test::writeFile(victim.toStdString(), "keep me");
    LiverExport e;
    // Opening this name for writing would follow the link and overwrite the victim, so the link
    // itself has to be replaced.
    ASSERT_TRUE(QFile::link(victim, e.file("Liver.raw")));
    vorl::test::ModalAnswer answers;
    answers.click(QDialogButtonBox::Yes);
    EXPECT_EQ(e.run(&MaskExporter::exportMHD), QStringLiteral("1 files saved"));
    EXPECT_EQ(contents(victim), "keep me");
    // QFile::exists and reading both follow links; only this check tells a new regular file from a
    // link that is still there.
    EXPECT_FALSE(QFileInfo(e.file("Liver.raw")).isSymLink());
    vtkNew<vtkMetaImageReader> mhd;
    mhd->SetFileName(QFile::encodeName(e.file("Liver.mhd")).constData());
    mhd->Update();
    int* dims = mhd->GetOutput()->GetDimensions();
    EXPECT_EQ(std::vector<int>(dims, dims + 3), (std::vector<int>{4, 3, 2}));

    // The folder takes the place of the second slice. The first slice's name is free, so the
    // missing Liver_0.png below proves that all names are checked before writing starts.
    ASSERT_TRUE(QDir(e.dir.path()).mkdir(QStringLiteral("Liver_1.png")));
    EXPECT_EQ(e.run(&MaskExporter::exportPNGStack), QStringLiteral("0 files saved, 1 skipped"));
    // The whole list is compared, so it also shows that the MetaImage export before it gave no
    // warning.
    EXPECT_EQ(e.warnings, QStringList{"Cannot write " + e.file("Liver_1.png") + ": it is not a regular file"});
    EXPECT_FALSE(QFile::exists(e.file("Liver_0.png")));
}

// The first half lets the real message box open and answers it from a timer. The second half
// replaces the question by a lambda and goes through the menu, to show where in the export it is
// asked.
TEST(MaskExporter, VtiOfARotatedDatasetAsksFirst)
{
    vorl::test::HeldDataset straight(vorl::test::volume<unsigned char>(3, 3, 3));
    vorl::test::HeldDataset rotated(vorl::test::volume<unsigned char>(3, 3, 3));
    // A quarter turn about z: the first axis points along y and the second along -x, and their
    // cross product is still (0, 0, 1).
    rotated->worldEmbedding.setDirectionCosines(vorl::Vector3D(0, 1, 0), vorl::Vector3D(-1, 0, 0));

    // Only a rotated dataset brings the question; its answer decides.
    EXPECT_TRUE(MaskExporter::askAboutRotation(nullptr, nullptr));
    // No answer is prepared for these two calls. A box would block here, so returning at all means
    // that none was opened.
    EXPECT_TRUE(MaskExporter::askAboutRotation(nullptr, straight.get()));
    for (auto answer : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        QString text;
        // askAboutRotation blocks until the box is closed, so the click has to come from a timer
        // that the box's own event loop serves.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget* box = QApplication::activeModalWidget();
            auto* buttons = box ? box->findChild<QDialogButtonBox*>() : nullptr;
            // The box may not be up yet or may lack its buttons; the next tick, 20 ms later, tries
            // again.
            if (!buttons || !buttons->button(answer))
                return;
            // The text is taken while the box is still open. A box of another class leaves it
            // empty, and the comparison below then fails.
            if (auto* message = qobject_cast<KRV_MessageBox*>(box))
                text = message->text();
            // Stopped before the click, so that no later tick can press the button a second time.
            poll->stop();
            buttons->button(answer)->click();
        });
        poll->start(20);
        EXPECT_EQ(MaskExporter::askAboutRotation(nullptr, rotated.get()), answer == QDialogButtonBox::Ok);
        // The timer's lambda refers to text, which ends with this round, so the timer must go
        // first.
        delete poll;
        EXPECT_EQ(text, QStringLiteral("Saving in this format may result in loss of data."));
    }

    // The menu entry asks before anything else: a "no" ends the export there.
    QString folder;
    KRV_TaskManager tasks;
    // With nothing to export, the "No Data Present" warning marks the point just behind the
    // question: it appears only if the export was let through.
    Choice nothing;
    MaskExporter exporter(nullptr, &tasks, &folder);
    exporter.setSource(&nothing);
    exporter.setDataset(rotated.get());
    QList<const vorl::ImageDataset*> asked;
    bool yes = false;
    // The lambda reads yes at each call, so changing the variable later changes the answer without
    // setting a new callback.
    exporter.setVtiConfirmation([&](const vorl::ImageDataset* d) {
        asked << d;
        return yes;
    });
    QStringList warnings;
    StructureExportDialogs dialogs;
    dialogs.warn = [&](QWidget*, const QString&, const QString& text) { warnings << text; };
    exporter.setDialogs(dialogs);
    QAction* vti = nullptr;
    // The action is found by its text and triggered, which also tests that the menu entry is
    // connected to the question.
    for (QAction* action : exporter.exportMenu()->actions())
        if (action->text() == QLatin1String("Export VTK Image Data"))
            vti = action;
    ASSERT_TRUE(vti);
    // The answer is still "no" here. An export that looked for structures first would already have
    // warned.
    vti->trigger();
    EXPECT_TRUE(warnings.isEmpty());
    yes = true;
    vti->trigger();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("No Data Present")});
    // Asked once for each trigger, and each time about the dataset given to setDataset.
    EXPECT_EQ(asked, (QList<const vorl::ImageDataset*>{rotated.get(), rotated.get()}));
}

}  // namespace

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dataset/TImageDataset.h"
#include "resources/KRV_ResourceImage.h"
#include "support/DicomFixtures.h"

// A mask of a DICOM-loaded CT, exported as DICOM through the menu: the file
// stays with the CT's patient, study and frame of reference, and says that
// it is derived data.
namespace {

// Returns the value with its components joined by backslashes, or an empty string if the tag is
// absent.
std::string text(DcmItem* item, const DcmTagKey& tag)
{
    OFString value;
    item->findAndGetOFStringArray(tag, value);
    return value.c_str();
}

// Three CT slices of one patient, study and frame of reference.
QStringList writeCtSeries(const vorl::test::TempDir& dir)
{
    // Patient, study and rescale values are the same in each slice; position, instance number,
    // instance UID and file name change with z.
    QStringList files;
    for (int z = 0; z < 3; ++z) {
        vorl::test::dicom::DicomImageFixture fixture;
        fixture.rows = 4;
        fixture.columns = 5;
        fixture.isSigned = true;
        fixture.rescale = true;
        fixture.intercept = -1024.0;
        // Positions 0, 2 and 4 with a thickness of 2 make the slices touch.
        fixture.position[2] = 2.0 * z;
        fixture.sliceThickness = 2.0;
        fixture.instanceNumber = z + 1;
        std::unique_ptr<DcmFileFormat> file = vorl::test::dicom::buildImage(fixture);
        DcmDataset* d = file->getDataset();
        d->putAndInsertString(DCM_PatientName, "Doe^Jane");
        d->putAndInsertString(DCM_PatientID, "P-77");
        d->putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.99.40");
        d->putAndInsertString(DCM_SOPInstanceUID, ("1.2.826.0.1.3680043.99.5" + std::to_string(z)).c_str());
        const std::string path = dir.file("ct" + std::to_string(z) + ".dcm");
        // saveFile answers with an empty string on success. EXPECT is used because ASSERT can't
        // return from a function with a result.
        EXPECT_EQ(vorl::test::dicom::saveFile(*file, path), "");
        files << QString::fromStdString(path);
    }
    return files;
}

TEST(MaskDicomExport, AMaskOfACtStaysWithItsPatientAndSaysItIsDerived)
{
    vorl::test::TempDir dir;
    const QStringList series = writeCtSeries(dir);
    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);
    auto* image = new KRV_ResourceImage(series[0], nullptr);
    ASSERT_TRUE(image->load(series[0], "", nullptr)) << image->messages.join('\n').toStdString();
    resources.addResource(image);
    // The CT's own size, used twice below: as the original size given to the exporter and as the
    // expected number of frames.
    const std::size_t* dims = image->dataset()->dimensions();

    // A 0/1 byte mask over part of the volume, on the CT's grid.
    auto* voxels = new vorl::TImageDataset<unsigned char, 3>();
    // Smaller than the CT in rows and columns, equal to its three slices.
    const std::size_t extent[3] = {2, 2, 3};
    voxels->setDimensions(extent);
    for (auto& v : voxels->blocks.front().voxels)
        v = 1;
    // Places the mask's grid where the CT lies; a new dataset knows nothing of that position.
    voxels->worldEmbedding = image->dataset()->worldEmbedding;
    auto* mask = new KRV_ResourceMask(dir.path().c_str() + QStringLiteral("/m.mhd"), voxels);
    // Releases the reference that came with new, after the resource has been built on the dataset.
    voxels->UnRegister();
    resources.addResource(mask);
    kernel::CRSegmentedStructure liver("Liver");
    // The helper and Choice come from the unnamed namespace further up, which is the same one
    // throughout a source file.
    makeMaskStructure(liver, "Liver", mask->id());
    Choice source;
    source.structures << &liver;
    source.resources = &resources;

    const QString out = QString::fromStdString(dir.file("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    QString folder;
    MaskExporter exporter(nullptr, &tasks, &folder);
    exporter.setSource(&source);
    exporter.setDataset(image->dataset());
    // The exporter learns the CT's size separately from the dataset, since the mask itself covers
    // only 2 x 2 voxels in plane.
    exporter.setOriginalDatasetSize({{dims[0], dims[1], dims[2]}});
    StructureExportDialogs dialogs;
    dialogs.chooseFolder = [&](QWidget*, const QString&, const QString&) { return out; };
    dialogs.warn = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
    exporter.setDialogs(dialogs);
    // Leaves the choice of full size to the exporter's default.
    QSettings().remove(QStringLiteral("export/full_size_segmentation_export"));
    QSignalSpy done(&exporter, &StructureExporter::done);
    QSignalSpy summary(&exporter, &StructureExporter::showSummary);
    exporter.exportDicom();
    // Checks the count before waiting, as done may have been sent during the call.
    ASSERT_TRUE(done.size() == 1 || done.wait(60000));
    EXPECT_EQ(summary.last().at(0).toString(), QStringLiteral("1 files saved"));

    DcmFileFormat ct, written;
    ASSERT_TRUE(ct.loadFile(QFile::encodeName(series[0]).constData()).good());
    ASSERT_TRUE(written.loadFile(QFile::encodeName(out + "/Liver.dcm").constData()).good());
    DcmDataset* c = ct.getDataset();
    DcmDataset* d = written.getDataset();
    EXPECT_EQ(text(d, DCM_PatientName), "Doe^Jane");
    EXPECT_EQ(text(d, DCM_PatientID), "P-77");
    EXPECT_EQ(text(d, DCM_StudyInstanceUID), "1.2.826.0.1.3680043.99.40");
    EXPECT_EQ(text(d, DCM_FrameOfReferenceUID), text(c, DCM_FrameOfReferenceUID));
    // Guards the line above, which two missing UIDs would satisfy too.
    EXPECT_FALSE(text(d, DCM_FrameOfReferenceUID).empty());
    // The same study but a new series and a new instance, so that the mask can't be taken for one
    // of the CT slices.
    EXPECT_NE(text(d, DCM_SeriesInstanceUID), text(c, DCM_SeriesInstanceUID));
    EXPECT_NE(text(d, DCM_SOPInstanceUID), text(c, DCM_SOPInstanceUID));
    EXPECT_EQ(text(d, DCM_SOPClassUID), UID_MultiframeGrayscaleByteSecondaryCaptureImageStorage);
    // The escaped backslash is the DICOM separator between the two values of the image type.
    EXPECT_EQ(text(d, DCM_ImageType), "DERIVED\\SECONDARY");
    EXPECT_EQ(text(d, DCM_Modality), "OT");
    EXPECT_EQ(text(d, DCM_NumberOfFrames), std::to_string(dims[2]));
}

}  // namespace

#include "export/DatasetExporter.h"

#include <QTest>

#include <tuple>

namespace {

// A 5 x 4 x 3 volume held by an image resource, and the exporter.
struct VolumeExport {
    VolumeExport()
    {
        // The volume has to belong to a resource of the manager that is passed along; a dataset
        // the manager doesn't hold is refused with "Could not write dataset."
        resources.addResource(new KRV_ResourceImage(dir.filePath(QStringLiteral("v.mhd")), volume.get()));
        // The exporter is one object for the whole process while the task manager belongs to this
        // fixture, so each fixture has to set its own before it exports.
        exporter.setTaskManager(&tasks);
    }
    QTemporaryDir dir;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    vorl::test::HeldDataset volume{vorl::test::volume<short>(5, 4, 3)};
    DatasetExporter& exporter = DatasetExporter::instance();
};

TEST(DatasetExporter, OneExportPerTargetAtATimeInAnySpelling)
{
    VolumeExport v;
    QTemporaryDir& dir = v.dir;
    // tie makes a tuple of references, so these names are the fixture's members and not copies.
    auto [resources, volume, exporter] = std::tie(v.resources, v.volume, v.exporter);

    int calls = 0;
    const QString target = dir.filePath(QStringLiteral("d.vti"));
    // The second round shows that a finished export releases its target, and that the file from
    // the first round doesn't stop a new export to it.
    for (int round = 0; round < 2; ++round) {
        // True means only that the export has started; the file is complete when isPending turns
        // false.
        ASSERT_TRUE(exporter.exportDataset(volume.get(), &resources, target, nullptr, nullptr, QStringLiteral("vti")));
        // The file does not exist yet: the guard still knows every spelling.
        EXPECT_FALSE(exporter.exportDataset(volume.get(), &resources, dir.path() + QStringLiteral("/./d.vti"), nullptr,
                                            nullptr, QStringLiteral("vti")));
        EXPECT_TRUE(exporter.isPending(target));
        // qWaitFor runs the event loop while it polls. The init capture is there because C++17
        // lambdas can't capture a structured binding by name.
        EXPECT_TRUE(QTest::qWaitFor([&, &exporter = exporter] { return !exporter.isPending(target); }, 60000));
        ++calls;
    }
    EXPECT_EQ(calls, 2);
    vtkNew<vtkXMLImageDataReader> reader;
    reader->SetFileName(QFile::encodeName(target).constData());
    reader->Update();
    int* dims = reader->GetOutput()->GetDimensions();
    EXPECT_EQ(std::vector<int>(dims, dims + 3), (std::vector<int>{5, 4, 3}));
}

// The save dialog asked about the chosen name; the slices and data file
// that go with it are asked about by the exporter, and "No" starts nothing.
TEST(DatasetExporter, AsksAboutSlicesAndDataFilesThatExist)
{
    VolumeExport v;
    QTemporaryDir& dir = v.dir;
    auto [resources, volume, exporter] = std::tie(v.resources, v.volume, v.exporter);
    QTemporaryDir outside;
    const QString slice = dir.filePath(QStringLiteral("d_1.png"));
    // The middle one of the three slices d_0 to d_2, so finding it takes a look at each name of
    // the stack.
    vorl::test::writeFile(slice.toStdString(), "old slice");
    const QString victim = outside.filePath(QStringLiteral("victim"));
    vorl::test::writeFile(victim.toStdString(), "keep me");
    // The data file beside d.mhd is a link to a file in another folder, which the export must not
    // write through.
    ASSERT_TRUE(QFile::link(victim, dir.filePath(QStringLiteral("d.raw"))));

    const struct {
        const char* name;
        const char* format;
        const char* kept;  // what "No" leaves as it was
        const char* before;
    } cases[] = {{"d.png", "png", "d_1.png", "old slice"}, {"d.mhd", "mhd", "d.raw", "keep me"}};
    for (const auto& [name, format, kept, before] : cases) {
        SCOPED_TRACE(name);
        const QString target = dir.filePath(QLatin1String(name));
        {
            // The braces end this set of answers before the next one is made, so that "No" and
            // "Yes" can't meet the same box.
            vorl::test::ModalAnswer answers;
            answers.click(QDialogButtonBox::No);
            EXPECT_FALSE(exporter.exportDataset(volume.get(), &resources, target, nullptr, nullptr, format));
            EXPECT_EQ(answers.answered(), 1);
            // A target left pending after "No" would make the second attempt below fail.
            EXPECT_FALSE(exporter.isPending(target));
        }
        EXPECT_EQ(contents(dir.filePath(QLatin1String(kept))), before);
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::Yes);
        ASSERT_TRUE(exporter.exportDataset(volume.get(), &resources, target, nullptr, nullptr, format));
        EXPECT_TRUE(QTest::qWaitFor([&, &exporter = exporter] { return !exporter.isPending(target); }, 60000));
    }
    // The slice held plain text before, so an image that loads shows that it was replaced.
    EXPECT_FALSE(QImage(slice).isNull());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("d_0.png"))));
    EXPECT_EQ(contents(victim), "keep me");
    // 5 x 4 x 3 voxels of two bytes each are 120 bytes. As the victim still holds its old text,
    // d.raw is now a file of its own and not the link.
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("d.raw"))).size(), 5u * 4 * 3 * 2);
}

// The line at the end of an export names files that are on disk: a stack of
// slices is written under names made from the chosen one, never under it.
TEST(DatasetExporter, TheOutcomeNamesTheFilesWritten)
{
    VolumeExport v;
    // The exporter outlives each test, so the spy is made here and emptied for each case, to count
    // only this case's signal.
    QSignalSpy outcomes(&v.exporter, &DatasetExporter::exportOutcome);
    const struct {
        const char* name;
        const char* format;
        const char* stem;  // the slices' names begin so; none: the chosen file
    } cases[] = {{"one.vti", "vti", nullptr}, {"anon.dcm", "dicomstack", "anon_"}, {"pic.png", "png", "pic_"}};
    for (const auto& [name, format, stem] : cases) {
        SCOPED_TRACE(name);
        // A new folder for each case, so that the listing below holds nothing but the files of
        // this export.
        QTemporaryDir out;
        const QString target = out.filePath(QLatin1String(name));
        outcomes.clear();
        ASSERT_TRUE(v.exporter.exportDataset(v.volume.get(), &v.resources, target, nullptr, nullptr, format));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.isEmpty(); }, 60000));
        const QString text = outcomes.takeFirst().at(0).toString();
        const QStringList onDisk = QDir(out.path()).entryList(QDir::Files, QDir::Name);
        // A single-file format writes exactly the chosen name, and the line gives its full path in
        // native spelling.
        if (!stem) {
            EXPECT_EQ(onDisk, QStringList{QLatin1String(name)});
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(target))) << text.toStdString();
            continue;
        }
        EXPECT_FALSE(QFile::exists(target));
        // The volume is three slices deep. ASSERT is needed because first and last are read from
        // this list below.
        ASSERT_EQ(onDisk.size(), 3);
        for (const QString& file : onDisk)
            EXPECT_TRUE(file.startsWith(QLatin1String(stem))) << file.toStdString();
        // Slice names such as pic_0.png don't contain pic.png, so this catches a line that names
        // the chosen file, which doesn't exist.
        EXPECT_FALSE(text.contains(QLatin1String(name))) << text.toStdString();
        // The listing is sorted by name, so these are the two ends of the stack, followed by the
        // folder that holds it.
        for (const QString& named : {onDisk.first(), onDisk.last(), QDir::toNativeSeparators(out.path())})
            EXPECT_TRUE(text.contains(named)) << text.toStdString() << " lacks " << named.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("3 files"))) << text.toStdString();
    }
}

// An export that is refused says why and takes the line of the export
// before it off the status bar: that line would read as this one's outcome.
TEST(DatasetExporter, ARefusedExportLeavesNoEarlierOutcomeStanding)
{
    VolumeExport v;
    QSignalSpy outcomes(&v.exporter, &DatasetExporter::exportOutcome);
    QSignalSpy errors(&v.exporter, &DatasetExporter::errorOccured);
    // A folder in the place of the data file that d.mhd would need.
    ASSERT_TRUE(QDir(v.dir.path()).mkdir(QStringLiteral("d.raw")));
    // Left out of the resource manager on purpose: its export is refused although the target could
    // be written.
    vorl::test::HeldDataset stranger{vorl::test::volume<short>(2, 2, 2)};
    const struct {
        const char* name;
        const char* format;
        const vorl::ImageDataset* dataset;
        const char* says;
    } cases[] = {{"missing/d.mhd", "mhd", v.volume.get(), "Cannot write to directory"},
                 {"d.mhd", "mhd", v.volume.get(), "not a regular file"},
                 {"e.vti", "vti", stranger.get(), "Could not write dataset."}};
    for (const auto& [name, format, dataset, says] : cases) {
        SCOPED_TRACE(name);
        outcomes.clear();
        errors.clear();
        QTemporaryDir out;
        const QString done = out.filePath(QStringLiteral("ok.vti"));
        // A successful export comes first, so that there is an earlier line for the refused one to
        // remove.
        ASSERT_TRUE(v.exporter.exportDataset(v.volume.get(), &v.resources, done, nullptr, nullptr,
                                             QStringLiteral("vti")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.isEmpty(); }, 60000));
        ASSERT_FALSE(outcomes.takeFirst().at(0).toString().isEmpty());

        EXPECT_FALSE(v.exporter.exportDataset(dataset, &v.resources, v.dir.filePath(QLatin1String(name)), nullptr,
                                              nullptr, QLatin1String(format)));
        // Checked without waiting: a refusal reports its error before exportDataset returns false.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().at(0).toString().contains(QLatin1String(says)))
            << errors.first().at(0).toString().toStdString();
        // Exactly one outcome with an empty text, which is the signal that clears the earlier
        // line.
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_TRUE(outcomes.first().at(0).toString().isEmpty());
    }
}

// The export's save can be cancelled: the line says so and names the
// target, and no slice of the stack is left behind.
TEST(DatasetExporter, ACancelledExportSaysSoAndLeavesNoSlices)
{
    QTemporaryDir dir;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    // Far larger than the fixture's volume: 128 x 128 x 400 voxels of two bytes are about 13 MB in
    // 400 slices, so the cancel finds work still to be done.
    vorl::test::HeldDataset volume{vorl::test::volume<short>(128, 128, 400)};
    resources.addResource(new KRV_ResourceImage(dir.filePath(QStringLiteral("v.mhd")), volume.get()));
    DatasetExporter& exporter = DatasetExporter::instance();
    exporter.setTaskManager(&tasks);
    QSignalSpy outcomes(&exporter, &DatasetExporter::exportOutcome);
    QSignalSpy errors(&exporter, &DatasetExporter::errorOccured);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("pic.png"));
    ASSERT_TRUE(exporter.exportDataset(volume.get(), &resources, target, nullptr, nullptr, QStringLiteral("png")));
    // Sent straight after the start, before this test lets the event loop run again.
    tasks.cancelTasks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.isEmpty(); }, 60000));
    const QString text = outcomes.takeFirst().at(0).toString();
    EXPECT_TRUE(text.contains(QLatin1String("cancelled")) && text.contains(QDir::toNativeSeparators(target)))
        << text.toStdString();
    // A cancel is reported as an outcome and not as an error.
    EXPECT_TRUE(errors.isEmpty());
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also fail
    // the test.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A cancelled export frees its target just as a finished one does.
    EXPECT_FALSE(exporter.isPending(target));
}

}  // namespace
