#pragma once

#include <vtkNew.h>

#include "export/MeshFileExporter.h"

class vtkPLYWriter;

namespace krv {

// Writes meshes as PLY files through VTK's writer (its defaults: binary,
// native byte order), with vertex colours from a point-data array "RGB",
// else "RGBA"; a mesh with neither keeps the colour array name of the item
// before it. The file is "<folder>/<name>.ply", also when the name already
// ends in ".ply".
//
// Each file is replaced only by a complete new version; a file that cannot
// be created or written leaves the old one and a non-zero error code
// (OutOfDiskSpaceError for a full disk), which VTK's writer does not
// report: it writes into memory first.
class PlyExporter : public MeshExporter {
public:
    PlyExporter();
    ~PlyExporter() override;
    PlyExporter(const PlyExporter&) = delete;
    PlyExporter& operator=(const PlyExporter&) = delete;

    void exportMeshes(const QString& folder, const QVector<Item>& items) override;
    unsigned long errorCode() const override { return m_errorCode; }
    QStringList warnings() const override { return m_warnings; }

    // One mesh to exactly this path (UTF-8 bytes); the error code as above.
    unsigned long writeFile(const std::string& path, vtkPolyData* mesh);

private:
    vtkNew<vtkPLYWriter> m_writer;
    QStringList m_warnings;
    unsigned long m_errorCode = 0;
};

}  // namespace krv
