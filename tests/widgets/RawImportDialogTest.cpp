/*
 * Drives the raw import dialog through its own widgets and checks the options that come out. Form
 * finds the widgets by type and position; the tests set them and then read the size line, the OK
 * button, or the options word filled in by askRawImportOptions. That call blocks on a modal
 * dialog, so the answers are queued in a ModalAnswer beforehand. Each test starts by clearing the
 * saved history, because accepted values are remembered between dialogs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

#include "dataset/TImageDataset.h"
#include "widgets/RawImportDialog.h"
#include "support/HeldDataset.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"

namespace {

// The application and private settings come from WidgetTestEnvironment.

struct Form {
    // Widgets are told apart only by the order in which findChildren returns them, so a spin box
    // or combo box added ahead of an existing one shifts the indexes the tests use. The pointers
    // belong to the dialog and must not be used after it is gone.
    explicit Form(krv::RawImportDialog& d)
    {
        for (QSpinBox* box : d.findChildren<QSpinBox*>())
            spins << box;
        sizes = d.findChildren<QDoubleSpinBox*>();
        const auto combos = d.findChildren<QComboBox*>();
        type = combos[0];
        order = combos[1];
        ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // The label is recognised by its text, so it must already read "Dataset Size" when the
        // Form is built; otherwise status stays null.
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text().contains("Dataset Size"))
                status = l;
    }
    // spins: offset, then x, y, z
    QList<QSpinBox*> spins;
    QList<QDoubleSpinBox*> sizes;
    QComboBox *type, *order;
    QPushButton* ok;
    QLabel* status = nullptr;
};

void clearHistory()
{
    QSettings settings;
    // Removing the group's name drops every key stored under it.
    settings.remove("RawImportDialog");
}

}  // namespace

TEST(RawImportDialog, SizeCheckAndDefaults)
{
    clearHistory();
    vorl::test::TempDir dir;
    vorl::test::writeFile(dir.file("f.raw"), std::string(1000, '\0'));
    krv::RawImportDialog dialog;
    dialog.setFileName(QString::fromStdString(dir.file("f.raw")));
    Form f(dialog);
    ASSERT_EQ(f.spins.size(), 4);
    ASSERT_TRUE(f.status);
    f.type->setCurrentIndex(f.type->findData(5));  // uint16
    // 10 * 10 * 5 voxels of 2 bytes make 1000 bytes, exactly the file. With z = 6 the need is 1200
    // bytes, more than the file has, and OK is locked.
    f.spins[1]->setValue(10);
    f.spins[2]->setValue(10);
    f.spins[3]->setValue(5);
    EXPECT_EQ(f.status->text(), "Dataset Size: 1000 of 1000 bytes.");
    EXPECT_TRUE(f.ok->isEnabled());
    f.spins[3]->setValue(6);
    EXPECT_EQ(f.status->text(), "<font color='red'>Dataset Size: 1200 of 1000 bytes.</font>");
    EXPECT_FALSE(f.ok->isEnabled());
    // The limit is the number of voxels the whole file could hold: 1000 / 2 = 500 for uint16 and
    // 1000 / 4 = 250 for float. The other dimensions, 10 and 6 by now, do not lower it.
    EXPECT_EQ(f.spins[1]->maximum(), 500);
    f.type->setCurrentIndex(f.type->findData(10));  // float
    EXPECT_EQ(f.spins[1]->maximum(), 250);
    // Untouched voxel sizes are 1, never 0.
    const krv::RawImportOptions o = dialog.options();
    EXPECT_DOUBLE_EQ(o.worldEmbedding.getVoxelSpacing()[0], 1.0);
    // A spacing of 0 on one axis would flatten that axis and leave the embedding without an
    // inverse.
    EXPECT_TRUE(o.worldEmbedding.hasInverse());
    EXPECT_GT(f.sizes[0]->minimum(), 0.0);
}

TEST(RawImportDialog, HistoryRestoresAndKeepsTenNewestFirst)
{
    clearHistory();
    vorl::test::TempDir dir;
    // Runs one whole import. The answer is queued first because askRawImportOptions does not
    // return until its dialog closes, and the queued function runs meanwhile. The values must fit
    // the 1000 byte file: click() does nothing on a disabled OK button.
    auto accept = [&](const std::string& name, int order, int z) {
        vorl::test::writeFile(dir.file(name), std::string(1000, '\0'));
        vorl::test::ModalAnswer answers;
        answers.then([&](QWidget* w) {
            auto* d = static_cast<krv::RawImportDialog*>(w);
            Form f(*d);
            f.order->setCurrentIndex(order);
            f.spins[3]->setValue(z);
            f.sizes[2]->setValue(0.25);
            f.ok->click();
        });
        QString word;
        EXPECT_TRUE(krv::askRawImportOptions(QString::fromStdString(dir.file(name)), word, "Open RAW", nullptr));
        EXPECT_TRUE(word.startsWith("raw;m00:1;"));
        return word;
    };
    const QString word = accept("a.raw", 1, 7);
    krv::RawImportOptions o;
    // mid(4) drops the leading "raw;" and leaves the part that deserialize reads.
    ASSERT_TRUE(o.deserialize(word.mid(4).toStdString()));
    // The combo box index and the stored value are different numbers: index 1 gives byte_order 0.
    EXPECT_EQ(o.byte_order, 0);
    EXPECT_EQ(o.z, 7u);

    krv::RawImportDialog again;
    again.setFileName(QString::fromStdString(dir.file("a.raw")));
    Form f(again);
    EXPECT_EQ(f.order->currentIndex(), 1);
    EXPECT_EQ(f.spins[3]->value(), 7);
    EXPECT_DOUBLE_EQ(f.sizes[2]->value(), 0.25);

    // Ten new names after a.raw make eleven, so the oldest, a.raw, falls out. Accepting n3.raw
    // again moves it to the front instead of adding it, which leaves n3, n9, n8 and so on down to
    // n0, still ten.
    for (int i = 0; i < 10; ++i)
        accept("n" + std::to_string(i) + ".raw", 0, 1);
    accept("n3.raw", 0, 2);
    const auto history = krv::RawImportDialog::loadHistory();
    ASSERT_EQ(history.size(), 10);
    EXPECT_TRUE(history[0].fileName.endsWith("n3.raw"));
    EXPECT_TRUE(history[1].fileName.endsWith("n9.raw"));
    int n3 = 0;
    for (const auto& e : history)
        n3 += e.fileName.endsWith("n3.raw");
    EXPECT_EQ(n3, 1);
    for (const auto& e : history)
        EXPECT_FALSE(e.fileName.endsWith("a.raw"));

    // Cancel leaves the word alone.
    vorl::test::ModalAnswer answers;
    answers.click(QDialogButtonBox::Cancel);
    QString untouched = "keep";
    EXPECT_FALSE(krv::askRawImportOptions(QString::fromStdString(dir.file("a.raw")), untouched, "Import RAW", nullptr));
    EXPECT_EQ(untouched, "keep");
}

TEST(RawImportDialog, ReferenceDatasetLocksSpacingAndGivesItsEmbedding)
{
    clearHistory();
    vorl::test::TempDir dir;
    // These 8 bytes are fewer than the reference's 2 * 2 * 2 voxels of 2 bytes, yet the import is
    // accepted: the embedding is taken over from the reference, not its size in bytes.
    vorl::test::writeFile(dir.file("m.raw"), std::string(8, '\0'));
    vorl::test::HeldDataset reference(vorl::test::volume<std::int16_t>(2, 2, 2));
    // The three spacings differ so that mixed-up axes would show: the second size box has to read
    // 0.6.
    reference->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(5, 6, 7, 0),
                                                            vorl::WorldCoordinates(0.5, 0.6, 0.7, 0));
    vorl::test::ModalAnswer answers;
    answers.then([](QWidget* w) {
        Form f(*static_cast<krv::RawImportDialog*>(w));
        EXPECT_FALSE(f.sizes[0]->isEnabled());
        EXPECT_DOUBLE_EQ(f.sizes[1]->value(), 0.6);
        f.ok->click();
    });
    QString word;
    ASSERT_TRUE(krv::askRawImportOptions(QString::fromStdString(dir.file("m.raw")), word, reference.get(), "Import RAW",
                                         nullptr));
    krv::RawImportOptions o;
    ASSERT_TRUE(o.deserialize(word.mid(4).toStdString()));
    // The embedding has been written into the word and read back by now, so this also covers the
    // trip through text.
    EXPECT_TRUE(o.worldEmbedding == reference->worldEmbedding);
}
