/*
 * Fills the Help menu with actions that do nothing but emit the menu's signals. The constructor
 * makes the actions and their connections, and retranslateUi() gives them their texts.
 */
#include "mainwindow/HelpMenu.h"

#include "app/services/BuildInfo.h"

#include <QAction>

namespace krv {

HelpMenu::HelpMenu(QWidget* parent) : MenuBase(parent)
{
    setObjectName(QStringLiteral("helpMenu"));
    auto make = [this, parent](const char* name, void (HelpMenu::*signal)()) {
        // The action belongs to the menu's parent, not to the menu, which only lists it.
        auto* action = new QAction(parent);
        action->setObjectName(QLatin1String(name));
        action->setIconText(QStringLiteral(" "));
        connect(action, &QAction::triggered, this, signal);
        addAction(action);
        return action;
    };
    m_about = make("actionAbout", &HelpMenu::showAboutDialog);
    m_license = make("actionLicenseAgreement", &HelpMenu::showLicenseAgreementDialog);
    m_acknowledgement = make("actionAcknowledgements", &HelpMenu::showAcknowledgementDialog);
    m_welcome = make("actionWelcomeDialog", &HelpMenu::showGettingStartedDialog);
    // The action exists and is connected but does not show in the menu until something makes it
    // visible.
    m_welcome->setVisible(false);
    m_tutorials = make("actionOnlineTutorials", &HelpMenu::showOnlineTutorialsWebpage);
}

void HelpMenu::retranslateUi()
{
    // The constructor sets no texts, so title and entries have them only after the first call. A
    // later call renews them in the current language.
    setTitle(tr("Help"));
    m_about->setText(tr("About %1 ...").arg(QString::fromUtf8(buildinfo::productTitle)));
    m_license->setText(tr("License Agreement ..."));
    m_acknowledgement->setText(tr("Acknowledgements ..."));
    m_welcome->setText(tr("Show welcome dialog ..."));
    m_tutorials->setText(tr("Open online tutorials ..."));
}

}  // namespace krv

#include "moc_HelpMenu.cpp"
