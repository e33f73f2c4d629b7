/*
 * Builds a dialog with three groups of fields and turns the group in use into a matrix when OK is
 * pressed. showManipulation() picks the group and stores its mode; computeMatrix() and
 * resetInputs() later switch on that stored mode, so it has to be set before the buttons can act
 * on the fields. The groups exist from construction on and are merely hidden or shown. The result
 * stays in m_matrix until a later OK replaces it, so a receiver of changeAccepted() can read it
 * during the signal or afterwards.
 */
#include "projectui/WorldMatrixManipulation.h"

#include <cmath>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Vector3D.h"

namespace {

// The context is spelled out because these are free functions without the dialog's tr(). It has to
// match the context in the translation files, or the source text is shown.
QString manipulationText(const char* text)
{
    return QCoreApplication::translate("WorldMatrixManipulation", text);
}

// The grid becomes the frame's layout here; input() relies on that when it casts frame->layout()
// back to a QGridLayout.
QFrame* modeFrame(QWidget* parent, const char* name, const char* gridName)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(QLatin1String(gridName));
    return frame;
}

// Adds one row to a frame made by modeFrame(), the label in column 0 and the spin box in column 1.
// The decimals stay at Qt's default of two, so the finest entry is 0.01.
QDoubleSpinBox* input(QFrame* frame, int row, const char* labelName, const char* label, const char* name,
                      double low, double high, double value)
{
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    auto* text = new QLabel(manipulationText(label), frame);
    text->setObjectName(QLatin1String(labelName));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* spin = new QDoubleSpinBox(frame);
    spin->setObjectName(QLatin1String(name));
    spin->setMinimumHeight(20);
    // The range goes first because setValue() clamps to the range in force, which by default is 0
    // to 99.99.
    spin->setRange(low, high);
    spin->setValue(value);
    grid->addWidget(text, row, 0);
    grid->addWidget(spin, row, 1);
    return spin;
}

}  // namespace

WorldMatrixManipulation::WorldMatrixManipulation(QWidget* parent, Qt::WindowFlags flags) : KRV_Dialog(parent, flags)
{
    if (contentWidget->objectName().isEmpty())
        contentWidget->setObjectName(QStringLiteral("WorldMatrixManipulation"));
    contentWidget->resize(406, 125);
    contentWidget->setProperty("LayoutType", QStringLiteral("Background"));
    auto* vertical = new QVBoxLayout(contentWidget);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    auto* outer = new QFrame(contentWidget);
    outer->setObjectName(QStringLiteral("frame_7"));
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    auto* row = new QHBoxLayout(outer);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);

    m_frames[Scaling] = modeFrame(outer, "scalingFrame", "gridLayout");
    m_frames[Rotation] = modeFrame(outer, "rotationFrame", "gridLayout_2");
    m_frames[Translation] = modeFrame(outer, "translationFrame", "gridLayout_3");
    static const char* const axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        // Named byte arrays keep the characters alive while input() reads them through const
        // char*. For a = 0 they hold "ScalingLabelX", "ScalingX", "TranslationLabelX",
        // "TranslationX" and "X:".
        const QByteArray scaleLabel = QByteArray("ScalingLabel") + axes[a];
        const QByteArray scaleName = QByteArray("Scaling") + axes[a];
        const QByteArray moveLabel = QByteArray("TranslationLabel") + axes[a];
        const QByteArray moveName = QByteArray("Translation") + axes[a];
        const QByteArray text = QByteArray(axes[a]) + ":";
        // Factors start at 1 and shifts at 0, the neutral values, which resetInputs() has to
        // repeat.
        m_scaling[a] = input(m_frames[Scaling], a, scaleLabel, text, scaleName, -10000.0, 10000.0, 1.0);
        m_translation[a] = input(m_frames[Translation], a, moveLabel, text, moveName, -10000.0, 10000.0, 0.0);
    }
    m_angle = input(m_frames[Rotation], 0, "RotationAngleLabel", "Angle:", "RotationAngle", -360.0, 360.0, 0.0);
    auto* axisLabel = new QLabel(manipulationText("Axis:"), m_frames[Rotation]);
    axisLabel->setObjectName(QStringLiteral("RotationAxisLabel"));
    axisLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_axis = new QComboBox(m_frames[Rotation]);
    m_axis->setObjectName(QStringLiteral("RotationAxis"));
    m_axis->setMinimumWidth(80);
    // The item order is a contract with computeMatrix(), which reads index 0, 1 and 2 as X, Y and
    // Z.
    m_axis->addItems({manipulationText("X-Axis"), manipulationText("Y-Axis"), manipulationText("Z-Axis")});
    auto* rotationGrid = static_cast<QGridLayout*>(m_frames[Rotation]->layout());
    rotationGrid->addWidget(axisLabel, 1, 0);
    rotationGrid->addWidget(m_axis, 1, 1);
    // The order on screen differs from the enum's numbering, so the frames are named here instead
    // of looping over m_frames.
    for (QFrame* frame : {m_frames[Scaling], m_frames[Rotation], m_frames[Translation]})
        row->addWidget(frame);
    vertical->addWidget(outer);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Abort, contentWidget);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->setCenterButtons(true);
    buttons->setProperty("Type", QStringLiteral("ButtonBox"));
    vertical->addWidget(buttons);

    // Until the first OK, getMatrix() returns this identity.
    m_matrix.makeIdentity();
    m_okButton = buttons->button(QDialogButtonBox::Apply);
    m_cancelButton = buttons->button(QDialogButtonBox::Abort);
    m_okButton->setText(manipulationText("OK"));
    m_cancelButton->setText(manipulationText("Cancel"));
    // The buttons' own clicked() is used because Apply has the apply role, for which
    // QDialogButtonBox does not emit accepted().
    connect(m_cancelButton, &QPushButton::clicked, this, &WorldMatrixManipulation::abortChange);
    connect(m_okButton, &QPushButton::clicked, this, &WorldMatrixManipulation::acceptChange);
}

