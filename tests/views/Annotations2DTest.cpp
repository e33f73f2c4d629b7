// The corner texts of a 2D view from fake providers, as tables.
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderer.h>

#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ModalityLUT.h"
#include "views/Annotations2D.h"
#include "vtkAddons/View2DDicomOrientationActor.h"
#include "vtkAddons/vtkPatchedCornerAnnotation.h"

using krv::Annotations2D;

namespace {

// Providers answering from plain fields.
struct Fakes {
    vtkSmartPointer<vtkImageData> image;
    vorl::DatasetWorldEmbedding embedding{vorl::WorldCoordinates(0, 0, 0, 0), vorl::WorldCoordinates(0.5, 0.75, 2, 0)};
    vorl::ModalityLUT lut;
    int slice = 12, perspective = 0;
    bool medical = true;
    double window = 400, level = 40, zoom = 100;
    bool mouseValid = false;
    double world[3] = {1.5, -2.25, 3};
    int voxel[3] = {1, 2, 3};
    vtkSmartPointer<Annotations2D> texts = vtkSmartPointer<Annotations2D>::New();

    explicit Fakes(int scalarType = VTK_SHORT)
    {
        image = vtkSmartPointer<vtkImageData>::New();
        image->SetDimensions(4, 5, 6);
        image->AllocateScalars(scalarType, 1);
        image->SetScalarComponentFromDouble(1, 2, 3, 0, 2.5);
        texts->setImageProvider([this](const vorl::DatasetWorldEmbedding*& e) {
            e = image ? &embedding : nullptr;
            return image;
        });
        texts->setModalityLutProvider([this]() { return &lut; });
        texts->setSliceProvider([this]() { return slice; });
        texts->setPerspectiveProvider([this](bool* m) {
            if (m)
                *m = medical;
            return perspective;
        });
        texts->setWindowLevelProvider([this](double& w, double& l) {
            w = window;
            l = level;
        });
        texts->setZoomProvider([this]() { return zoom; });
        texts->setMousePositionProvider([this](double* w, int* v) {
            for (int i = 0; i < 3; ++i) {
                if (w)
                    w[i] = world[i];
                if (v)
                    v[i] = voxel[i];
            }
            return mouseValid;
        });
    }
};

}  // namespace

TEST(Annotations2D, SliceAndPlaneTextsPerPerspective)
{
    struct Row {
        int perspective;
        bool medical;
        const char* slice;
        const char* plane;
    };
    const Row rows[] = {{0, true, "Slice: 12 (Z)", "Plane: (X -Y)"}, {0, false, "Slice: 12 (Z)", "Plane: (X Y)"},
                        {1, true, "Slice: 12 (X)", "Plane: (Y Z)"},  {2, true, "Slice: 12 (Y)", "Plane: (X Z)"},
                        {3, true, "Slice: 12", "Plane: free (1)"},   {4, true, "Slice: 12", "Plane: free (2)"},
                        {7, true, "Slice: (n/a)", "Plane: n/a"}};
    Fakes f;
    for (const Row& r : rows) {
        f.perspective = r.perspective;
        f.medical = r.medical;
        f.texts->updateAll();
        EXPECT_EQ(f.texts->text(Annotations2D::Slice), r.slice);
        EXPECT_EQ(f.texts->text(Annotations2D::Plane), r.plane);
    }
    vtkNew<Annotations2D> bare;
    bare->updateAll();
    EXPECT_EQ(bare->text(Annotations2D::Slice), "Slice: (n/a)");
    EXPECT_EQ(bare->text(Annotations2D::Plane), "Plane: n/a");
    EXPECT_EQ(bare->text(Annotations2D::Zoom), "Zoom: n/a");
    EXPECT_EQ(bare->text(Annotations2D::WindowLevel), "Window / Level: 0.000 / 0.000");
    EXPECT_TRUE(bare->cornerText(0).isEmpty());
}

TEST(Annotations2D, NumberFormats)
{
    const std::pair<double, const char*> zooms[] = {{0.5, "Zoom: 0.500 %"}, {5.5, "Zoom: 5.50 %"},
                                                     {12.5, "Zoom: 12.5 %"}, {250, "Zoom: 250 %"},
                                                     {99.96, "Zoom: 100.0 %"}, {0, "Zoom: n/a"},
                                                     {-1, "Zoom: n/a"}};
    for (const auto& z : zooms)
        EXPECT_EQ(Annotations2D::zoomText(z.first), z.second) << z.first;

    Fakes f;
    f.texts->refreshWindowLevelText();
    EXPECT_EQ(f.texts->text(Annotations2D::WindowLevel), "Window / Level: 400.000 / 40.000");
    f.lut.set(2, -1024);
    f.texts->refreshWindowLevelText();
    EXPECT_EQ(f.texts->text(Annotations2D::WindowLevel), "Window / Level: 800.000 / -944.000");
    f.texts->refreshSizeText();
    EXPECT_EQ(f.texts->text(Annotations2D::Geometry),
              QString("Size: (4 5 6)\nSpacing: (0.500 0.750 2.000) mm") + QChar(0x00B3));
}

