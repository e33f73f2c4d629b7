/*
 * Turns a writer's numeric error code into one translated line for the user, with zero as success
 * and any other value as failure.
 */
#include "resources/VtkErrorCodeTranslator.h"

#include <QCoreApplication>

QString VtkErrorCodeTranslator::saveResultMessage(unsigned code, const QString& fileName, const QString& typeWord)
{
    const char* context = "VtkErrorCodeTranslator";
    if (code == 0)
        return QCoreApplication::translate(context, "Successfully saved %1").arg(fileName);
    // VTK numbers its own errors from 20000 and passes on system errno values below that, so those
    // are shown as plain numbers.
    if (code < 20000)
        return QCoreApplication::translate(context, "Failed to save %1: error code %2").arg(fileName).arg(code);
    switch (code) {
    case 20002: return QCoreApplication::translate(context, "Cannot open file %1 for writing").arg(fileName);
    // The type word is shown because there is no file name to show.
    case 20006: return QCoreApplication::translate(context, "Cannot save %1: no file name given").arg(typeWord);
    case 20007: return QCoreApplication::translate(context, "Cannot write to %1: no space left on disk").arg(fileName);
    default: return QCoreApplication::translate(context, "Unknown error while saving %1").arg(fileName);
    }
}
