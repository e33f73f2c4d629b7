/*
 * Opens the dataset properties dialog on volumes and compares its labels, matrix table and
 * reported changes with expected values. For a MetaImage written here, those values come from
 * VTK's own reader and from the file's header text; for datasets created in memory they are worked
 * out by hand. The dialog gets a raw dataset pointer, so the resource or holder that owns the
 * dataset is declared first and outlives it. Edits are read back through getChanges, while a
 * snapshot of the dataset shows that its geometry stays as it was.
 */
#include "ProjectUiTestEnvironment.h"

#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "projectui/DatasetPropertyDialog.h"
#include "projectui/WorldMatrixManipulation.h"
#include "projectui/WorldMatrixViewWidget.h"
#include "projectui/WorldMatrixWidget.h"
#include "resources/KRV_ResourceImage.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <vtkImageData.h>
#include <vtkMetaImageReader.h>
#include <vtkMetaImageWriter.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

namespace {

QString labelText(QWidget& dialog, const QString& name)
{
    QLabel* label = dialog.findChild<QLabel*>(name);
    EXPECT_TRUE(label) << name.toStdString();
    return label ? label->text() : QString();
}

// A small int16 MetaImage volume with its own spacing, origin and values.
QString writeMetaImage(const QString& folder)
{
    vtkNew<vtkImageData> image;
    // Sizes, spacings and origin differ from axis to axis, so a label that mixes up two axes fails
    // the comparison.
    image->SetDimensions(7, 5, 3);
    image->SetSpacing(0.5, 0.75, 2.5);
    image->SetOrigin(-10.0, 20.5, 3.0);
    image->AllocateScalars(VTK_SHORT, 1);
    auto* v = static_cast<short*>(image->GetScalarPointer());
    // Values climb by 29 from -1000 to 104 * 29 - 1000 = 2016, which fits a short and gives the
    // range labels a negative and a positive end.
    for (int i = 0; i < 7 * 5 * 3; ++i)
        v[i] = short(i * 29 - 1000);
    const QString file = folder + "/knee.mhd";
    vtkNew<vtkMetaImageWriter> writer;
    writer->SetInputData(image);
    writer->SetFileName(file.toUtf8().constData());
    writer->SetCompression(false);
    writer->Write();
    return file;
}

// "Key = value" of the MetaImage header text.
QStringList headerValues(const QString& file, const QString& key)
{
    // Only the .mhd is read, which is plain text because the writer puts the pixels into a file of
    // their own. If it cannot be opened, nothing is read and the result is an empty list, which
    // the callers' ASSERTs catch.
    QFile header(file);
    header.open(QIODevice::ReadOnly);
    for (const QString& line : QString::fromLatin1(header.readAll()).split('\n'))
        if (line.section('=', 0, 0).trimmed() == key)
            return line.section('=', 1).trimmed().split(' ', Qt::SkipEmptyParts);
    return {};
}

// Puts the voxel-to-world matrix and the dimensions into one string for comparison. Voxel values
// are not part of it, so equal snapshots speak for the geometry only.
std::string snapshot(const vorl::ImageDataset* d)
{
    std::string s;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            s += std::to_string(d->worldEmbedding.getVoxel2WorldMatrix()(r, c)) + ",";
    for (int a = 0; a < 3; ++a)
        s += std::to_string(d->dimensions()[a]) + ",";
    return s;
}

}  // namespace