TEST(Annotations2D, ValueDecimalsFollowTheVoxelType)
{
    struct Row {
        int type;
        const char* value;
    };
    // Stored 2.5 (2 in integer images), mapped through 2 v - 1.
    const Row rows[] = {{VTK_FLOAT, "Value: 4.000"}, {VTK_DOUBLE, "Value: 4.000"}, {VTK_SHORT, "Value:   3"},
                        {VTK_UNSIGNED_CHAR, "Value:   3"}};
    for (const Row& r : rows) {
        Fakes f(r.type);
        f.lut.set(2, -1);
        f.mouseValid = true;
        f.texts->updateAll();
        EXPECT_EQ(f.texts->text(Annotations2D::Value), r.value) << r.type;
        EXPECT_EQ(f.texts->text(Annotations2D::Position), "Position: (1 2 3)");
        EXPECT_EQ(f.texts->text(Annotations2D::World), "World: (1.500 -2.250 3.000)");
    }
}

TEST(Annotations2D, CornersFollowMouseProfileAndLayout)
{
    Fakes f;
    f.texts->updateAll();
    // Mouse off the image: only the window/level line at the lower right.
    EXPECT_EQ(f.texts->cornerText(1).trimmed(), "Window / Level: 400.000 / 40.000");
    EXPECT_TRUE(f.texts->cornerText(0).contains("Plane: (X -Y)"));
    EXPECT_TRUE(f.texts->cornerText(0).contains("Zoom: 100 %"));
    f.mouseValid = true;
    f.texts->updateAll();
    QStringList lines = f.texts->cornerText(1).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "Position: (1 2 3)");
    f.texts->setDisplayWorldCoordinates(true);
    f.texts->redraw();
    lines = f.texts->cornerText(1).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], "World: (1.500 -2.250 3.000)");

    // Patient texts: empty lines are left out; shown only in the medical
    // profile and while the view is in the layout.
    f.texts->setDicomTexts("Doe^Jane", "", "F", "Clinic", "", "", "CT");
    EXPECT_EQ(f.texts->cornerText(2).trimmed(), "Patient: Doe^Jane\nGender: F");
    EXPECT_EQ(f.texts->cornerText(3).trimmed(), "Institution: Clinic\nModality: CT");
    f.texts->setMedicalProfile(false);
    EXPECT_TRUE(f.texts->cornerText(2).isEmpty());
    EXPECT_TRUE(f.texts->cornerText(3).isEmpty());
    f.texts->setMedicalProfile(true);
    f.texts->setShownInLayout(false);
    EXPECT_TRUE(f.texts->cornerText(2).isEmpty());
    f.texts->setShownInLayout(true);
    f.texts->setDicomTexts("", "", "", "", "", "", "");
    EXPECT_TRUE(f.texts->cornerText(2).isEmpty());
}

// Texts from DICOM files are shown as they are: no argument markers filled,
// no corner-annotation tokens replaced.
TEST(Annotations2D, DicomTextsAreVerbatim)
{
    Fakes f;
    f.texts->setDicomTexts("%1 %2 <window>", "<slice>", "%L1", "Inst %1", "<level>", "<image>", "MR");
    EXPECT_EQ(f.texts->cornerText(2).trimmed(), "Patient: %1 %2 <window>\nBirth: <slice>\nGender: %L1");
    EXPECT_TRUE(f.texts->cornerText(3).contains("Doctor: <level>"));
    EXPECT_TRUE(f.texts->cornerText(3).contains("Institution: Inst %1"));
}

TEST(Annotations2D, PropsNeedAnImage)
{
    Fakes f;
    vtkNew<vtkRenderer> renderer;
    f.texts->setRenderer(renderer);
    f.texts->updateProps();
    EXPECT_TRUE(renderer->HasViewProp(f.texts->cornerAnnotation()));
    EXPECT_TRUE(renderer->HasViewProp(f.texts->orientationActor()));
    f.texts->setTextVisible(false);
    EXPECT_FALSE(renderer->HasViewProp(f.texts->cornerAnnotation()));
    EXPECT_TRUE(renderer->HasViewProp(f.texts->orientationActor()));
    f.texts->setTextVisible(true);
    f.image = nullptr;
    f.texts->updateProps();
    EXPECT_FALSE(renderer->HasViewProp(f.texts->cornerAnnotation()));
    EXPECT_FALSE(renderer->HasViewProp(f.texts->orientationActor()));
    // The letters hide outside the medical profile.
    f.texts->setMedicalProfile(false);
    EXPECT_FALSE(f.texts->orientationActor()->letterActor(0)->GetVisibility());
    f.texts->setMedicalProfile(true);
    EXPECT_TRUE(f.texts->orientationActor()->letterActor(0)->GetVisibility());
    f.texts->removeProps();
}
