// The transform and deform panels as the user sees them, saved under
// QV_SCREENSHOT_DIR when set: the edited cell and the spin boxes carry text
// (pixels darker than the panel's background).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTranslator>
#include <memory>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include "MeshToolsTestApp.h"
#include "tools/meshtools/ui/MeshAdjustSizeTool.h"
#include "tools/meshtools/ui/MeshSmoothTool.h"
#include "tools/meshtools/ui/MeshDeformTool.h"
#include "tools/meshtools/ui/MeshDeformToolWidget.h"
#include "tools/meshtools/ui/MeshTransformTool.h"
#include "tools/meshtools/ui/MeshTransformToolWidget.h"

// Checks the drawn pixels as well as the values, because a spin box can hold the right number and
// still paint nothing readable.
TEST(MeshToolPanels, TransformAndDeformPanelsShowTheirValues)
{
    meshToolsApp();
    krv::MeshTransformTool transform;
    krv::MeshTransformToolWidget transformPanel(&transform);
    vtkNew<vtkMatrix4x4> one;
    // Fills the table with the identity first, so that the second cell looked at, (1, 1), has a 1
    // to show.
    transform.forwardTransformationMatrixToWidget(one);
    transformPanel.cell(0, 3)->setValue(20);
    MeshDeformTool deform;
    MeshDeformToolWidget deformPanel(&deform);
    deform.setSmoothingRadius(4.25);

    // Each entry names a panel, the boxes in it that must show text, and the name of its picture.
    struct Shot {
        QWidget* panel;
        QList<QWidget*> texts;
        const char* file;
    } shots[] = {{&transformPanel, {transformPanel.cell(0, 3), transformPanel.cell(1, 1)}, "mesh_transform_panel.png"},
                 {&deformPanel, {deformPanel.radiusBox(), deformPanel.degreeBox()}, "mesh_deform_panel.png"}};
    // The table shows three decimals and the radius box five, so 20 and 4.25 are padded with
    // zeros.
    EXPECT_EQ(transformPanel.cell(0, 3)->text(), "20.000");
    EXPECT_EQ(deformPanel.radiusBox()->text(), "4.25000");
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        s.panel->show();
        // Lets the pending layout and paint events run, so that the boxes have their final places
        // before the picture is taken.
        QApplication::processEvents();
        const QImage image = s.panel->grab().toImage();
        if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR"))
            image.save(QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR")) + "/" + s.file);
        for (QWidget* w : s.texts) {
            // The box's own corner is mapped to the panel, because the picture uses the panel's
            // coordinates and a box may sit inside nested widgets.
            const QRect r(w->mapTo(s.panel, QPoint(0, 0)), w->size());
            // Sampled one pixel below the box's top edge, above the height where the digits are
            // drawn.
            const int background = qGray(image.pixel(r.center().x(), r.top() + 1));
            int dark = 0;
            // The bottom and right of a QRect are the last pixels inside it, hence the inclusive
            // comparisons. With a background of 240, a pixel counts as dark below 180.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    dark += qGray(image.pixel(x, y)) < background - 60;
            EXPECT_GT(dark, 10);
        }
    }
    // A whole value of the table fits its cell, not only its first digits.
    for (const char* value : {"20.000", "-1.000", "123.457"})
        EXPECT_LT(transformPanel.cell(0, 3)->fontMetrics().horizontalAdvance(value),
                  transformPanel.cell(0, 3)->width() - 4)
            << value;
}

// What the English catalogue makes of the whole-mesh panels' texts.
TEST(MeshToolPanels, TheEnglishCatalogueShowsTheWholeMeshPanelsTexts)
{
    meshToolsApp();
    QTranslator english;
    // Checked before installing, so a failed load ends the test with no translator left behind.
    ASSERT_TRUE(english.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")));
    QCoreApplication::installTranslator(&english);
    // The tools outlive the panels, which are built and destroyed one by one in the loop below.
    std::unique_ptr<Tool> size(MeshAdjustSizeTool::create());
    std::unique_ptr<Tool> smooth(MeshSmoothTool::create());
    const struct {
        Tool* tool;
        QStringList shown;
    } panels[] = {{size.get(), {"Adjust Size", "Number of Triangles:", "1%", "300%", "Apply", "Cancel"}},
                  {smooth.get(), {"Smooth", "Level 1", "Level 100", "Apply", "Cancel"}}};
    for (const auto& panel : panels) {
        // Built after the translator is installed, since the texts are looked up while the panel
        // is made. Without a parent, the panel belongs to the pointer here.
        std::unique_ptr<ToolWidget> widget(panel.tool->createWidget(nullptr));
        // Labels and buttons go into one list, so the check does not depend on which kind of
        // widget carries a text.
        QStringList texts;
        for (auto* l : widget->findChildren<QLabel*>())
            texts << l->text();
        for (auto* b : widget->findChildren<QPushButton*>())
            texts << b->text();
        for (const QString& t : panel.shown)
            EXPECT_TRUE(texts.contains(t)) << panel.tool->metaObject()->className() << ": " << t.toStdString();
    }
    // The translator acts on the whole application, which later tests share, so it is taken out
    // again. The checks in the loop do not leave the test early, so this line is reached.
    QCoreApplication::removeTranslator(&english);
}
