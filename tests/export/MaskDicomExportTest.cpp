// A mask of a DICOM-loaded CT, exported as DICOM through the menu: the file
// stays with the CT's patient, study and frame of reference, and says that
// it is derived data.
#include "export/MaskExporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"
#include "tasks/KRV_TaskManager.h"

namespace {

// Hands the exporter a fixed list of structures and a resource manager, whatever the arguments. It
// holds plain pointers and owns nothing, so what they point to must outlive the export.
class OneStructure : public StructureExportSource {
public:
    QList<kernel::InformationTreeNode*> collectExportStructures(int, QStringList*) override { return structures; }
    KRV_ResourceManager* exportResourceManager() override { return resources; }
    QList<kernel::InformationTreeNode*> structures;
    KRV_ResourceManager* resources = nullptr;
};

// Fetches the whole value, with backslashes between its components. An absent tag leaves the
// string empty instead of failing, so a caller that compares two tags has to check for empty as
// well.
std::string text(DcmItem* item, const DcmTagKey& tag)
{
    OFString value;
    item->findAndGetOFStringArray(tag, value);
    return value.c_str();
}

// Three CT slices of one patient, study and frame of reference.
QStringList writeCtSeries(const vorl::test::TempDir& dir)
{
    QStringList files;
    for (int z = 0; z < 3; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.rows = 4;
        spec.columns = 5;
        spec.isSigned = true;
        spec.rescale = true;
        spec.intercept = -1024.0;
        // The slices lie at z = 0, 2 and 4, as far apart as they are thick, so the stack has no
        // gaps.
        spec.position[2] = 2.0 * z;
        spec.sliceThickness = 2.0;
        spec.instanceNumber = z + 1;
        std::unique_ptr<DcmFileFormat> file = vorl::test::dicom::buildImage(spec);
        DcmDataset* d = file->getDataset();
        d->putAndInsertString(DCM_PatientName, "Doe^Jane");
        d->putAndInsertString(DCM_PatientID, "P-77");
        d->putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.99.40");
        // Each slice needs an instance UID of its own, here ending in 50, 51 and 52, while the
        // study UID above is shared.
        d->putAndInsertString(DCM_SOPInstanceUID, ("1.2.826.0.1.3680043.99.5" + std::to_string(z)).c_str());
        const std::string path = dir.file("ct" + std::to_string(z) + ".dcm");
        // The ASSERT macros return without a value, so a function with a result has to use EXPECT.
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
    const std::size_t* dims = image->dataset()->dimensions();

    // A 0/1 byte mask over part of the volume, on the CT's grid.
    auto* voxels = new vorl::TImageDataset<unsigned char, 3>();
    // Two by two voxels in plane, against five columns and four rows in the CT, but with three
    // slices like the series.
    const std::size_t extent[3] = {2, 2, 3};
    voxels->setDimensions(extent);
    for (auto& v : voxels->blocks.front().voxels)
        v = 1;
    // Without the CT's embedding the mask would have no tie to the position of the CT in space.
    voxels->worldEmbedding = image->dataset()->worldEmbedding;
    auto* mask = new KRV_ResourceMask(dir.path().c_str() + QStringLiteral("/m.mhd"), voxels);
    // Gives up this test's own reference, which must wait until the mask resource has been built
    // on the voxels.
    voxels->UnRegister();
    resources.addResource(mask);
    kernel::CRSegmentedStructure liver("Liver");
    kernel::getName(&liver)->setValue("Liver");
    kernel::getOriginalDataType(&liver)->setValue("Mask");
    auto* entry = new kernel::CRSegmentationMask();
    entry->createDefaultChildren(true);
    // The structure refers to its mask by id alone. The exporter gets the voxels through the
    // resource manager that the source hands out, so the mask is added there first.
    kernel::getDbId(entry)->setValue(mask->id());
    kernel::getMaskList(&liver)->getEntries()->addChild(entry);
    OneStructure source;
    source.structures << &liver;
    source.resources = &resources;

    const QString out = QString::fromStdString(dir.file("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    QString folder;
    MaskExporter exporter(nullptr, &tasks, &folder);
    exporter.setSource(&source);
    exporter.setDataset(image->dataset());
    exporter.setOriginalDatasetSize({{dims[0], dims[1], dims[2]}});
    StructureExportDialogs dialogs;
    dialogs.chooseFolder = [&](QWidget*, const QString&, const QString&) { return out; };
    // No warning is expected, so one that comes up fails the test instead of opening a box.
    dialogs.warn = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
    exporter.setDialogs(dialogs);
    // A value left in the settings would decide the output size; removing it leaves the exporter
    // on its default.
    QSettings().remove(QStringLiteral("export/full_size_segmentation_export"));
    QSignalSpy done(&exporter, &StructureExporter::done);
    QSignalSpy summary(&exporter, &StructureExporter::showSummary);
    exporter.exportDicom();
    // The signal may already have come during exportDicom. Calling wait then would look for a
    // second one and time out.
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
    // The comparison above would also pass if both files lacked the UID.
    EXPECT_FALSE(text(d, DCM_FrameOfReferenceUID).empty());
    // The patient and study are shared with the CT, but the mask is a new object in a new series
    // and must not reuse either UID.
    EXPECT_NE(text(d, DCM_SeriesInstanceUID), text(c, DCM_SeriesInstanceUID));
    EXPECT_NE(text(d, DCM_SOPInstanceUID), text(c, DCM_SOPInstanceUID));
    EXPECT_EQ(text(d, DCM_SOPClassUID), UID_MultiframeGrayscaleByteSecondaryCaptureImageStorage);
    EXPECT_EQ(text(d, DCM_ImageType), "DERIVED\\SECONDARY");
    EXPECT_EQ(text(d, DCM_Modality), "OT");
    // One frame for each slice of the CT volume.
    EXPECT_EQ(text(d, DCM_NumberOfFrames), std::to_string(dims[2]));
}

}  // namespace
