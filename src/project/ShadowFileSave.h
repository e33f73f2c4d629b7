#pragma once

// Saving through a shadow file: writers write beside the target under a free
// "<base>_shadow<N>.<suffix>" name, and only a writer's success moves the
// result over the user's file. The file moves in one rename, so the target is
// at every moment the old or the new file. An XML project's ".data" folder
// is swapped in first (old folder moved aside, new one moved in); the file's
// rename is the commit point, and recoverInterruptedSave puts the old folder
// back when a process died before it.

#include <QString>

#include <functional>

namespace kernel {

// What the main window lends a save.
class SaveWindowServices {
public:
    virtual ~SaveWindowServices() = default;
    // A modal critical box titled "File Error".
    virtual void showFileErrorDialog(const QString& text) = 0;
    // Between rename attempts; blocks by default.
    virtual void pauseBeforeRetry(int milliseconds);
};

class ShadowFileSave {
public:
    explicit ShadowFileSave(SaveWindowServices& services) : m_services(services) {}

    // Sets the save target and picks the first free shadow name beside it.
    void generateShadowFileName(const QString& filename);
    // Moves the shadow file (and folder) over the target. False, with the
    // message shown and the old target untouched, when it cannot.
    bool copyAndRemoveShadowSaveFile();
    // After a failed save: deletes the shadow file and its data folder.
    void removeShadowFiles();
    void clear();

    // A save holds the two paths from generateShadowFileName until clear.
    bool isRunning() const { return !m_saveTarget.isEmpty() || !m_shadowFile.isEmpty(); }
    const QString& saveTarget() const { return m_saveTarget; }
    const QString& shadowFile() const { return m_shadowFile; }

    static QString shadowName(const QString& target, int number);
    // The resource folder of an XML project file: ".qvnm" replaced by ".data".
    static QString dataFolderOf(const QString& projectFile);
    // Where a target's old data folder waits while a new one is moved in.
    static QString asideFolderOf(const QString& shadowFile);
    // Finishes or undoes a folder swap that a killed save left behind for
    // this target; call before opening a project file.
    static void recoverInterruptedSave(const QString& target);

    static constexpr int renameAttempts = 6;
    static constexpr int retryPauseMs = 250;

    // Called after each step of the move; tests stop the process there.
    std::function<void(const char* step)> stepObserver;

private:
    void step(const char* name)
    {
        if (stepObserver)
            stepObserver(name);
    }
    int renameWithRetries(const QString& from, const QString& to);

    SaveWindowServices& m_services;
    QString m_saveTarget;
    QString m_shadowFile;
};

}  // namespace kernel
