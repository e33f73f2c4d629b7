/*
 * Lets the user type a window and a level that the spin boxes hold inside the given value range.
 * The constructor sets the limits first and then fills the boxes from fractions kept in QSettings,
 * so a choice made on one image carries over to another with a different range. Apply turns the
 * values back into fractions and closes the dialog, while Cancel leaves the settings alone.
 * windowLevel() reads the boxes directly, so a caller should use it only after the dialog was
 * accepted.
 */
#include "widgets/ManualWindowLevelDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const char windowKey[] = "ui/windowlevel_window_manual";
const char levelKey[] = "ui/windowlevel_level_manual";

// A stored fraction; anything that is no finite number reads as the default.
double storedFraction(const char* key)
{
    bool ok = false;
    const double v = QSettings().value(QLatin1String(key), 1.0).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 1.0;
}

// Spin boxes clamp, but only finite numbers: a product that overflowed is
// taken as the nearer end of the range.
double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

QDoubleSpinBox* valueBox(QWidget* parent, double from, double to)
{
    auto* box = new QDoubleSpinBox(parent);
    // The decimals must be set before the range, because a spin box rounds its limits to the
    // decimals in force; with the default two, limits would lose their third place.
    box->setDecimals(3);
    box->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    box->setRange(from, to);
    return box;
}

}  // namespace

ManualWindowLevelDialog::ManualWindowLevelDialog(double minValue, double maxValue, QWidget* parent)
    : KRV_Dialog(parent)
{
    setTitle(QCoreApplication::translate("ManualWindowLevelDialog", "Manual Window/Level Dialog"));

    auto* layout = new QVBoxLayout(contentWidget);
    auto* frame = new QFrame(contentWidget);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* form = new QFormLayout(frame);
    form->setContentsMargins(0, 0, 0, 0);

    if (!std::isfinite(minValue))
        minValue = 0.0;
    // Without a usable maximum the range collapses to 0, and both boxes then hold a single value.
    if (!std::isfinite(maxValue))
        maxValue = minValue;
    const double range = std::max(maxValue - minValue, 0.0);
    m_windowBox = valueBox(frame, 0.0, range);
    m_levelBox = valueBox(frame, minValue, maxValue);
    form->addRow(new QLabel(QCoreApplication::translate("ManualWindowLevelDialog", "Window:"), frame), m_windowBox);
    form->addRow(new QLabel(QCoreApplication::translate("ManualWindowLevelDialog", "Level:"), frame), m_levelBox);
    layout->addWidget(frame);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel, contentWidget);
    layout->addWidget(m_buttons);

    const double windowFraction = storedFraction(windowKey);
    const double levelFraction = storedFraction(levelKey);
    // Needs the limits set above, since setValue clamps to them. For values from -1000 to 3000 the
    // range is 4000: a stored window of 0.5 gives 2000, and a stored level of 0.25 gives 0.
    m_windowBox->setValue(finiteOr(windowFraction * range, windowFraction < 0 ? 0.0 : range));
    m_levelBox->setValue(finiteOr(levelFraction * range + minValue, levelFraction < 0 ? minValue : maxValue));

    // An Apply button does not trigger the button box's accepted() signal, so its click is
    // connected directly.
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &ManualWindowLevelDialog::accept);
    connect(m_buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
}

std::pair<double, double> ManualWindowLevelDialog::windowLevel() const
{
    return {m_windowBox->value(), m_levelBox->value()};
}

void ManualWindowLevelDialog::accept()
{
    // At least 1, so that an image with one constant value does not divide by 0. With a range of
    // 4000 from -1000, window 2000 is stored as 0.5 and level 0 as 0.25.
    const double divisor = std::max(m_windowBox->maximum(), 1.0);
    QSettings settings;
    settings.setValue(QLatin1String(windowKey), m_windowBox->value() / divisor);
    settings.setValue(QLatin1String(levelKey), (m_levelBox->value() - m_levelBox->minimum()) / divisor);
    QDialog::accept();
}

#include "moc_ManualWindowLevelDialog.cpp"
