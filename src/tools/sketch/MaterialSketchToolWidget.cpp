/*
 * Builds the controls of the sketch tool's panel and turns clicks and choices into calls on the
 * tool. The constructor creates the widgets, then hands the editor, material and dataset to the
 * transfer-function controller; connectToTool wires the remaining controls and must run before
 * they have an effect. Slots push colour, scheme and drawing mode to the tool, while the tool's
 * signals bring back the material colour, the undo state and the initial scheme. Scheme changes
 * pass through the combo box index, and signal blockers keep refills and button regrouping from
 * being taken for user input.
 */
#include "tools/sketch/MaterialSketchToolWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "materials/TFController.h"
#include "materials/TFWidget.h"
#include "tools/sketch/MaterialSketchTool.h"
#include "volumerender/ui/Material.h"
#include "widgets/ColorWidget.h"
#include "widgets/KRV_ColorDialog.h"

namespace {

QFrame* separator(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    f->setMinimumSize(235, 1);
    f->setProperty("LayoutType", "background");
    return f;
}

QLabel* boldLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Set explicitly so that the markup from bold() is rendered rather than left to Qt's automatic
    // text detection.
    l->setTextFormat(Qt::RichText);
    return l;
}

QString bold(const QString& text)
{
    // Escaping keeps a translation that contains characters such as & or < from being read as
    // markup.
    return QStringLiteral("<span style=\" font-weight:600;\">%1</span>").arg(text.toHtmlEscaped());
}

// The scheme names: the combo box items are looked up by their translated text.
QString spectrumText(int index)
{
    // The index is the combo box row and must stay in step with the cases of setColorSpectrum. Any
    // index outside 0 to 2 yields the last name.
    switch (index) {
    case 0:
        return MaterialSketchToolWidget::tr("unicolor");
    case 1:
        return MaterialSketchToolWidget::tr("gray");
    case 2:
        return MaterialSketchToolWidget::tr("rainbow");
    default:
        return MaterialSketchToolWidget::tr("cold");
    }
}

QString formText(const char* source)
{
    // The strings are looked up in the context "sketchToolForm", not in that of this class, so
    // translation files must list them there.
    return QCoreApplication::translate("sketchToolForm", source);
}

}  // namespace

MaterialSketchToolWidget::MaterialSketchToolWidget(MaterialSketchTool* tool, TFController* controller, QWidget* parent)
    : MaterialToolWidget(tool, parent), sketchTool(tool), controller(controller)
{
    // The contents come first because setTFWidget needs the editor and updateWidget needs the
    // colour field created here.
    QWidget* content = buildContents();
    setupButtonPanel(tool);
    // The cast is unchecked: it relies on the panel's layout being a grid by this point.
    static_cast<QGridLayout*>(layout())->addWidget(content, 0, 0);
    if (controller)
        controller->setTFWidget(editor);
    // The connections made in buildContents report later changes, so the current material and
    // dataset are handed over once by hand.
    if (controller && tool) {
        controller->setMaterial(tool->material());
        if (tool->getInputDataset())
            controller->updateDataset(tool->getInputDataset());
    }
    updateWidget();
}

