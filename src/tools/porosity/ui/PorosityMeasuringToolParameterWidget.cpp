/*
 * Builds the tool's side panel and shows its results. The constructor lays out the content,
 * progress and invalid frames, and retranslateButtons fills in the texts. Signals from the tool
 * then switch between the frames and deliver each finished record to updateDisplay. The scope box
 * works the other way and passes the chosen mask's id to the tool. Rows, texts and histogram
 * blocks are matched purely by array index, so their orders must be kept in step.
 */
#include "tools/porosity/ui/PorosityMeasuringToolParameterWidget.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/bases/StructureInputField.h"
#include "tools/components/ui/ConnectedComponentsHistogramWidget.h"
#include "tools/porosity/ui/PorosityMeasuringTool.h"

namespace {

QFrame* panelFrame(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

// Negative values mean undefined, as with a porosity of -1, and show as n/a. A value of 0.4 with 3
// decimals gives 0.400.
QString decimalText(double v, int decimals)
{
    return v < 0 ? QStringLiteral("n/a") : QString::number(v, 'f', decimals);
}

// Takes a double so that it serves the histogram limits as well as the counts.
QString countText(double v)
{
    return v < 0 ? QStringLiteral("n/a") : QString::number(v, 'f', 0);
}

}  // namespace

// Creates all widgets once; later calls only change texts, values and visibility. Child widgets
// belong to their Qt parents, so the destructor has nothing to delete.
PorosityMeasuringToolParameterWidget::PorosityMeasuringToolParameterWidget(PorosityMeasuringTool* tool,
                                                                           QWidget* parent)
    : ToolWidget(tool, parent), tool(tool)
{
    connect(tool, &Tool::allStructuresChanged, this, &PorosityMeasuringToolParameterWidget::updateInputFields);
    resize(250, 777);
    setMinimumWidth(250);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* top = new QVBoxLayout(this);
    top->setSpacing(0);

    frameContent = panelFrame(this);
    auto* content = new QVBoxLayout(frameContent);
    content->setContentsMargins(0, 0, 0, 8);
    sections[0] = section(content);
    maskInputField = new StructureInputField(frameContent);
    content->addWidget(maskInputField);
    line(content, false);
    sections[1] = section(content);
    // Rows 0 to 4 are the volumes, 5 to 7 the porosities and 8 to 11 the counts.
    // retranslateButtons and updateDisplay use the same numbering, so a new row shifts indices in
    // both.
    for (int i = 0; i < 5; ++i)
        names[nameCount++] = row(content, &values[i]);
    line(content, true);
    sections[2] = section(content);
    for (int i = 5; i < 8; ++i)
        names[nameCount++] = row(content, &values[i]);
    line(content, true);
    sections[3] = section(content);
    for (int i = 8; i < 12; ++i)
        names[nameCount++] = row(content, &values[i]);
    line(content, true);
    sections[4] = section(content);
    for (int i = 0; i < 4; ++i)
        histogramBlock(content, i);
    line(content, true);
    top->addWidget(frameContent);

    frameProgressBar = panelFrame(this);
    auto* progressLayout = new QVBoxLayout(frameProgressBar);
    progressLayout->setSpacing(12);
    progressLayout->setContentsMargins(0, 0, 0, 8);
    progressBar = new QProgressBar(frameProgressBar);
    progressBar->setTextVisible(true);
    progressBar->setAlignment(Qt::AlignCenter);
    progressLayout->addWidget(progressBar);
    auto* horizontalLine = new QFrame(frameProgressBar);
    horizontalLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    horizontalLine->setMinimumSize(235, 1);
    horizontalLine->setMaximumSize(16777215, 1);
    horizontalLine->setProperty("LayoutType", "background");
    progressLayout->addWidget(horizontalLine);
    top->addWidget(frameProgressBar);

    closeButton = new QToolButton(this);
    closeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    closeButton->setProperty("LayoutType", "ControlButton");
    top->addWidget(closeButton);

    frameInvalid = panelFrame(this);
    auto* invalidLayout = new QHBoxLayout(frameInvalid);
    labelInvalid = new QLabel(frameInvalid);
    labelInvalid->setAlignment(Qt::AlignCenter);
    labelInvalid->setWordWrap(true);
    invalidLayout->addWidget(labelInvalid);
    top->addWidget(frameInvalid);
    top->addStretch(1);

    // Needs every label, the scope box and the close button to exist, so it comes after the layout
    // is complete.
    retranslateButtons();
    for (ConnectedComponentsHistogramWidget* h : histograms)
        h->setRangeControlsVisible(false);
    // Until the tool reports a run or an empty mask, only the close button is to be seen.
    frameInvalid->hide();
    frameContent->hide();
    frameProgressBar->hide();

    connect(closeButton, &QToolButton::clicked, this, &ToolWidget::closeRequest);
    connect(tool, &PorosityMeasuringTool::componentHistogramChanged, this,
            &PorosityMeasuringToolParameterWidget::updateComponentHistogram);
    connect(tool, &PorosityMeasuringTool::holesHistogramChanged, this,
            &PorosityMeasuringToolParameterWidget::updateHolesHistogram);
    // updateDisplay is reached from a worker thread through a queued call, which needs the type
    // registered. Registering it again under the same name does no harm.
    qRegisterMetaType<PorosityMeasurement>("PorosityMeasurement");
    connect(tool, &PorosityMeasuringTool::computedVolumeValuesChanged, this,
            &PorosityMeasuringToolParameterWidget::updateDisplay);
    connect(tool, &PorosityMeasuringTool::showInvalidFrame, this,
            &PorosityMeasuringToolParameterWidget::showInvalidFrame);
    // The bar's visibility and its value come from separate signals; showing it also sets the
    // value back to 0.
    connect(tool, &Tool::setProgressBarVisible, this, &PorosityMeasuringToolParameterWidget::setProgressBarVisible);
    connect(tool, &Tool::changeProgressBar, progressBar, &QProgressBar::setValue);
}

PorosityMeasuringToolParameterWidget::~PorosityMeasuringToolParameterWidget() = default;

// Adds a heading without text and returns it, so that retranslateButtons can set the text.
QLabel* PorosityMeasuringToolParameterWidget::section(QVBoxLayout* layout)
{
    auto* l = new QLabel(frameContent);
    QFont bold = l->font();
    bold.setWeight(75);
    l->setFont(bold);
    layout->addWidget(l);
    return l;
}

// Adds one line with a name on the left and a value on the right. The name label is returned and
// the value label goes out through valueLabel; it reads n/a until the first record arrives.
QLabel* PorosityMeasuringToolParameterWidget::row(QVBoxLayout* layout, QLabel** valueLabel)
{
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(frameContent);
    name->setMinimumWidth(120);
    *valueLabel = new QLabel(QStringLiteral("n/a"), frameContent);
    r->addWidget(name);
    r->addWidget(*valueLabel);
    layout->addLayout(r);
    return name;
}

// Fills slot i of each histogram array: 0 is components, 1 all holes, 2 closed holes and 3 open
// holes. updateDisplay has to map its lists to these slots.
void PorosityMeasuringToolParameterWidget::histogramBlock(QVBoxLayout* layout, int i)
{
    histogramCaptions[i] = new QLabel(frameContent);
    layout->addWidget(histogramCaptions[i]);
    auto* block = new QVBoxLayout;
    block->setSpacing(2);
    block->setContentsMargins(0, 0, 0, 0);
    histograms[i] = new ConnectedComponentsHistogramWidget(frameContent);
    histograms[i]->setMinimumSize(0, 0);
    block->addWidget(histograms[i]);
    auto* axis = new QHBoxLayout;
    axis->setContentsMargins(0, 0, 0, 0);
    // Placeholders; updateDisplay replaces them with the limits of the measured axis.
    axisMin[i] = new QLabel(QStringLiteral("min"), frameContent);
    axisMin[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    axisCaption[i] = new QLabel(frameContent);
    axisCaption[i]->setAlignment(Qt::AlignCenter);
    axisMax[i] = new QLabel(QStringLiteral("Max"), frameContent);
    axisMax[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {axisMin[i], axisCaption[i], axisMax[i]}) {
        l->setMargin(1);
        axis->addWidget(l);
    }
    // The stretch factors are 1, 1 and 2, so the right-hand label gets the larger share of spare
    // width, which suits the long voxel counts at that end.
    axis->setStretch(0, 1);
    axis->setStretch(1, 1);
    axis->setStretch(2, 2);
    block->addLayout(axis);
    layout->addLayout(block);
}

// Draws a separator as a frame held to a height of 1 pixel. With expanding set it also asks for
// all the width it can get.
void PorosityMeasuringToolParameterWidget::line(QVBoxLayout* layout, bool expanding)
{
    auto* f = panelFrame(frameContent);
    f->setMinimumSize(0, 1);
    f->setMaximumSize(16777215, 1);
    f->setProperty("LayoutType", "background");
    if (expanding)
        f->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(f);
}

// Sets every fixed text in one place, by index. It does not touch the measured values, so it can
// be called again while results are showing.
void PorosityMeasuringToolParameterWidget::retranslateButtons()
{
    const QString sectionTexts[5] = {tr("Scope"), tr("Volume"), tr("Porosity"), tr("Components / Holes"),
                                     tr("Size Distribution")};
    for (int i = 0; i < 5; ++i)
        sections[i]->setText(sectionTexts[i]);
    // The order is that of the rows. Closed comes before open here, unlike in the measurement's
    // fields, so updateDisplay has to list its values the same way.
    const QString nameTexts[12] = {tr("Segmentation:"), tr("Scope:"),          tr("Holes (All):"),
                                   tr("Holes (Closed):"), tr("Holes (Open):"), tr("All:"),
                                   tr("Closed:"),         tr("Open:"),         tr("Components:"),
                                   tr("Holes (All):"),    tr("Holes (Closed):"), tr("Holes (Open):")};
    for (int i = 0; i < 12; ++i)
        names[i]->setText(nameTexts[i]);
    const QString histogramTexts[4] = {tr("Components:"), tr("Holes (All):"), tr("Holes (Closed):"),
                                       tr("Holes (Open):")};
    for (int i = 0; i < 4; ++i) {
        histogramCaptions[i]->setText(histogramTexts[i]);
        axisCaption[i]->setText(tr("Voxel Count (Log.)"));
    }
    closeButton->setText(tr("Close"));
    labelInvalid->setText(
        tr("No measurement possible with currently selected segmentation. The segmentation is empty."));
    // Item 0 is the entry for measuring without a scope. It exists only after updateInputFields
    // has run, hence the test for an empty box.
    if (maskInputField->count() > 0)
        maskInputField->setItemText(0, tool->getInputStructureName() + tr(" Incl. Inclusions"));
}

// Refills the scope box whenever the list of structures changes, and keeps the tool's current
// scope selected if it is still offered.
void PorosityMeasuringToolParameterWidget::updateInputFields()
{
    // Filling the box changes its current item. With the signal still connected, that could reach
    // the tool as a choice of the user and restart the computation.
    disconnect(maskInputField, &StructureInputField::inputStructureChanged, nullptr, nullptr);
    maskInputField->setMaskStructures(tool->getMaskStructures(), false, QString(), false, false);
    // The item carries 0 as its data, an id for which the tool finds no mask, so choosing it
    // removes the scope.
    maskInputField->insertItem(0, QIcon(), tool->getInputStructureName() + tr(" Incl. Inclusions"), 0);
    maskInputField->setCurrentIndex(0);
    // The separator takes index 1, so the masks begin at index 2.
    maskInputField->insertSeparator(1);
    // The box shows the scope the tool measures with; one that is gone from
    // the list is dropped there too.
    const int scope = tool->borderDefiningMaskId();
    // findData gives -1 for an id that is not in the box. Without a scope shown is 0, which is the
    // item already selected.
    const int shown = scope ? maskInputField->findData(scope) : 0;
    if (shown > 0)
        maskInputField->setCurrentIndex(shown);
    // Connected again only after the selection is in place, so from here on changes of the box
    // reach the tool.
    connect(maskInputField, &StructureInputField::inputStructureChanged, tool,
            &PorosityMeasuringTool::setBorderDefiningMask);
    // If scope 7 has gone from the list, shown is -1 and the box stays on item 0; the tool is told
    // to drop the scope as well, or it would go on measuring with a mask the box does not show.
    if (scope && shown <= 0)
        tool->setBorderDefiningMask(0);
}

// Swaps the content for the progress bar and back. The button changes only its text: a click sends
// closeRequest in both states, so Cancel closes the tool too.
void PorosityMeasuringToolParameterWidget::setProgressBarVisible(bool visible)
{
    if (visible) {
        closeButton->setText(tr("Cancel"));
        // The tool asks for the bar at the start of the labelling and again at the start of the
        // computation, so it begins at 0 for each step.
        progressBar->setValue(0);
        frameProgressBar->show();
        frameContent->hide();
    } else {
        closeButton->setText(tr("Close"));
        frameProgressBar->hide();
        frameContent->show();
    }
}

// Low and high are set to the ends of the new axis after the data, so the whole range is selected
// whatever was set for the previous histogram.
void PorosityMeasuringToolParameterWidget::loadHistogram(int i, const std::vector<double>& h, double minval,
                                                         double maxval)
{
    histograms[i]->setHistogram(h, minval, maxval);
    histograms[i]->setLowValue(minval);
    histograms[i]->setHighValue(maxval);
}

void PorosityMeasuringToolParameterWidget::updateComponentHistogram(const double minval, const double maxval,
                                                                    const std::vector<double>& histogram)
{
    // An empty histogram leaves the block with what it showed before.
    if (histogram.empty())
        return;
    loadHistogram(0, histogram, minval, maxval);
    histograms[0]->show();
}

void PorosityMeasuringToolParameterWidget::updateHolesHistogram(const double minval, const double maxval,
                                                                const std::vector<double>& histogram)
{
    if (histogram.empty())
        return;
    loadHistogram(1, histogram, minval, maxval);
    histograms[1]->show();
}

// Takes the record by value, as the signal does, so nothing here refers to data a worker may be
// changing. The porosities are shown as fractions, not percentages.
void PorosityMeasuringToolParameterWidget::updateDisplay(const PorosityMeasurement m)
{
    // Order of rows 0 to 7, with closed before open. A scope that could not be measured gives -1
    // for the first value only; the rest keep their initial 0.
    const double decimalsValues[8] = {m.segmentationVolume, m.scopeVolume,  m.holesVolume,
                                      m.closedHolesVolume,  m.openHolesVolume, m.porosity,
                                      m.closedPorosity,     m.openPorosity};
    for (int i = 0; i < 8; ++i)
        values[i]->setText(decimalText(decimalsValues[i], decimals));
    // These fill rows 8 to 11; the offset in the loop below must follow if rows are added above
    // them.
    const double counts[4] = {double(m.noOfComponents), double(m.noOfHoles), double(m.noOfClosedHoles),
                              double(m.noOfOpenHoles)};
    for (int i = 0; i < 4; ++i)
        values[8 + i]->setText(countText(counts[i]));
    const std::vector<double>* lists[4] = {&m.componentHistogram, &m.holesHistogram, &m.openHolesHistogram,
                                           &m.closedHolesHistogram};
    // Blocks in panel order: components, all, closed, open.
    const int block[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) {
        // lists has open holes at 2 and closed holes at 3, while the panel has them the other way
        // round: k = 2 goes to block 3 and k = 3 to block 2.
        const int i = block[k];
        // All four blocks get the record's common limits, so equal positions along them mean equal
        // region sizes.
        loadHistogram(i, *lists[k], m.minval, m.maxval);
        axisMin[i]->setText(countText(m.minval));
        axisMax[i]->setText(countText(m.maxval));
        histograms[i]->show();
    }
}

// Called when the chosen mask has no set voxels. No run is started for such a mask, so the
// progress frame and the button go as well and only the message is left.
void PorosityMeasuringToolParameterWidget::showInvalidFrame()
{
    frameContent->hide();
    frameProgressBar->hide();
    closeButton->hide();
    frameInvalid->show();
}
