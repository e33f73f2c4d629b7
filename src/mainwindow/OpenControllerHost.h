#pragma once

#include <QString>
#include <QStringList>

namespace vorl {
class ImageDataset;
}

namespace krv {

// What the open controller asks of the window it opens files into: its
// case closed, its controls held while a file is read, its panels filled
// once the read has ended, and its messages. The main window implements
// it; the controller knows no more of the window than this.
class OpenControllerHost {
public:
    // The folders the import dialogs start in.
    enum class Folder { Masks, Meshes };

    virtual ~OpenControllerHost();

    // False when the user keeps the open case (or saving it failed).
    virtual bool closeCase() = 0;
    // A message box over the window; details may be empty.
    virtual void reportFileError(const QString& text, const QString& details) = 0;
    // Another part has shown the user a message about a file; the window's
    // listeners hear of it.
    virtual void fileErrorShown(const QString& text) = 0;
    virtual void showUnsupportedFormat() = 0;
    virtual void addRecentFile(const QString& fileName) = 0;
    // The window's controls held (true) or given back.
    virtual void holdControls(bool held) = 0;
    // Set while a file is read into the window; no case closes meanwhile.
    virtual bool loading() const = 0;
    virtual void setLoading(bool loading) = 0;
    // A read of the whole case ended (or was stopped): the window shows what
    // it holds, or stays empty and usable.
    virtual void fillWindow() = 0;
    virtual const vorl::ImageDataset* currentDataset() const = 0;
    virtual QString folder(Folder which) const = 0;
    virtual void setFolder(Folder which, const QString& path) = 0;
    // Structures of the category (masks 1, meshes 2) were imported: the
    // tools are free and the views show them.
    virtual void structuresImported(int category) = 0;
    // Records and resources of the case are compared after an import.
    virtual void checkConsistency() = 0;
};

}  // namespace krv
