/*
 * Plays the recorder's part in export tests: a timer makes frames and pushes them into the
 * exporter's queue, while public fields steer the run and note what the exporter asked for.
 * Pictures and video share one path: begin starts the timer, each tick of step pushes one frame,
 * and the tick after the last frame closes the queue and ends the recording. A stop closes the
 * queue early and leaves the end to the event loop. The queue is held weakly, so each use first
 * checks that it still exists.
 */
#pragma once

#include "multimedia/SnapshotRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <functional>

// Snapshots without views: each recorded picture is made by `render` from the
// snapshot's position (pictures) or the frame number (video), one per event
// loop turn, like the real recording's steps.
class FakeSnapshotRecorder : public krv::SnapshotRecorder {
public:
    explicit FakeSnapshotRecorder(int count = 3) : names(count)
    {
        for (int i = 0; i < count; ++i)
            names[i] = QStringLiteral("Snapshot %1").arg(i + 1);
        timer.setInterval(intervalMs);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { step(); });
    }

    int snapshotCount() const override { return names.size(); }
    QString snapshotName(int position) const override { return names.value(position); }
    QImage snapshotThumbnail(int position) const override
    {
        QImage image(96, 54, QImage::Format_RGB32);
        image.fill(thumbnailColor(position));
        return image;
    }
    static QColor thumbnailColor(int position) { return QColor::fromHsv((position * 70) % 360, 200, 220); }

    bool isIdle() const override { return !recording && !busy; }
    int createInternalSnapshot() override
    {
        ++internalSnapshots;
        // The first id is 101, so a test that finds nextId still at 100 knows that no internal
        // snapshot was taken.
        return lastInternalId = ++nextId;
    }
    void deleteSnapshot(int id) override
    {
        // Only deleting the newest internal snapshot lowers the count; a wrong id leaves it above
        // 0, where a test can see it.
        if (id == lastInternalId)
            --internalSnapshots;
        deleted.append(id);
    }
    void restoreSnapImmediate(int id, bool announce) override
    {
        restored.append(id);
        restoredAnnounced = announce;
    }

    bool recordSnapshots(const std::shared_ptr<FrameQueue>& q, const PictureExportParameters& p, bool) override
    {
        if (!isIdle() || refuse)
            return false;
        pictureRecord = p;
        videoMode = false;
        return begin(q, p.snapshots.size());
    }
    bool recordVideo(const std::shared_ptr<FrameQueue>& q, const VideoExportParameters& p) override
    {
        if (!isIdle() || refuse)
            return false;
        videoRecord = p;
        videoMode = true;
        // The duration in frames, rounded to the nearest: 1000 ms at 23.976 gives 24, and 400 ms
        // at 25 gives 10.
        return begin(q, int(std::lround(p.durationMs * p.frameRate / 1000.0)));
    }
    void stopRecording() override
    {
        ++stopCalls;
        if (!recording)
            return;
        // The timer stops before the queue closes, so no later step pushes into it. The end is
        // posted rather than called, so recordingFinished is not emitted inside the caller's own
        // call; until then isIdle() stays false.
        timer.stop();
        if (auto q = queue.lock())
            q->close();
        QTimer::singleShot(0, this, [this] { end(); });
    }

    void addSnapshot()
    {
        names.append(QStringLiteral("Snapshot %1").arg(names.size() + 1));
        emit snapshotCreated();
    }

    // By default a flat colour whose hue is 50 degrees further for each index, so that
    // neighbouring frames can be told apart. Tests put their own function here.
    std::function<QImage(int index, QSize size)> render = [](int index, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((index * 50) % 360, 255, 200));
        return image;
    };
    // Runs when the recording starts (the stereo settings are in force then).
    std::function<void()> onStart;

    QVector<QString> names;
    bool busy = false;
    bool refuse = false;  // idle, yet refusing to record
    bool recording = false;
    bool videoMode = false;
    int intervalMs = 0;
    int nextId = 100;
    int lastInternalId = 0;
    int internalSnapshots = 0;
    QList<int> deleted;
    QList<int> restored;
    bool restoredAnnounced = false;
    int stopCalls = 0;
    int pushed = 0;
    int planned = 0;
    int refusedPushes = 0;
    PictureExportParameters pictureRecord;
    VideoExportParameters videoRecord;

private:
    bool begin(const std::shared_ptr<FrameQueue>& q, int frames)
    {
        queue = q;
        planned = frames;
        pushed = 0;
        refusedPushes = 0;
        // Set before the signal and onStart, so that both already find the recorder recording.
        recording = true;
        emit recordingBecameAbortable();
        if (onStart)
            onStart();
        // Read again for each recording, since tests change intervalMs after construction. With 0
        // the timer fires on each turn of the event loop.
        timer.setInterval(intervalMs);
        timer.start();
        return true;
    }
    void step()
    {
        // Checked before pushing, so a recording of 0 frames closes its queue on the first tick
        // without a push.
        if (pushed >= planned) {
            timer.stop();
            if (auto q = queue.lock())
                q->close();
            end();
            return;
        }
        const QSize size = videoMode ? videoRecord.size : pictureRecord.size;
        // For pictures the index is the snapshot's position, not a running number: with snapshots
        // {1} the first frame is rendered with index 1.
        const int index = videoMode ? pushed : pictureRecord.snapshots.value(pushed);
        if (auto q = queue.lock())
            if (!q->push(render(index, size)))
                ++refusedPushes;
        // Refused pushes count here too, so the recording still ends after the planned number of
        // ticks.
        ++pushed;
    }
    void end()
    {
        // Two stops in one turn post two ends; the second finds recording false and emits nothing.
        if (!recording)
            return;
        recording = false;
        emit recordingFinished();
    }

    QTimer timer;
    std::weak_ptr<FrameQueue> queue;
};

// Runs the event loop until done() holds; false after the time limit.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running the event loop.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
