#pragma once

#include <QWidget>

class QLabel;

// The project entry of the side panel, in its least form: one label with
// the open project's name, and the project's modified flag.
class ProjectScrollTable : public QWidget {
    Q_OBJECT
public:
    explicit ProjectScrollTable(QWidget* parent = nullptr);

    void setMainWindow(QWidget* window) { m_window = window; }
    QWidget* mainWindow() const { return m_window; }
    bool hasProjectEntry() const { return m_hasEntry; }
    bool isProjectModified() const { return m_modified; }
    void setProjectName(const QString& name);
    QString projectLabelText() const;
    void removeProjectEntry();

signals:
    void openProperties();
    void projectModified(bool modified);

public slots:
    void projectOpened();
    // Emits projectModified every time, also without a change; nothing without a project.
    void setProjectModified(bool modified);
    void updateProjectLabel();

private:
    QWidget* m_window = nullptr;
    QLabel* m_label = nullptr;
    QString m_name;
    bool m_hasEntry = false;
    bool m_modified = false;
};
