#pragma once

#include <QDateTime>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>

#include "tasks/WorkerThread.h"

class QTimer;

// The clock and intervals of the tracker and the feedback manager; tests
// shorten them.
struct UsageTimeTiming {
    std::function<QDateTime()> now;  // empty: the local clock
    int writeIntervalMs = 60000;
    int startDelayMs = 100;
};

// Sums the seconds the program is in use over all runs in
// "feedback/usage_time" (mode 1 also counts starts in "feedback/start_count").
// The tracker lives on a low-priority thread of its own and writes the total
// once per interval; the GUI thread starts, queries, stops and resets it.
//
// Values read from the settings that are not a non-negative 64-bit count read
// as 0; the total saturates instead of wrapping. A clock set backwards still
// counts forward (the absolute difference is added).
//
// Lifetime: destroy the tracker from the thread that created it. The
// destructor makes the final write on the tracker's thread (only while active
// and initialised), then stops and joins that thread.
class UsageTimeTracker : public QObject {
    Q_OBJECT
public:
    using Timing = UsageTimeTiming;

    explicit UsageTimeTracker(int mode, Timing timing = {});
    ~UsageTimeTracker() override;

    void start();
    void stop();
    void reset();
    quint64 usageTime() const;
    bool isInitialized() const { return m_initialized.load(std::memory_order_acquire); }
    bool isActive() const { return m_active.load(); }
    quint32 startCount() const { return m_startCount; }

signals:
    void initializationFinished();

public slots:
    void initialize();
    void updateTime();

private slots:
    void finish();

private:
    QDateTime now() const;
    quint64 totalAt(const QDateTime& moment) const;
    void writeTotal();

    const int m_mode;
    const Timing m_timing;
    WorkerThread m_thread{QStringLiteral("UsageTimeTracker")};
    QThread* const m_ownerThread;
    quint64 m_storedSeconds = 0;
    quint32 m_startCount = 0;
    QDateTime m_runStart;
    QTimer* m_timer = nullptr;
    QTimer* m_startTimer = nullptr;
    std::atomic<bool> m_initialized{false};
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_stopped{false};
};
