/*
 * Keeps a list of recent paths, newest first, in step with a fixed set of menu entries and with
 * numbered keys in the user settings. Additions and refused entries are noted in m_added and
 * m_dropped; saveRecentFiles() merges these notes with what is stored and then clears them.
 * Changes to the list end in setRecentFiles(), which refreshes the entries, the menu's enabled
 * state and the availability signal.
 */
#include "mainwindow/RecentFilesMenu.h"

#include "app/services/MessageBoxPresenter.h"
#include "app/services/ProgramTemporaryFolders.h"
#include "resources/VolumeSourceText.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace krv {

namespace {

const QString group = QStringLiteral("recentfiles");

// The program's own temporary files go when it ends; a user's file below
// the system's temporary folder is remembered like any other.
bool isTemporary(const QString& path) { return isInProgramTemporaryFolder(path); }

}  // namespace

RecentFilesMenu::RecentFilesMenu(QWidget* parent) : MenuBase(parent)
{
    setObjectName(QStringLiteral("recentFilesMenu"));
    // The entries are made once and reused, so the list can change while one of them is still
    // handling its own click.
    for (int i = 0; i < shownFiles; ++i) {
        auto* entry = new QAction(this);
        entry->setVisible(false);
        connect(entry, &QAction::triggered, this, &RecentFilesMenu::openRecentFileTriggered);
        addAction(entry);
        m_entries << entry;
    }
    setEnabled(false);
}

void RecentFilesMenu::addRecentFile(const QString& fileName)
{
    // A series by its first file.
    const QString first = krv::VolumeSourceText::files(fileName).value(0);
    if (first.isEmpty())
        return;
    // Absolute: the list is read again by a program started in another folder.
    const QString path = QDir::cleanPath(QFileInfo(first).absoluteFilePath());
    if (isTemporary(path))
        return;
    QStringList files = m_files;
    // A file opened again moves to the front instead of appearing twice: [A, B, C] with C becomes
    // [C, A, B].
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > maxFiles)
        files.removeLast();
    // A path stands in at most one of m_added and m_dropped; opening a file cancels an earlier
    // drop.
    m_added.removeAll(path);
    m_added.prepend(path);
    m_dropped.removeAll(path);
    setRecentFiles(files);
    // Stored at once: a program that ends without quitting keeps its list.
    saveRecentFiles();
}

void RecentFilesMenu::setRecentFiles(const QStringList& files)
{
    m_files = files.mid(0, maxFiles);
    for (int i = 0; i < shownFiles; ++i) {
        QAction* entry = m_entries[i];
        if (i < m_files.size()) {
            // The path is filled in by the last arg(), so a "%1" within a file name stays as it
            // is.
            entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(m_files[i]));
            entry->setData(m_files[i]);
            entry->setVisible(true);
        } else {
            entry->setVisible(false);
        }
    }
    setEnabled(!m_files.isEmpty());
    emit recentFilesAvailableChanged(!m_files.isEmpty());
}

void RecentFilesMenu::openRecentFileTriggered()
{
    // The clicked entry is known only through sender(); a call from outside a signal finds none
    // and does nothing.
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    const QString path = entry->data().toString();
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.exists() && info.isFile()) {
        emit openRecentFile(path);
        return;
    }
    MessageBoxRequest request;
    request.iconType = QStringLiteral("Warning");
    if (info.exists()) {
        request.title = tr("Not a File");
        request.text = tr("The selected entry is a folder or a device, not a file: it cannot be opened.");
    } else {
        request.title = tr("File Not Found");
        request.text = tr("The selected file was deleted or moved to another directory.");
    }
    request.buttons = QDialogButtonBox::Ok;
    request.parent = window();
    MessageBoxPresenter::show(request);
    QStringList files = m_files;
    files.removeAll(path);
    m_added.removeAll(path);
    // The settings still hold the path at this point. Without this note the merge in
    // saveRecentFiles() would take a folder back in, because a folder does exist.
    m_dropped << path;
    setRecentFiles(files);
    saveRecentFiles();
}

void RecentFilesMenu::loadRecentFiles()
{
    QSettings settings;
    settings.beginGroup(group);
    QStringList files;
    for (int n = 1; n <= maxFiles; ++n) {
        const QString path = settings.value(QString::number(n), QString()).toString();
        // Files that are gone are skipped and the list closes up: with the file of key 2 missing,
        // key 3 becomes the second entry.
        if (!path.isEmpty() && QFileInfo::exists(path))
            files << path;
    }
    settings.endGroup();
    m_added.clear();
    m_dropped.clear();
    setRecentFiles(files);
}

void RecentFilesMenu::saveRecentFiles()
{
    QSettings settings;
    settings.beginGroup(group);
    // The order of merging sets the rank. With C added here, A and B stored and C, A, D in
    // m_files, the result is C, A, B, D.
    QStringList merged = m_added;
    const auto take = [&](const QString& path) {
        if (!path.isEmpty() && !merged.contains(path) && !m_dropped.contains(path))
            merged << path;
    };
    for (int n = 1; n <= maxFiles; ++n) {
        const QString path = settings.value(QString::number(n), QString()).toString();
        if (QFileInfo::exists(path))
            take(path);
    }
    for (const QString& path : qAsConst(m_files))
        take(path);
    merged = merged.mid(0, maxFiles);
    // All numbered keys are cleared first, so a shorter list leaves no old entries behind its end.
    for (int n = 1; n <= maxFiles; ++n)
        settings.remove(QString::number(n));
    for (int i = 0; i < merged.size(); ++i)
        settings.setValue(QString::number(i + 1), merged[i]);
    settings.endGroup();
    settings.sync();
    m_added.clear();
    m_dropped.clear();
    // This menu now also shows what another instance had stored.
    setRecentFiles(merged);
}

}  // namespace krv

#include "moc_RecentFilesMenu.cpp"
