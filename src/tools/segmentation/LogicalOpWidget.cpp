/*
 * Builds the operation panel, draws its button pictures and connects the buttons and the field for
 * structure B to the tool. The Button enum ties it together: its values index the button list, the
 * names, the texts and the pictures, so their order must agree. While a job runs the controls are
 * hidden, and binaryDisabled keeps the two-mask buttons off afterwards if B is still unset.
 */
#include "tools/segmentation/LogicalOpWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "tools/bases/AnalysisTool.h"
#include "tools/bases/StructureInputField.h"
#include "tools/segmentation/LogicalOpTool.h"
#include "tools/segmentation/StructureMask.h"

LogicalOpWidget::LogicalOpWidget(LogicalOpTool* tool, QWidget* parent)
    : SegmentationParameterWidget(tool, parent), logicalTool(tool)
{
    // The labels, the field and the buttons come from addProgressBar, which must have run before
    // retranslateButtons and the connections below use them. A virtual call during base
    // construction could not reach this class's override, so the set-up belongs in this
    // constructor.
    setupButtonPanel(tool);
    retranslateButtons();
    if (!tool)
        return;
    connect(tool, &Tool::allStructuresChanged, this, &LogicalOpWidget::updateInputFields);
    connect(buttons[Empty], &QToolButton::clicked, tool, &LogicalOpTool::applyEMPTY);
    connect(buttons[Fill], &QToolButton::clicked, tool, &LogicalOpTool::applyFILL);
    connect(buttons[Not], &QToolButton::clicked, tool, &LogicalOpTool::applyNOT);
    connect(buttons[Or], &QToolButton::clicked, tool, &LogicalOpTool::applyOR);
    connect(buttons[And], &QToolButton::clicked, tool, &LogicalOpTool::applyAND);
    connect(buttons[Sub], &QToolButton::clicked, tool, &LogicalOpTool::applyDIFF);
    connect(field, &StructureInputField::inputStructureChanged, tool, &LogicalOpTool::setInputStructureB);
    connect(field, &StructureInputField::inputStructureEmpty, this, &LogicalOpWidget::disableBinaryActions);
    connect(tool, &LogicalOpTool::algorithmIsRunning, this, &LogicalOpWidget::triggerAlgorithmIsRunning);
    connect(tool, &Tool::changeProgressBar, this, &ToolWidget::updateProgressBar);
    setProgressBarVisible(false);
}

void LogicalOpWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    // A non-null controls marks the panel as built. A second pass would append six more buttons to
    // the list and replace the field that is already connected.
    if (controls)
        return;
    controls = new QFrame(this);
    controls->setMinimumWidth(235);
    auto* grid = new QGridLayout(controls);
    grid->setVerticalSpacing(5);
    grid->setHorizontalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setRowMinimumHeight(1, 10);
    settingsLabel = new QLabel(controls);
    QFont bold = settingsLabel->font();
    bold.setWeight(75);
    settingsLabel->setFont(bold);
    grid->addWidget(settingsLabel, 0, 0, 1, 3, Qt::AlignLeft);
    auto* inner = new QGridLayout;
    inner->setContentsMargins(0, 5, 0, 0);
    combineLabel = new QLabel(controls);
    field = new StructureInputField(controls);
    field->setContentsMargins(5, 0, 0, 9);
    inner->addWidget(combineLabel, 0, 0);
    inner->addWidget(field, 0, 1);
    grid->addLayout(inner, 1, 0, 1, 3);
    auto* line = new QFrame(controls);
    line->setMinimumHeight(1);
    line->setMaximumHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setProperty("LayoutType", "background");
    grid->addWidget(line, 2, 0, 1, 3);
    // Same order as the Button enum, since the loop index is used as a Button below and for every
    // later lookup.
    const char* names[] = {"emptyButton", "fillButton", "notButton", "andButton", "orButton", "diffButton"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(controls);
        b->setProperty("LayoutType", "ParamWidButton");
        b->setProperty("Type", "ButtonGroup");
        b->setProperty("Name", names[i]);
        // Each row of three forms one visual group: its first button is rounded on the left, its
        // last on the right.
        if (i == Empty || i == And)
            b->setProperty("RoundBorderLeft", true);
        if (i == Not || i == Sub)
            b->setProperty("RoundBorderRight", true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setIcon(QIcon(operationPicture(i)));
        b->setIconSize(QSize(64, 52));
        b->setFixedHeight(87);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Rows 0 to 2 are taken by the heading, the field and the line. Or, index 4, lands in row
        // 3 + 4 / 3 = 4, column 4 % 3 = 1.
        grid->addWidget(b, 3 + i / 3, i % 3);
        buttons.append(b);
    }
    layout->addWidget(controls, 0, 0);
}