// Creates the widgets; labels and buttons stay without text until retranslateButtons runs. Qt
// parents own them, directly or through form, so they need no explicit delete.
QWidget* MaterialSketchToolWidget::buildContents()
{
    form = new QWidget(this);
    form->setObjectName(QStringLiteral("sketchToolForm"));
    form->resize(235, 268);
    form->setProperty("LayoutType", "ControlsButtonPanel");
    auto* grid = new QGridLayout(form);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 5);

    viewLabel = boldLabel(form);
    grid->addWidget(viewLabel, 2, 1, 1, 4);
    previewLabel = new QLabel(form);
    grid->addWidget(previewLabel, 3, 1);
    spectrum = new QComboBox(form);
    spectrum->setContextMenuPolicy(Qt::NoContextMenu);
    grid->addWidget(spectrum, 3, 2, 1, 3);
    grid->addWidget(separator(form), 4, 1, 1, 4);
    drawingLabel = boldLabel(form);
    grid->addWidget(drawingLabel, 5, 1, 1, 4);

    auto* modes = new QFrame(form);
    modes->setProperty("LayoutType", "ControlsButtonPanel");
    auto* row = new QHBoxLayout(modes);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    regions = new QPushButton(modes);
    contour = new QPushButton(modes);
    outer = new QPushButton(modes);
    for (QPushButton* b : {regions, contour, outer}) {
        b->setCheckable(true);
        b->setProperty("LayoutType", "ControlButton");
        b->setProperty("Type", "ButtonGroup");
        row->addWidget(b);
    }
    regions->setProperty("RoundBorderLeft", true);
    outer->setProperty("RoundBorderRight", true);
    // Contour is the starting mode. The toggled signals are connected later, in connectToTool, so
    // this line does not run toggleSeperateSketching.
    contour->setChecked(true);
    grid->addWidget(modes, 6, 1, 2, 4);

    previewBox = new QCheckBox(form);
    previewBox->setChecked(true);
    grid->addWidget(previewBox, 8, 1, 1, 4);
    grid->addWidget(separator(form), 9, 1, 1, 4);
    editorLabel = boldLabel(form);
    grid->addWidget(editorLabel, 10, 1, 1, 4);
    auto* placeholder = new QWidget(form);
    auto* editorLayout = new QVBoxLayout(placeholder);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editor = new TFWidget(false, placeholder);
    editorLayout->addWidget(editor);
    grid->addWidget(placeholder, 11, 1, 1, 4);
    colorLabel = new QLabel(form);
    colorLabel->setMinimumHeight(12);
    grid->addWidget(colorLabel, 13, 1, 1, 3);
    color = new ColorWidget(form);
    color->setFixedSize(13, 13);
    grid->addWidget(color, 13, 4);
    wholeRange = new QToolButton(form);
    wholeRange->setIconSize(QSize(32, 32));
    grid->addWidget(wholeRange, 17, 1, 1, 4);
    grid->addWidget(separator(form), 18, 1, 1, 4);
    undo = new QToolButton(form);
    undo->setIconSize(QSize(32, 32));
    // Stays disabled until the tool reports through undoEnabled that there is a change to revert.
    undo->setEnabled(false);
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+z")));
    grid->addWidget(undo, 19, 1, 1, 4);

    fillSpectrumItems();
    if (sketchTool) {
        // The exchange runs both ways: edits in the controller update the tool's material, and a
        // changed material or dataset refreshes the controller.
        if (controller) {
            connect(controller, &TFController::transferFunctionChanged, sketchTool, &MaterialSketchTool::updateMaterial);
            connect(sketchTool, &Tool::inputDatasetChanged, controller, &TFController::updateDataset);
            connect(sketchTool, &MaterialTool::materialChanged, controller, &TFController::update);
        }
        // The toggled signal reports changes only, so the tool has to be given the initial state
        // here.
        sketchTool->enablePreviewWhileSketching(previewBox->isChecked());
    }
    return form;
}

void MaterialSketchToolWidget::fillSpectrumItems()
{
    // Clearing and refilling moves the current index. Without the blocker each move would reach
    // setColorSpectrum and replace the transfer function, even on a mere language change.
    const QSignalBlocker block(spectrum);
    // A box not yet filled reports -1, which becomes 0, so the first fill selects "unicolor"; a
    // later refill keeps the row, for example 2 stays 2.
    const int current = std::max(0, spectrum->currentIndex());
    spectrum->clear();
    for (int i = 0; i < 4; ++i)
        spectrum->addItem(spectrumText(i));
    spectrum->setCurrentIndex(current);
}

void MaterialSketchToolWidget::retranslateButtons()
{
    // The labels exist only once buildContents has set form.
    if (form) {
        form->setWindowTitle(QString());
        viewLabel->setText(bold(formText("3D View")));
        previewLabel->setText(formText("Color Spectrum:"));
        drawingLabel->setText(bold(formText("Drawing Tool")));
        regions->setText(formText("Regions"));
        contour->setText(formText("Contour"));
        outer->setText(formText("Outer"));
        previewBox->setText(formText("Live Preview"));
        editorLabel->setText(bold(formText("Intensity / Transparency")));
        colorLabel->setText(formText("Color:"));
        wholeRange->setText(formText("Whole Range"));
        wholeRange->setToolTip(formText("show whole dataset"));
        undo->setText(formText("Revert"));
        undo->setToolTip(formText("undo last change"));
        editor->retranslate();
        // selectSpectrum searches by translated text, so the items must follow the language; with
        // stale items it would find nothing and fall back to row 0.
        fillSpectrumItems();
    }
    if (sketchTool)
        emit sketchTool->translationChanged();
    MaterialToolWidget::retranslateButtons();
}

