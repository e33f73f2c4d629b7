/*
 * Turns a picked contrast preset into a signal. addToViewMenu hands the sink entries whose actions
 * call the preset slots here, and a slot emits a window and level pair or, for automatic contrast,
 * a bare request. The flag sent with a pair tells modality units (true) from stored values
 * (false). setValueRange has to run before the manual dialog opens, or the dialog is given the
 * range 0 to 0.
 */
#include "widgets/WindowLevelWidget.h"

#include "widgets/ManualWindowLevelDialog.h"
#include "widgets/WindowLevelMenu.h"

#include <QCoreApplication>

namespace {

// Keeps only the pointer, so source must outlive the returned function, as a string literal does.
// The lookup runs at each call, so the text can follow a language change.
std::function<QString()> translated(const char* source)
{
    return [source]() { return QCoreApplication::translate("WindowLevelWidget", source); };
}

}  // namespace

WindowLevelWidget::WindowLevelWidget() : QObject(nullptr) {}

void WindowLevelWidget::setValueRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void WindowLevelWidget::addToViewMenu(krv::WindowLevelMenuSink* viewMenu)
{
    if (!viewMenu)
        return;
    const QSet<int> medical{0};
    // The actions capture this, so the widget must outlive the copies the menu keeps.
    viewMenu->addWindowLevelEntries({
        {{}, QKeySequence(QStringLiteral("Ctrl+Shift+F")), translated(QT_TRANSLATE_NOOP("WindowLevelWidget", "Full")),
         [this]() { setFullWindowLevel(); }},
        {{}, QKeySequence(QStringLiteral("Ctrl+Shift+A")),
         translated(QT_TRANSLATE_NOOP("WindowLevelWidget", "Automatic")), [this]() { setAutomaticWindowLevel(); }},
        {{}, QKeySequence(QStringLiteral("Ctrl+Shift+M")),
         translated(QT_TRANSLATE_NOOP("WindowLevelWidget", "Manual")), [this]() { setManualWindowLevel(); }},
    });
    viewMenu->addWindowLevelEntries({
        {medical, QKeySequence(), translated(QT_TRANSLATE_NOOP("WindowLevelWidget", "Bones")),
         [this]() { setBonesWindowLevel(); }},
        {medical, QKeySequence(), translated(QT_TRANSLATE_NOOP("WindowLevelWidget", "Soft Tissue")),
         [this]() { setSoftTissueWindowLevel(); }},
    });
    viewMenu->addWindowLevelEntries({
        {medical, QKeySequence(), translated(QT_TRANSLATE_NOOP("WindowLevelWidget", "Ultrasound")),
         [this]() { setUltrasoundWindowLevel(); }},
    });
}

void WindowLevelWidget::setFullWindowLevel()
{
    emit windowLevelChanged(-1025.0, 0.0, true);
}

void WindowLevelWidget::setAutomaticWindowLevel()
{
    emit changeWindowLevelAutomatically();
}

void WindowLevelWidget::setManualWindowLevel()
{
    ManualWindowLevelDialog dialog(m_minimum, m_maximum, nullptr);
    if (dialog.exec() == QDialog::Accepted) {
        const auto [window, level] = dialog.windowLevel();
        // The dialog offers the dataset's stored values; they go to the views
        // as such, not as modality units.
        emit windowLevelChanged(window, level, false);
    }
}

void WindowLevelWidget::setBonesWindowLevel()
{
    emit windowLevelChanged(500.0, 500.0, true);
}

void WindowLevelWidget::setSoftTissueWindowLevel()
{
    // Window 800 around level 250 spans -150 to 650.
    emit windowLevelChanged(800.0, 250.0, true);
}

void WindowLevelWidget::setUltrasoundWindowLevel()
{
    // Stored values, like the manual pair: 0 to 200.
    emit windowLevelChanged(200.0, 100.0, false);
}

#include "moc_WindowLevelWidget.cpp"
