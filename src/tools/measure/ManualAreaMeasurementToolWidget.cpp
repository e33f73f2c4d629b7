/*
 * Builds the area tool's side panel in code and keeps it in step with the tool. User input goes to
 * the tool as signals or direct calls, while geometry, mode changes and readiness come back
 * through the tool's signals. Methods find most widgets by object name, so the names in the
 * tables, the constructor and the handlers must agree. The shape frames double as a record of the
 * current mode: the one not hidden belongs to the shape in use. Texts are set apart from
 * construction, so that a language change can set them again.
 */
#include "tools/measure/ManualAreaMeasurementToolWidget.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "tools/measure/MeasuringForm.h"

namespace {

// Translations are looked up by context as well as by text: this one serves the form's fixed texts
// and "not measured", the next one "n/a" and the units.
const char* const formContext = "ManualAreaMeasurementForm";
const char* const widgetContext = "ManualAreaMeasurementToolWidget";

// Labels that hold figures, overwritten together on a reset or a language change. The lookups do
// not check for null, so each name must be one that rows() in the constructor creates.
const char* const valueLabels[] = {"labelAreaValue",        "labelExtentValue",      "labelDiameterValue",
                                   "labelSemimajorValue",   "labelSemiminorValue",   "labelSideLengthAValue",
                                   "labelSideLengthBValue", "labelVertexCountValue"};

// Object name and English text of the form's fixed texts.
const char* const formTexts[][2] = {
    {"labelView", "View"},
    {"checkBoxArea", "Area"},
    {"checkBoxExtent", "Perimeter"},
    {"labelMode", "Area"},
    {"radioButtonEllipse", "Ellipse"},
    {"radioButtonRectangle", "Rectangle"},
    {"radioButtonPolygon", "Polygon"},
    {"labelMeasurments", "Measurements"},
    {"labelArea", "Area:"},
    {"labelExtent", "Perimeter:"},
    {"labelDiameter", "Diameter:"},
    {"labelSemimajor", "Major Axis:"},
    {"labelSemiminor", "Minor Axis:"},
    {"labelSideLengthA", "Side 1:"},
    {"labelSideLengthB", "Side 2:"},
    {"labelVertexCount", "Vertices:"},
    {"pushButtonReset", "Reset"},
    {"pushButtonNewMeasurement", "Next Measurement"},
    {"pushButtonClose", "Close"},
    {"pushButtonApply", "Apply"},
    {"pushButtonCancel", "Cancel"},
};

// Works on a copy of the font, since the label hands out its own read-only. Returning the label
// lets the call sit inside addWidget().
QLabel* bold(QLabel* label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QString notAvailable() { return QCoreApplication::translate(widgetContext, "n/a"); }

}  // namespace

// Widgets get object names here but no fixed texts; retranslate() fills those in as the last step,
// when every widget it looks up exists.
ManualAreaMeasurementToolWidget::ManualAreaMeasurementToolWidget(ManualAreaMeasurementTool* tool, QWidget* parent)
    : MeasuringToolWidget(tool, parent), areaTool(tool)
{
    using measuringform::button;
    using measuringform::label;
    using measuringform::separatorLine;
    setObjectName(QStringLiteral("ManualAreaMeasurementForm"));
    resize(251, 623);
    QFrame* main = measuringform::mainFrame(this);
    auto* column = new QVBoxLayout(main);
    // Appends a named section to the main column, so the sections stand in the order of these
    // calls.
    auto frame = [&](const char* name) {
        auto* f = new QFrame(main);
        f->setObjectName(QLatin1String(name));
        column->addWidget(f);
        return f;
    };

    QFrame* view = frame("frameView");
    auto* viewColumn = new QVBoxLayout(view);
    viewColumn->addWidget(bold(label("labelView", view)));
    for (const char* name : {"checkBoxArea", "checkBoxExtent"}) {
        auto* box = new QCheckBox(view);
        box->setObjectName(QLatin1String(name));
        // Checked before connecting: the handler looks up both boxes, and the second does not
        // exist yet while the first is being set up.
        box->setChecked(true);
        viewColumn->addWidget(box);
        connect(box, &QCheckBox::stateChanged, this, &ManualAreaMeasurementToolWidget::handleCheckboxes);
    }
    column->addWidget(separatorLine("frameLine", main));

    QFrame* mode = frame("frameMode");
    auto* modeColumn = new QVBoxLayout(mode);
    modeColumn->addWidget(bold(label("labelMode", mode)));
    for (const char* name : {"radioButtonEllipse", "radioButtonRectangle", "radioButtonPolygon"}) {
        auto* radio = new QRadioButton(mode);
        radio->setObjectName(QLatin1String(name));
        modeColumn->addWidget(radio);
        // setChecked() does not emit clicked, so neither the default set below nor a mode taken
        // over from the tool runs the handler through this connection.
        connect(radio, &QRadioButton::clicked, this, &ManualAreaMeasurementToolWidget::handleRadioButtons);
    }
    mode->findChild<QRadioButton*>(QStringLiteral("radioButtonEllipse"))->setChecked(true);
    column->addWidget(separatorLine("frameLine2", main));

    QFrame* measurements = frame("frameMeasurements");
    auto* measurementColumn = new QVBoxLayout(measurements);
    measurementColumn->setContentsMargins(0, 0, 0, 0);
    measurementColumn->addWidget(bold(label("labelMeasurments", measurements)));
    // Gives each name a line with its title in column 0 and its value in column 1. The value
    // label's name is the title's plus "Value": "labelArea" yields "labelAreaValue", which
    // valueLabels and setAreaGeometryParameters() rely on.
    auto rows = [&](QWidget* parent, std::initializer_list<const char*> names) {
        auto* grid = new QGridLayout(parent);
        int row = 0;
        for (const char* name : names) {
            grid->addWidget(label(name, parent), row, 0);
            QLabel* value = label((QByteArray(name) + "Value").constData(), parent);
            value->setText(measuringform::notMeasured(formContext));
            grid->addWidget(value, row++, 1);
        }
        grid->setColumnStretch(1, 1);
        return grid;
    };
    auto* common = new QWidget(measurements);
    rows(common, {"labelArea", "labelExtent", "labelDiameter"})->setContentsMargins(0, 0, 0, 0);
    measurementColumn->addWidget(common);
    auto shapeFrame = [&](const char* name, std::initializer_list<const char*> labels) {
        auto* f = new QFrame(measurements);
        f->setObjectName(QLatin1String(name));
        rows(f, labels)->setContentsMargins(0, 0, 0, 0);
        measurementColumn->addWidget(f);
    };
    shapeFrame("frameEllipseMeasurements", {"labelSemimajor", "labelSemiminor"});
    shapeFrame("frameRectangleMeasurements", {"labelSideLengthA", "labelSideLengthB"});
    shapeFrame("framePolygonMeasurements", {"labelVertexCount"});

    QFrame* next = frame("frameNewMeasurement");
    auto* nextColumn = new QVBoxLayout(next);
    QPushButton* reset = button("pushButtonReset", next);
    nextColumn->addWidget(reset);
    nextColumn->addWidget(separatorLine("frameLine3", next));
    QPushButton* newMeasurement = button("pushButtonNewMeasurement", next);
    nextColumn->addWidget(newMeasurement);
    nextColumn->addWidget(separatorLine("frameLine4", next));
    QFrame* buttons = frame("frameButtons");
    auto* buttonColumn = new QVBoxLayout(buttons);
    QPushButton* close = button("pushButtonClose", buttons);
    buttonColumn->addWidget(close);
    QPushButton* apply = nullptr;
    QPushButton* cancel = nullptr;
    // Sets apply and cancel to the new buttons, whose object names retranslate() needs for their
    // texts.
    QFrame* foot = measuringform::applyCancelRow(this, tool, main, apply, cancel);
    foot->setObjectName(QStringLiteral("frameAnnotationButtons"));
    column->addWidget(foot);
    newMeasurementButton = newMeasurement;
    closeButton = close;
    close->hide();
    // Leaves the ellipse's frame as the one not explicitly hidden, to match the radio button
    // checked above.
    findChild<QFrame*>(QStringLiteral("framePolygonMeasurements"))->hide();
    findChild<QFrame*>(QStringLiteral("frameRectangleMeasurements"))->hide();

    connect(tool, &ManualAreaMeasurementTool::areaGeometryParametersChanged, this,
            &ManualAreaMeasurementToolWidget::setAreaGeometryParameters);
    // Apply starts disabled and follows the tool's result state from here on.
    connect(tool, &ManualAreaMeasurementTool::resultReady, apply, &QPushButton::setEnabled);
    connect(tool, &ManualAreaMeasurementTool::areaModeChanged, this, &ManualAreaMeasurementToolWidget::setAreaMode);
    connect(reset, &QPushButton::clicked, this, &ManualAreaMeasurementToolWidget::resetCurrentMeasurement);
    connect(this, &ManualAreaMeasurementToolWidget::resetCurrentMeasurementSignal, tool,
            &ManualAreaMeasurementTool::resetCurrentMeasurement);
    connect(newMeasurement, &QPushButton::clicked, this, &ManualAreaMeasurementToolWidget::requestNewMeasurement);
    connect(this, &ManualAreaMeasurementToolWidget::newMeasurementRequested, tool,
            &ManualAreaMeasurementTool::newMeasurementRequested);
    connect(this, &ManualAreaMeasurementToolWidget::annotationTextChanged, tool,
            &ManualAreaMeasurementTool::annotationTextChanged);
    connect(close, &QPushButton::clicked, this, &ToolWidget::closeRequest);
    retranslate();
}

// Runs at the end of construction and on each language change. Title widths and shortcuts both
// depend on the texts, so the texts come first.
void ManualAreaMeasurementToolWidget::retranslate()
{
    for (const auto& entry : formTexts) {
        const QString text = QCoreApplication::translate(formContext, entry[1]);
        // QAbstractButton covers check boxes, radio buttons and push buttons alike; a name that
        // matches neither a button nor a label is skipped.
        if (auto* b = findChild<QAbstractButton*>(QLatin1String(entry[0])))
            b->setText(text);
        else if (auto* l = findChild<QLabel*>(QLatin1String(entry[0])))
            l->setText(text);
    }
    // The rows of the shape frames line up with the common ones: the titles
    // share one width.
    const char* const titles[] = {"labelArea",      "labelExtent",      "labelDiameter",    "labelSemimajor",
                                  "labelSemiminor", "labelSideLengthA", "labelSideLengthB", "labelVertexCount"};
    // Each frame has its own grid, which cannot align with the others by itself. The widest title
    // in the current language decides: hints of 40, 70 and 90 would give all titles a minimum of
    // 90.
    int width = 0;
    for (const char* name : titles)
        width = std::max(width, findChild<QLabel*>(QLatin1String(name))->sizeHint().width());
    for (const char* name : titles)
        findChild<QLabel*>(QLatin1String(name))->setMinimumWidth(width);
    // After the texts: a button's text replaces its shortcut with the mnemonic.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"pushButtonReset", QKeySequence(Qt::CTRL + Qt::Key_R)},
        {"pushButtonNewMeasurement", QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_N)}};
    // The tooltip spells the keys in Qt's portable form, such as "Ctrl+R", on every platform.
    for (const auto& [name, keys] : shortcuts) {
        auto* b = findChild<QPushButton*>(QLatin1String(name));
        b->setShortcut(keys);
        b->setToolTip(keys.toString(QKeySequence::PortableText));
    }
}

void ManualAreaMeasurementToolWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Figures on display are replaced as well; they return when the tool next sends its
        // parameters.
        for (const char* name : valueLabels)
            findChild<QLabel*>(QLatin1String(name))->setText(measuringform::notMeasured(formContext));
    }
    MeasuringToolWidget::changeEvent(event);
}

// Ignores the state passed in and reads both boxes, because the signal carries both choices in one
// value: 1 for the area plus 2 for the perimeter. Perimeter alone sends 2, both send 3 (the views'
// starting value), and neither sends 0.
void ManualAreaMeasurementToolWidget::handleCheckboxes(int)
{
    int flags = 0;
    if (findChild<QCheckBox*>(QStringLiteral("checkBoxArea"))->isChecked())
        flags |= 1;
    if (findChild<QCheckBox*>(QStringLiteral("checkBoxExtent"))->isChecked())
        flags |= 2;
    emit annotationTextChanged(flags);
}

// Switches the panel and the tool to the checked shape, for a user's click as well as for
// setAreaMode().
void ManualAreaMeasurementToolWidget::handleRadioButtons()
{
    const struct {
        const char* radio;
        const char* frame;
        ManualAreaMeasurementTool::AreaMode mode;
    } modes[] = {{"radioButtonEllipse", "frameEllipseMeasurements", ManualAreaMeasurementTool::Ellipse},
                 {"radioButtonRectangle", "frameRectangleMeasurements", ManualAreaMeasurementTool::Rectangle},
                 {"radioButtonPolygon", "framePolygonMeasurements", ManualAreaMeasurementTool::Polygon}};
    auto checked = [&](const char* name) { return findChild<QRadioButton*>(QLatin1String(name))->isChecked(); };
    auto frame = [&](const char* name) { return findChild<QFrame*>(QLatin1String(name)); };
    // A second click on the current shape must not throw the measurement away. isHidden() looks at
    // the frame's own state; isVisible() would also be false while the whole panel is hidden.
    for (const auto& m : modes)
        if (checked(m.radio) && !frame(m.frame)->isHidden())
            return;  // the mode did not change
    // Clears the old figures and sends the reset before this handler gives the tool its new mode.
    resetCurrentMeasurement();
    ManualAreaMeasurementTool::AreaMode chosen = ManualAreaMeasurementTool::Rectangle;
    // The frames must change before the tool is called: if it answers with areaModeChanged,
    // setAreaMode() leads back here, and the check above then finds the chosen frame shown and
    // ends the round trip.
    for (const auto& m : modes) {
        frame(m.frame)->setVisible(checked(m.radio));
        if (checked(m.radio))
            chosen = m.mode;
    }
    areaTool->setAreaMode(chosen);
}

