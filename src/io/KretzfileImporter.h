#pragma once

#include <QByteArray>

#include "io/CommonRawImporter.h"

namespace krv {

// Cartesian Kretz ultrasound volumes (".vol"): the header's group markers
// give size, voxel size and the offset of the 8-bit voxels in the same file.
class KretzfileImporter : public CommonRawImporter {
    Q_DECLARE_TR_FUNCTIONS(KretzfileImporter)
public:
    RawImportOptions parseHeader(const QString& headerFileName, unsigned& errorCode,
                                 QString& dataFileName) override;
    // The same step under the name the vendor format's callers use.
    RawImportOptions readHeader(const QString& fileName, unsigned& errorCode, QString& dataFileName)
    {
        return parseHeader(fileName, errorCode, dataFileName);
    }

    // Start positions of the first complete occurrence of the dimension,
    // voxel size, geometry and voxel data markers (-1 when absent), found in
    // one forward pass that never steps back.
    static void findMarkers(const QByteArray& bytes, qint64 positions[4]);
};

class KretzfileImporterFactory : public ImporterFactory<DatasetImporter> {
public:
    std::shared_ptr<DatasetImporter> create() const override;
    QStringList filters() const override;
    QStringList extensions() const override;
};

}  // namespace krv
