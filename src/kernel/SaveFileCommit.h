#pragma once

class QSaveFile;
class QString;

namespace krv::file {

// Commits a QSaveFile only when everything written reached the file. Qt
// 5.15's commit() flushes the buffered rest and reports success even when
// that flush failed (a full disk, a file size limit), leaving a cut-off or
// empty file under the target's name. Here the buffer is flushed first and
// the file's error state checked; on any failure the temporary file is
// removed and the target stays as it was. `written` is the caller's own
// verdict on its writes (a stream's status, a short write), which the file
// does not always record. On failure `reason` (may be null) gets the file's
// error text, or stays empty when the file saw none.
bool commitSaveFile(QSaveFile& file, bool written, QString* reason = nullptr);

}  // namespace krv::file
