#pragma once

// The base of every settings page: three registries keyed by widget (label
// texts, save actions, load actions) and the row builders that fill them, so
// that a page built from rows needs no code of its own to load, save and
// retranslate. GUI thread only.

#include "app/services/SettingDescriptors.h"

#include <QFrame>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QSettings;
class QSpinBox;
class QVBoxLayout;

class SettingsFormBase : public QFrame {
    Q_OBJECT
public:
    using TextFunction = std::function<QString()>;
    using Action = std::function<void(QWidget*, QSettings&)>;
    template <typename W>
    using Getter = std::function<QVariant(W*)>;
    template <typename W>
    using Setter = std::function<void(W*, const QVariant&)>;

    explicit SettingsFormBase(QWidget* parent = nullptr);
    ~SettingsFormBase() override;

    // Connects the page's own widget signals; the window calls it once after construction.
    virtual void setupConnections() = 0;
    virtual QString title() const = 0;

    // A text function translating a source text in a context, for labels and titles.
    static TextFunction translated(const char* context, const char* sourceText);

public slots:
    // Every registered row from the user settings store.
    virtual void restoreSettings();
    // Every registered row into the store, changed or not; no flush.
    virtual void save();
    virtual void retranslateUi();

protected:
    // Generic rows: the setter gets the stored value, or the default when the key is absent.
    QCheckBox* addSettingCheckBox(const QString& key, Getter<QCheckBox> get, Setter<QCheckBox> set,
                                  const QVariant& defaultValue);
    QSpinBox* addSettingSpinBox(const QString& key, Getter<QSpinBox> get, Setter<QSpinBox> set,
                                const QVariant& defaultValue);
    QDoubleSpinBox* addSettingDoubleSpinBox(const QString& key, Getter<QDoubleSpinBox> get,
                                            Setter<QDoubleSpinBox> set, const QVariant& defaultValue);
    QComboBox* addSettingComboBox(const QString& key, Getter<QComboBox> get, Setter<QComboBox> set,
                                  const QVariant& defaultValue);

    // Rows from a descriptor: loaded through its reader, so a bad stored
    // text reads as that reader says and numbers are clamped into the range.
    QCheckBox* addBoolSetting(const krv::settings::BoolSetting& setting);
    QSpinBox* addIntSetting(const krv::settings::IntSetting& setting);
    QDoubleSpinBox* addDoubleSetting(const krv::settings::DoubleSetting& setting);

    static QFrame* createSectionFrame();
    // A section frame with a bold title in a vertical box, handed back in box.
    QFrame* addTitledFrame(QVBoxLayout*& box, const TextFunction& titleText);
    // A frame with a bold title over an empty form layout, handed back in form.
    QFrame* addSettingsGroup(QFormLayout*& form, const TextFunction& titleText);
    QLabel* addRowLabel(const TextFunction& text);

    // Registers the widget's two actions, replacing any it had.
    void registerActions(QWidget* widget, Action saveAction, Action loadAction);
    // The generic binding the builders share.
    template <typename W>
    void registerSetting(W* widget, const QString& key, Getter<W> get, Setter<W> set, const QVariant& defaultValue)
    {
        registerActions(
            widget, [key, get](QWidget* w, QSettings& s) { storeValue(s, key, get(static_cast<W*>(w))); },
            [key, set, defaultValue](QWidget* w, QSettings& s) {
                set(static_cast<W*>(w), storedValue(s, key, defaultValue));
            });
    }
    void registerLabel(QLabel* label, const TextFunction& text);
    // A descriptor row: saved as get gives it, loaded through the descriptor's reader.
    template <typename W, typename Setting, typename Get, typename Set>
    void bindDescriptor(W* widget, const Setting& setting, Get get, Set set)
    {
        registerActions(
            widget, [setting, get](QWidget* w, QSettings& s) { storeValue(s, QLatin1String(setting.key), get(static_cast<W*>(w))); },
            [setting, set](QWidget* w, QSettings& s) { set(static_cast<W*>(w), krv::settings::read(s, setting)); });
    }

private:
    template <typename W>
    W* addBoundWidget(const QString& key, Getter<W> get, Setter<W> set, const QVariant& defaultValue)
    {
        auto* widget = new W;
        registerSetting(widget, key, std::move(get), std::move(set), defaultValue);
        return widget;
    }
    static void storeValue(QSettings& settings, const QString& key, const QVariant& value);
    static QVariant storedValue(const QSettings& settings, const QString& key, const QVariant& defaultValue);

    std::map<QLabel*, TextFunction> m_labels;
    std::map<QWidget*, Action> m_saveActions;
    std::map<QWidget*, Action> m_loadActions;
};
