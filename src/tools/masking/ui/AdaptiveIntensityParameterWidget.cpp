/*
 * Builds the settings panel of the adaptive intensity tool and turns user input into calls on the
 * tool. The constructor creates the widgets through addProgressBar, which also sets the captions
 * and then wires the signals; the start state is applied only after that, so that it reaches the
 * tool. Edits are passed on as they are made, while the tool's signals bring back the marker
 * count, the voxel type, the start-area choice and the reason for a stopped run. Applying hides
 * and disables the panel, and showStopped brings it back.
 */
#include "tools/masking/ui/AdaptiveIntensityParameterWidget.h"

#include <limits>

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/bases/StructureInputField.h"
#include "tools/masking/ui/AdaptiveIntensityTool.h"

namespace {

// Returns a line one pixel high that stretches with the panel; the parent owns it. The dynamic
// property is set before the widget is first shown, so a style sheet that selects on it needs no
// second polish.
QFrame* separator(QWidget* parent)
{
    auto* l = new QFrame(parent);
    l->setFixedHeight(1);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    l->setProperty("LayoutType", "background");
    return l;
}

// Gives either a bold title or an italic description, never both. The text stays empty here
// because retranslateButtons sets it, which lets a language change reuse the same labels.
QLabel* styledLabel(QWidget* parent, bool bold)
{
    auto* l = new QLabel(parent);
    QFont f = l->font();
    if (bold)
        f.setBold(true);
    else
        f.setItalic(true);
    l->setFont(f);
    return l;
}

}  // namespace

// Virtual calls made from here resolve to this class, so an override of addProgressBar,
// connectToTool or retranslateButtons in a subclass would not run during construction.
AdaptiveIntensityParameterWidget::AdaptiveIntensityParameterWidget(AdaptiveIntensityTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), adaptiveTool(tool)
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* grid = new QGridLayout(this);
    addProgressBar(tool, grid);
    // The radio buttons got their first check before any signal was connected, so no slot has run
    // yet. The two panels share grid cells and would both show without these two calls.
    showMarkerPanel(false);
    showDestinationValuePanel(true);
    // Selects X, hides the start-area panel and tells the tool to work without a start area. This
    // relies on correctionDirectionChanged already being connected to the tool.
    changeWorkMode(0);
    if (auto* x = axisGroup->button(0); x && !x->isChecked())
        x->setChecked(true);
    emit correctionDirectionChanged(0);
}

