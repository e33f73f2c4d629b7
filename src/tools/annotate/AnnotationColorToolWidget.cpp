/*
 * Builds the panel in which the user edits the colour bins, and the dialog that changes one kind's
 * thresholds. Bins come from the tool through buildGroups(), which makes a row of widgets for a
 * bin. From then on thresholds, limits and unit live in separations, while colours and switches
 * live in the row widgets; outputSeparations() joins the two. An edit of a switch, colour or
 * threshold ends in publish(), which hands the tool a complete new set, so the tool is up to date
 * before Apply is pressed.
 */
#include "tools/annotate/AnnotationColorToolWidget.h"

#include <cmath>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "annotations/AnnotationsTreeItem.h"
#include "tools/measure/MeasuringForm.h"
#include "widgets/ColorWidget.h"

namespace {

// The interface's number format: German or English.
QLocale interfaceLocale()
{
    // Only the language of the default locale counts: Austrian German also gets the format of
    // Germany, and a language other than German gets the US format.
    return QLocale().language() == QLocale::German ? QLocale(QLocale::German, QLocale::Germany)
                                                   : QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace

AnnotationColorToolWidget::AnnotationColorToolWidget(AnnotationColorTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), colorTool(tool)
{
    setObjectName(QStringLiteral("AnnotationColorToolWidget"));
    QFrame* frame = measuringform::mainFrame(this);
    frame->setFrameShape(QFrame::NoFrame);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    groupArea = new QVBoxLayout;
    groupArea->setContentsMargins(0, 0, 0, 0);
    column->addLayout(groupArea);
    // Fills in both button pointers, so it has to run before the buttons are used below and in
    // retranslateButtons().
    column->addWidget(measuringform::applyCancelRow(this, tool, frame, pushButtonApply, pushButtonCancel));
    // Apply also closes the tool when there is nothing to change.
    pushButtonApply->setEnabled(true);
    retranslateButtons();
    qRegisterMetaType<AnnotationColorTool::Separations>();
    connect(tool, &AnnotationColorTool::inputAvailable, this, &AnnotationColorToolWidget::buildGroups);
    // The tool may have received its annotation before this panel was connected; that signal is
    // gone, so its stored bins are fetched here.
    if (!tool->getInputSeparations().isEmpty())
        buildGroups(tool->getInputSeparations());
}

void AnnotationColorToolWidget::buildGroups(AnnotationColorTool::Separations received)
{
    separations = received;
    for (auto it = separations.begin(); it != separations.end(); ++it) {
        const int kind = it.key();
        if (rowsByKind.contains(kind))
            continue;
        const AnnotationColorTool::Separation& s = it.value();
        auto* grid = new QGridLayout;
        KindRows& kindRows = rowsByKind[kind];
        kindRows.title = new QLabel(this);
        grid->addWidget(kindRows.title, 0, 0, 1, 3);
        // There is one bin more than there are thresholds: two thresholds give bins 0, 1 and 2.
        for (int bin = 0; bin <= s.thresholds.size(); ++bin) {
            BinRow row;
            row.enabled = new QCheckBox(this);
            // Set before the signal is connected, so building the rows does not publish
            // half-finished sets.
            row.enabled->setChecked(true);
            row.enabled->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
            row.swatch = new ColorWidget(this);
            row.swatch->setFixedSize(26, 16);
            // value() yields an invalid colour, meaning no colour, when the list has no entry for
            // this bin.
            row.swatch->setColor(s.colors.value(bin));
            row.range = new QToolButton(this);
            row.range->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            row.range->setContextMenuPolicy(Qt::NoContextMenu);
            row.range->setProperty("Type", "QuickButton");
            row.range->setProperty("AnnotationType", kind);
            grid->addWidget(row.enabled, bin + 1, 0);
            grid->addWidget(row.swatch, bin + 1, 1);
            grid->addWidget(row.range, bin + 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
            // The lambda outlives the local row, so it captures copies of the widget pointers; the
            // widgets themselves belong to the panel.
            QWidget* swatch = row.swatch;
            QWidget* range = row.range;
            connect(row.enabled, &QCheckBox::toggled, this, [this, swatch, range](bool on) {
                swatch->setEnabled(on);
                range->setEnabled(on);
                publish();
            });
            connect(row.swatch, &ColorWidget::valueChanged, this, &AnnotationColorToolWidget::publish);
            connect(row.range, &QToolButton::clicked, this, [this, kind] { editThresholds(kind); });
            kindRows.rows.append(row);
        }
        auto* line = new QFrame(this);
        line->setFixedHeight(1);
        line->setFrameShape(QFrame::StyledPanel);
        line->setFrameShadow(QFrame::Raised);
        line->setProperty("LayoutType", "background");
        // Row 0 holds the title and rows 1 to thresholds + 1 the bins, so with two thresholds the
        // line goes into row 4.
        grid->addWidget(line, s.thresholds.size() + 2, 0, 1, 3);
        groupArea->addLayout(grid);
        kindRows.title->setText(AnnotationsTreeItem::kindName(kind));
        updateRowTexts(kind);
    }
    // Gives the tool a valid output even if the user presses Apply without touching a row.
    publish();
}

void AnnotationColorToolWidget::updateRowTexts(int kind)
{
    const AnnotationColorTool::Separation s = separations.value(kind);
    const QLocale locale = interfaceLocale();
    // value() returns a temporary copy; binding its member to a const reference keeps that copy
    // alive to the end of the function. The copied rows point to the same widgets.
    const QList<BinRow>& rows = rowsByKind.value(kind).rows;
    for (int i = 0; i < rows.size(); ++i) {
        const QString text = AnnotationColorTool::rowText(s, i, locale);
        rows[i].range->setText(text);
        rows[i].range->setToolTip(text);
    }
}

// Starts from the stored separation for thresholds, limits and unit, then replaces colours and
// switches by what the row widgets show.
AnnotationColorTool::Separations AnnotationColorToolWidget::outputSeparations() const
{
    AnnotationColorTool::Separations out;
    for (auto it = rowsByKind.begin(); it != rowsByKind.end(); ++it) {
        AnnotationColorTool::Separation s = separations.value(it.key());
        s.colors.clear();
        s.enabledBins = 0;
        for (int i = 0; i < it.value().rows.size(); ++i) {
            const BinRow& row = it.value().rows[i];
            s.colors.append(row.swatch->color());
            // Bit i stands for bin i: with bins 0 and 2 switched on the mask becomes 1 + 4 = 5.
            if (row.enabled->isChecked())
                s.enabledBins |= 1u << i;
        }
        out.insert(it.key(), s);
    }
    return out;
}

void AnnotationColorToolWidget::publish()
{
    colorTool->setOutputSeparations(outputSeparations());
}

void AnnotationColorToolWidget::setThresholds(int kind, const QList<double>& thresholds)
{
    // Without this check operator[] below would insert an empty separation for an unknown kind.
    if (!separations.contains(kind))
        return;
    separations[kind].thresholds = thresholds;
    updateRowTexts(kind);
    publish();
}

// Runs the dialog modally on a copy of the separation, so a cancelled dialog leaves the bins as
// they were.
void AnnotationColorToolWidget::editThresholds(int kind)
{
    if (!separations.contains(kind))
        return;
    ThresholdDialog dialog(kind, separations.value(kind), window());
    if (dialog.exec() == QDialog::Accepted)
        setThresholds(kind, dialog.thresholds());
}

// The range texts are rebuilt too, because their number format follows the interface language. In
// the constructor there are no rows yet and just the buttons get their texts.
void AnnotationColorToolWidget::retranslateButtons()
{
    const auto tr = [](const char* s) { return QCoreApplication::translate("AnnotationColorToolWidget", s); };
    pushButtonApply->setText(tr("Apply"));
    pushButtonCancel->setText(tr("Cancel"));
    for (auto it = rowsByKind.begin(); it != rowsByKind.end(); ++it) {
        it.value().title->setText(AnnotationsTreeItem::kindName(it.key()));
        updateRowTexts(it.key());
    }
}

// ---------------------------------------------------------------------------

AnnotationColorToolWidget::Slider::Slider(QGridLayout* layout, int row, int column, double minimum, double maximum,
                                          const QString& unit, QWidget* parent)
    : QObject(parent), minimum(minimum), maximum(maximum)
{
    bar = new QSlider(Qt::Horizontal, parent);
    bar->setRange(0, 1000);
    bar->setTickPosition(QSlider::NoTicks);
    box = new QDoubleSpinBox(parent);
    // Has to come before setRange(), which rounds the limits to the current number of decimals;
    // the default of 2 would cut them shorter.
    box->setDecimals(3);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setRange(minimum, maximum);
    auto* unitLabel = new QLabel(unit, parent);
    layout->addWidget(bar, row, column);
    layout->addWidget(box, row, column + 1);
    layout->addWidget(unitLabel, row, column + 2);
    // With an empty range the bar stays unconnected, since its positions have no distinct values
    // to stand for.
    if (maximum - minimum > 0) {
        connect(bar, &QSlider::valueChanged, this, [this](int p) {
            // Maps the bar's 0 to 1000 linearly onto the range: position 250 between 10 and 30
            // gives 10 + 20 * 250 / 1000 = 15.
            box->setValue(this->minimum + (this->maximum - this->minimum) * p / 1000.0);
        });
    }
    connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double y) {
        if (this->maximum - this->minimum > 0) {
            // Blocked: the slider's rounded position must not write back.
            const QSignalBlocker block(bar);
            // The inverse mapping, to the nearest position: 12.345 between 10 and 30 gives 117.25,
            // so position 117. The enclosing check also prevents a division by zero.
            bar->setValue(int(std::lround(1000.0 * (y - this->minimum) / (this->maximum - this->minimum))));
        }
        exact = y;
        emit valueChanged(y);
    });
}

void AnnotationColorToolWidget::Slider::setValue(double value)
{
    // If the shown value changes, the handler above stores the rounded number in exact, so the
    // full value must be assigned afterwards: 1.23456 shows as 1.235 but value() returns 1.23456.
    box->setValue(value);
    exact = value;
}

double AnnotationColorToolWidget::Slider::value() const
{
    return exact;
}

AnnotationColorToolWidget::ThresholdDialog::ThresholdDialog(int kind, const AnnotationColorTool::Separation& separation,
                                                            QWidget* parent)
    : KRV_Dialog(parent)
{
    setModal(true);
    setSizeGripEnabled(false);
    setTitle(QCoreApplication::translate("ThresholdDialog", "Thresholds"));
    auto* content = new QFrame(this);
    content->setProperty("LayoutType", "Content");
    auto* column = new QVBoxLayout(content);
    column->addWidget(new QLabel(AnnotationsTreeItem::kindName(kind), content));
    auto* grid = new QGridLayout;
    for (int i = 0; i < separation.thresholds.size(); ++i) {
        grid->addWidget(new QLabel(QCoreApplication::translate("ThresholdDialog", "Threshold %1", "1: Threshold number")
                                       .arg(i + 1),
                                   content),
                        i, 0);
        // Takes columns 1 to 3 of the grid row, for bar, spin box and unit, beside the caption in
        // column 0.
        auto* slider = new Slider(grid, i, 1, separation.minimum, separation.maximum, separation.unit, content);
        slider->setValue(separation.thresholds[i]);
        rows.append(slider);
    }
    column->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    apply = buttons->button(QDialogButtonBox::Apply);
    cancel = buttons->button(QDialogButtonBox::Cancel);
    // An Apply button has the apply role, which does not trigger the button box's accepted()
    // signal, so the click is connected directly.
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    contentLayout->addWidget(content);
    contentLayout->addWidget(buttons);
}

// Reads the exact values, so a threshold the user did not touch comes back without the spin box's
// rounding.
QList<double> AnnotationColorToolWidget::ThresholdDialog::thresholds() const
{
    QList<double> values;
    for (const Slider* s : rows)
        values.append(s->value());
    return values;
}

#include "moc_AnnotationColorToolWidget.cpp"
