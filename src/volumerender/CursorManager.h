#pragma once

#include <QCursor>
#include <QObject>

#include <map>

namespace krv {

// Collects the mouse cursor wishes of the main window, the views and the
// overlays, each at a priority level, and announces the one to show:
// of the requests at the highest level, the largest cursor kind wins; no
// request shows the arrow. One manager for the program, made on first use.
//
// Kinds: 1 window/level, 2 rotate, 3 size all, 4 size horizontal, 5 size
// vertical, 6 zoom, 7 open hand, 8 closed hand; 0 and any other the arrow.
// While locked (an interaction in a view runs) requests and releases are
// ignored. A requester that is destroyed loses its requests, so neither its
// cursor nor its address outlives it.
class CursorManager : public QObject {
    Q_OBJECT
public:
    static CursorManager* instance();
    static bool exists();
    static void destroyInstance();

    void setLocked(int locked) { m_locked = locked; }
    int locked() const { return m_locked; }
    void requestCursor(int priority, QObject* requester, int kind);
    void releaseCursor(int priority, QObject* requester);
    int currentCursorKind() const;
    // The cursor of a kind; pictures the program draws itself, centred.
    static QCursor cursorForKind(int kind);

signals:
    void cursorChanged(const QCursor& cursor);

private slots:
    void forgetRequester(QObject* requester);

private:
    CursorManager();

    int m_locked = 0;
    std::map<int, std::map<QObject*, int>> m_requests;
};

}  // namespace krv
