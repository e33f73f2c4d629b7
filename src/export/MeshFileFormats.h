#pragma once

#include <QMap>
#include <QString>

class vtkPolyData;

namespace vorl {
class Progress;
}

namespace krv {

// Writes one mesh in the format word "obj", "ply", "wrl", "step" or "igs"
// to exactly this file (the mesh resource's save hands in its own path).
// False with a detail line on failure or for another word; "wrl" takes its
// colour from the options ("r", "g", "b", "a"). Progress is reported and
// polled by the STEP and IGES writers.
bool exportMeshFile(const QString& format, vtkPolyData* mesh, const QString& fileName,
                    const QMap<QString, QString>& options, vorl::Progress* progress, QString* detail);

}  // namespace krv
