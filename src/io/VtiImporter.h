#pragma once

#include <QCoreApplication>

#include "io/ImporterFactory.h"

namespace krv {

// VTK XML image data (".vti"), read through the dataset library's guarded
// reader: the file's sizes are checked before VTK allocates, and no error
// leaves the load thread. A failed read gives the reason as the warning.
class VtiImporter : public DatasetImporter {
    Q_DECLARE_TR_FUNCTIONS(krv::VtiImporter)
public:
    vorl::ImageDatasetPtr import(const QString& fileName, const QString& options, unsigned& errorCode,
                                 vorl::Progress* progress) override;
    QStringList warnings() const override;
    // The header's extent, voxel type, components and geometry (spacing and
    // position finite, spacing above zero), as import() checks them first.
    QString headerProblem(const QString& fileName) override;

private:
    QStringList warningList;
};

class VtiImporterFactory : public ImporterFactory<DatasetImporter> {
public:
    std::shared_ptr<DatasetImporter> create() const override;
    QStringList filters() const override;
    QStringList extensions() const override;
};

}  // namespace krv