// Creates all controls, with the sections in row 0 of the given grid and the buttons in row 2. It
// must run before any other method of the class, since these dereference the widget pointers set
// here.
void AdaptiveIntensityParameterWidget::addProgressBar(Tool* tool, QGridLayout* layout)
{
    ToolWidget::addProgressBar(tool, layout);
    sections = new QFrame(this);
    sections->setMinimumWidth(235);
    auto* v = new QVBoxLayout(sections);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(5);

    areaTitle = styledLabel(sections, true);
    areaField = new StructureInputField(sections);
    v->addWidget(areaTitle);
    v->addWidget(areaField);
    v->addWidget(separator(sections));
    v->addSpacing(5);

    gradientTitle = styledLabel(sections, true);
    v->addWidget(gradientTitle);
    auto* gradient = new QGridLayout;
    // Radio buttons with the same parent exclude each other by default. Four of them are children
    // of sections, so without separate groups choosing a function would uncheck the gradient
    // choice.
    workModeGroup = new QButtonGroup(this);
    directionRadio = new QRadioButton(sections);
    startAreaRadio = new QRadioButton(sections);
    // The ids are the argument of changeWorkMode: 0 is the direction form, any other value the
    // start-area form.
    workModeGroup->addButton(directionRadio, 0);
    workModeGroup->addButton(startAreaRadio, 1);
    directionRadio->setChecked(true);
    gradient->addWidget(directionRadio, 0, 0);
    gradient->addWidget(startAreaRadio, 0, 1);
    directionPanel = new QFrame(sections);
    auto* dl = new QGridLayout(directionPanel);
    dl->setContentsMargins(0, 0, 0, 0);
    directionDescription = styledLabel(directionPanel, false);
    dl->addWidget(directionDescription, 0, 0, 1, 3);
    axisGroup = new QButtonGroup(this);
    const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(axes[i]), directionPanel);
        b->setProperty("LayoutType", "ControlButton");
        // The id is the axis index sent to the tool as correction direction: 0 for X, 1 for Y, 2
        // for Z.
        axisGroup->addButton(b, i);
        dl->addWidget(b, 1, i);
    }
    startAreaPanel = new QFrame(sections);
    auto* sl = new QVBoxLayout(startAreaPanel);
    sl->setContentsMargins(0, 0, 0, 0);
    startAreaDescription = styledLabel(startAreaPanel, false);
    startField = new StructureInputField(startAreaPanel);
    sl->addWidget(startAreaDescription);
    sl->addWidget(startField);
    // Both panels take the same cells, so exactly one may be visible at a time; changeWorkMode
    // keeps to this.
    gradient->addWidget(directionPanel, 1, 0, 2, 2);
    gradient->addWidget(startAreaPanel, 1, 0, 2, 2);
    v->addLayout(gradient);
    v->addWidget(separator(sections));
    v->addSpacing(5);

    functionTitle = styledLabel(sections, true);
    v->addWidget(functionTitle);
    auto* function = new QGridLayout;
    functionGroup = new QButtonGroup(this);
    linearRadio = new QRadioButton(sections);
    markerRadio = new QRadioButton(sections);
    // This group only provides the exclusion. Its ids are not read, because the panels follow the
    // toggled signals of the two buttons.
    functionGroup->addButton(linearRadio, 0);
    functionGroup->addButton(markerRadio, 1);
    linearRadio->setChecked(true);
    function->addWidget(linearRadio, 0, 0);
    function->addWidget(markerRadio, 0, 1);
    valuePanel = new QFrame(sections);
    auto* vl = new QGridLayout(valuePanel);
    vl->setContentsMargins(0, 0, 0, 0);
    valueTitle = styledLabel(valuePanel, false);
    valueTitle->setAlignment(Qt::AlignTop);
    startLabel = new QLabel(valuePanel);
    destinationLabel = new QLabel(valuePanel);
    for (QLabel* l : {startLabel, destinationLabel}) {
        // The English captions are long: on two lines they show whole.
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignTop);
        l->setContentsMargins(0, 4, 0, 0);
    }
    startSpin = new QDoubleSpinBox(valuePanel);
    destinationSpin = new QDoubleSpinBox(valuePanel);
    for (QDoubleSpinBox* s : {startSpin, destinationSpin}) {
        // The default range of a QDoubleSpinBox is 0 to 99.99, which would cut off negative and
        // large voxel values.
        s->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        s->setValue(0);
        // The size hint grows with the text of the limits, which is very long for this range, so
        // the width is capped.
        s->setMaximumWidth(110);
    }
    vl->setColumnStretch(0, 1);
    vl->addWidget(valueTitle, 0, 0, 1, 2);
    vl->addWidget(startLabel, 1, 0);
    vl->addWidget(startSpin, 1, 1);
    vl->addWidget(destinationLabel, 2, 0);
    vl->addWidget(destinationSpin, 2, 1);
    markerPanel = new QFrame(sections);
    auto* ml = new QGridLayout(markerPanel);
    ml->setContentsMargins(0, 0, 0, 0);
    markerDescription = styledLabel(markerPanel, false);
    countLabel = new QLabel(markerPanel);
    deleteButton = new QToolButton(markerPanel);
    deleteButton->setMaximumWidth(145);
    deleteButton->setProperty("LayoutType", "ControlButton");
    neighborhoodLabel = new QLabel(markerPanel);
    neighborhoodLabel->setWordWrap(true);
    neighborhoodSpin = new QSpinBox(markerPanel);
    // The range stays at Qt's default of 0 to 99. The value 1 is also what showMarkerPanel returns
    // to when the marker panel is hidden.
    neighborhoodSpin->setValue(1);
    ml->addWidget(markerDescription, 0, 0, 1, 2);
    ml->addWidget(countLabel, 1, 0);
    ml->addWidget(deleteButton, 1, 1);
    ml->addWidget(neighborhoodLabel, 2, 0);
    ml->addWidget(neighborhoodSpin, 2, 1);
    function->addWidget(valuePanel, 1, 0, 2, 2);
    function->addWidget(markerPanel, 1, 0, 2, 2);
    v->addLayout(function);
    // Stays hidden until a run stops with a text, see showStopped.
    message = new QLabel(sections);
    message->setWordWrap(true);
    message->hide();
    v->addWidget(message);
    layout->addWidget(sections, 0, 0);

    auto* bottom = new QVBoxLayout;
    bottom->setSpacing(11);
    bottom->setContentsMargins(0, 7, 0, 0);
    bottomLine = separator(this);
    bottom->addWidget(bottomLine);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    applyButtonControl = new QToolButton(this);
    cancelButtonControl = new QToolButton(this);
    for (QToolButton* b : {applyButtonControl, cancelButtonControl}) {
        b->setProperty("LayoutType", "ControlButton");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    bottom->addLayout(buttons);
    layout->addLayout(bottom, 2, 0);
    // Captions and structure lists are filled before the signals are connected, so filling the
    // fields does not call the tool during construction.
    retranslateButtons();
    connectToTool();
}

