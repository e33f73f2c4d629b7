#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace krv {

// The question every export asks before it replaces files that exist: true
// for Yes. The first names stand in the text, all of them in the details.
// Through the program's message box presenter.
bool askReplaceFiles(QWidget* parent, const QString& title, const QStringList& files);

}  // namespace krv
