/*
 * Collects error texts from several threads in one process-wide list and later hands them to a
 * modal message box. Each access to the list holds queueMutex, and taking the texts empties the
 * list in the same locked step, so two takers cannot get the same entry.
 */
#include "app/services/UnshownErrorMessages.h"

#include "app/services/MessageBoxPresenter.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex queueMutex;
// Call with queueMutex held, and do not use the reference after unlocking.
QStringList& queue()
{
    static QStringList messages;
    return messages;
}

}  // namespace

void addUnshownErrorMessages(const QStringList& messages)
{
    if (messages.isEmpty())
        return;
    QMutexLocker lock(&queueMutex);
    queue() += messages;
}

bool hasUnshownErrorMessages()
{
    QMutexLocker lock(&queueMutex);
    return !queue().isEmpty();
}

QStringList takeUnshownErrorMessages()
{
    QStringList messages;
    QMutexLocker lock(&queueMutex);
    messages.swap(queue());
    return messages;
}

int showUnshownErrorMessages(const QString& text, const QString& title, const QString& iconType, int buttons,
                             QWidget* parent)
{
    // The lock is already released when the box runs, so other threads can go on adding; those
    // texts wait for the next call.
    const QString details = takeUnshownErrorMessages().join(QLatin1Char('\n'));
    return showMessageBox(text, title, iconType, details, buttons, parent);
}

int showMessageBox(const QString& text, const QString& title, const QString& iconType, const QString& details,
                   int buttons, QWidget* parent)
{
    krv::MessageBoxRequest request;
    request.text = text;
    request.title = title;
    request.iconType = iconType;
    request.details = details;
    request.buttons = buttons;
    request.parent = parent;
    return krv::MessageBoxPresenter::show(request);
}
