/*
 * Keeps one process-wide annotation colour and hands out a running sequence of colours. The static
 * functions work on a single object made on first use, which reads the stored colour from
 * QSettings at that moment, so the organisation and application names have to be set before. A
 * valid temporary colour hides the stored one in getAnnotationColor() only; the lighter and darker
 * variants start from the stored colour.
 */
#include "app/services/ColorManager.h"

#include <QSettings>

#include <algorithm>
#include <array>

namespace {

const QString redKey = QStringLiteral("ui/annotation_color_r");
const QString greenKey = QStringLiteral("ui/annotation_color_g");
const QString blueKey = QStringLiteral("ui/annotation_color_b");

const std::array<QColor, 13> presetColors = {
    QColor(255, 255, 204), QColor(185, 30, 5),   QColor(250, 135, 45), QColor(255, 250, 50), QColor(110, 180, 35),
    QColor(55, 210, 55),   QColor(30, 95, 30),   QColor(25, 195, 140), QColor(45, 140, 145), QColor(0, 65, 120),
    QColor(30, 30, 120),   QColor(45, 5, 95),    QColor(90, 10, 135),
};

// Settings written by hand may hold anything; a channel stays in 0..255.
int channel(const QSettings& settings, const QString& key, int defaultValue)
{
    // Text that is no number, such as "abc", gives the default; a number out of range, such as
    // 300, becomes 255.
    bool ok = false;
    const int value = settings.value(key, defaultValue).toInt(&ok);
    return ok ? std::clamp(value, 0, 255) : defaultValue;
}


}  // namespace

ColorManager::ColorManager()
{
    const QSettings settings;
    m_storedColor = QColor(channel(settings, redKey, 255), channel(settings, greenKey, 255),
                           channel(settings, blueKey, 0), 255);
}

ColorManager* ColorManager::instance()
{
    // Made on first use (thread-safe) and kept until the program ends.
    static ColorManager* manager = new ColorManager;
    return manager;
}

QColor ColorManager::getAnnotationColor()
{
    ColorManager* m = instance();
    return m->m_temporaryColor.isValid() ? m->m_temporaryColor : m->m_storedColor;
}

QColor ColorManager::getStoredAnnotationColor()
{
    return instance()->m_storedColor;
}

// Each channel is raised by 100 and capped: the default (255, 255, 0) becomes (255, 255, 100).
QColor ColorManager::getLighterAnnotationColor()
{
    const QColor c = instance()->m_storedColor;
    return QColor(std::min(c.red() + 100, 255), std::min(c.green() + 100, 255), std::min(c.blue() + 100, 255), 255);
}

QColor ColorManager::getDarkerAnnotationColor()
{
    const QColor c = instance()->m_storedColor;
    return QColor(std::max(c.red() - 100, 0), std::max(c.green() - 100, 0), std::max(c.blue() - 100, 0), 255);
}

// The member changes before the signal goes out, so a receiver asking for the stored colour gets
// the new one. The settings are written only after the receivers connected directly have run.
void ColorManager::setAnnotationColor(const QColor& color)
{
    ColorManager* m = instance();
    m->m_storedColor = color;
    emit m->annotationColorChanged();
    QSettings settings;
    settings.setValue(redKey, color.red());
    settings.setValue(greenKey, color.green());
    settings.setValue(blueKey, color.blue());
}

// An invalid colour stands for "none", so passing one has the same effect as clearing. No signal
// is emitted; callers have to trigger any redrawing themselves.
void ColorManager::setTemporaryAnnotationColor(const QColor& color)
{
    instance()->m_temporaryColor = color;
}

void ColorManager::clearTemporaryAnnotationColor()
{
    instance()->m_temporaryColor = QColor();
}

QColor ColorManager::getIndexedColor(int index)
{
    if (index < 0)
        return QColor();
    if (index < int(presetColors.size()))
        return presetColors[std::size_t(index)];
    // Spread over hue, saturation and value so neighbours differ; 64-bit so
    // large indices cannot overflow.
    const auto hsv = [index](long long factor, long long offset, long long modulus) {
        const long long r = (factor * index + offset) % modulus;
        return int(r < 0 ? r + modulus : r);
    };
    // The offsets keep saturation within 70..255 and value within 30..225, which avoids greyish
    // and nearly black colours. Index 13, the first computed one, gives hue 278, saturation 70 +
    // 93 = 163 and value 30 + 53 = 83.
    return QColor::fromHsv(hsv(22, -8, 360), 70 + hsv(15, -102, 186), 30 + hsv(30, -337, 196), 255);
}

QColor ColorManager::getNextIndexedColor()
{
    ColorManager* m = instance();
    return getIndexedColor(m->m_colorIndex++);
}

QColor ColorManager::getNextIndexedColor(const QList<QColor>& taken)
{
    const auto isTaken = [&taken](const QColor& c) {
        return std::any_of(taken.begin(), taken.end(), [&c](const QColor& t) { return t.rgb() == c.rgb(); });
    };
    // Each taken colour can hold back at most one index.
    QColor color = getNextIndexedColor();
    // Skipped indices are used up. With the counter at 0 and presets 0 and 1 taken, two retries
    // lead to preset 2 and leave the counter at 3.
    for (int tries = 0; isTaken(color) && tries < taken.size(); ++tries)
        color = getNextIndexedColor();
    return color;
}

int ColorManager::getColorIndex()
{
    return instance()->m_colorIndex;
}

// String-based connections are matched at run time, so a wrong signature in member shows up as a
// Qt warning, not as a compile error.
void ColorManager::connectAnnotationColorChanged(QObject* receiver, const char* member)
{
    QObject::connect(instance(), SIGNAL(annotationColorChanged()), receiver, member);
}

#include "moc_ColorManager.cpp"
