// The corner texts' font rule and the orientation letters.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>

#include "support/RenderedFrame.h"
#include "support/DisplayRequirement.h"
#include "vtkAddons/View2DDicomOrientationActor.h"
#include "vtkAddons/vtkPatchedCornerAnnotation.h"

namespace {

// Tests that the variable is set, not that an X server answers; a variable set to an empty value
// counts as set.
bool haveDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

// Reads what the text mappers were given.
class ProbedCornerAnnotation : public vtkPatchedCornerAnnotation {
public:
    static ProbedCornerAnnotation* New();
    vtkTypeMacro(ProbedCornerAnnotation, vtkPatchedCornerAnnotation);
    // A mapper without input returns null, and building a std::string from null is undefined, so
    // null is read as the empty text.
    std::string shown(int i) const { return TextMapper[i]->GetInput() ? TextMapper[i]->GetInput() : ""; }
};
vtkStandardNewMacro(ProbedCornerAnnotation);

}  // namespace

TEST(PatchedCornerAnnotation, FontFollowsTheSmallerSideWithinLimitsTextsVerbatim)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    struct Row {
        int w, h, font;
    };
    // The expected font is 0.03 times the smaller side, held between 10 and 16: 300 gives 9 and is
    // raised to 10, 500 gives 15 as it is, 800 gives 24 and is cut to 16.
    const Row rows[] = {{400, 300, 10}, {600, 500, 15}, {1000, 800, 16}};
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    vtkNew<vtkRenderer> renderer;
    window->AddRenderer(renderer);
    vtkNew<ProbedCornerAnnotation> corners;
    corners->SetFontScalingMode(1);
    corners->SetLinearFontScaleFactor(0.03);
    corners->SetMinimumFontSize(10);
    corners->SetMaximumFontSize(16);
    // VTK's own corner annotation replaces tags such as <window> and <level> with numbers. Here
    // they must reach the mapper as typed, and so must the %1.
    corners->SetText(0, "Window <window> Level <level> %1");
    renderer->AddViewProp(corners);
    for (const Row& r : rows) {
        window->SetSize(r.w, r.h);
        // The size follows the window only through a render, so each row resizes, renders and then
        // reads the font.
        window->Render();
        vorl::test::pinGlDriver();
        EXPECT_EQ(corners->GetFontSize(), r.font) << r.w << " x " << r.h;
    }
    EXPECT_EQ(corners->shown(0), "Window <window> Level <level> %1");
    // A new text keeps the size.
    corners->SetText(1, "more");
    window->Render();
    // The window still has the last row's 1000 x 800, hence 16.
    EXPECT_EQ(corners->GetFontSize(), 16);
    EXPECT_EQ(corners->shown(1), "more");
    // An unknown mode draws nothing and keeps the size.
    vtkObject::GlobalWarningDisplayOff();
    // The switch-off around this call acts on all VTK objects, not just this one, so it has to be
    // undone right after the draw.
    corners->SetFontScalingMode(5);
    EXPECT_EQ(corners->RenderOpaqueGeometry(renderer), 0);
    vtkObject::GlobalWarningDisplayOn();
    EXPECT_EQ(corners->GetFontSize(), 16);
    // Frees the graphics objects while the window and its context still exist.
    corners->ReleaseGraphicsResources(window);
}