// The connections among the panel's own widgets come first and are made even without a tool; those
// that need the tool as sender or receiver follow after the null check.
void AdaptiveIntensityParameterWidget::connectToTool()
{
    ToolWidget::connectToTool();
    connect(cancelButtonControl, &QToolButton::clicked, this, &ToolWidget::closeRequest);
    // toggled fires on checking and on unchecking, so one connection per button both shows and
    // hides its panel.
    connect(linearRadio, &QRadioButton::toggled, this, &AdaptiveIntensityParameterWidget::showDestinationValuePanel);
    connect(markerRadio, &QRadioButton::toggled, this, &AdaptiveIntensityParameterWidget::showMarkerPanel);
    connect(neighborhoodSpin, qOverload<int>(&QSpinBox::valueChanged), this,
            &AdaptiveIntensityParameterWidget::neighborHoodSpinBoxChanged);
    connect(applyButtonControl, &QToolButton::clicked, this, &AdaptiveIntensityParameterWidget::applyDistTransform);
    // idClicked fires on user clicks only. The setChecked calls in changeWorkMode and
    // changeCorrectionDirection therefore do not call these slots again.
    connect(workModeGroup, &QButtonGroup::idClicked, this, &AdaptiveIntensityParameterWidget::changeWorkMode);
    connect(axisGroup, &QButtonGroup::idClicked, this, &AdaptiveIntensityParameterWidget::changeCorrectionDirection);
    // Refilling the list in updateInputFields can change the current entry while the direction
    // form is active. The mode check keeps such a change from setting a start area. The id is read
    // from the entry's data, not from the signal's argument.
    connect(startField, &StructureInputField::inputStructureChanged, this, [this](int) {
        if (startAreaMode && adaptiveTool)
            adaptiveTool->setInputStructureStartingAreaMask(startField->currentData().toInt());
    });
    if (!adaptiveTool)
        return;
    connect(deleteButton, &QToolButton::clicked, adaptiveTool, &AdaptiveIntensityTool::removeAllSeedPoints);
    connect(areaField, &StructureInputField::inputStructureChanged, adaptiveTool,
            &AdaptiveIntensityTool::setInputStructureCorrectionAreaMask);
    connect(areaField, &StructureInputField::inputStructureEmpty, adaptiveTool,
            &AdaptiveIntensityTool::emptyCorrectionAreaMaskSelected);
    connect(startSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), adaptiveTool,
            &AdaptiveIntensityTool::setIntensityStart);
    connect(destinationSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), adaptiveTool,
            &AdaptiveIntensityTool::setIntensityDestination);
    connect(adaptiveTool, &Tool::allStructuresChanged, this, &AdaptiveIntensityParameterWidget::updateInputFields);
    connect(adaptiveTool, &AdaptiveIntensityTool::markerCountChanged, this,
            &AdaptiveIntensityParameterWidget::changeMarkerCount);
    connect(adaptiveTool, &AdaptiveIntensityTool::inputDatasetTypeIdChanged, this,
            &AdaptiveIntensityParameterWidget::setSpinboxDecimalsFromTypeId);
    connect(adaptiveTool, &AdaptiveIntensityTool::progressBarChanged, this, &ToolWidget::updateProgressBar);
    // The calculator's answer, forwarded by the tool, decides whether a start area counts as
    // chosen; picking an entry in the field alone does not enable Apply.
    connect(adaptiveTool, &AdaptiveIntensityTool::segmentationSelected, this, [this](bool chosen) {
        startAreaChosen = chosen;
        updateApply();
    });
    connect(adaptiveTool, &AdaptiveIntensityTool::computationStopped, this,
            &AdaptiveIntensityParameterWidget::showStopped);
    connect(this, &AdaptiveIntensityParameterWidget::correctionDirectionChanged, adaptiveTool,
            &AdaptiveIntensityTool::setCorrectionDirection);
}

