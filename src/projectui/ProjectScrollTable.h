#pragma once

#include <QScrollArea>
#include <QWidget>

#include "projectui/ProjectPanelHost.h"

class QGridLayout;
class QLabel;
class QMenu;
class ProjectScrollTable;

namespace kernel {
class MedicalCaseRecord;
}

// The widget of the shown project: one label whose text follows the entry's
// width on every resize or show that the program causes.
class QProjectWidget : public QWidget {
public:
    QProjectWidget(ProjectScrollTable* table, QWidget* parent);
    QLabel* label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_label = nullptr;
    ProjectScrollTable* m_table = nullptr;
};

// The main window's project panel: the open project as one entry of five
// lines (name, short description, date and time, author, organisation), each
// elided to the entry's width minus 10 pixels, and the project's modified
// flag. A double click asks for the properties; the context menu is the
// project menu's own actions.
class ProjectScrollTable : public QScrollArea {
    Q_OBJECT
public:
    explicit ProjectScrollTable(QWidget* parent = nullptr, ProjectPanelHost* host = nullptr);
    ~ProjectScrollTable() override;

    void setMainWindow(ProjectPanelHost* host) { m_host = host; }
    ProjectPanelHost* mainWindow() const { return m_host; }
    void initContextMenu();
    void showProjectEntry(kernel::MedicalCaseRecord* caseRecord);
    void removeProjectEntry();
    bool isProjectModified() const;
    bool hasProjectEntry() const { return m_entry != nullptr; }
    void updateProjectLabel();
    // Empty without an entry.
    QString projectEntryText() const;
    // The entry's label text as shown; empty without an entry.
    QString projectLabelText() const;
    QProjectWidget* entryWidget() const;
    QWidget* content() const { return m_content; }
    // The context menu over the project menu's entries, in its order; the caller owns it.
    static QMenu* buildContextMenu(const ProjectPanelHost::ProjectMenuEntries& entries);

signals:
    void openProperties();
    void projectModified(bool modified);

public slots:
    void projectOpened();
    void setProjectModified(bool modified = true);
    void resetModifiedFlag();
    void saveProject();

protected slots:
    void showContextMenu(QPoint pos);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct ProjectEntry {
        QProjectWidget* widget = nullptr;
        kernel::MedicalCaseRecord* caseRecord = nullptr;
        bool modified = false;
    };

    ProjectPanelHost* m_host = nullptr;
    QWidget* m_content = nullptr;
    QGridLayout* m_layout = nullptr;
    ProjectEntry* m_entry = nullptr;
};
