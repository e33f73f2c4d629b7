#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <deque>

// A first-in, first-out queue between one producer and one consumer thread.
// Bounded: push waits while the queue is full, so a slow consumer holds at
// most `capacity` items in memory. Closing wakes every waiter; a closed
// queue takes nothing more, and the consumer empties what is left.
template <typename T>
class ThreadSafeQueue {
public:
    explicit ThreadSafeQueue(int capacity = 32) : m_capacity(capacity > 0 ? capacity : 1) {}

    // False when the queue was closed (before or while waiting for room):
    // the producer should stop.
    bool push(const T& item)
    {
        QMutexLocker lock(&m_mutex);
        while (m_open && int(m_items.size()) >= m_capacity)
            m_notFull.wait(&m_mutex);
        if (!m_open)
            return false;
        m_items.push_back(item);
        m_notEmpty.wakeOne();
        return true;
    }

    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_open = false;
        m_notEmpty.wakeAll();
        m_notFull.wakeAll();
    }

    bool isOpen() const
    {
        QMutexLocker lock(&m_mutex);
        return m_open;
    }

    int size() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_items.size());
    }

    int capacity() const { return m_capacity; }

    // Waits up to timeoutMs for an item while the queue is open and empty;
    // false when none came (closed and empty, or the time ran out).
    bool take(T& item, int timeoutMs)
    {
        QMutexLocker lock(&m_mutex);
        if (m_items.empty() && m_open)
            m_notEmpty.wait(&m_mutex, timeoutMs);
        if (m_items.empty())
            return false;
        item = m_items.front();
        m_items.pop_front();
        m_notFull.wakeOne();
        return true;
    }

    // Waits like take but leaves the item in the queue.
    bool peek(T& item, int timeoutMs)
    {
        QMutexLocker lock(&m_mutex);
        if (m_items.empty() && m_open)
            m_notEmpty.wait(&m_mutex, timeoutMs);
        if (m_items.empty())
            return false;
        item = m_items.front();
        return true;
    }

    // True once closed and emptied: nothing more will come.
    bool finished() const
    {
        QMutexLocker lock(&m_mutex);
        return !m_open && m_items.empty();
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_items.clear();
        m_notFull.wakeAll();
    }

private:
    const int m_capacity;
    mutable QMutex m_mutex;
    QWaitCondition m_notEmpty;
    QWaitCondition m_notFull;
    std::deque<T> m_items;
    bool m_open = true;
};
