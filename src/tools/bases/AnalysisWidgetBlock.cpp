/*
 * Keeps a block's column in the order title, contents, separator. The constructor places the two
 * ends, and later insertions look up where the separator currently is, so contents stack in the
 * order they are added.
 */
#include "tools/bases/AnalysisWidgetBlock.h"

#include <QLabel>
#include <QVBoxLayout>

AnalysisWidgetBlock::AnalysisWidgetBlock(QWidget* parent)
    : QFrame(parent), separator(new QFrame(this)), layout(new QVBoxLayout(this)), titleLabel(new QLabel(this))
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QFont bold = titleLabel->font();
    // 75 is bold on the weight scale of Qt 5.
    bold.setWeight(75);
    titleLabel->setFont(bold);
    // A long title goes on to a second line rather than being cut at the
    // panel's edge.
    titleLabel->setWordWrap(true);
    separator->setMinimumHeight(1);
    separator->setMaximumHeight(1);
    separator->setProperty("LayoutType", "background");
    layout->addWidget(titleLabel);
    layout->addWidget(separator);
}

void AnalysisWidgetBlock::setTitle(const QString& title)
{
    titleLabel->setText(title);
}

QString AnalysisWidgetBlock::title() const
{
    return titleLabel->text();
}

// With only a title the separator is at index 1, so the first row takes 1 and the next one 2.
void AnalysisWidgetBlock::insertBeforeSeparator(QLayout* row)
{
    layout->insertLayout(layout->indexOf(separator), row);
}

void AnalysisWidgetBlock::insertBeforeSeparator(QWidget* widget)
{
    layout->insertWidget(layout->indexOf(separator), widget);
}

#include "moc_AnalysisWidgetBlock.cpp"
