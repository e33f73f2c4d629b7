/*
 * Keeps the requests in a map from priority to requester to kind and works out the cursor to show
 * from it each time. Requests, releases and destroyed requesters change the map and then announce
 * the result by cursorChanged. A level is erased with its last request, so the last level in the
 * map is the highest one with a wish.
 */
#include "volumerender/CursorManager.h"

#include "volumerender/CursorPictures.h"

#include <QPixmap>

namespace krv {

namespace {
CursorManager* theManager = nullptr;
}

CursorManager::CursorManager()
{
    // Lets the cursor type travel through queued signal connections.
    qRegisterMetaType<QCursor>("QCursor");
}

CursorManager* CursorManager::instance()
{
    if (!theManager)
        theManager = new CursorManager;
    return theManager;
}

bool CursorManager::exists()
{
    return theManager != nullptr;
}

void CursorManager::destroyInstance()
{
    delete theManager;
    // Cleared so that exists() answers false and instance() can make a new manager.
    theManager = nullptr;
}

int CursorManager::currentCursorKind() const
{
    if (m_requests.empty())
        return 0;
    int winner = 0;
    bool first = true;
    // With kind 8 at priority 1 and kinds 2 and 4 at priority 5, only level 5 is looked at and 4
    // wins.
    for (const auto& entry : m_requests.rbegin()->second) {
        if (first || entry.second > winner)
            winner = entry.second;
        first = false;
    }
    return winner;
}

void CursorManager::requestCursor(int priority, QObject* requester, int kind)
{
    if (m_locked)
        return;
    const int before = currentCursorKind();
    m_requests[priority][requester] = kind;
    // A requester may ask many times, and the unique connection keeps it to one. A null requester
    // is a valid key but has to be released explicitly.
    if (requester)
        connect(requester, &QObject::destroyed, this, &CursorManager::forgetRequester, Qt::UniqueConnection);
    const int after = currentCursorKind();
    if (after != before)
        emit cursorChanged(cursorForKind(after));
}

void CursorManager::releaseCursor(int priority, QObject* requester)
{
    if (m_locked)
        return;
    const auto level = m_requests.find(priority);
    if (level == m_requests.end())
        return;
    level->second.erase(requester);
    if (level->second.empty())
        m_requests.erase(level);
    // Sent even if the kind stays the same, unlike in requestCursor.
    emit cursorChanged(cursorForKind(currentCursorKind()));
}

void CursorManager::forgetRequester(QObject* requester)
{
    // Runs whether locked or not: a later object at the same address must
    // not inherit the requests.
    const int before = currentCursorKind();
    for (auto level = m_requests.begin(); level != m_requests.end();) {
        // The object is already being destroyed, so its pointer serves only as a key.
        level->second.erase(requester);
        level = level->second.empty() ? m_requests.erase(level) : std::next(level);
    }
    const int after = currentCursorKind();
    if (after != before)
        emit cursorChanged(cursorForKind(after));
}

QCursor CursorManager::cursorForKind(int kind)
{
    switch (kind) {
    case 1:
    case 2:
    case 6: {
        const QImage picture = cursorPicture(kind);
        if (picture.isNull())
            return QCursor(Qt::ArrowCursor);
        // The hot spot is the picture's middle, (16, 16) for one of 32 x 32.
        return QCursor(QPixmap::fromImage(picture), picture.width() / 2, picture.height() / 2);
    }
    case 3:
        return QCursor(Qt::SizeAllCursor);
    case 4:
        return QCursor(Qt::SizeHorCursor);
    case 5:
        return QCursor(Qt::SizeVerCursor);
    case 7:
        return QCursor(Qt::OpenHandCursor);
    case 8:
        return QCursor(Qt::ClosedHandCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace krv

#include "moc_CursorManager.cpp"
