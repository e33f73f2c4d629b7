#pragma once

#include <QFile>
#include <QGestureRecognizer>
#include <QString>

namespace krv {

// A recognizer that recognises nothing and writes every event Qt's gesture
// manager hands it to "gesture_events.log": a time-stamped line with the
// event's type, and for mouse, wheel and touch events a second line with the
// mouse source or the number of touch points. The file is owner-only, never
// opened through a symbolic link, and stops growing at maxBytes.
class GestureLogger : public QGestureRecognizer {
public:
    static constexpr qint64 defaultMaxBytes = 8 * 1024 * 1024;

    explicit GestureLogger(const QString& path, qint64 maxBytes = defaultMaxBytes);
    ~GestureLogger() override;

    QGesture* create(QObject* target) override;
    Result recognize(QGesture* gesture, QObject* watched, QEvent* event) override;

    bool isWriting() const { return file.isOpen(); }
    // The log's place: the program's data folder.
    static QString defaultPath();
    static QString eventName(int type);

private:
    void writeLine(const QString& line);

    QFile file;
    qint64 maxBytes;
};

}  // namespace krv