// Needs a non-null tool, unlike the constructor's own code, which tests for one.
void MaterialSketchToolWidget::connectToTool()
{
    connect(editor, &TFWidget::colorGradientClicked, this, &MaterialSketchToolWidget::chooseColor);
    connect(color, &ColorWidget::valueChanged, this, &MaterialSketchToolWidget::setColor);
    connect(undo, &QToolButton::clicked, sketchTool, &MaterialSketchTool::undoLastTfChange);
    connect(sketchTool, &MaterialSketchTool::undoEnabled, undo, &QToolButton::setEnabled);
    connect(wholeRange, &QToolButton::clicked, sketchTool, &MaterialSketchTool::expandTransferFunctionToWholeRange);
    // toggled also fires when code changes a button's state, which is why the slot blocks signals
    // while it regroups the three.
    for (QPushButton* b : {regions, contour, outer})
        connect(b, &QPushButton::toggled, this, &MaterialSketchToolWidget::toggleSeperateSketching);
    connect(previewBox, &QCheckBox::toggled, sketchTool, &MaterialSketchTool::enablePreviewWhileSketching);
    connect(spectrum, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &MaterialSketchToolWidget::setColorSpectrum);
    connect(sketchTool, &MaterialTool::materialChanged, this, &MaterialSketchToolWidget::updateWidget);
    connect(sketchTool, &MaterialSketchTool::initialColorSpectrum, this,
        &MaterialSketchToolWidget::updateInitialColorSpectrum);
    editor->setupConnections();
}

void MaterialSketchToolWidget::updateWidget()
{
    if (sketchTool && color)
        color->setColor(sketchTool->material()->color());
}

void MaterialSketchToolWidget::selectSpectrum(const QString& text)
{
    const int index = spectrum->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unknown text selects row 0. The box emits currentIndexChanged only when the row really
    // changes, and setColorSpectrum then applies the scheme.
    spectrum->setCurrentIndex(index >= 0 ? index : 0);
}

void MaterialSketchToolWidget::chooseColor()
{
    const QColor chosen = KRV_ColorDialog::getColor(sketchTool->material()->color(), this, QString());
    // An invalid colour from the dialog changes nothing, because setColor returns early on it.
    setColor(chosen);
}

void MaterialSketchToolWidget::setColor(const QColor& c)
{
    if (!c.isValid())
        return;
    // The material gets the colour before the scheme is switched, so setUnicolorTf, if triggered
    // below, runs with the new colour already set.
    sketchTool->setMaterialColor(c);
    color->setColor(c);
    // A picked colour implies the single-colour scheme. From row 2 this moves to row 0 and calls
    // setUnicolorTf; if row 0 is already selected, no signal follows.
    selectSpectrum(spectrumText(0));
}

void MaterialSketchToolWidget::setColorSpectrum(int index)
{
    switch (index) {
    case 0:
        sketchTool->setUnicolorTf();
        break;
    case 1:
        sketchTool->setGrayvalueTf();
        break;
    case 2:
        sketchTool->setRainbowTf();
        break;
    case 3:
        sketchTool->setColdColorTf();
        break;
    // Also catches -1, the index of a box with no selection.
    default:
        break;
    }
}

void MaterialSketchToolWidget::updateInitialColorSpectrum(bool singleColor)
{
    // Row 0 is "unicolor" and row 2 "rainbow". If the row changes, the scheme is applied to the
    // tool as well, not just displayed.
    selectSpectrum(spectrumText(singleColor ? 0 : 2));
}

// Makes the three checkable buttons exclusive by hand and then passes the resulting mode to the
// tool.
void MaterialSketchToolWidget::toggleSeperateSketching()
{
    QPushButton* source = qobject_cast<QPushButton*>(sender());
    {
        // Without the blockers each setChecked that changes a button would enter this slot again,
        // with another button as the sender.
        const QSignalBlocker a(regions), b(contour), c(outer);
        if (source == contour || source == regions || source == outer) {
            for (QPushButton* button : {regions, contour, outer})
                button->setChecked(button == source);
        }
    }
    // Two flags encode three modes: Regions sets the first, Outer the second, and Contour leaves
    // both off.
    sketchTool->enableSeparateSketching(regions->isChecked());
    sketchTool->enableErazerSketching(outer->isChecked());
    // In Regions mode the box is greyed out but keeps its check mark, so the choice is still there
    // on return to another mode.
    previewBox->setEnabled(contour->isChecked() || outer->isChecked());
}

#include "moc_MaterialSketchToolWidget.cpp"
