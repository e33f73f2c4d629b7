#pragma once

#include <QFont>
#include <QScrollArea>
#include <QString>
#include <QStringList>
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
    // The panel's height that shows all five lines of the entry in the
    // panel's font: five line spacings plus the layout's and the entry's
    // margins, never below the form's 96 pixels.
    int fittingHeight() const;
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
        // What the label was last given, and from what.
        struct Shown {
            bool known = false;
            QStringList lines;
            int width = 0;
            QFont font;
            QString text;
        } shown;
    };
    // The entry's five lines before eliding; empty without an entry.
    QStringList projectEntryLines() const;
    static QString elidedLines(const QStringList& lines, const QFont& font, int width);

    ProjectPanelHost* m_host = nullptr;
    QWidget* m_content = nullptr;
    QGridLayout* m_layout = nullptr;
    ProjectEntry* m_entry = nullptr;
};
