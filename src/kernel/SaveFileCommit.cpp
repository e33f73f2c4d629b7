/*
 * Ends a QSaveFile write either by committing it or by discarding it, handing back the error text
 * when there is one.
 */
#include "kernel/SaveFileCommit.h"

#include <QSaveFile>
#include <QString>

namespace krv::file {

bool commitSaveFile(QSaveFile& file, bool written, QString* reason)
{
    if (reason)
        reason->clear();
    if (written && file.isOpen() && file.error() == QFileDevice::NoError && file.flush() &&
        file.error() == QFileDevice::NoError) {
        if (file.commit())
            return true;
        if (reason)
            *reason = file.errorString();
        return false;
    }
    // Read before cancelWriting(), so that the text describes the failed write and not the
    // cancellation.
    if (reason && file.error() != QFileDevice::NoError)
        *reason = file.errorString();
    // commit() after cancelWriting() removes the temporary file at once.
    file.cancelWriting();
    file.commit();
    return false;
}

}  // namespace krv::file