// The corners of a 2D view as a CT fills them: side by side where there is
// room, a smaller font where that is enough, else one above the other;
// never overlapping, with every text kept whole.
TEST(PatchedCornerAnnotation, CornersOnOneEdgeNeverOverlap)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    const char* lowerLeft = "Plane: (X -Y)\nSlice: 63 (Z)\nZoom: 187.5 %\nSize: (512 512 128)\n"
                            "Spacing: (0.781 0.781 1.000) mm\xc2\xb3";
    const char* lowerRight = "Value: -1024\nPosition: (255 255 63)\nWindow / Level: 4095.000 / 1023.500";
    const char* upperLeft = "Patient: Doe^Jane Mary Elizabeth\nBirth: 19700101\nGender: F";
    const char* upperRight = "Institution: General Hospital of Somewhere\nModality: CT";
    enum Layout { SideBySide, Smaller, Stacked };
    struct Row {
        int w, h;
        Layout layout;
    };
    // The nominal sizes explain the rows. A smaller side of 480 gives about 14, which leaves room
    // to shrink down to 10. Widths 300 and 120 give 9 and 3.6, both already raised to the minimum
    // of 10, so no smaller font is left and the texts have to be stacked.
    const Row rows[] = {{900, 600, SideBySide}, {480, 700, Smaller}, {300, 700, Stacked}, {120, 700, Stacked}};
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    vtkNew<vtkRenderer> renderer;
    window->AddRenderer(renderer);
    vtkNew<ProbedCornerAnnotation> corners;
    corners->SetFontScalingMode(1);
    corners->SetLinearFontScaleFactor(0.03);
    corners->SetMinimumFontSize(10);
    corners->SetMaximumFontSize(16);
    corners->SetText(0, lowerLeft);
    corners->SetText(1, lowerRight);
    corners->SetText(2, upperLeft);
    corners->SetText(3, upperRight);
    renderer->AddViewProp(corners);
    for (const Row& r : rows) {
        window->SetSize(r.w, r.h);
        window->Render();
        vorl::test::pinGlDriver();
        int left[4], right[4];
        // Corners 0 and 1 share the lower edge, 2 and 3 the upper one, so each pass compares a
        // left corner with its right neighbour.
        for (int edge : {0, 2}) {
            ASSERT_TRUE(corners->GetTextBox(renderer, edge, left));
            ASSERT_TRUE(corners->GetTextBox(renderer, edge + 1, right));
            // Boxes are ordered x min, x max, y min, y max. A gap along either axis is enough, and
            // touching counts as apart: a left box ending at x = 200 and a right one starting at
            // 200 pass.
            const bool apart = left[1] <= right[0] || right[1] <= left[0] || left[3] <= right[2] || right[3] <= left[2];
            EXPECT_TRUE(apart) << r.w << " x " << r.h << ", corners " << edge << " and " << edge + 1 << ": left x "
                               << left[0] << "-" << left[1] << " y " << left[2] << "-" << left[3] << ", right x "
                               << right[0] << "-" << right[1] << " y " << right[2] << "-" << right[3];
        }
        EXPECT_EQ(corners->shown(0), lowerLeft);
        EXPECT_EQ(corners->shown(1), lowerRight);
        EXPECT_EQ(corners->shown(2), upperLeft);
        EXPECT_EQ(corners->shown(3), upperRight);
        // The loop above left the upper edge's boxes in these arrays, so the lower edge is read
        // again for the layout checks.
        ASSERT_TRUE(corners->GetTextBox(renderer, 0, left));
        ASSERT_TRUE(corners->GetTextBox(renderer, 1, right));
        // The nominal size for the whole annotation; the size a corner is really drawn with can be
        // lower and is asked for per corner.
        const int font = corners->GetFontSize();
        switch (r.layout) {
        case SideBySide:
            EXPECT_EQ(corners->GetCornerFontSize(0), font) << r.w;
            // Equal bottoms mean that both texts stand on the same edge, not one above the other.
            EXPECT_EQ(right[2], left[2]) << r.w;
            break;
        case Smaller:
            EXPECT_LT(corners->GetCornerFontSize(0), font) << r.w;
            EXPECT_GE(corners->GetCornerFontSize(1), 10) << r.w;
            EXPECT_EQ(right[2], left[2]) << r.w;
            break;
        case Stacked:
            // Stacking goes with the full nominal size: once the texts are on top of each other,
            // no shrinking is expected.
            EXPECT_EQ(corners->GetCornerFontSize(1), font) << r.w;
            // Display y grows upwards, so the right text's bottom lies above the left text's top.
            EXPECT_GT(right[2], left[3]) << r.w;
            break;
        }
    }
    corners->ReleaseGraphicsResources(window);
}

