#pragma once

#include "io/CommonRawImporter.h"

namespace krv {

// Volume Graphics volumes: a ".vgi" text header beside a raw data file that
// carries the header's base name and the suffix of its "Name" entry.
class VgImporter : public CommonRawImporter {
    Q_DECLARE_TR_FUNCTIONS(VgImporter)
public:
    RawImportOptions parseHeader(const QString& headerFileName, unsigned& errorCode,
                                 QString& dataFileName) override;
};

class VgImporterFactory : public ImporterFactory<DatasetImporter> {
public:
    std::shared_ptr<DatasetImporter> create() const override;
    QStringList filters() const override;
    QStringList extensions() const override;
};

}  // namespace krv
