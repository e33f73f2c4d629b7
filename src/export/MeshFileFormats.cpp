/*
 * Writes one mesh with the writer that the lower-cased format word selects, and reduces the result
 * to a bool and a line of text. OBJ, PLY and VRML results become text through the shared error
 * code translator, while the STEP and IGES branch hands its text variable to the CAD module to
 * fill. Words without a branch, "stl" and "vtp" among them, end in the unsupported-format text.
 */
#include "export/MeshFileFormats.h"

#include <QCoreApplication>
#include <QDir>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include "core/Progress.h"
#include "export/CadFileModule.h"
#include "export/MeshExportColor.h"
#include "export/PlyExporter.h"
#include "export/VrmlSceneWriter.h"
#include "export/WavefrontObjWriter.h"
#include "io/VtkErrorCodeTranslator.h"

namespace krv {

bool exportMeshFile(const QString& format, vtkPolyData* mesh, const QString& fileName,
                    const QMap<QString, QString>& options, vorl::Progress* progress, QString* detail)
{
    QString text;
    bool ok = false;
    // Paths are UTF-8 bytes whatever the locale says.
    const std::string path = QDir::toNativeSeparators(fileName).toUtf8().toStdString();
    const QString word = format.toLower();
    if (!mesh) {
        text = QCoreApplication::translate("krv::MeshExporter", "No mesh to write to %1").arg(fileName);
    } else if (word == QLatin1String("obj")) {
        vtkNew<vtkWavefrontOBJWriter> writer;
        writer->SetInputData(mesh);
        writer->SetFileName(path.c_str());
        writer->Update();
        const unsigned long code = writer->GetErrorCode();
        ok = code == 0;
        text = VtkErrorCodeTranslator::saveResultMessage(unsigned(code), fileName, QStringLiteral("OBJ"));
    } else if (word == QLatin1String("ply")) {
        PlyExporter exporter;
        const unsigned long code = exporter.writeFile(path, mesh);
        ok = code == 0;
        text = VtkErrorCodeTranslator::saveResultMessage(unsigned(code), fileName, QStringLiteral("PLY"));
    } else if (word == QLatin1String("wrl")) {
        VrmlSceneWriter writer(mesh, MeshExportColor(options), path);
        ok = writer.write();
        // The VRML writer tells only success or failure, so 1 stands for any failure here.
        text = VtkErrorCodeTranslator::saveResultMessage(unsigned(ok ? 0 : 1), fileName, QStringLiteral("VRML"));
    } else if (word == QLatin1String("step") || word == QLatin1String("igs")) {
        // With no write function ok stays false, and the text is what cadfile::writer left in it.
        if (const cadfile::WriteFunction write = cadfile::writer(&text)) {
            ok = write(word == QLatin1String("step") ? cadfile::Format::Step : cadfile::Format::Iges, path, mesh,
                       progress, &text);
            // Reached after a failed write too: 1.0 means the step has ended, not that a file
            // exists.
            if (progress)
                progress->report(1.0);
        }
    } else {
        text = QCoreApplication::translate("krv::MeshExporter", "Unsupported file format '%1'").arg(format);
    }
    // Set on success as well, so callers must judge by the return value and not by an empty text.
    if (detail)
        *detail = text;
    return ok;
}

}  // namespace krv
