/*
 * Writes the events that Qt passes to a gesture recognizer into a size-limited text log. The
 * constructor opens the file, and recognize formats each event into one or two lines for
 * writeLine, which checks the limit before appending. If opening fails, the object still works as
 * a recognizer but writes nothing, because both methods test whether the file is open.
 */
#include "renderwidget/GestureLogger.h"

#include <QDateTime>
#include <QDir>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krv {

namespace {
QString sourceName(int source)
{
    switch (source) {
    case 0:
        return QStringLiteral("MouseEventNotSynthesized");
    case 1:
        return QStringLiteral("MouseEventSynthesizedBySystem");
    case 2:
        return QStringLiteral("MouseEventSynthesizedByQt");
    case 3:
        return QStringLiteral("MouseEventSynthesizedByApplication");
    default:
        return QString::number(source);
    }
}
}  // namespace

QString GestureLogger::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("gesture_events.log"));
}

QString GestureLogger::eventName(int type)
{
    // Qt's own spelling of its event types; numbers for the others.
    const QMetaEnum names = QMetaEnum::fromType<QEvent::Type>();
    // valueToKey returns null for a value without a name, which then falls back to the number, as
    // do types from QEvent::User upwards.
    const char* key = type < QEvent::User ? names.valueToKey(type) : nullptr;
    return key ? QString::fromLatin1(key) : QString::number(type);
}

GestureLogger::GestureLogger(const QString& path, qint64 limit) : maxBytes(limit)
{
    // O_CREAT makes the file but not its folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Appended to, owner-only, and never through a link someone planted.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return;
    struct stat info {};
    // Checked on the open descriptor, so the answer concerns the very file that will be written.
    // The mode given to open counts only for a new file; fchmod also narrows one that already
    // existed.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return;
    }
    // On success QFile owns the descriptor and closes it; on failure it still has to be closed
    // here.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle))
        ::close(fd);
}

GestureLogger::~GestureLogger()
{
    file.close();
}

void GestureLogger::writeLine(const QString& line)
{
    if (!file.isOpen())
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    // The newline counts too, and the limit may be reached exactly: with a limit of 100 and 90
    // bytes in the file, a line of 9 bytes fits and one of 10 is dropped.
    if (file.size() + bytes.size() > maxBytes)
        return;  // full: the log stops, the program goes on
    file.write(bytes);
    file.flush();
}

QGesture* GestureLogger::create(QObject* target)
{
    if (auto* w = qobject_cast<QWidget*>(target))
        w->setAttribute(Qt::WA_AcceptTouchEvents);
    // The base class's plain gesture is enough, since recognize never touches its state.
    return QGestureRecognizer::create(target);
}

QGestureRecognizer::Result GestureLogger::recognize(QGesture*, QObject*, QEvent* event)
{
    if (!file.isOpen() || !event)
        return Ignore;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    writeLine(stamp + QStringLiteral(" Event: type = ") + eventName(event->type()));
    // 23 characters of time stamp plus one space, so the second line starts under "Event:".
    const QString indent(24, QLatin1Char(' '));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        writeLine(indent + QStringLiteral("source = ") + sourceName(static_cast<QMouseEvent*>(event)->source()));
        break;
    case QEvent::Wheel:
        writeLine(indent + QStringLiteral("source = ") + sourceName(static_cast<QWheelEvent*>(event)->source()));
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        writeLine(indent + QStringLiteral("touch points: ")
                  + QString::number(static_cast<QTouchEvent*>(event)->touchPoints().size()));
        break;
    default:
        break;
    }
    return Ignore;
}

}  // namespace krv
