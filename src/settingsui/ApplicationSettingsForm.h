#pragma once

// The application page: language, colour theme, profile, the left panel's
// object-widget count, start-up and help options, computation threads and
// the backup interval. It loads and saves these itself, partly through the
// store and partly through the live objects that apply them.

#include "app/ApplicationState.h"
#include "settingsui/SettingsFormBase.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace krv {
class SettingsHost;
}

class ApplicationSettingsForm : public SettingsFormBase {
    Q_OBJECT
public:
    ApplicationSettingsForm(krv::SettingsHost& host, QWidget* parent = nullptr);
    ~ApplicationSettingsForm() override;

    void setupConnections() override;
    QString title() const override;

signals:
    void styleSelectionChanged(ApplicationState::StylesheetId newStyle);
    void styleChanged(ApplicationState::StylesheetId newStyle);
    void computationThreadsChanged(int threadCount);
    void backupIntervalChanged(int intervalLength);

public slots:
    void restoreSettings() override;
    void save() override;
    void retranslateUi() override;
    void processStyleSelectionChange();

private:
    void applyLanguage();

    struct Form;
    std::unique_ptr<Form> m_form;
    krv::SettingsHost& m_host;
};
