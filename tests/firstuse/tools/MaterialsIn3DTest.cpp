// A material made in the Materials panel shows in the 3D view: in its
// colour once the panel's 3D switch is on, and again after its range is
// edited, without the view being reset.
#include "FirstUseFrames.h"
#include "RoadNewUserFixture.h"

#include "support/ModalAnswer.h"
#include "materials/MaterialItemView.h"

#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace firstuse;

namespace {

// Pixels of a clear red: the material's colour, shaded.
int redPixels(const QImage& frame)
{
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = frame.pixel(x, y);
            n += qRed(c) > 60 && qRed(c) > 2 * qGreen(c) + 20 && qRed(c) > 2 * qBlue(c) + 20;
        }
    return n;
}

// The material's range typed into its properties dialog's "Material
// Ranges" tab, then OK, as a person edits it.
void editRange(MainWindowForm* f, double lower, double upper)
{
    vorl::test::ModalAnswer answers(20000);
    answers.then([lower, upper](QWidget* dialog) {
        for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).remove(QLatin1Char('&')) == QLatin1String("Material Ranges"))
                    tabs->setCurrentIndex(i);
        QTest::qWait(100);
        QList<QDoubleSpinBox*> fields;
        for (QDoubleSpinBox* b : dialog->findChildren<QDoubleSpinBox*>())
            if (b->isVisible())
                fields << b;
        std::sort(fields.begin(), fields.end(), [](QWidget* a, QWidget* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        ASSERT_GE(fields.size(), 2) << "the range's two fields";
        for (int k : {1, 0}) {
            QDoubleSpinBox* field = fields[k];
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::number(k == 0 ? lower : upper));
            QTest::keyClick(field, Qt::Key_Tab);
        }
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
            if (QAbstractButton* ok = box->button(QDialogButtonBox::Ok))
                ok->click();
    });
    click(f->materialsControlsPropertiesButton);
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000)) << "the properties dialog";
}

}  // namespace

TEST(MaterialsIn3D, AMaterialsColourAndEditedRangeShowInTheVolume)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    road::AsTheProgramStarts program;
    Road r;
    ASSERT_TRUE(r.open(writeSmallVolume(r.dir)));
    MainWindow& w = *r.window;
    MainWindowForm* f = w.form();
    r.settle();
    EXPECT_EQ(redPixels(r.frame3D()), 0) << "grey before any material";

    // The panel opened by its header's button, a material added with "+".
    if (!f->materialsTreeView->isVisible())
        click(f->MaterialsOpenCloseButton);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return f->materialsTreeView->isVisible(); }, 5000));
    QAbstractItemModel* model = f->materialsTreeView->model();
    ASSERT_TRUE(model);
    const int before = model->rowCount();
    click(f->materialsControlsAddMaterialButton);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return model->rowCount() > before; }, 5000)) << "the material added";
    const QModelIndex row = model->index(model->rowCount() - 1, 0);
    f->materialsTreeView->setCurrentIndex(row);
    // The whole image's range, the 3D switch on, red chosen in the colour
    // column's dialog.
    editRange(f, -1100, 1300);
    if (!f->volumeRendererMaterialsButton->isChecked())
        click(f->volumeRendererMaterialsButton);
    {
        vorl::test::ModalAnswer answers(20000);
        answers.then([](QWidget* dialog) {
            // The program's chooser holds Qt's colour dialog, whose OK it takes.
            auto* colours = dialog->findChild<QColorDialog*>();
            ASSERT_TRUE(colours) << "a colour dialog";
            colours->setCurrentColor(Qt::red);
            for (QDialogButtonBox* box : colours->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* ok = box->button(QDialogButtonBox::Ok))
                    ok->click();
        });
        const QRect swatch = f->materialsTreeView->visualRect(row.siblingAtColumn(2));
        ASSERT_FALSE(swatch.isEmpty());
        clickWidget(f->materialsTreeView->viewport(), swatch.center());
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000)) << "the colour dialog";
    }
    r.settle();
    const QImage coloured = r.frame3D();
    keep(screenOf(w), "material-red-in-3d");
    const int wholeRed = redPixels(coloured);
    EXPECT_GT(wholeRed, coloured.width() * coloured.height() / 20) << "the material's colour in the volume";

    // The range narrowed to the bone: the view draws it at once, without a
    // reset, and less of it than of the whole image. (Beside the dataset's
    // own grey ramp the bright bone takes most of its colour from that ramp.)
    editRange(f, road::boneLower, road::boneUpper);
    r.settle();
    const QImage bone = r.frame3D();
    keep(screenOf(w), "material-range-edited-in-3d");
    const int boneDrawn = drawnPixels(bone);
    EXPECT_GT(boneDrawn, bone.width() * bone.height() / 100) << "the edited material still drawn";
    EXPECT_LT(boneDrawn, drawnPixels(coloured)) << "the narrower range shows less";
    EXPECT_GT(differingShare(coloured, bone), 0.05) << "the view drew the new range";
}
