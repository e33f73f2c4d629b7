#pragma once

#include <QMap>
#include <QString>

#include <memory>

#include "tools/bases/AnalysisWidgetBlock.h"

// Named result lines of an analysis panel, each with a value, a unit and a
// state (shown, not computed, not possible).
class TextWidgetBlock : public AnalysisWidgetBlock {
    Q_OBJECT
public:
    enum Format { Single = 0, Product = 1, Tuple = 2 };
    enum Unit { NoUnit = 0, Millimetre = 1, SquareMillimetre = 2, CubicMillimetre = 3, Percent = 4 };
    enum State { Shown = 0, NotComputed = 1, NotPossible = 2 };

    explicit TextWidgetBlock(QWidget* parent = nullptr);
    ~TextWidgetBlock() override;

    bool addLine(uint id, int format);
    void setLineName(uint id, const QString& name);
    void setValue(uint id, const QString& a, const QString& b = QString(), const QString& c = QString());
    void setUnit(uint id, int unit);
    void setState(uint id, int state);
    void setAllStates(int state);
    void retranslate() override;

    QString lineName(uint id) const;
    QString lineText(uint id) const;
    // Whether the line's value sits on an indented line of its own.
    bool lineIndented(uint id) const;

private:
    struct TextLine;
    void showValue(TextLine& line);
    void showState(TextLine& line);

    QMap<uint, TextLine*> lines;
    int nameWidth = 100;
};
