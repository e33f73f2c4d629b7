/*
 * Writes Qt messages as prefixed lines to standard error and drops those whose text contains an
 * ignored fragment.
 */
#include "app/ProgramMessageHandler.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

const QStringList& ignoredMessages()
{
    static const QStringList list{QStringLiteral("QString::arg: Argument missing:")};
    return list;
}

// Each known prefix ends in a blank and the format adds another, so a warning "x" prints as
// "Warning:", two blanks and "x".
const char* prefixOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "Debug: ";
    case QtWarningMsg: return "Warning: ";
    case QtCriticalMsg: return "Critical: ";
    case QtFatalMsg: return "Fatal: ";
    case QtInfoMsg: return "Info: ";
    }
    return "";
}

}  // namespace

void programMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    for (const QString& ignored : ignoredMessages())
        if (message.contains(ignored, Qt::CaseSensitive))
            return;
    // The message is an argument of a fixed format, never the format itself.
    const QByteArray format = (QString::fromLatin1(prefixOf(type)) + QStringLiteral(" %s\n")).toLocal8Bit();
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, format.constData(), text.constData());
    // Qt ends the process after a fatal message, so the text has to be out before the handler
    // returns.
    std::fflush(stderr);
}
