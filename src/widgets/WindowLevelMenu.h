#pragma once

#include <QKeySequence>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace krv {

// One entry of the View menu's contrast submenu; the menu keeps copies.
struct WindowLevelEntry {
    QSet<int> profiles;  // profile ids that show the entry; empty: every profile
    QKeySequence shortcut;
    std::function<QString()> text;  // called again at every retranslation
    std::function<void()> action;
};

// Where the window/level presets go: the View menu of the window shell puts
// each group behind a separator in its contrast submenu.
class WindowLevelMenuSink {
public:
    virtual ~WindowLevelMenuSink() = default;
    virtual void addWindowLevelEntries(const QList<WindowLevelEntry>& entries) = 0;
};

}  // namespace krv
