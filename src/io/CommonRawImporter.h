#pragma once

#include <QCoreApplication>

#include "io/ImporterFactory.h"
#include "io/RawImportOptions.h"

namespace krv {

// Base of header-plus-raw formats: a subclass reads its header into raw
// import options; the voxels are read by the raw reader.
class CommonRawImporter : public DatasetImporter {
    Q_DECLARE_TR_FUNCTIONS(CommonRawImporter)
public:
    vorl::ImageDatasetPtr import(const QString& fileName, const QString& options, unsigned& errorCode,
                                 vorl::Progress* progress) override;
    QString errorText(unsigned errorCode) const override;
    QStringList warnings() const override;
    // The header's error, or a data file that is missing or shorter than the
    // header declares, found without reading voxels.
    QString headerProblem(const QString& fileName) override;

    // Reads the header; sets the error code on failure, may add warnings and
    // may replace the data file name (which arrives as the header's name).
    virtual RawImportOptions parseHeader(const QString& headerFileName, unsigned& errorCode,
                                         QString& dataFileName) = 0;

    // The raw reader's code of the last import (0 when it did not run).
    int rawReadResult() const { return lastReadResult; }

protected:
    QStringList warningList;
    int lastReadResult = 0;
};

}  // namespace krv
