#include "widgets/UsageTimeTracker.h"

#include <QSettings>
#include <QTimer>

#include <limits>

namespace {
const QString usageKey = QStringLiteral("feedback/usage_time");
const QString startCountKey = QStringLiteral("feedback/start_count");

// Settings come back as text from the INI store: anything but a plain
// non-negative count ("-5", "abc", "1.5") is 0.
quint64 readCount(const QSettings& settings, const QString& key, quint64 maximum)
{
    bool ok = false;
    const QString text = settings.value(key).toString().trimmed();
    const quint64 value = text.toULongLong(&ok);
    return ok && !text.startsWith(QLatin1Char('-')) && value <= maximum ? value : 0;
}
}  // namespace

UsageTimeTracker::UsageTimeTracker(int mode, Timing timing)
    : m_mode(mode), m_timing(std::move(timing)), m_ownerThread(QThread::currentThread())
{
    m_thread.adopt(this);
    m_thread.start(QThread::LowPriority);
}

UsageTimeTracker::~UsageTimeTracker()
{
    if (m_thread.isRunning()) {
        // The last write and the timer's end happen on the tracker's thread;
        // then the thread is joined, so nothing it uses outlives it.
        QMetaObject::invokeMethod(this, "finish", Qt::BlockingQueuedConnection);
        m_thread.stop();
    }
}

void UsageTimeTracker::finish()
{
    if (m_active.load() && m_timer && !m_stopped.load())
        writeTotal();
    delete m_timer;
    m_timer = nullptr;
    delete m_startTimer;
    m_startTimer = nullptr;
    // Back to the owner's thread, where the destructor runs.
    moveToThread(m_ownerThread);
}

QDateTime UsageTimeTracker::now() const
{
    return m_timing.now ? m_timing.now() : QDateTime::currentDateTime();
}

void UsageTimeTracker::start()
{
    m_active = true;
    // The delay is timed on the tracker's thread by a timer the tracker owns,
    // so a tracker destroyed before it fires takes the timer with it.
    QMetaObject::invokeMethod(this, [this] {
        if (!m_startTimer) {
            m_startTimer = new QTimer(this);
            m_startTimer->setSingleShot(true);
            connect(m_startTimer, &QTimer::timeout, this, &UsageTimeTracker::initialize);
        }
        m_startTimer->start(m_timing.startDelayMs);
    }, Qt::QueuedConnection);
}

void UsageTimeTracker::initialize()
{
    // Only on the tracker's own thread: its timer is made there.
    if (QThread::currentThread() != thread())
        return;
    m_runStart = now();
    QSettings settings;
    m_storedSeconds = readCount(settings, usageKey, std::numeric_limits<quint64>::max());
    if (m_mode == 1) {
        const quint64 count = readCount(settings, startCountKey, std::numeric_limits<quint32>::max() - 1u);
        m_startCount = quint32(count + 1);
        settings.setValue(startCountKey, m_startCount);
    } else {
        m_startCount = 0;
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &UsageTimeTracker::updateTime);
        m_timer->setInterval(m_timing.writeIntervalMs);
        m_timer->start();
    }
    m_initialized.store(true, std::memory_order_release);
    emit initializationFinished();
}

quint64 UsageTimeTracker::totalAt(const QDateTime& moment) const
{
    if (!isInitialized())
        return m_storedSeconds;
    const qint64 elapsed = m_runStart.secsTo(moment);
    const quint64 seconds = elapsed < 0 ? quint64(-(elapsed + 1)) + 1u : quint64(elapsed);
    const quint64 room = std::numeric_limits<quint64>::max() - m_storedSeconds;
    return seconds > room ? std::numeric_limits<quint64>::max() : m_storedSeconds + seconds;
}

quint64 UsageTimeTracker::usageTime() const
{
    return totalAt(now());
}

void UsageTimeTracker::writeTotal()
{
    QSettings settings;
    settings.setValue(usageKey, QString::number(totalAt(now())));
}

void UsageTimeTracker::updateTime()
{
    if (m_timer && !m_stopped.load())
        writeTotal();
}

void UsageTimeTracker::stop()
{
    m_active = false;
    m_stopped = true;
    if (isInitialized() && m_timer) {
        disconnect(m_timer, &QTimer::timeout, this, &UsageTimeTracker::updateTime);
        // The timer belongs to the tracker's thread: stop it there.
        QMetaObject::invokeMethod(m_timer, "stop", Qt::QueuedConnection);
    }
}

void UsageTimeTracker::reset()
{
    m_active = false;
    QSettings settings;
    settings.remove(usageKey);
    if (m_mode == 1)
        settings.remove(startCountKey);
}

#include "moc_UsageTimeTracker.cpp"
