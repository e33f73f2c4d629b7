#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace krv {

// A writer of meshes in one file format. Each item is written into the
// folder as "<name>.<suffix>"; failures are read from errorCode afterwards.
class MeshExporter {
public:
    using Item = QPair<QString, vtkSmartPointer<vtkPolyData>>;

    virtual ~MeshExporter() = default;
    virtual void exportMeshes(const QString& folder, const QVector<Item>& items) = 0;
    // VTK error code of the last write (0: written).
    virtual unsigned long errorCode() const = 0;
    virtual QString errorText(long long code) const;
    virtual QStringList warnings() const = 0;
};

}  // namespace krv
