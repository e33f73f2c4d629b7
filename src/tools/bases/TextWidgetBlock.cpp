/*
 * Keeps result lines by id, each with a name label and a value label that shows either a value
 * with its unit or a state text. Setters look the line up by id and ignore an unknown one, so
 * addLine has to come first. Setting a value or a unit marks the line as shown, and setting one of
 * the two other states replaces the text again.
 */
#include "tools/bases/TextWidgetBlock.h"

#include <QHBoxLayout>
#include <QLabel>

struct TextWidgetBlock::TextLine {
    QLabel* nameLabel = nullptr;
    QLabel* valueLabel = nullptr;
    int format = 0;
    int unit = 0;
    // The formatted value without its unit, so that a change of unit can rebuild the text.
    QString value;
    int state = NotComputed;
};

TextWidgetBlock::TextWidgetBlock(QWidget* parent) : AnalysisWidgetBlock(parent) {}

TextWidgetBlock::~TextWidgetBlock()
{
    // Only the line records are deleted here; the labels are children of the widget and go with
    // it.
    qDeleteAll(lines);
}

// Returns false for an id already in use and leaves that line as it is. Lines appear in the order
// of the calls, not of their ids.
bool TextWidgetBlock::addLine(uint id, int format)
{
    if (lines.contains(id))
        return false;
    auto* line = new TextLine;
    line->format = format;
    line->nameLabel = new QLabel(this);
    line->nameLabel->setMinimumWidth(nameWidth);
    line->valueLabel = new QLabel(this);
    // A value is never narrower than its text: cut, "260742.800 mm³" would
    // lose its unit.
    line->valueLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // A new line starts as NotComputed, so its label has a text before any value arrives.
    showState(*line);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(line->nameLabel);
    // A Single value shares the row with its name; Product and Tuple values are longer and get an
    // indented row below.
    if (format == Single) {
        row->addWidget(line->valueLabel);
        insertBeforeSeparator(row);
    } else {
        insertBeforeSeparator(row);
        auto* valueRow = new QHBoxLayout;
        valueRow->setContentsMargins(indent, 0, 0, 0);
        valueRow->setSpacing(6);
        valueRow->addWidget(line->valueLabel);
        insertBeforeSeparator(valueRow);
    }
    lines.insert(id, line);
    return true;
}

void TextWidgetBlock::setLineName(uint id, const QString& name)
{
    // value() gives null for an unknown id and, unlike operator[], adds no entry to the map.
    if (TextLine* line = lines.value(id))
        line->nameLabel->setText(name);
}

// The parts "1", "2" and "3" become "1 x 2 x 3" as Product and "(1, 2, 3)" as Tuple; other formats
// use the first part only.
void TextWidgetBlock::setValue(uint id, const QString& a, const QString& b, const QString& c)
{
    TextLine* line = lines.value(id);
    if (!line)
        return;
    if (line->format == Product)
        line->value = QStringLiteral("%1 x %2 x %3").arg(a, b, c);
    else if (line->format == Tuple)
        line->value = QStringLiteral("(%1, %2, %3)").arg(a, b, c);
    else
        line->value = a;
    showValue(*line);
}

void TextWidgetBlock::setUnit(uint id, int unit)
{
    TextLine* line = lines.value(id);
    if (!line)
        return;
    line->unit = unit;
    showValue(*line);
}

void TextWidgetBlock::showValue(TextLine& line)
{
    QString unit;
    switch (line.unit) {
    case Millimetre: unit = tr(" mm"); break;
    case SquareMillimetre: unit = tr(" mm2"); break;
    case CubicMillimetre: unit = tr(" mm3"); break;
    case Percent: unit = tr(" %"); break;
    default: break;
    }
    // The unit text brings its own leading space: "12.5" with CubicMillimetre reads "12.5 mm3".
    line.valueLabel->setText(line.value + unit);
    line.state = Shown;
}

// Shown matches neither branch, so retranslate can call this for each line without overwriting a
// value.
void TextWidgetBlock::showState(TextLine& line)
{
    if (line.state == NotComputed)
        line.valueLabel->setText(tr("Not Computed"));
    else if (line.state == NotPossible)
        line.valueLabel->setText(tr("Computation Not Possible"));
}

void TextWidgetBlock::setState(uint id, int state)
{
    if (TextLine* line = lines.value(id)) {
        line->state = state;
        showState(*line);
    }
}

void TextWidgetBlock::setAllStates(int state)
{
    for (TextLine* line : lines) {
        line->state = state;
        showState(*line);
    }
}

void TextWidgetBlock::retranslate()
{
    for (TextLine* line : lines)
        showState(*line);
}

QString TextWidgetBlock::lineName(uint id) const
{
    TextLine* line = lines.value(id);
    return line ? line->nameLabel->text() : QString();
}

QString TextWidgetBlock::lineText(uint id) const
{
    TextLine* line = lines.value(id);
    return line ? line->valueLabel->text() : QString();
}

bool TextWidgetBlock::lineIndented(uint id) const
{
    TextLine* line = lines.value(id);
    return line && line->format != Single;
}

#include "moc_TextWidgetBlock.cpp"
