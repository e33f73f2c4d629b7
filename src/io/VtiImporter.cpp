#include "io/VtiImporter.h"

#include <vtkCallbackCommand.h>
#include <vtkExecutive.h>
#include <vtkImageData.h>
#include <vtkNew.h>

#include "algorithm/ImageDataConversion.h"
#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "io/CatalogueText.h"
#include "io/VtkXmlReaders.h"

namespace krv {

VtiImporter::VtiImporter() : reader(VerboseXMLImageDataReader::New()) {}

VtiImporter::~VtiImporter()
{
    reader->Delete();
}

vorl::ImageDataset* VtiImporter::import(const QString& fileName, const QString&, unsigned& errorCode,
                                        vorl::Progress* progress)
{
    errorCode = 0;
    reader->SetFileName(fileName.toUtf8().constData());
    vtkNew<vtkCallbackCommand> progressCallback;
    unsigned long tag = 0;
    if (progress) {
        // The read takes the first 80 % of the progress range.
        progressCallback->SetClientData(progress);
        progressCallback->SetCallback([](vtkObject* caller, unsigned long, void* client, void*) {
            auto* algorithm = static_cast<vtkAlgorithm*>(caller);
            static_cast<vorl::Progress*>(client)->report(0.8 * algorithm->GetProgress());
        });
        tag = reader->AddObserver(vtkCommand::ProgressEvent, progressCallback);
    }
    bool ok = reader->GetExecutive() && reader->GetExecutive()->Update() != 0;
    if (progress)
        reader->RemoveObserver(tag);
    const std::string messages = reader->errorMessages();
    if (!messages.empty()) {
        warningList << QString::fromStdString(messages);
        ok = false;
    }
    vorl::ImageDataset* dataset = nullptr;
    if (ok) {
        dataset = vorl::toImageDataset(reader->GetOutput());
        if (!dataset)
            warningList << tr("Conversion error while loading %1").arg(fileName);
    }
    if (progress)
        progress->report(1.0);
    return dataset;
}

QStringList VtiImporter::warnings() const
{
    return warningList;
}

std::shared_ptr<DatasetImporter> VtiImporterFactory::create() const
{
    return std::make_shared<VtiImporter>();
}

QStringList VtiImporterFactory::filters() const
{
    return {catalogueText("krv::VtiImporter", "VTK ImageData (*.vti)", "VTK Image Data (*.vti)")};
}

QStringList VtiImporterFactory::extensions() const
{
    return {QStringLiteral("vti")};
}

}  // namespace krv