QPixmap LogicalOpWidget::operationPicture(int operation)
{
    // The two masks as overlapping circles, the result filled: a picture
    // that tells each operation apart without reading its name.
    QPixmap picture(64, 52);
    picture.fill(Qt::transparent);
    QPainterPath a, b, all;
    // The centres are 14 apart with a radius of 15, so A spans x 10 to 40, B spans 24 to 54, and
    // they overlap from 24 to 40.
    a.addEllipse(QPointF(25, 26), 15, 15);
    b.addEllipse(QPointF(39, 26), 15, 15);
    all.addRect(QRectF(4, 6, 56, 40));
    QPainterPath result;
    switch (operation) {
    case Fill: result = all; break;
    // The complement is taken within the frame rectangle, and B's circle is only outlined.
    case Not: result = all.subtracted(a); break;
    case And: result = a.intersected(b); break;
    case Or: result = a.united(b); break;
    case Sub: result = a.subtracted(b); break;
    // Empty ends here with an empty path, so nothing is filled and only the outlines show.
    default: break;
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(result, QColor(48, 100, 160));
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.drawRect(all.boundingRect());
    painter.drawPath(a);
    painter.drawPath(b);
    painter.setPen(QColor(20, 20, 20));
    // The letters are centred at x 19 and 45, outside the overlap of 24 to 40.
    painter.drawText(QRectF(12, 18, 14, 16), Qt::AlignCenter, QStringLiteral("A"));
    painter.drawText(QRectF(38, 18, 14, 16), Qt::AlignCenter, QStringLiteral("B"));
    return picture;
}

void LogicalOpWidget::retranslateButtons()
{
    // Brings up a recorded input error again in the new language; the tool stays silent if there
    // was none.
    if (logicalTool)
        logicalTool->reportInputError();
    settingsLabel->setText(tr("Settings"));
    combineLabel->setText(tr("Combine with: "));
    const char* texts[] = {"EMPTY", "FILL", "NOT", "AND", "OR", "SUB"};
    for (int i = 0; i < 6; ++i)
        buttons[i]->setText(tr(texts[i]));
}

void LogicalOpWidget::updateInputFields()
{
    field->setMaskStructures(logicalTool->selectMaskStructures(), true, QString(), false, true);
    // This is more than a refresh: setInputStructureA resets the tool, which cancels a running job
    // and reloads the input mask.
    if (logicalTool->getInputStructure())
        logicalTool->setInputStructureA(structureMaskId(logicalTool->getInputStructure()));
}

void LogicalOpWidget::disableBinaryActions(bool disabled)
{
    // Remembered so that the end of a job does not enable these buttons again while no structure B
    // is chosen.
    binaryDisabled = disabled;
    for (Button b : {Or, And, Sub})
        buttons[b]->setEnabled(!disabled);
}

void LogicalOpWidget::triggerAlgorithmIsRunning(bool isRunning)
{
    setProgressBarVisible(isRunning);
    controls->setVisible(!isRunning);
    for (Button b : {Empty, Fill, Not})
        buttons[b]->setEnabled(!isRunning);
    // Without a B the two-mask buttons stay disabled through the whole run, and the field is left
    // enabled so that a B can still be chosen.
    if (!binaryDisabled) {
        for (Button b : {Or, And, Sub})
            buttons[b]->setEnabled(!isRunning);
        field->setEnabled(!isRunning);
    }
}

#include "moc_LogicalOpWidget.cpp"