TEST(DatasetPropertyDialog, MetaImageVolumeShowsWhatTheFileHoldsInEnglishAndGerman)
{
    QTemporaryDir dir;
    const QString file = writeMetaImage(dir.path());
    // VTK reads the same file as a second source, so the expected sizes, spacing, origin and range
    // do not come from the loader being tested.
    vtkNew<vtkMetaImageReader> reader;
    reader->SetFileName(file.toUtf8().constData());
    reader->Update();
    vtkImageData* read = reader->GetOutput();
    int dims[3];
    double spacing[3], origin[3], range[2];
    read->GetDimensions(dims);
    read->GetSpacing(spacing);
    read->GetOrigin(origin);
    read->GetScalarRange(range);
    ASSERT_EQ(headerValues(file, "ElementType"), QStringList{"MET_SHORT"});
    ASSERT_EQ(headerValues(file, "DimSize"), (QStringList{"7", "5", "3"}));
    const QStringList matrix = headerValues(file, "TransformMatrix");
    // The table check below reads indices 0 to 8 of this list.
    ASSERT_EQ(matrix.size(), 9);

    KRV_ResourceImage resource(file, nullptr);
    const vorl::ReadResult loaded = resource.loadImage(file, "mhd", nullptr);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    vorl::ImageDataset* dataset = resource.dataset();
    ASSERT_TRUE(dataset);
    const std::string before = snapshot(dataset);

    struct Language {
        QLocale locale;
        krv::Language interface;
        QString count;  // 105 voxels of 2 bytes
    } languages[] = {{QLocale(QLocale::English), krv::English, "105  (0.000 MB)"},
                     {QLocale(QLocale::German), krv::German, "105  (0,000 MB)"}};
    for (const Language& l : languages) {
        // Interface language and number format are separate: the scope sets the first, the locale
        // passed to the dialog the second. The tab title is expected to be "Dataset" in both
        // rounds.
        projectuitest::LanguageScope scope(l.interface);
        krv::DatasetPropertyDialog dialog(l.locale, {"knee", file, dataset, nullptr});
        // Three decimals with the locale's separator: 20.5 reads "20.500" in English and "20,500"
        // in German.
        auto fixed = [&](double v) { return l.locale.toString(v, 'f', 3); };
        EXPECT_EQ(dialog.tabWidget()->count(), 1) << "no DICOM header: the \"Dataset\" page alone";
        EXPECT_EQ(dialog.tabWidget()->tabText(0), "Dataset");
        EXPECT_EQ(labelText(dialog, "labelFileName"), file);
        EXPECT_EQ(labelText(dialog, "labelElementType"), "int16");
        EXPECT_EQ(labelText(dialog, "labelElementCount"), l.count);
        EXPECT_EQ(labelText(dialog, "labelRangeMin"), fixed(range[0]));
        EXPECT_EQ(labelText(dialog, "labelRangeMax"), fixed(range[1]));
        const char* axes[3] = {"X", "Y", "Z"};
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(labelText(dialog, QString("labelVoxelCount") + axes[a]), QString::number(dims[a]));
            EXPECT_EQ(labelText(dialog, QString("labelVoxelSpacing") + axes[a]), fixed(spacing[a]));
            EXPECT_EQ(labelText(dialog, QString("labelDatasetOrigin") + axes[a]), fixed(origin[a]));
            // The size spans whole voxels, count times spacing: 7 * 0.5 = 3.5 along X, not the 3.0
            // between the first and last voxel centres.
            EXPECT_EQ(labelText(dialog, QString("labelDatasetSize") + axes[a]), fixed(dims[a] * spacing[a]));
        }
        // The matrix view: spacing times the header's direction, origin in column 3.
        QTableWidget* table = dialog.matrixView()->table();
        // The header lists the direction of one axis after the other, while the table holds each
        // axis as a column. Entry 3 * c + r is therefore component r of axis c: row 1, column 2
        // reads index 7 and is scaled by the Z spacing.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(table->item(r, c)->text(), fixed(matrix[3 * c + r].toDouble() * spacing[c])) << r << c;
            EXPECT_EQ(table->item(r, 3)->text(), fixed(origin[r]));
        }
        EXPECT_EQ(table->item(3, 3)->text(), fixed(1.0));
    }

    // A name change is reported only after an edit; nothing changes the dataset.
    krv::DatasetPropertyDialog untouched(QLocale(QLocale::English), {"knee", file, dataset, nullptr});
    // OK without an edit still returns the name, so a caller has to look at nameChanged to know
    // whether to apply it.
    untouched.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(untouched.getChanges().nameChanged);
    EXPECT_EQ(untouched.getChanges().name, "knee");

    krv::DatasetPropertyDialog dialog(QLocale(QLocale::English), {"knee", file, dataset, nullptr});
    dialog.findChild<QLineEdit*>("datasetName")->setText("knee left");
    dialog.findChild<QLineEdit*>("datasetName")->setText("knee");
    for (const char* button : {"resetIdentityButton", "fixDatasetAlignmentButton", "addScaleButton"})
        dialog.findChild<QToolButton*>(button)->click();
    // The matrix buttons and Apply change only what the dialog holds. The snapshot taken before
    // must still match after OK, so nothing here may write to the dataset.
    dialog.manipulationDialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply)->click();
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const krv::DatasetPropertyChanges changes = dialog.getChanges();
    EXPECT_TRUE(changes.nameChanged) << "stays set though the old text came back";
    EXPECT_FALSE(changes.anonymized);
    EXPECT_FALSE(changes.commentChanged);
    EXPECT_EQ(snapshot(dataset), before);
}

