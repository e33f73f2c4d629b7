#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QString>

namespace krv {

// How the four corner texts of a 2D view fit the view they are drawn in:
// never over the orientation letters or the ruler and never over more of
// the image than in a wide view. The texts stay in their corners; when they
// do not fit, their padding goes first, then their font shrinks to the
// smallest size, and then lines are left out, the least important first.
// The lower corners keep their most important line each: only a view too
// narrow even for those two side by side leaves the corner annotation to
// set them apart.
struct CornerTextFit {
    // Display pixels, y up: x from box[0] to box[1], y from box[2] to box[3].
    using Box = std::array<int, 4>;

    struct Line {
        QString text;
        // Lower is more important.
        int rank = 0;
    };
    // Corner i: 0 lower left, 1 lower right, 2 upper left, 3 upper right;
    // lines top to bottom.
    struct Corners {
        std::array<std::vector<Line>, 4> lines;
    };

    // Pixels the text of the given lines takes at a font size (width,
    // height).
    using Measure = std::function<std::array<int, 2>(const QString& text, int fontSize)>;

    struct Layout {
        int fontSize = 0;
        std::array<QString, 4> texts;
        // Where each corner's text then lies (empty text: an empty box).
        std::array<Box, 4> boxes{};
        bool shortened = false;
    };

    int width = 0;
    int height = 0;
    // The size the view's corner texts take by default, and the smallest
    // one that still reads well.
    int fontSize = 16;
    int minimumFontSize = 10;
    // Gap between the texts and the view's edges.
    int margin = 5;
    // Boxes the texts must not touch (the ruler's reach).
    std::vector<Box> keepOut;
    // Room the orientation letters need on the left and top edges, which
    // they slide along to where the texts are not: height x width.
    std::array<int, 2> leftLetters{0, 0};
    std::array<int, 2> topLetters{0, 0};

    Layout fit(const Corners& corners, const Measure& measure) const;

    // The corners' texts as the corner annotation takes them: lines joined
    // by line feeds; padding kept or trimmed.
    static QString joined(const std::vector<Line>& lines, int corner, bool padded);

private:
    bool fits(const Layout& layout, std::array<bool, 4>& crowded) const;
    Layout layOut(const std::array<std::vector<Line>, 4>& lines, int fontSize, bool padded,
                  const Measure& measure) const;
};

}  // namespace krv
