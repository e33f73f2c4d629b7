#pragma once

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataObject.h>
#include <vtkSmartPointer.h>

#include "resources/ResourceServices.h"
#include "resources/ThreadProgress.h"

// Writes `input` with a VTK file writer (set up further by `configure`)
// beside the target and renames it into place when Write() and the writer's
// error code report success and the progress was not cancelled. `code` gets
// the writer's error code, `written` the result of Write().
template <typename Writer, typename Configure>
bool writeVtkFile(vtkDataObject* input, const QString& fileName, ThreadProgress* progress, Configure configure,
                  int& written, unsigned long& code)
{
    written = 0;
    code = 0;
    return krv::resourceServices().writeBesideAndRename({fileName}, [&](const QStringList& siblings) {
        auto writer = vtkSmartPointer<Writer>::New();
        writer->SetInputData(input);
        writer->SetFileName(QFile::encodeName(QFileInfo(siblings[0]).absoluteFilePath()).constData());
        configure(writer.GetPointer());
        auto callback = ThreadProgress::createVtkProgressCallback(progress);
        writer->AddObserver(vtkCommand::ProgressEvent, callback.GetPointer());
        written = writer->Write();
        code = writer->GetErrorCode();
        return written == 1 && code == 0 && !ThreadProgress::canceledOf(progress);
    });
}
