#pragma once

#include <vtkSmartPointer.h>

#include <cstdint>
#include <string>

#include "export/cad/OpenCascadeExporterError.h"

class TopoDS_Shape;
class vtkPolyData;

namespace vorl {
class Progress;
}

// Writes one surface mesh as a STEP or IGES file through Open CASCADE:
// every triangle becomes a planar face of its own in one compound (nothing
// is shared or sewn), so time and memory grow with the triangle count.
// Quads, polygons and strips are triangulated first; vertices and lines are
// left out, as are triangles whose first corner repeats another one and
// triangles that give no wire or face (collinear corners, NaN points).
//
// Progress goes to the progress object; cancelling it stops the conversion
// and the transfer (result Cancelled, nothing written). The file is replaced
// only by a complete new version. Nothing throws: failures of Open CASCADE
// come back as OpenCascadeFailure with their message.
//
// One exporter serves one save on the calling thread; Open CASCADE's
// writers are not used by two threads at once through it.
class OpenCascadeExporter {
public:
    OpenCascadeExporter() = default;

    void setProgress(vorl::Progress* progress) { m_progress = progress; }
    // The target path as UTF-8 bytes.
    void setFileName(const std::string& fileName) { m_fileName = fileName; }
    void setPolyData(vtkSmartPointer<vtkPolyData> mesh) { m_mesh = std::move(mesh); }

    // Every face costs about 50 KiB while Open CASCADE builds the file; a
    // mesh whose faces would need more than this (default: half the
    // physical memory) is refused with TooLarge before anything is built.
    void setMemoryLimit(std::uint64_t bytes) { m_memoryLimit = bytes; }
    static std::uint64_t defaultMemoryLimit();

    OpenCascadeExporterError exportStep();
    OpenCascadeExporterError exportIges();

    // The compound of faces; an empty compound when the mesh is null.
    static TopoDS_Shape convertToShape(vtkPolyData* mesh, vorl::Progress* progress = nullptr);

private:
    vorl::Progress* m_progress = nullptr;
    std::string m_fileName;
    vtkSmartPointer<vtkPolyData> m_mesh;
    std::uint64_t m_memoryLimit = defaultMemoryLimit();

    bool fitsInMemory() const;
};
