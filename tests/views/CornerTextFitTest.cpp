// The fit of a 2D view's corner texts, with text measured as a fixed-pitch
// font would be: padding goes first, then the font shrinks, then the least
// important lines of the crowded corners go; a box to keep clear of crowds
// only the corners that meet it.
#include <gtest/gtest.h>

#include <QStringList>

#include "views/CornerTextFit.h"

namespace {

using krv::CornerTextFit;

// A character is 0.6 of the font size wide, a line 1.2 of it tall.
std::array<int, 2> pitch(const QString& text, int size)
{
    int widest = 0;
    const QStringList lines = text.split('\n');
    for (const QString& l : lines)
        widest = std::max(widest, int(l.size() * size * 0.6));
    return {widest, int(lines.size() * size * 1.2)};
}

CornerTextFit::Corners lowerCorners()
{
    CornerTextFit::Corners c;
    // Padded to 30 characters, as the view pads its first blocks.
    c.lines[0] = {{QString("Plane: (X -Y)").leftJustified(30), 30}, {"Slice: 4 (Z)", 10},
                  {"Spacing: (0.781 0.781 1.250)", 80}};
    c.lines[1] = {{QString("Value: 0").rightJustified(30), 0}, {"Window / Level: 400 / 40", 40}};
    return c;
}

TEST(CornerTextFit, PaddingThenFontThenLinesByImportance)
{
    const struct {
        int width;
        int fontSize;
        bool padded;
        QString lowerLeft, lowerRight;
    } cases[] = {
        // Two padded lines of 30 characters at 16 px, the gap of 8 and the
        // margins: room for all as composed.
        {600, 16, true, QString("Plane: (X -Y)").leftJustified(30) + "\nSlice: 4 (Z)\nSpacing: (0.781 0.781 1.250)",
         QString("Value: 0").rightJustified(30) + "\nWindow / Level: 400 / 40"},
        // Narrower: the padding that cannot show goes, nothing else.
        {520, 16, false, "Plane: (X -Y)\nSlice: 4 (Z)\nSpacing: (0.781 0.781 1.250)", "Value: 0\nWindow / Level: 400 / 40"},
        // Narrower still: a smaller font.
        {360, 11, false, "Plane: (X -Y)\nSlice: 4 (Z)\nSpacing: (0.781 0.781 1.250)", "Value: 0\nWindow / Level: 400 / 40"},
        // Too narrow for the smallest font: the spacing goes first, then
        // the window, the most important lines last of all.
        {300, 10, false, "Plane: (X -Y)\nSlice: 4 (Z)", "Value: 0\nWindow / Level: 400 / 40"},
        {220, 10, false, "Plane: (X -Y)\nSlice: 4 (Z)", "Value: 0"},
        {138, 10, false, "Slice: 4 (Z)", "Value: 0"},
    };
    for (const auto& c : cases) {
        CornerTextFit fit;
        fit.width = c.width;
        fit.height = 400;
        fit.fontSize = 16;
        const CornerTextFit::Layout l = fit.fit(lowerCorners(), pitch);
        EXPECT_EQ(l.fontSize, c.fontSize) << c.width;
        EXPECT_EQ(l.texts[0], c.lowerLeft) << c.width;
        EXPECT_EQ(l.texts[1], c.lowerRight) << c.width;
        EXPECT_EQ(l.texts[1].startsWith(QLatin1Char(' ')), c.padded) << c.width;
        EXPECT_EQ(l.shortened, c.fontSize == 10 && c.width < 360) << c.width;
        // The boxes never meet, and stay in the view.
        EXPECT_TRUE(l.boxes[0][1] <= l.boxes[1][0]) << c.width;
        EXPECT_GE(l.boxes[0][0], 0);
        EXPECT_LE(l.boxes[1][1], c.width);
    }
}

TEST(CornerTextFit, TooNarrowForOneLineEachTheLowerCornersKeepTheirFirst)
{
    CornerTextFit fit;
    fit.width = 100;
    fit.height = 400;
    CornerTextFit::Corners c = lowerCorners();
    c.lines[2] = {{"Patient: Doe^Jane", 60}};
    const CornerTextFit::Layout l = fit.fit(c, pitch);
    EXPECT_EQ(l.texts[0], "Slice: 4 (Z)");
    EXPECT_EQ(l.texts[1], "Value: 0");
    EXPECT_EQ(l.texts[2], "") << "an upper corner may go altogether";
    EXPECT_TRUE(l.shortened);
}

TEST(CornerTextFit, AKeptClearBoxCrowdsOnlyTheCornersItMeets)
{
    CornerTextFit fit;
    fit.width = 600;
    fit.height = 300;
    // The ruler's reach at the right edge, down to 30 px above the bottom:
    // the lower right keeps one line (12 px at the smallest font), the lower
    // left keeps all.
    fit.keepOut = {{540, 582, 30, 270}};
    const CornerTextFit::Layout l = fit.fit(lowerCorners(), pitch);
    EXPECT_EQ(l.fontSize, 10);
    EXPECT_EQ(l.texts[1], "Value: 0");
    EXPECT_EQ(l.texts[0], "Plane: (X -Y)\nSlice: 4 (Z)\nSpacing: (0.781 0.781 1.250)");
    EXPECT_LE(l.boxes[1][3] + 3, 30);
}

TEST(CornerTextFit, TheLettersKeepRoomOnTheirEdges)
{
    CornerTextFit::Corners c = lowerCorners();
    c.lines[2] = {{"Patient: Doe^Jane", 60}, {"Birth: 19700101", 61}, {"Gender: F", 62}};
    CornerTextFit fit;
    fit.width = 600;
    fit.height = 100;
    fit.leftLetters = {14, 10};
    const CornerTextFit::Layout l = fit.fit(c, pitch);
    // Lower left and upper left with the letters between them fit the height.
    const int lower = l.boxes[0][3] - l.boxes[0][2], upper = l.boxes[2][3] - l.boxes[2][2];
    EXPECT_LE(lower + upper + 14 + 12 + 10, 100);
    EXPECT_TRUE(l.shortened);
    EXPECT_EQ(l.texts[0], "Plane: (X -Y)\nSlice: 4 (Z)") << "the spacing is the least important";
    EXPECT_EQ(l.texts[2], "Patient: Doe^Jane\nBirth: 19700101\nGender: F");
}

}  // namespace
