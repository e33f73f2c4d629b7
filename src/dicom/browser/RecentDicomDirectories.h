#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QMenu;
class QSettings;

namespace krv {

// The directories the DICOM import dialog looked at, newest first, kept in the
// user settings group "recentDicom" under the keys "1" to "10".
class RecentDicomDirectories {
public:
    static constexpr int maxEntries = 10;

    // Moves `path` to the front (exact text match), dropping the oldest beyond ten.
    void add(const QString& path);
    const QStringList& paths() const { return m_paths; }

    // Reads keys "1", "2", ... until the first missing one; values naming
    // nothing that exists are skipped.
    void load(QSettings& settings);
    // Rewrites the group: only the current entries, renumbered from "1".
    void save(QSettings& settings) const;

    // One action per entry on `menu`, in list order; `button` is enabled
    // exactly when there are entries. Triggering an entry calls `choose`.
    void fillMenu(QMenu* menu, QAbstractButton* button, const std::function<void(const QString&)>& choose) const;

private:
    QStringList m_paths;
};

}  // namespace krv
