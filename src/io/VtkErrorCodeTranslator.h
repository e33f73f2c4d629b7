#pragma once

#include <QCoreApplication>
#include <QString>

// Sentences for the error code of a VTK reader or writer.
class VtkErrorCodeTranslator {
    Q_DECLARE_TR_FUNCTIONS(VtkErrorCodeTranslator)
public:
    static QString readResultMessage(unsigned errorCode, const QString& fileName, const QString& formatName);
    static QString saveResultMessage(unsigned errorCode, const QString& fileName, const QString& formatName);
};
