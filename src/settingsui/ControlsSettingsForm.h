#pragma once

// The controls page: contrast sensitivity, wheel and axis inversions, the
// four camera keys and the camera speeds, all as setting rows.

#include "settingsui/SettingsFormBase.h"

#include <QLineEdit>

class QTimer;

namespace krv::settings {

class ControlsSettingsForm : public SettingsFormBase {
    Q_OBJECT
public:
    class KeyPickerWidget;

    explicit ControlsSettingsForm(QWidget* parent = nullptr);

    void setupConnections() override {}
    QString title() const override;

protected:
    KeyPickerWidget* addSettingKeyPicker(const QString& key, Getter<KeyPickerWidget> get,
                                         Setter<KeyPickerWidget> set, const QVariant& defaultValue);
    KeyPickerWidget* addKeySetting(const KeySetting& setting);
};

// A read-only field that records one key: a click starts picking (the field
// blinks "Press Any Key"), the next key press with a code above 0 becomes the
// key, and leaving the field while picking leaves no key (0).
class ControlsSettingsForm::KeyPickerWidget : public QLineEdit {
    Q_OBJECT
public:
    explicit KeyPickerWidget(QWidget* parent = nullptr);

    int key() const { return m_key; }
    // Shows the key and ends any picking.
    void setKey(int key);
    bool isPicking() const { return m_picking; }

public slots:
    void startKeyPicking();
    void stopKeyPicking();
    void updateKeyPickingMessage();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateKeyText();

    int m_key = 0;
    bool m_picking = false;
    QTimer* m_blinkTimer;
};

}  // namespace krv::settings