TEST(DatasetPropertyDialog, CountsMegabytesAndFileNamesFollowTheLocaleAndTheList)
{
    // 512 * 512 * 100 = 26,214,400 voxels of 2 bytes are 52,428,800 bytes. The dialog counts a
    // megabyte as 1,000,000 bytes, hence 52.429; with 1,048,576 it would be 50.000.
    const std::size_t dims[3] = {512, 512, 100};
    vorl::ImageDatasetPtr big = ImageDatasetOps::createHeldDataset(vorl::TYPE_INT16, dims);
    const std::size_t small[3] = {10, 10, 10};
    vorl::ImageDatasetPtr mask = ImageDatasetOps::createHeldDataset(vorl::TYPE_BOOL, small);
    struct Case {
        const char* what;
        QLocale locale;
        vorl::ImageDataset* dataset;
        // fileNames is a semicolon-separated list. A single path is shown as it is, while for
        // several files the label joins the folder of the first with the dataset name, giving
        // "/data/Series 1".
        QString name, fileNames;
        QString count, file, shownName;
    } cases[] = {
        {"English", QLocale(QLocale::English), big.get(), "CT", "/data/ct.mhd", "26,214,400  (52.429 MB)",
         "/data/ct.mhd", "CT"},
        {"German", QLocale(QLocale::German), big.get(), "CT", "/data/ct.mhd", "26.214.400  (52,429 MB)",
         "/data/ct.mhd", "CT"},
        {"bool counts a byte a voxel", QLocale(QLocale::English), mask.get(), "m", "", "1,000  (0.001 MB)", "", "m"},
        {"series", QLocale(QLocale::English), mask.get(), "Series 1", "/data/a.dcm;/data/b.dcm", "1,000  (0.001 MB)",
         "/data/Series 1", "Series 1"},
        {"empty name", QLocale(QLocale::English), mask.get(), "", "/x/one.mhd", "1,000  (0.001 MB)", "/x/one.mhd",
         "n/a"},
    };
    for (const Case& c : cases) {
        krv::DatasetPropertyDialog dialog(c.locale, {c.name, c.fileNames, c.dataset, nullptr});
        EXPECT_EQ(labelText(dialog, "labelElementCount"), c.count) << c.what;
        EXPECT_EQ(labelText(dialog, "labelFileName"), c.file) << c.what;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("datasetName")->text(), c.shownName) << c.what;
        // The "n/a" shown for an empty name is filled in by the dialog itself and must not count
        // as an edit.
        EXPECT_FALSE(dialog.getChanges().nameChanged) << c.what;
    }
}

TEST(DatasetPropertyDialog, PictureWithAnEditedName)
{
    const std::size_t dims[3] = {64, 48, 20};
    vorl::ImageDatasetPtr d = ImageDatasetOps::createHeldDataset(vorl::TYPE_UINT16, dims);
    // Gives the volume a known uniform value, so the range in the saved picture does not depend on
    // how new datasets are filled.
    ImageDatasetOps::fillWithReal(d.get(), 700.0);
    krv::DatasetPropertyDialog dialog(QLocale(QLocale::English), {"Head CT", "/data/head.mhd", d.get(), nullptr});
    // An empty name is the invalid state the caller would refuse.
    dialog.findChild<QLineEdit*>("datasetName")->setText("");
    dialog.show();
    projectuitest::saveScreenshot(dialog.grab(), "dataset_properties");
    // An emptied name is reported like any other edit, so the caller has to check the text as well
    // as the flag.
    EXPECT_TRUE(dialog.getChanges().nameChanged);
}
