/*
 * Declares a menu whose entries reach the rest of the program as signals, with the actions open to
 * callers that want to place, show or disable them elsewhere.
 */
#pragma once

#include "mainwindow/MenuBase.h"

class QAction;

namespace krv {

// The "Help" menu; the main window answers its signals.
class HelpMenu : public MenuBase {
    Q_OBJECT
public:
    explicit HelpMenu(QWidget* parent);
    // Must run once after construction, which leaves the entries without text, and again after a
    // language change.
    void retranslateUi() override;

    QAction* aboutAction() const { return m_about; }
    QAction* licenseAction() const { return m_license; }
    QAction* acknowledgementAction() const { return m_acknowledgement; }
    QAction* welcomeAction() const { return m_welcome; }
    QAction* tutorialsAction() const { return m_tutorials; }

signals:
    void showAboutDialog();
    void showLicenseAgreementDialog();
    void showAcknowledgementDialog();
    void showGettingStartedDialog();
    void showOnlineTutorialsWebpage();

private:
    QAction* m_about = nullptr;
    QAction* m_license = nullptr;
    QAction* m_acknowledgement = nullptr;
    QAction* m_welcome = nullptr;
    QAction* m_tutorials = nullptr;
};

}  // namespace krv