// Follows a mode change reported by the tool. Checking a radio button in code does not emit
// clicked, so the handler is called by hand.
void ManualAreaMeasurementToolWidget::setAreaMode(ManualAreaMeasurementTool::AreaMode mode)
{
    // Indexed by the mode's value, so the order must match the enum. A value outside 0 to 2 leaves
    // the buttons as they are.
    const char* names[] = {"radioButtonEllipse", "radioButtonRectangle", "radioButtonPolygon"};
    if (mode >= 0 && mode <= 2)
        findChild<QRadioButton*>(QLatin1String(names[mode]))->setChecked(true);
    handleRadioButtons();
}

// Serves the Reset button, a change of shape and the step to the next measurement. It also clears
// labels in hidden frames, so no old figure shows when their shape is chosen again.
void ManualAreaMeasurementToolWidget::resetCurrentMeasurement()
{
    for (const char* name : valueLabels)
        findChild<QLabel*>(QLatin1String(name))->setText(notAvailable());
    emit resetCurrentMeasurementSignal();
}

// The request goes out before the reset, so the tool hears of the next measurement before it is
// told to reset the current one.
void ManualAreaMeasurementToolWidget::requestNewMeasurement()
{
    emit newMeasurementRequested();
    resetCurrentMeasurement();
}

