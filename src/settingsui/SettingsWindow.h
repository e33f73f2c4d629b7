#pragma once

// The settings dialog: a list of the six pages on the left, the chosen page
// on the right, OK, Apply and Cancel below. It owns no settings: it drives
// the pages' save, restore and retranslate together, wires them to one
// another and passes the PACS page's requests on under names of its own.
// OK and Apply save every page in order, flush the store once, retranslate
// and reload every page; Cancel and Escape reload them. GUI thread only.

#include "settingsui/PacsModuleLink.h"
#include "settingsui/SettingsFormBase.h"
#include "widgets/KRV_Dialog.h"

#include <QAbstractListModel>
#include <QFont>

#include <vector>

class QDialogButtonBox;
class QListView;
class QStackedLayout;

namespace krv {
class SettingsHost;
}

namespace krv::settings {

class SettingsWindow : public KRV_Dialog {
    Q_OBJECT
public:
    class PageListModel : public QAbstractListModel {
    public:
        explicit PageListModel(QObject* parent = nullptr);
        void setPages(std::vector<SettingsFormBase*> pages);
        int rowCount(const QModelIndex& parent = QModelIndex()) const override;
        QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    private:
        std::vector<SettingsFormBase*> m_pages;
        QFont m_bold;
    };

    SettingsWindow(SettingsHost& host, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Builds the window, wires it to the PACS module (when there is one) and
    // the backups, runs it modally, then gives the views the controls
    // settings whatever the answer.
    static int run(SettingsHost& host, PacsModuleLink* pacs, QWidget* parent);

    const std::vector<SettingsFormBase*>& pages() const { return m_pages; }
    template <typename Page>
    Page* findPage() const
    {
        for (SettingsFormBase* p : m_pages)
            if (auto* page = qobject_cast<Page*>(p))
                return page;
        return nullptr;
    }
    QListView* pageList() const { return m_pageList; }
    QDialogButtonBox* buttons() const { return m_buttons; }
    // Shows the page of a row, as a click in the list does.
    void setCurrentRow(int row);
    // The values the PACS page's last C-ECHO request carries.
    PacsEchoParameters pacsEchoParameters() const;

    void accept() override;
    void reject() override;
    void retranslate() override;

public slots:
    void applySettings();
    void restoreAllPages();

signals:
    void stylesheetChanged();
    void backupIntervalChanged(int intervalLength);
    void pacsSetupChanged();
    void pacsReadConfigurationChanged();
    void cEchoRequested();
    void cEchoTested(bool success);
    void closePleaseBePatient(bool success);

private:
    void setupUi();
    void createPages(SettingsHost& host);
    void connectPages();
    void showPage(int row);

    QListView* m_pageList = nullptr;
    PageListModel* m_model = nullptr;
    QStackedLayout* m_stack = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    std::vector<SettingsFormBase*> m_pages;
};

}  // namespace krv::settings
