#include "settingsui/ControlsSettingsForm.h"

#include "app/services/SettingValueHelpers.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace krv::settings {

namespace {

constexpr const char* controlsContext = "krv::settings::ControlsSettingsForm";
constexpr const char* pickerContext = "krv::settings::ControlsSettingsForm::KeyPickerWidget";

enum class RowKind { Double, Bool, Key };

struct Row {
    const char* label;
    RowKind kind;
    const DoubleSetting* real;
    const BoolSetting* flag;
    const KeySetting* key;
};

Row realRow(const char* label, const DoubleSetting& s) { return {label, RowKind::Double, &s, nullptr, nullptr}; }
Row flagRow(const char* label, const BoolSetting& s) { return {label, RowKind::Bool, nullptr, &s, nullptr}; }
Row keyRow(const char* label, const KeySetting& s) { return {label, RowKind::Key, nullptr, nullptr, &s}; }

struct Group {
    const char* title;
    std::vector<Row> rows;
};

std::vector<Group> groups()
{
    return {
        {QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#VIEWS"),
         {realRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#WINDOWLEVEL_SENSITIVITY"),
                  WindowLevelSensitivity)}},
        {QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#2D_VIEWS"),
         {flagRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#INVERT_MOUSEWHEEL"), InvertWheel2D)}},
        {QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#3D_VIEWS"),
         {flagRow("#INVERT_MOUSEWHEEL", InvertWheel3D)}},
        {QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#CAMERA"),
         {flagRow("#INVERT_MOUSEWHEEL", InvertWheel),
          flagRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#INVERT_AXIS_X"), InvertX),
          flagRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#INVERT_AXIS_Y"), InvertY),
          keyRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#KEY_LEFT"), KeyLeft),
          keyRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#KEY_RIGHT"), KeyRight),
          keyRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#KEY_UP"), KeyUp),
          keyRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#KEY_DOWN"), KeyDown),
          realRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#SPEED_MOVEMENT"), MovementSpeed),
          realRow(QT_TRANSLATE_NOOP("krv::settings::ControlsSettingsForm", "#SPEED_ROLL"), RollSpeed)}},
    };
}

}  // namespace

ControlsSettingsForm::ControlsSettingsForm(QWidget* parent) : SettingsFormBase(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const Group& group : groups()) {
        QFormLayout* form = nullptr;
        layout->addWidget(addSettingsGroup(form, translated(controlsContext, group.title)));
        for (const Row& row : group.rows) {
            QWidget* field = nullptr;
            switch (row.kind) {
            case RowKind::Double:
                field = addDoubleSetting(*row.real);
                break;
            case RowKind::Bool:
                field = addBoolSetting(*row.flag);
                break;
            case RowKind::Key:
                field = addKeySetting(*row.key);
                break;
            }
            field->setObjectName(QLatin1String(row.real   ? row.real->key
                                               : row.flag ? row.flag->key
                                                          : row.key->key));
            form->addRow(addRowLabel(translated(controlsContext, row.label)), field);
        }
    }
    layout->addWidget(createSectionFrame(), 1);
}

QString ControlsSettingsForm::title() const
{
    return QCoreApplication::translate(controlsContext, "###ControlsSettingsPageTitle");
}

ControlsSettingsForm::KeyPickerWidget* ControlsSettingsForm::addSettingKeyPicker(const QString& key,
                                                                                 Getter<KeyPickerWidget> get,
                                                                                 Setter<KeyPickerWidget> set,
                                                                                 const QVariant& defaultValue)
{
    auto* picker = new KeyPickerWidget;
    registerSetting(picker, key, std::move(get), std::move(set), defaultValue);
    return picker;
}

ControlsSettingsForm::KeyPickerWidget* ControlsSettingsForm::addKeySetting(const KeySetting& setting)
{
    auto* picker = new KeyPickerWidget;
    // Loaded through the descriptor's reader: text that is no key code is no key.
    bindDescriptor(picker, setting, [](KeyPickerWidget* p) { return p->key(); },
                   [](KeyPickerWidget* p, int key) { p->setKey(key); });
    picker->setKey(setting.defaultValue);
    return picker;
}

ControlsSettingsForm::KeyPickerWidget::KeyPickerWidget(QWidget* parent)
    : QLineEdit(parent), m_blinkTimer(new QTimer(this))
{
    setReadOnly(true);
    QFont bold = font();
    bold.setWeight(75);
    setFont(bold);
    m_blinkTimer->setInterval(500);
    connect(m_blinkTimer, &QTimer::timeout, this, &KeyPickerWidget::updateKeyPickingMessage);
    updateKeyText();
}

void ControlsSettingsForm::KeyPickerWidget::setKey(int key)
{
    // What the field shows is what is stored: a key without a name (a lone
    // modifier such as Ctrl) shows "No Key", and so is no key.
    m_key = key != 0 && !keySymbolName(key).empty() ? key : 0;
    m_picking = false;
    m_blinkTimer->stop();
    updateKeyText();
}

void ControlsSettingsForm::KeyPickerWidget::startKeyPicking()
{
    m_picking = true;
    m_key = 0;
    clear();
    m_blinkTimer->start();
}

void ControlsSettingsForm::KeyPickerWidget::stopKeyPicking()
{
    m_picking = false;
    m_blinkTimer->stop();
    updateKeyText();
}

void ControlsSettingsForm::KeyPickerWidget::updateKeyPickingMessage()
{
    if (text().isEmpty())
        setText(QCoreApplication::translate(pickerContext, "Press Key"));
    else
        clear();
}

void ControlsSettingsForm::KeyPickerWidget::updateKeyText()
{
    const QString none = QCoreApplication::translate(pickerContext, "No Key");
    if (m_key == 0) {
        setText(none);
        return;
    }
    const std::string symbol = keySymbolName(m_key);
    const QString name = symbol.empty() ? QString() : QCoreApplication::translate(pickerContext, symbol.c_str());
    setText(name.isEmpty() ? none : name.toUpper());
}

void ControlsSettingsForm::KeyPickerWidget::mousePressEvent(QMouseEvent*)
{
    setFocus(Qt::MouseFocusReason);
    startKeyPicking();
}

void ControlsSettingsForm::KeyPickerWidget::keyPressEvent(QKeyEvent* event)
{
    if (!m_picking) {
        event->ignore();  // Escape and Return still reach the window
        return;
    }
    // A modifier pressed alone waits for the key it goes with.
    if (event->key() > 0 && !keySymbolName(event->key()).empty())
        setKey(event->key());
}

void ControlsSettingsForm::KeyPickerWidget::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    stopKeyPicking();
}

}  // namespace krv::settings
