#pragma once

#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <deque>
#include <memory>

namespace kernel {

// Pictures of the snapshots on their way from the GUI thread, which renders
// them, to the archive writer. Unbounded: the writer starts only after the
// rendering has finished.
class PreviewImageQueue {
public:
    void push(const QImage& image)
    {
        QMutexLocker lock(&m_mutex);
        m_images.push_back(std::make_unique<QImage>(image));
        m_added.wakeOne();
    }
    // The front image into `image`, removed; false when empty.
    bool tryPop(QImage& image)
    {
        QMutexLocker lock(&m_mutex);
        if (m_images.empty())
            return false;
        image = *m_images.front();
        m_images.pop_front();
        return true;
    }
    int size() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_images.size());
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_added;
    std::deque<std::unique_ptr<QImage>> m_images;
};

}  // namespace kernel
