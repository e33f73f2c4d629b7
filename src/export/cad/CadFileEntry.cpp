/*
 * Carries one export across the module boundary: it sets up a fresh exporter from plain arguments,
 * runs it and reduces the result to a flag and a message.
 */
#include "export/cad/CadFileEntry.h"

#include <type_traits>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "export/cad/OpenCascadeExporter.h"

// Ties the function to the pointer type at compile time, since a lookup by symbol name checks no
// signature.
static_assert(std::is_same_v<decltype(&quorvaneWriteCadFile), krv::cadfile::WriteFunction>,
              "the entry and the loader's type of it must agree");

extern "C" bool quorvaneWriteCadFile(krv::cadfile::Format format, const std::string& path, vtkPolyData* mesh,
                                     vorl::Progress* progress, QString* text)
{
    OpenCascadeExporter exporter;
    exporter.setProgress(progress);
    exporter.setFileName(path);
    exporter.setPolyData(vtkSmartPointer<vtkPolyData>(mesh));
    const OpenCascadeExporterError result =
        format == krv::cadfile::Format::Step ? exporter.exportStep() : exporter.exportIges();
    if (text)
        *text = result.message();
    return !result.failed();
}
