/*
 * Turns an export result into text for the user, looked up in the translations under one context.
 * Fixed outcomes have a sentence of their own, while a failure inside Open CASCADE passes on the
 * message stored with it.
 */
#include "export/cad/OpenCascadeExporterError.h"

#include <QCoreApplication>

QString OpenCascadeExporterError::message() const
{
    auto tr = [](const char* text) { return QCoreApplication::translate("OpenCascadeExporterError", text); };
    switch (m_type) {
    case Success:
        return tr("Export was successful.");
    case StepTransferFailed:
        return tr("Transfer of data into STEP failed.");
    case StepWriteFailed:
        return tr("Writing of STEP file failed.");
    case IgesWriteFailed:
        return tr("Writing of IGES file failed.");
    case OpenCascadeFailure:
        // This text is known only at run time; Qt returns it unchanged when no translation
        // matches.
        return QCoreApplication::translate("OpenCascadeExporterError", m_message.c_str());
    case Unknown:
        return tr("An unknown error appeared.");
    case Cancelled:
        return tr("The export was cancelled.");
    case TooLarge:
        return tr("The mesh has too many triangles to be written in this format.");
    default:
        return tr("Invalid error id %1").arg(m_type);
    }
}
