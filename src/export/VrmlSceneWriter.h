#pragma once

#include <vtkSmartPointer.h>

#include <string>

#include "export/MeshExportColor.h"

class vtkPolyData;

// Writes one mesh in its structure's colour and opacity as a VRML 2.0
// scene through VTK's exporter: black background, a camera looking down -z
// at the mesh's centre. Nothing is rendered, so no display is needed.
//
// Numbers are written with a decimal point whatever the locale: the C
// numeric locale is switched on for the calling thread only, for the time
// of the write, so other threads and later work keep theirs.
//
// The file is replaced only by a complete new version. write() is false
// when the file could not be made or VTK reported an error.
class VrmlSceneWriter {
public:
    VrmlSceneWriter(vtkSmartPointer<vtkPolyData> mesh, const MeshExportColor& colour, std::string fileName);
    bool write();

private:
    MeshExportColor m_colour;
    vtkSmartPointer<vtkPolyData> m_mesh;
    std::string m_fileName;
};
