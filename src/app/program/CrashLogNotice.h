#pragma once

#include "app/services/MessageBoxPresenter.h"

#include <QString>

namespace krv {

// A crash ends the process from inside a signal handler, where no message box
// can open; the log it wrote is shown at the next start instead. Each log is
// reported once: the name of the newest one reported is kept in the setting
// "crash/last_reported_log" (names sort by their time stamp).
class CrashLogNotice {
public:
    struct Report {
        QString path;  // empty: nothing to report
        QString text;  // at most maxShownBytes of the log
        bool truncated = false;
    };
    static constexpr qint64 maxShownBytes = 256 * 1024;

    // The newest "<application>-crash-*.log" in the folder not reported yet;
    // marks it reported. Older unreported logs stay on disk unmentioned.
    static Report takeUnreported(const QString& folder, const QString& applicationName);
    // The warning that names the log and carries its text as details.
    static MessageBoxRequest request(const Report& report);
};

}  // namespace krv