// Both halves must hold. Marker mode with 0 markers keeps Apply off even on an axis, and linear
// mode with a start area stays off until startAreaChosen is true. Call it after each change of the
// mode, the function or the marker count.
void AdaptiveIntensityParameterWidget::updateApply()
{
    const bool functionReady = linearRadio->isChecked() || markerCount > 0;
    const bool gradientReady = !startAreaMode || startAreaChosen;
    applyButtonControl->setEnabled(functionReady && gradientReady);
}

// Also switches the function in the tool. With visible true the tool deletes all markers, and its
// count signal then resets markerCount to 0 through changeMarkerCount.
void AdaptiveIntensityParameterWidget::showDestinationValuePanel(bool visible)
{
    valuePanel->setVisible(visible);
    if (adaptiveTool)
        adaptiveTool->setFunctionState(visible);
    updateApply();
}

void AdaptiveIntensityParameterWidget::showMarkerPanel(bool visible)
{
    // Going from, say, 5 back to 1 fires valueChanged, so the tool gets the new size too. If the
    // box already holds 1, nothing is sent.
    if (!visible)
        neighborhoodSpin->setValue(1);
    markerPanel->setVisible(visible);
}

// Both fields offer the same list of masks from the tool. It is called for changed structures and
// from retranslateButtons, since one argument is a translated text.
void AdaptiveIntensityParameterWidget::updateInputFields()
{
    if (!adaptiveTool)
        return;
    const auto masks = adaptiveTool->selectMaskStructures();
    areaField->setMaskStructures(masks, true, tr("Set mask dataset"), true, false);
    startField->setMaskStructures(masks, false, QString(), false, false);
    // Mask structures may come back after the field was empty.
    startAreaRadio->setEnabled(startField->count() > 0);
}

// The count is kept as well as shown, because updateApply and a later retranslation both need it.
void AdaptiveIntensityParameterWidget::changeMarkerCount(int count)
{
    markerCount = count;
    countLabel->setText(tr("Markers: %n", nullptr, count));
    updateApply();
}

// Goes through the spin box, whose valueChanged carries the value to the tool. The box rounds to
// its decimals first: 12.6 becomes 13 when it shows none. An unchanged value sends nothing.
void AdaptiveIntensityParameterWidget::setDestinationIntensity(double intensity)
{
    destinationSpin->setValue(intensity);
}

void AdaptiveIntensityParameterWidget::setStartIntensity(double intensity)
{
    startSpin->setValue(intensity);
}

// The panel is locked before the tool is called, because startComputation can refuse at once and
// emit computationStopped. showStopped then runs inside this call and must have the last word.
void AdaptiveIntensityParameterWidget::applyDistTransform()
{
    message->hide();
    sections->hide();
    setEnabled(false);
    if (adaptiveTool)
        adaptiveTool->startComputation();
}

void AdaptiveIntensityParameterWidget::setProgressBarVisible(bool visible)
{
    ToolWidget::setProgressBarVisible(visible);
    // The list type is spelled out because the pointers have different classes and could not be
    // deduced as one type.
    for (QWidget* w : std::initializer_list<QWidget*>{applyButtonControl, bottomLine, cancelButtonControl})
        w->setVisible(!visible);
}

