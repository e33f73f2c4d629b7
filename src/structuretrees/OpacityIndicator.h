#pragma once

#include <QSize>

class QPainter;
class QRect;

namespace krv {

// In krv: the material tree has an opacity symbol class of the same plain
// name, and both libraries load into the program.
// The three-square opacity symbol of the trees and the transparency widget:
// squares 12 units apart from clear to dark, the square of the current level
// framed (none for a value outside 0..1), drawn in a 48 x 16 cell.
class OpacityIndicator {
public:
    explicit OpacityIndicator(float value = -1.0f) : m_value(value) {}

    float value() const { return m_value; }
    void setValue(float value) { m_value = value; }
    // Sets the value to the level table's entry (0.33, 0.66, 1.0); other
    // indexes change nothing.
    void setLevelIndex(int index);
    void draw(QPainter* painter, const QRect& rect) const;

    static QSize size() { return QSize(48, 16); }
    static float levelValue(int index);
    // 2 from 0.6605, 1 from 0.3305, else 0; -1 outside 0..1 (and for NaN).
    static int levelIndex(float value);
    // The table value a fraction of the symbol's width selects.
    static float opacityLevel(float value) { return levelValue(levelIndex(value) < 0 ? 0 : levelIndex(value)); }

private:
    float m_value;
};

}  // namespace krv
