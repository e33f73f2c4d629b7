#pragma once

#include "structuretrees/OpacityIndicator.h"

#include <QLabel>

// Picks one of three transparency levels by a click on the opacity symbol;
// the chosen cell is framed. Levels are compared as the floats they are
// stored as, so level 1 (0.66f) never reads back as level 2. Repaints only
// when the level changes.
class TransparencyLevelWidget : public QLabel {
    Q_OBJECT
public:
    explicit TransparencyLevelWidget(QWidget* parent = nullptr, unsigned level = 3);

    void setLevel(unsigned level);
    // The opacity value; -1 while no level was ever selected.
    double value() const { return m_indicator.value(); }
    int level() const;

signals:
    // The clicked cell, 1 to 3 (one more than the level).
    void transparencyChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    krv::OpacityIndicator m_indicator;
};