// Type ids 10 and 11 get three decimals, all others none. Lowering the decimals rounds the values
// in the boxes, for example 12.345 to 12, and a value changed this way is sent on through
// valueChanged.
void AdaptiveIntensityParameterWidget::setSpinboxDecimalsFromTypeId(vorl::TypeID id)
{
    const int decimals = (int(id) == 10 || int(id) == 11) ? 3 : 0;
    startSpin->setDecimals(decimals);
    destinationSpin->setDecimals(decimals);
}

// Switches between an axis and a start area, and tells the tool about both, so that only one of
// them is in force. Clicking the direction button again also lands here and returns the axis to X.
void AdaptiveIntensityParameterWidget::changeWorkMode(int to)
{
    startAreaMode = to != 0;
    if (startAreaMode) {
        // -1 stands for no axis.
        emit correctionDirectionChanged(-1);
        const int id = startField->count() > 0 ? startField->currentData().toInt() : -1;
        // Must be cleared before the tool gets the mask: the calculator's segmentationSelected can
        // arrive during that call and set it to true, and clearing it afterwards would lose the
        // answer. With an empty field the id is -1, nothing is sent and Apply stays off.
        startAreaChosen = false;
        if (adaptiveTool && id != -1)
            adaptiveTool->setInputStructureStartingAreaMask(id);
        directionPanel->hide();
        startAreaPanel->show();
    } else {
        // Hiding one panel before showing the other avoids a layout with both in the same cells.
        startAreaPanel->hide();
        directionPanel->show();
        if (auto* x = axisGroup->button(0); x && !x->isChecked())
            x->setChecked(true);
        emit correctionDirectionChanged(0);
        if (adaptiveTool)
            adaptiveTool->setEmptyStartingAreaMask(true);
    }
    updateApply();
}

// Passes the axis on and keeps the buttons in step when the call does not come from a click. -1
// leaves the checked button as it is.
void AdaptiveIntensityParameterWidget::changeCorrectionDirection(int to)
{
    if (to != -1) {
        if (auto* b = axisGroup->button(to); b && !b->isChecked())
            b->setChecked(true);
    }
    emit correctionDirectionChanged(to);
}

// The size must be set first, since updateAllIntensities has the calculator refresh the marker
// intensities afterwards.
void AdaptiveIntensityParameterWidget::neighborHoodSpinBoxChanged(int value)
{
    if (!adaptiveTool)
        return;
    adaptiveTool->setNeighborhoodSize(value);
    adaptiveTool->updateAllIntensities();
}

// Undoes the hiding and disabling done by applyDistTransform. An empty text brings the panel back
// without a message.
void AdaptiveIntensityParameterWidget::showStopped(const QString& text)
{
    setEnabled(true);
    sections->show();
    message->setText(text);
    message->setVisible(!text.isEmpty());
}

// Sets every caption again, so it can be called repeatedly. The marker caption is rebuilt from
// markerCount, as its plural form depends on the number.
void AdaptiveIntensityParameterWidget::retranslateButtons()
{
    areaTitle->setText(tr("Mask"));
    gradientTitle->setText(tr("Border"));
    directionRadio->setText(tr("Direction"));
    startAreaRadio->setText(tr("Start Area"));
    directionDescription->setText(tr("directionDescription"));
    startAreaDescription->setText(tr("startAreaDescription"));
    functionTitle->setText(tr("Intensity control"));
    linearRadio->setText(tr("Set destination value"));
    markerRadio->setText(tr("Compute destination value from markers"));
    valueTitle->setText(tr("DestinationIntensityTitle"));
    startLabel->setText(tr("Start Intensity: "));
    destinationLabel->setText(tr("Destination Intensity: "));
    markerDescription->setText(tr("MarkAreasForSimilarIntensity"));
    countLabel->setText(tr("Markers: %n", nullptr, markerCount));
    deleteButton->setText(tr("Delete all markers"));
    neighborhoodLabel->setText(tr("Size of Neighborhood: "));
    applyButtonControl->setText(tr("Apply"));
    cancelButtonControl->setText(tr("Cancel"));
    updateInputFields();
}

#include "moc_AdaptiveIntensityParameterWidget.cpp"
