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
#include "resources/KRV_TaskManager.h"
#include "support/HeldDataset.h"
#include "widgets/KRV_MessageBox.h"

namespace {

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
    QSettings().setValue(QStringLiteral("export/full_size_segmentation_export"), false);
    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);
    vorl::test::HeldDataset full(vorl::test::volume<unsigned char>(4, 3, 2));
    vorl::test::HeldDataset empty(vorl::test::volume<unsigned char>(0, 0, 0));
    std::vector<int> ids;
    for (auto* dataset : {full.get(), empty.get(), full.get()}) {
        auto* mask = new KRV_ResourceMask(dir.filePath(QStringLiteral("m%1.mhd").arg(ids.size())), dataset);
        resources.addResource(mask);
        ids.push_back(mask->id());
    }
    kernel::CRSegmentedStructure liver("Liver");
    kernel::getName(&liver)->setValue("Liver");
    kernel::getOriginalDataType(&liver)->setValue("Mask");
    for (int id : ids) {
        auto* entry = new kernel::CRSegmentationMask();
        entry->createDefaultChildren(true);
        kernel::getDbId(entry)->setValue(id);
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
    exporter.emptyMessage = [&](const QString& text) { emptyMessages << text; };

    for (auto slot : {&MaskExporter::exportMHD, &MaskExporter::exportVTI}) {
        QSignalSpy done(&exporter, &StructureExporter::done);
        QSignalSpy summary(&exporter, &StructureExporter::showSummary);
        (exporter.*slot)();
        ASSERT_TRUE(done.size() == 1 || done.wait(60000));
        EXPECT_EQ(summary.last().at(0).toString(), QStringLiteral("2 files saved"));
    }
    const QString someEmpty = QStringLiteral("Some of the segmentations are empty and will not be exported.");
    EXPECT_EQ(emptyMessages, (QStringList{someEmpty, someEmpty}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Liver.mhd"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Liver_1.vti"))));

    vtkNew<vtkXMLImageDataReader> vti;
    vti->SetFileName(QFile::encodeName(dir.filePath(QStringLiteral("Liver_2.vti"))).constData());
    vti->Update();
    int* dims = vti->GetOutput()->GetDimensions();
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

TEST(MaskExporter, VtiOfARotatedDatasetAsksFirst)
{
    vorl::test::HeldDataset straight(vorl::test::volume<unsigned char>(3, 3, 3));
    vorl::test::HeldDataset rotated(vorl::test::volume<unsigned char>(3, 3, 3));
    rotated->worldEmbedding.setDirectionCosines(vorl::Vector3D(0, 1, 0), vorl::Vector3D(-1, 0, 0));

    // Only a rotated dataset brings the question; its answer decides.
    EXPECT_TRUE(MaskExporter::askAboutRotation(nullptr, nullptr));
    EXPECT_TRUE(MaskExporter::askAboutRotation(nullptr, straight.get()));
    for (auto answer : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        QString text;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget* box = QApplication::activeModalWidget();
            auto* buttons = box ? box->findChild<QDialogButtonBox*>() : nullptr;
            if (!buttons || !buttons->button(answer))
                return;
            if (auto* message = qobject_cast<KRV_MessageBox*>(box))
                text = message->text();
            poll->stop();
            buttons->button(answer)->click();
        });
        poll->start(20);
        EXPECT_EQ(MaskExporter::askAboutRotation(nullptr, rotated.get()), answer == QDialogButtonBox::Ok);
        delete poll;
        EXPECT_EQ(text, QStringLiteral("Saving in this format may result in loss of data."));
    }

    // The menu entry asks before anything else: a "no" ends the export there.
    QString folder;
    KRV_TaskManager tasks;
    Choice nothing;
    MaskExporter exporter(nullptr, &tasks, &folder);
    exporter.setSource(&nothing);
    exporter.setDataset(rotated.get());
    QList<const vorl::ImageDataset*> asked;
    bool yes = false;
    exporter.setVtiConfirmation([&](const vorl::ImageDataset* d) {
        asked << d;
        return yes;
    });
    QStringList warnings;
    StructureExportDialogs dialogs;
    dialogs.warn = [&](QWidget*, const QString&, const QString& text) { warnings << text; };
    exporter.setDialogs(dialogs);
    QAction* vti = nullptr;
    for (QAction* action : exporter.exportMenu()->actions())
        if (action->text() == QLatin1String("Export VTK Image Data"))
            vti = action;
    ASSERT_TRUE(vti);
    vti->trigger();
    EXPECT_TRUE(warnings.isEmpty());
    yes = true;
    vti->trigger();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("No Data Present")});
    EXPECT_EQ(asked, (QList<const vorl::ImageDataset*>{rotated.get(), rotated.get()}));
}

}  // namespace

#include "export/DatasetExporter.h"
#include "resources/KRV_ResourceImage.h"

#include <QTest>

namespace {

TEST(DatasetExporter, OneExportPerTargetAtATimeInAnySpelling)
{
    QTemporaryDir dir;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);
    vorl::test::HeldDataset volume(vorl::test::volume<short>(5, 4, 3));
    resources.addResource(new KRV_ResourceImage(dir.filePath(QStringLiteral("v.mhd")), volume.get()));
    DatasetExporter& exporter = DatasetExporter::instance();
    exporter.setTaskManager(&tasks);

    int calls = 0;
    const QString target = dir.filePath(QStringLiteral("d.vti"));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(exporter.exportDataset(volume.get(), &resources, target, nullptr, nullptr, QStringLiteral("vti")));
        // The file does not exist yet: the guard still knows every spelling.
        EXPECT_FALSE(exporter.exportDataset(volume.get(), &resources, dir.path() + QStringLiteral("/./d.vti"), nullptr,
                                            nullptr, QStringLiteral("vti")));
        EXPECT_TRUE(exporter.isPending(target));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !exporter.isPending(target); }, 60000));
        ++calls;
    }
    EXPECT_EQ(calls, 2);
    vtkNew<vtkXMLImageDataReader> reader;
    reader->SetFileName(QFile::encodeName(target).constData());
    reader->Update();
    int* dims = reader->GetOutput()->GetDimensions();
    EXPECT_EQ(std::vector<int>(dims, dims + 3), (std::vector<int>{5, 4, 3}));
}

}  // namespace
