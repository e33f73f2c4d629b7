#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The queue of error texts that could not be shown where they arose (above
// all on resource-loading threads); the main window shows them together.
// Adding and the queries may be called from any thread.
void addUnshownErrorMessages(const QStringList& messages);
bool hasUnshownErrorMessages();
// Empties the queue and returns what it held.
QStringList takeUnshownErrorMessages();

// Shows the queued texts as the details of one message box; the queue is
// emptied before the box runs. GUI thread only.
int showUnshownErrorMessages(const QString& text, const QString& title, const QString& iconType, int buttons,
                             QWidget* parent);

// Builds, runs and destroys one modal message box; returns the standard
// button that closed it. An empty iconType leaves the box without icon, empty
// details leave the details area hidden. GUI thread only.
int showMessageBox(const QString& text, const QString& title, const QString& iconType, const QString& details,
                   int buttons, QWidget* parent);