TEST(DicomOrientationActor, LettersFromDirections)
{
    struct Row {
        float x, y, z;
        const char* letters;
    };
    // Letters come in falling order of component size, and the sign picks the letter of each pair.
    // Components of equal size yield none: 0.7071 twice gives an empty label and 0.9, 0.3, 0.3
    // only R, while 0.8, 0.5, 0.3 differ and give three letters. A lone 0.001 is too small to
    // count.
    const Row rows[] = {
        {-1, 0, 0, "L"},        {1, 0, 0, "R"},           {0, -1, 0, "P"},        {0, 0, 1, "F"},
        {0, 0, -1, "H"},        {0.8f, 0.6f, 0, "RA"},    {0.7071f, 0.7071f, 0, ""},
        {0.001f, 0, 0, ""},     {0.9f, 0.3f, 0.3f, "R"},  {-0.8f, -0.5f, 0.3f, "LPF"},
    };
    for (const Row& r : rows) {
        krv::View2DDicomOrientationActor::Label label;
        label.fill(r.x, r.y, r.z);
        EXPECT_EQ(std::string(label.letters, label.count), r.letters) << r.x << " " << r.y << " " << r.z;
    }
    krv::View2DDicomOrientationActor::Label ra;
    ra.fill(0.8f, 0.6f, 0);
    // The second letter weighs 0.6 / 0.8 = 0.75 relative to the first, and 0.6 * 0.75 + 0.4 =
    // 0.85.
    EXPECT_NEAR(0.6 * ra.relativeWeight(1) + 0.4, 0.85, 1e-6);
    EXPECT_EQ(ra.relativeWeight(2), 0);

    // Fewer letters than before leave the dropped positions empty.
    vtkNew<krv::View2DDicomOrientationActor> actor;
    // Positions 0 to 2 belong to the first direction and those from 3 on to the second, so A is at
    // 3 although the first label is full.
    actor->setDirections(-0.8f, -0.5f, 0.3f, 0, 1, 0);
    EXPECT_EQ(actor->letter(2), "F");
    EXPECT_EQ(actor->letter(3), "A");
    actor->setDirections(1, 0, 0, 0, 0, -1);
    EXPECT_EQ(actor->letter(0), "R");
    EXPECT_EQ(actor->letter(1), "");
    EXPECT_EQ(actor->letter(2), "");
    EXPECT_EQ(actor->letter(3), "H");
    // The mapper is checked too, since a stale text there would still be drawn even if letter()
    // were empty.
    EXPECT_STREQ(actor->letterMapper(1)->GetInput(), "");
}

TEST(DicomOrientationActor, LaidOutAtTheLeftAndTopEdges)
{
    VORL_NEEDS_DISPLAY(haveDisplay(), "no X display");
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetSize(300, 200);
    vtkNew<vtkRenderer> renderer;
    window->AddRenderer(renderer);
    vtkNew<krv::View2DDicomOrientationActor> actor;
    actor->setFontParameters(10, 28, 0.04f);
    actor->setDirections(1, 0, 0, 0, 1, 0);
    renderer->AddViewProp(actor);
    const vorl::test::RenderedFrame f = vorl::test::renderAndCapture(window);
    // Left letter near x = 5 at mid height, top letter centred near the top.
    int left = 0, top = 0;
    // Rows count from the bottom, so y > 160 of 200 is the top strip. Counting bright pixels in a
    // region, not comparing exact ones, leaves room for differences in how glyphs are rasterised.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (f.r(x, y) > 128) {
                if (x < 40 && y > 60 && y < 140)
                    ++left;
                if (y > 160 && x > 120 && x < 180)
                    ++top;
            }
    EXPECT_GT(left, 5);
    EXPECT_GT(top, 5);
    actor->setLabelsVisible(false);
    const vorl::test::RenderedFrame g = vorl::test::renderAndCapture(window);
    int lit = 0;
    // Steps through RGBA pixels by their red byte. The renderer's default background is black, so
    // one bright pixel would mean a letter is still drawn.
    for (std::size_t i = 0; i < g.rgba.size(); i += 4)
        lit += g.rgba[i] > 128;
    EXPECT_EQ(lit, 0);
    actor->ReleaseGraphicsResources(window);
}
