#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <string>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataObject.h>
#include <vtkSmartPointer.h>

#include "dataset/VtkCaughtErrors.h"
#include "resources/ResourceServices.h"
#include "tasks/ThreadProgress.h"
#include "io/VtkErrorCodeTranslator.h"

// Why a save that did not succeed failed: where its file could not go
// (`reason`), else that it was cancelled, else the writer's error code, else
// an unknown error. Never the text of a success.
inline QString saveFailureDetail(const QString& reason, unsigned long code, ThreadProgress* progress,
                                 const QString& fileName, const QString& typeWord)
{
    if (!reason.isEmpty())
        return reason;
    if (ThreadProgress::canceledOf(progress))
        return QCoreApplication::translate("KRV_Resource", "The save of %1 was cancelled").arg(fileName);
    // VTK's UnknownError when the writer set no code of its own.
    return VtkErrorCodeTranslator::saveResultMessage(code != 0 ? unsigned(code) : 20008u, fileName, typeWord);
}

// Writes `input` with a VTK file writer (set up further by `configure`)
// beside the target and renames it into place when the write succeeded as
// runVtkWriter judges it (Write(), the error code and the writer's error
// events) and the progress was not cancelled. `code` gets the writer's
// error code (one for a failure the writer told only by an event), `written`
// the result of Write(), `reason` why the file could not be made or placed.
template <typename Writer, typename Configure>
bool writeVtkFile(vtkDataObject* input, const QString& fileName, ThreadProgress* progress, Configure configure,
                  int& written, unsigned long& code, QString& reason)
{
    written = 0;
    code = 0;
    reason.clear();
    return krv::resourceServices().writeBesideAndRename({fileName}, [&](const QStringList& siblings) {
        auto writer = vtkSmartPointer<Writer>::New();
        writer->SetInputData(input);
        writer->SetFileName(QFile::encodeName(QFileInfo(siblings[0]).absoluteFilePath()).constData());
        configure(writer.GetPointer());
        auto callback = ThreadProgress::createVtkProgressCallback(progress);
        writer->AddObserver(vtkCommand::ProgressEvent, callback.GetPointer());
        std::string error;
        const bool ok = vorl::detail::runVtkWriter(writer, [&] { return (written = writer->Write()) == 1; }, code,
                                                   error);
        return ok && !ThreadProgress::canceledOf(progress);
    }, &reason);
}
