#include "export/PlyExporter.h"

#include <QDir>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkErrorCode.h>
#include <vtkPLYWriter.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <cerrno>
#include <cstdio>

#include "core/AtomicFileWrite.h"

namespace krv {

namespace {

void noteError(vtkObject*, unsigned long, void* clientData, void*)
{
    *static_cast<bool*>(clientData) = true;
}

}  // namespace

PlyExporter::PlyExporter() = default;

PlyExporter::~PlyExporter() = default;

unsigned long PlyExporter::writeFile(const std::string& path, vtkPolyData* mesh)
{
    vtkPointData* pointData = mesh ? mesh->GetPointData() : nullptr;
    if (pointData && pointData->GetArray("RGB"))
        m_writer->SetArrayName("RGB");
    else if (pointData && pointData->GetArray("RGBA"))
        m_writer->SetArrayName("RGBA");
    m_writer->SetInputData(mesh);

    // VTK's PLY writer raises an error event but leaves its code at 0 when
    // it cannot open or write the file: the event decides.
    bool failed = false;
    auto observer = vtkSmartPointer<vtkCallbackCommand>::New();
    observer->SetCallback(noteError);
    observer->SetClientData(&failed);
    const unsigned long tag = m_writer->AddObserver(vtkCommand::ErrorEvent, observer);
    unsigned long code = 0;
    int systemError = 0;
    const bool written = vorl::AtomicFileWrite::writeFile(path, [&](const std::string& temporary) {
        // VTK's PLY code appends ".ply" to a name without it.
        const std::string named = temporary + ".ply";
        m_writer->SetFileName(named.c_str());
        errno = 0;
        m_writer->Write();
        code = m_writer->GetErrorCode();
        systemError = errno;
        const bool written = code == 0 && !failed && std::rename(named.c_str(), temporary.c_str()) == 0;
        std::remove(named.c_str());
        return written;
    });
    m_writer->RemoveObserver(tag);
    m_writer->SetInputData(nullptr);
    if (!written) {
        if (code == 0)
            code = systemError == ENOSPC ? vtkErrorCode::OutOfDiskSpaceError : vtkErrorCode::CannotOpenFileError;
    }
    m_errorCode = code;
    return code;
}

void PlyExporter::exportMeshes(const QString& folder, const QVector<Item>& items)
{
    m_warnings.clear();
    const QDir dir(folder);
    for (const Item& item : items) {
        const QString path = QDir::toNativeSeparators(dir.absoluteFilePath(item.first + QStringLiteral(".ply")));
        writeFile(path.toUtf8().toStdString(), item.second);
    }
}

}  // namespace krv
