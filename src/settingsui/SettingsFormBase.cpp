/*
 * Keeps a page's widgets and the user settings store in step through closures recorded per widget.
 * A row builder creates a widget and registers one closure that writes its value under a key and
 * one that reads it back; save and restoreSettings then just run through what was registered.
 * Labels work alike, with a stored function that yields their text anew after a language change.
 * Rows have to be built before the first restoreSettings, and registered widgets must stay alive
 * for as long as these loops may run.
 */
#include "settingsui/SettingsFormBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace s = krv::settings;

SettingsFormBase::SettingsFormBase(QWidget* parent) : QFrame(parent) {}

SettingsFormBase::~SettingsFormBase() = default;

// The closure keeps the two pointers, not copies of the text, so pass string literals or text that
// outlives the form. Translation happens at each call, which is how a label picks up a new
// language.
SettingsFormBase::TextFunction SettingsFormBase::translated(const char* context, const char* sourceText)
{
    return [context, sourceText] { return QCoreApplication::translate(context, sourceText); };
}

void SettingsFormBase::restoreSettings()
{
    QSettings settings;
    // The map is ordered by widget address, not by the order of the rows, so one row's load must
    // not count on another's having run.
    for (auto& [widget, load] : m_loadActions)
        load(widget, settings);
}

// A generic row still at its default is written too; from then on its key exists and storedValue
// no longer falls back to the default.
void SettingsFormBase::save()
{
    QSettings settings;
    for (auto& [widget, store] : m_saveActions)
        store(widget, settings);
}

void SettingsFormBase::retranslateUi()
{
    for (auto& [label, text] : m_labels)
        label->setText(text());
}

void SettingsFormBase::storeValue(QSettings& settings, const QString& key, const QVariant& value)
{
    settings.setValue(key, value);
}

QVariant SettingsFormBase::storedValue(const QSettings& settings, const QString& key, const QVariant& defaultValue)
{
    return settings.contains(key) ? settings.value(key) : defaultValue;
}

void SettingsFormBase::registerActions(QWidget* widget, Action saveAction, Action loadAction)
{
    m_saveActions[widget] = std::move(saveAction);
    m_loadActions[widget] = std::move(loadAction);
}

void SettingsFormBase::registerLabel(QLabel* label, const TextFunction& text)
{
    m_labels[label] = text;
}

// The box keeps Qt's initial state until restoreSettings runs, as defaultValue is not applied
// here. It has no parent until the caller puts it into a layout.
QCheckBox* SettingsFormBase::addSettingCheckBox(const QString& key, Getter<QCheckBox> get, Setter<QCheckBox> set,
                                                const QVariant& defaultValue)
{
    return addBoundWidget<QCheckBox>(key, std::move(get), std::move(set), defaultValue);
}

QSpinBox* SettingsFormBase::addSettingSpinBox(const QString& key, Getter<QSpinBox> get, Setter<QSpinBox> set,
                                              const QVariant& defaultValue)
{
    return addBoundWidget<QSpinBox>(key, std::move(get), std::move(set), defaultValue);
}

QDoubleSpinBox* SettingsFormBase::addSettingDoubleSpinBox(const QString& key, Getter<QDoubleSpinBox> get,
                                                          Setter<QDoubleSpinBox> set, const QVariant& defaultValue)
{
    return addBoundWidget<QDoubleSpinBox>(key, std::move(get), std::move(set), defaultValue);
}

// Add the items before restoreSettings runs: a setter that selects by item data finds nothing in
// an empty box.
QComboBox* SettingsFormBase::addSettingComboBox(const QString& key, Getter<QComboBox> get, Setter<QComboBox> set,
                                                const QVariant& defaultValue)
{
    return addBoundWidget<QComboBox>(key, std::move(get), std::move(set), defaultValue);
}

QCheckBox* SettingsFormBase::addBoolSetting(const s::BoolSetting& setting)
{
    auto* box = new QCheckBox;
    bindDescriptor(box, setting, [](QCheckBox* b) { return b->isChecked(); },
                   [](QCheckBox* b, bool on) { b->setChecked(on); });
    box->setChecked(setting.defaultValue);
    return box;
}

QSpinBox* SettingsFormBase::addIntSetting(const s::IntSetting& setting)
{
    auto* box = new QSpinBox;
    bindDescriptor(box, setting, [](QSpinBox* b) { return b->value(); }, [](QSpinBox* b, int v) { b->setValue(v); });
    // The range comes before the value: a new spin box clamps to 0 to 99, so a default of 250 set
    // first would stay at 99.
    box->setMinimum(setting.minimum);
    box->setMaximum(setting.maximum);
    box->setSingleStep(setting.step);
    box->setValue(setting.defaultValue);
    return box;
}

QDoubleSpinBox* SettingsFormBase::addDoubleSetting(const s::DoubleSetting& setting)
{
    auto* box = new QDoubleSpinBox;
    bindDescriptor(box, setting, [](QDoubleSpinBox* b) { return b->value(); },
                   [](QDoubleSpinBox* b, double v) { b->setValue(v); });
    box->setMinimum(setting.minimum);
    box->setMaximum(setting.maximum);
    box->setSingleStep(setting.step);
    // setValue rounds to the decimals in force, two in a new box, so a default of 0.125 needs its
    // three decimals set beforehand.
    box->setDecimals(setting.decimals);
    box->setValue(setting.defaultValue);
    return box;
}

QFrame* SettingsFormBase::createSectionFrame()
{
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    return frame;
}

QFrame* SettingsFormBase::addTitledFrame(QVBoxLayout*& box, const TextFunction& titleText)
{
    QFrame* frame = createSectionFrame();
    QLabel* title = addRowLabel(titleText);
    QFont bold = title->font();
    bold.setWeight(75);
    title->setFont(bold);
    box = new QVBoxLayout(frame);
    box->addWidget(title);
    return frame;
}

QFrame* SettingsFormBase::addSettingsGroup(QFormLayout*& form, const TextFunction& titleText)
{
    QVBoxLayout* box = nullptr;
    QFrame* frame = addTitledFrame(box, titleText);
    form = new QFormLayout;
    form->setVerticalSpacing(10);
    // Nesting the form in the frame's box makes the frame the parent of the widgets later added as
    // rows.
    box->addLayout(form);
    return frame;
}

QLabel* SettingsFormBase::addRowLabel(const TextFunction& text)
{
    auto* label = new QLabel(text());
    label->setMinimumWidth(250);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    registerLabel(label, text);
    return label;
}
