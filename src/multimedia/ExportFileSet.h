#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vorl {
class AtomicFileWrite;
}

namespace krv {

// The files one picture or video export writes. Each is filled under a
// temporary name beside its target (AtomicFileWrite's, so a later write of
// the target clears what a killed program left) and moved over its target
// only when the whole export has succeeded: until then, and after a stop or
// a failure, a file already under a target's name stays as it was, and
// discard removes only what this export made.
//
// The writer's thread adds and fills the files; commit and discard come
// from the owner once the writer has returned. Nothing here throws.
class ExportFileSet {
public:
    ExportFileSet();
    ~ExportFileSet();  // discards what was not committed
    ExportFileSet(const ExportFileSet&) = delete;
    ExportFileSet& operator=(const ExportFileSet&) = delete;

    // Removes the temporaries of writers gone for all targets at once.
    void sweep(const QStringList& targets);
    // A fresh, empty file beside target for the caller to fill (it may
    // truncate or rewrite it); empty when the folder takes no new file.
    QString add(const QString& target);
    // Flushes the file added last to disk and closes it; false, the file
    // removed, when that failed.
    bool finishLast();

    // Moves every finished file over its target, in order. False when one
    // could not be moved: failedTarget and error (errno) say which and why,
    // the files not moved are removed, those moved before stay.
    bool commit(QString* failedTarget = nullptr, int* error = nullptr);
    void discard();

    QStringList targets() const { return m_targets; }
    int committedCount() const { return m_committed; }

private:
    std::vector<std::unique_ptr<vorl::AtomicFileWrite>> m_files;
    QStringList m_targets;
    int m_committed = 0;
};

}  // namespace krv
