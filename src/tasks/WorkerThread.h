#pragma once

#include <QString>
#include <QThread>

class QObject;

// The program's one long-lived worker: a thread with an event loop of its
// own that lives as long as its owner, for work that stays on another thread
// (worker objects whose slots run there, a timer that keeps ticking). Short
// pieces of work go to BackgroundRun or a task instead.
//
// adopt() moves an object to the thread; its slots then run there, called by
// queued signals. stop() ends the loop once the slot running has returned
// and joins the thread; the destructor does the same as a last guard, but an
// owner whose adopted objects use the owner's members calls stop() in its
// own destructor, before those go. Adopted objects outlive the thread: the
// owner deletes them after stop(), or moves them back before it. When the
// system cannot start a thread, isRunning() stays false and queued calls to
// adopted objects wait unanswered: check it after start().
class WorkerThread {
public:
    explicit WorkerThread(const QString& name = QString());
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void start(QThread::Priority priority = QThread::InheritPriority);
    // Call from the object's own thread (in practice: before start(), or
    // from the owner's thread for an object that lives there).
    void adopt(QObject* object);
    void stop();
    bool isRunning() const;

private:
    QThread thread;
};
