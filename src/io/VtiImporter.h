#pragma once

#include <QCoreApplication>

#include "io/ImporterFactory.h"

class VerboseXMLImageDataReader;

namespace krv {

// VTK XML image data (".vti"). Any VTK error or warning during the read
// fails the import; the collected text becomes the importer's warning.
class VtiImporter : public DatasetImporter {
    Q_DECLARE_TR_FUNCTIONS(krv::VtiImporter)
public:
    VtiImporter();
    ~VtiImporter() override;
    VtiImporter(const VtiImporter&) = delete;
    VtiImporter& operator=(const VtiImporter&) = delete;

    vorl::ImageDataset* import(const QString& fileName, const QString& options, unsigned& errorCode,
                               vorl::Progress* progress) override;
    QStringList warnings() const override;

private:
    VerboseXMLImageDataReader* reader;
    QStringList warningList;
};

class VtiImporterFactory : public ImporterFactory<DatasetImporter> {
public:
    std::shared_ptr<DatasetImporter> create() const override;
    QStringList filters() const override;
    QStringList extensions() const override;
};

}  // namespace krv
