#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace krv {

// The check of a file before it opens, shown once it has gone on for a
// while: a deflated DICOM data set is inflated on the way, some 0.5 GB a
// second, and a few megabytes of a file can inflate to gigabytes. A modal
// progress dialog with Cancel comes up after `delayMs`; the window paints
// meanwhile. Called as the probe's watch (dcm::CheckWatch) on the GUI thread.
class FileCheckProgress {
public:
    FileCheckProgress(QWidget* parent, const QString& fileName, int delayMs = 400);
    ~FileCheckProgress();
    FileCheckProgress(const FileCheckProgress&) = delete;
    FileCheckProgress& operator=(const FileCheckProgress&) = delete;

    // The share of the file checked; false once the user cancelled.
    bool operator()(double share);
    // The dialog, once it has come up (for tests).
    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    QWidget* m_parent;
    QString m_fileName;
    int m_delayMs;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
};

}  // namespace krv