// Updates the common values and those of the tool's current mode. Labels of the other shapes are
// left alone, and the reset on a shape change is what clears them.
void ManualAreaMeasurementToolWidget::setAreaGeometryParameters(krv::AreaGeometryParameters parameters)
{
    const QString mm = QCoreApplication::translate(widgetContext, " mm");
    const QString mm2 = QCoreApplication::translate(widgetContext, " mm²");
    // Zero stands for no value and shows "n/a", while 12.5 shows "12.500 mm". The test comes
    // before rounding, so 0.0001 still shows "0.000 mm"; NaN is printed too, not replaced by
    // "n/a".
    auto show = [&](const char* name, double value, const QString& unit) {
        findChild<QLabel*>(QLatin1String(name))
            ->setText(value != 0 || std::isnan(value) ? QString::number(value, 'f', 3) + unit : notAvailable());
    };
    show("labelAreaValue", parameters.area, mm2);
    show("labelExtentValue", parameters.perimeter, mm);
    show("labelDiameterValue", parameters.largestExtent, mm);
    // Width and height are shared fields: they fill the axis labels for an ellipse and the side
    // labels for a rectangle.
    switch (areaTool->areaMode()) {
    case ManualAreaMeasurementTool::Ellipse:
        show("labelSemimajorValue", parameters.width, mm);
        show("labelSemiminorValue", parameters.height, mm);
        break;
    case ManualAreaMeasurementTool::Rectangle:
        show("labelSideLengthAValue", parameters.width, mm);
        show("labelSideLengthBValue", parameters.height, mm);
        break;
    case ManualAreaMeasurementTool::Polygon:
        findChild<QLabel*>(QStringLiteral("labelVertexCountValue"))
            ->setText(parameters.pointCount >= 1 ? QString::number(parameters.pointCount) : notAvailable());
        break;
    }
}

#include "moc_ManualAreaMeasurementToolWidget.cpp"
