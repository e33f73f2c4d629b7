/*
 * Asks one Yes/No question about a list of files and keeps the box small however long the list is.
 * It does not look at the disk, so the caller passes just the files that exist and skips the call
 * when there are none.
 */
#include "widgets/ReplaceFilesQuestion.h"

#include "app/services/MessageBoxPresenter.h"

#include <QCoreApplication>
#include <QDialogButtonBox>

namespace krv {

bool askReplaceFiles(QWidget* parent, const QString& title, const QStringList& files)
{
    constexpr int shown = 10;
    QStringList names = files.mid(0, shown);
    // With 13 files the text shows ten names and "and 3 more".
    if (files.size() > shown)
        names << QCoreApplication::translate("StructureExporter", "and %n more", nullptr, int(files.size() - shown));
    MessageBoxRequest request;
    request.title = title;
    request.iconType = QStringLiteral("Question");
    request.text = QCoreApplication::translate("StructureExporter", "Replace these files of the export?\n%1")
                       .arg(names.join(QLatin1Char('\n')));
    if (files.size() > shown)
        request.details = files.join(QLatin1Char('\n'));
    request.buttons = int(QDialogButtonBox::Yes | QDialogButtonBox::No);
    request.parent = parent;
    return MessageBoxPresenter::show(request) == QDialogButtonBox::Yes;
}

}  // namespace krv
