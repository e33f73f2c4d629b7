#pragma once

#include <QString>

// The result line of a VTK writer's error code.
class VtkErrorCodeTranslator {
public:
    static QString saveResultMessage(unsigned code, const QString& fileName, const QString& typeWord);
};
