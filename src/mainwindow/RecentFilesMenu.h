#pragma once

#include "mainwindow/MenuBase.h"

#include <QStringList>

namespace krv {

// The list of recently used project and data files, most recent first,
// shown as a menu of its ten newest entries. Choosing an entry whose file
// still exists asks for it to be opened; opening is the window's business.
// An entry that is no regular file (a folder, a device, a pipe) is refused
// with a message: reading one could block the window for good.
class RecentFilesMenu : public MenuBase {
    Q_OBJECT
public:
    static constexpr int maxFiles = 20;
    static constexpr int shownFiles = 10;

    explicit RecentFilesMenu(QWidget* parent = nullptr);
    // The entries are file paths and the title is the project menu's: nothing to translate.
    void retranslateUi() override {}

    QStringList recentFiles() const { return m_files; }
    // Only the text before the first ";" is kept; files in the program's own
    // temporary folders never enter the list.
    void addRecentFile(const QString& fileName);
    void setRecentFiles(const QStringList& files);
    // Settings group "recentfiles", keys "1" to "20"; other keys of the group stay.
    void loadRecentFiles();
    // Another instance may have saved its own files since this one loaded:
    // the files opened here come first, then the stored ones (still there),
    // then the rest of this list; files dropped here stay dropped.
    void saveRecentFiles();

signals:
    void openRecentFile(QString fileName);
    void recentFilesAvailableChanged(bool available);

public slots:
    void openRecentFileTriggered();

private:
    QList<QAction*> m_entries;
    QStringList m_files;
    // Since the last load or save: opened here (newest first), dropped here.
    QStringList m_added;
    QStringList m_dropped;
};

}  // namespace krv
