/*
 * Turns an error code into a translated sentence, with one function for reading and one for
 * saving. Both treat 0 as success, show codes below 20000 as plain numbers, and give the VTK codes
 * they know their own wording.
 */
#include "io/VtkErrorCodeTranslator.h"

#include <vtkErrorCode.h>

QString VtkErrorCodeTranslator::readResultMessage(unsigned code, const QString& fileName, const QString& formatName)
{
    if (code == 0)
        return tr("Successfully read %1").arg(fileName);
    // VTK's own codes start at 20000; smaller ones are system error numbers, which the switch
    // below does not name.
    if (code < 20000)
        return tr("Cannot read %1: error code %2").arg(fileName).arg(code);
    switch (code) {
    case vtkErrorCode::CannotOpenFileError:
        return tr("Cannot open file %1 for reading").arg(fileName);
    case vtkErrorCode::UnrecognizedFileTypeError:
        return tr("Cannot read %1: file type unrecognized").arg(fileName);
    case vtkErrorCode::PrematureEndOfFileError:
        return tr("Cannot read %1: unexpected end of file").arg(fileName);
    case vtkErrorCode::FileFormatError:
        return tr("Cannot read %1: incorrect file format").arg(fileName);
    case vtkErrorCode::NoFileNameError:
        // With no file name to show, the format's name takes its place; the other messages do not
        // use it.
        return tr("Cannot read %1: no file name given").arg(formatName);
    default:
        return tr("Unknown error while reading %1").arg(fileName);
    }
}

// Follows the same steps as readResultMessage but names a full disk; codes about a file's content
// fall to the default text.
QString VtkErrorCodeTranslator::saveResultMessage(unsigned code, const QString& fileName, const QString& formatName)
{
    if (code == 0)
        return tr("Successfully saved %1").arg(fileName);
    if (code < 20000)
        return tr("Failed to save %1: error code %2").arg(fileName).arg(code);
    switch (code) {
    case vtkErrorCode::CannotOpenFileError:
        return tr("Cannot open file %1 for writing").arg(fileName);
    case vtkErrorCode::NoFileNameError:
        return tr("Cannot save %1: no file name given").arg(formatName);
    case vtkErrorCode::OutOfDiskSpaceError:
        return tr("Cannot write to %1: no space left on disk").arg(fileName);
    default:
        return tr("Unknown error while saving %1").arg(fileName);
    }
}