WorldMatrixManipulation::~WorldMatrixManipulation() = default;

// The three frames are hidden first, or the group of an earlier call would stay beside the new
// one. A mode outside 0 to 2 is stored as well; computeMatrix() and resetInputs() then change
// nothing.
void WorldMatrixManipulation::showManipulation(int mode)
{
    for (QFrame* frame : m_frames)
        frame->hide();
    showModeControls(mode);
    setVisible(true);
    m_mode = mode;
}

void WorldMatrixManipulation::showModeControls(int mode)
{
    static const char* const titles[3] = {"Rotation", "Translation", "Scaling"};
    if (mode < 0 || mode > 2)
        return;
    setTitle(manipulationText(titles[mode]));
    // Labels and inputs are children of their mode's frame and show with it.
    m_frames[mode]->show();
}

// The matrix is computed before the signal because receivers read it there, and the fields are
// reset last because computeMatrix() takes its values from them.
void WorldMatrixManipulation::acceptChange()
{
    hide();
    computeMatrix();
    emit changeAccepted();
    resetInputs();
}

// m_matrix is left alone, so it still holds the last accepted manipulation.
void WorldMatrixManipulation::abortChange()
{
    hide();
    resetInputs();
}

void WorldMatrixManipulation::computeMatrix()
{
    switch (m_mode) {
    case Rotation: {
        // With this value of pi, 180 degrees gives a sine of about 3.6e-9 instead of the 1.2e-16
        // of a full double.
        const double a = m_angle->value() * 3.14159265 / 180.0;
        const double c = std::cos(a);
        const double s = std::sin(a);
        // Starting from the identity clears the previous result, so just the four elements of the
        // rotation plane need writing. At 90 degrees, X gets (1, 2) = -1 and (2, 1) = 1, whereas Z
        // gets (0, 1) = 1 and (1, 0) = -1.
        m_matrix.makeIdentity();
        switch (m_axis->currentIndex()) {
        case 0:
            m_matrix(1, 1) = c, m_matrix(1, 2) = -s, m_matrix(2, 1) = s, m_matrix(2, 2) = c;
            break;
        case 1:
            m_matrix(0, 0) = c, m_matrix(0, 2) = -s, m_matrix(2, 0) = s, m_matrix(2, 2) = c;
            break;
        case 2:
            m_matrix(0, 0) = c, m_matrix(0, 1) = s, m_matrix(1, 0) = -s, m_matrix(1, 1) = c;
            break;
        // Without a selected axis (index -1) the matrix stays the identity.
        default:
            break;
        }
        break;
    }
    case Translation:
        m_matrix.makeTranslation(
            vorl::Vector3D(m_translation[0]->value(), m_translation[1]->value(), m_translation[2]->value()));
        break;
    case Scaling:
        m_matrix.makeScaling(vorl::Vector3D(m_scaling[0]->value(), m_scaling[1]->value(), m_scaling[2]->value()));
        break;
    default:
        break;
    }
}

void WorldMatrixManipulation::resetInputs()
{
    switch (m_mode) {
    case Rotation:
        m_angle->setValue(0.0);
        m_axis->setCurrentIndex(0);
        break;
    case Translation:
        for (QDoubleSpinBox* spin : m_translation)
            spin->setValue(0.0);
        break;
    case Scaling:
        for (QDoubleSpinBox* spin : m_scaling)
            spin->setValue(1.0);
        break;
    default:
        break;
    }
}

#include "moc_WorldMatrixManipulation.cpp"
