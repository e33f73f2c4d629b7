/*
 * Shows four settings pages in a modal dialog and carries their values to and from the user
 * settings store. The constructor builds the pages, connects them and loads them; after that the
 * buttons drive the pages together through the same few methods. List rows, stack indexes and
 * m_pages share one order, on which both page switching and retranslating rely. The host receives
 * a changed backup interval at once, and the controls update after the dialog closes.
 */
#pragma once

// Stands in for the settings window until it comes: the four pages in a list
// beside a stack, OK, Apply and Cancel driving them as the window will (save
// every page in order, flush once, retranslate, reload every page; Cancel
// reloads), and the views given the controls settings after it closes.

#include "settingsui/ApplicationSettingsForm.h"
#include "settingsui/ControlsSettingsForm.h"
#include "settingsui/DisplaySettingsForm.h"
#include "settingsui/ImportExportForm.h"
#include "settingsui/SettingsHost.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <vector>

namespace krv::settings {

// Without Q_OBJECT the class has no signals of its own, so page signals are connected straight to
// the other page or to a lambda calling the host.
class StandInSettingsWindow : public QDialog {
public:
    // The host is captured by reference and must outlive the dialog.
    StandInSettingsWindow(SettingsHost& host, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("SettingsWindow"));
        setMinimumSize(860, 700);
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        m_list = new QListWidget;
        m_list->setFixedWidth(170);
        m_stack = new QStackedWidget;
        row->addWidget(m_list);
        row->addWidget(m_stack, 1);
        layout->addLayout(row);
        m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel);
        layout->addWidget(m_buttons);

        auto* application = new ApplicationSettingsForm(host, this);
        auto* display = new DisplaySettingsForm(host, this);
        m_pages = {application, display, new ControlsSettingsForm(this), new ImportExportForm(this)};
        QFont bold = m_list->font();
        bold.setWeight(75);
        for (SettingsFormBase* page : m_pages) {
            page->setupConnections();
            m_stack->addWidget(page);
            // Giving the list as parent appends the item at once and makes the list its owner, so
            // item i belongs to page i.
            auto* item = new QListWidgetItem(page->title(), m_list);
            item->setFont(bold);
        }
        connect(m_list, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);
        m_list->setCurrentRow(0);
        connect(application, &ApplicationSettingsForm::styleSelectionChanged, display,
                &DisplaySettingsForm::set3DBackgroundForStyle);
        connect(application, &ApplicationSettingsForm::computationThreadsChanged, display,
                &DisplaySettingsForm::updateComputationThreads);
        connect(application, &ApplicationSettingsForm::backupIntervalChanged, this,
                [&host](int minutes) { host.updateBackupInterval(minutes); });
        // QDialog::accept is virtual, so the click runs the override below, which applies the
        // settings before closing. Cancel reaches reject in the same way.
        connect(m_buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &QDialog::accept);
        connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { applySettings(); });
        connect(m_buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
        // Comes after the loop because retranslate expects a list item for each page.
        retranslate();
        restoreAllPages();
    }

    // Builds the window, runs it modally and gives the views the controls settings, whatever the answer.
    static int run(SettingsHost& host, QWidget* parent)
    {
        StandInSettingsWindow window(host, parent);
        const int result = window.exec();
        // Runs after Cancel too, as Apply may have stored new controls earlier.
        host.updateControlsFromSettings();
        return result;
    }

    const std::vector<SettingsFormBase*>& pages() const { return m_pages; }
    QListWidget* pageList() const { return m_list; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    void accept() override
    {
        applySettings();
        QDialog::accept();
    }
    // The values come from the store, so what an earlier Apply saved remains.
    void reject() override
    {
        restoreAllPages();
        QDialog::reject();
    }

    void applySettings()
    {
        for (SettingsFormBase* page : m_pages)
            page->save();
        // A temporary object is enough: QSettings objects for the same store share their data
        // within the process, so this flushes what the pages wrote.
        QSettings().sync();
        retranslate();
        restoreAllPages();
    }

    void restoreAllPages()
    {
        for (SettingsFormBase* page : m_pages)
            page->restoreSettings();
    }

    void retranslate()
    {
        setWindowTitle(QCoreApplication::translate("SettingsWindow", "Settings"));
        for (int i = 0; i < int(m_pages.size()); ++i) {
            m_pages[i]->retranslateUi();
            // The items hold copies of the titles, so each has to be set again, after its page has
            // been retranslated.
            m_list->item(i)->setText(m_pages[i]->title());
        }
    }

private:
    QListWidget* m_list;
    QStackedWidget* m_stack;
    QDialogButtonBox* m_buttons;
    // Not owned here: the pages are child widgets and are deleted with the dialog.
    std::vector<SettingsFormBase*> m_pages;
};

}  // namespace krv::settings
