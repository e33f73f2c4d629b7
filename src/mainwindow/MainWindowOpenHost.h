/*
 * Lets the open controller read and change the main window through a narrow interface. As a nested
 * class, the host reaches the window's private members directly, so the loading flag, the current
 * dataset and the last-used folders stay in the window and are not cached here. The window pointer
 * is borrowed, so the host must not be used after the window is gone.
 */
#pragma once

// The window's side of the open controller: what the controller asks of
// the window, answered from the window's own state. Only the window's
// sources include this.

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "mainwindow/OpenControllerHost.h"
#include "trees/TreeWidgetItem.h"

#include <QToolButton>

// What the open controller asks of the window.
class MainWindow::OpenHost : public krv::OpenControllerHost {
public:
    explicit OpenHost(MainWindow* window) : w(window) {}
    bool closeCase() override { return w->closeCase(); }
    void reportFileError(const QString& text, const QString& details) override { w->reportFileError(text, details); }
    void fileErrorShown(const QString& text) override { emit w->fileErrorReported(text); }
    void showUnsupportedFormat() override { w->showUnsupportedFileFormatDialog(); }
    void addRecentFile(const QString& fileName) override { w->addRecentFile(fileName); }
    // The sense flips here: held true becomes enabled false.
    void holdControls(bool held) override { w->setMainWindowControlsEnabled(!held, false); }
    bool loading() const override { return w->m_loading; }
    void setLoading(bool loading) override { w->m_loading = loading; }
    void fillWindow() override { w->fillQvnmUi(); }
    const vorl::ImageDataset* currentDataset() const override { return w->m_currentDataset; }
    QString folder(Folder which) const override
    {
        // Any value other than Masks is answered with the mesh folder.
        return which == Folder::Masks ? w->m_lastMaskDir : w->m_lastMeshDir;
    }
    void setFolder(Folder which, const QString& path) override
    {
        (which == Folder::Masks ? w->m_lastMaskDir : w->m_lastMeshDir) = path;
    }
    void structuresImported(int category) override
    {
        w->setToolsEnabled(true);
        // Checking the button emits toggled only if it was unchecked; that signal drives
        // showMeshes.
        if (category == TreeWidgetItem::Mesh)
            w->m_form->volumeRendererMeshesButton->setChecked(true);
        w->showAllStructures();
    }
    void checkConsistency() override { w->m_structureCommands->consistency().run(); }

private:
    MainWindow* w;
};
