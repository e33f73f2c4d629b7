/*
 * Imports volumes described by a header: parseHeader gives the layout and the data file, and
 * readRawDataset loads it. headerProblem runs the same parsing but checks the data file without
 * building a dataset. Both share warningList, which holds the messages of the latest call;
 * errorText turns the codes into words.
 */
#include "io/CommonRawImporter.h"

#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "io/RawVolumeReader.h"

namespace krv {

vorl::ImageDatasetPtr CommonRawImporter::import(const QString& fileName, const QString&, unsigned& errorCode,
                                                vorl::Progress* progress)
{
    warningList.clear();
    errorCode = 0;
    lastReadResult = 0;
    if (progress)
        progress->report(0.1);
    // Starts as the header file itself, which is the data file unless parseHeader names another.
    QString dataFileName = fileName;
    const RawImportOptions options = parseHeader(fileName, errorCode, dataFileName);
    if (progress)
        progress->report(0.3);
    // Options or a data file name left empty without an error code give a null dataset with code
    // 0.
    if (errorCode != 0 || options.isEmpty() || dataFileName.isEmpty())
        return nullptr;
    vorl::ImageDatasetPtr dataset = readRawDataset(dataFileName, options, lastReadResult, progress);
    if (progress)
        progress->report(0.95);
    // The detailed result stays in lastReadResult, while the caller sees code 3 for each of these
    // failures; the two warnings tell the common causes apart.
    if (!dataset && lastReadResult != 0) {
        // A read that failed must not look like success: the data file's
        // problem is reported as the data file error.
        errorCode = 3;
        if (lastReadResult == RawReadFileTooShort)
            warningList << tr("The data file is shorter than the header declares.");
        else if (lastReadResult == RawReadOutOfMemory)
            warningList << tr("Not enough memory for the dataset.");
    }
    return dataset;
}

QString CommonRawImporter::headerProblem(const QString& fileName)
{
    unsigned errorCode = 0;
    QString dataFileName = fileName;
    const RawImportOptions options = parseHeader(fileName, errorCode, dataFileName);
    // A check leaves no warnings behind, neither those of this parsing nor those of an earlier
    // import.
    warningList.clear();
    if (errorCode != 0)
        return errorText(errorCode);
    // What the import refuses without a code is left to it.
    if (options.isEmpty() || dataFileName.isEmpty())
        return QString();
    // Unlike import, this tells a missing reader (text 4) from a file that cannot be opened (text
    // 3). Other results count as no problem and give an empty string.
    switch (rawFileProblem(dataFileName, options)) {
    case RawReadCannotOpen: return errorText(3);
    case RawReadNoReader: return errorText(4);
    case RawReadFileTooShort: return tr("The data file is shorter than the header declares.");
    default: return QString();
    }
}

QString CommonRawImporter::errorText(unsigned errorCode) const
{
    switch (errorCode) {
    case 0:
        return tr("File could not be opened.");
    case 1:
        return tr("Data type is not defined.");
    case 2:
        return tr("Dataset size is not defined.");
    case 3:
        return tr("Dataset data file is not defined or defined data file could not be opened.");
    case 4:
        return tr("Data type is not supported.");
    case 5:
        return tr("Some data required for reading the file is missing.");
    default:
        return DatasetImporter::errorText(errorCode);
    }
}

QStringList CommonRawImporter::warnings() const
{
    return warningList;
}

}  // namespace krv
