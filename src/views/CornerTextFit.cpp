#include "views/CornerTextFit.h"

#include <algorithm>

#include <QRegularExpression>
#include <QStringList>

namespace krv {

namespace {

bool emptyBox(const CornerTextFit::Box& b)
{
    return b[0] >= b[1] || b[2] >= b[3];
}

bool boxesMeet(const CornerTextFit::Box& a, const CornerTextFit::Box& b, int gap)
{
    return !emptyBox(a) && !emptyBox(b) && a[0] < b[1] + gap && b[0] < a[1] + gap && a[2] < b[3] + gap &&
           b[2] < a[3] + gap;
}

}  // namespace

QString CornerTextFit::joined(const std::vector<Line>& lines, int corner, bool padded)
{
    QStringList parts;
    const bool right = corner == 1 || corner == 3;
    for (const Line& l : lines)
        parts << (padded ? l.text : right ? QString(l.text).remove(QRegularExpression(QStringLiteral("^ +")))
                                          : QString(l.text).remove(QRegularExpression(QStringLiteral(" +$"))));
    return parts.join(QLatin1Char('\n'));
}

CornerTextFit::Layout CornerTextFit::layOut(const std::array<std::vector<Line>, 4>& lines, int size, bool padded,
                                            const Measure& measure) const
{
    Layout l;
    l.fontSize = size;
    for (int c = 0; c < 4; ++c) {
        l.texts[c] = joined(lines[c], c, padded);
        if (l.texts[c].isEmpty()) {
            l.boxes[c] = {0, 0, 0, 0};
            continue;
        }
        const std::array<int, 2> e = measure(l.texts[c], size);
        const bool right = c == 1 || c == 3;
        const bool upper = c >= 2;
        const int x0 = right ? width - margin - e[0] : margin;
        const int y0 = upper ? height - margin - e[1] : margin;
        l.boxes[c] = {x0, x0 + e[0], y0, y0 + e[1]};
    }
    return l;
}

bool CornerTextFit::fits(const Layout& l, std::array<bool, 4>& crowded) const
{
    crowded = {false, false, false, false};
    const auto& b = l.boxes;
    // Inside the view.
    for (int c = 0; c < 4; ++c)
        if (!emptyBox(b[c]) && (b[c][0] < 0 || b[c][1] > width || b[c][2] < 0 || b[c][3] > height))
            crowded[c] = true;
    // Two corners apart, with the corner annotation's own gap between them.
    const int gap = l.fontSize > 8 ? l.fontSize / 2 : 4;
    const int pairs[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {0, 3}, {1, 2}};
    for (const auto& p : pairs)
        if (boxesMeet(b[p[0]], b[p[1]], gap))
            crowded[p[0]] = crowded[p[1]] = true;
    for (const Box& k : keepOut)
        for (int c = 0; c < 4; ++c)
            if (boxesMeet(b[c], k, 3))
                crowded[c] = true;
    // The letters slide along their edge between the texts: room for them
    // there, with the letters' own gap of 3 on each side.
    auto height = [&](int c) { return emptyBox(b[c]) ? 0 : b[c][3] - b[c][2]; };
    auto width = [&](int c) { return emptyBox(b[c]) ? 0 : b[c][1] - b[c][0]; };
    if (leftLetters[0] > 0 &&
        height(0) + height(2) + leftLetters[0] + 12 + 2 * margin > this->height) {
        crowded[0] = crowded[0] || height(0) > 0;
        crowded[2] = crowded[2] || height(2) > 0;
    }
    if (topLetters[1] > 0 && (height(2) > 0 || height(3) > 0) &&
        width(2) + width(3) + topLetters[1] + 12 + 2 * margin > this->width) {
        crowded[2] = crowded[2] || height(2) > 0;
        crowded[3] = crowded[3] || height(3) > 0;
    }
    return std::none_of(crowded.begin(), crowded.end(), [](bool c) { return c; });
}

CornerTextFit::Layout CornerTextFit::fit(const Corners& corners, const Measure& measure) const
{
    std::array<bool, 4> crowded;
    const int largest = std::max(fontSize, minimumFontSize);
    Layout l = layOut(corners.lines, largest, true, measure);
    if (fits(l, crowded))
        return l;
    for (int size = largest; size >= minimumFontSize; --size) {
        l = layOut(corners.lines, size, false, measure);
        if (fits(l, crowded))
            return l;
    }
    // The smallest font and still crowded: the crowded corners lose their
    // least important lines, one at a time.
    std::array<std::vector<Line>, 4> kept = corners.lines;
    while (true) {
        int corner = -1;
        std::size_t index = 0;
        for (int c = 0; c < 4; ++c) {
            // A lower corner keeps its most important line whatever the
            // crowd: in a view too narrow for one line of each, the corner
            // texts make room for each other as the corner annotation does.
            if (!crowded[c] || (c < 2 && kept[c].size() <= 1))
                continue;
            for (std::size_t i = 0; i < kept[c].size(); ++i)
                if (corner < 0 || kept[c][i].rank > kept[corner][index].rank)
                    corner = c, index = i;
        }
        if (corner < 0)
            break;
        kept[corner].erase(kept[corner].begin() + static_cast<std::ptrdiff_t>(index));
        l = layOut(kept, minimumFontSize, false, measure);
        l.shortened = true;
        if (fits(l, crowded))
            break;
    }
    return l;
}

}  // namespace krv
