/*
 * Routes pipeline requests to methods that subclasses can replace. ProcessRequest sends the
 * creation of the output object to RequestDataObject and the computing to RequestData, which picks
 * the output of the asking port and passes it to ExecuteData, and that calls Execute unless no
 * pieces are wanted. The object has to exist before it can be filled, so the data object request
 * comes ahead of the data request.
 */
#include "vtkAddons/vtkVolumeTfAlgorithm.h"

#include <vtkDemandDrivenPipeline.h>
#include <vtkExecutive.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include "vtkAddons/VolumeTransferFunction.h"

vtkStandardNewMacro(vtkVolumeTfAlgorithm);

vtkVolumeTfAlgorithm::vtkVolumeTfAlgorithm()
{
    SetNumberOfInputPorts(1);
    SetNumberOfOutputPorts(1);
}

vtkVolumeTfAlgorithm::~vtkVolumeTfAlgorithm() = default;

void vtkVolumeTfAlgorithm::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
}

vtkTypeBool vtkVolumeTfAlgorithm::ProcessRequest(vtkInformation* request, vtkInformationVector** inputs,
                                                 vtkInformationVector* outputs)
{
    if (request->Has(vtkDemandDrivenPipeline::REQUEST_DATA_OBJECT())) {
        return RequestDataObject(request, inputs, outputs);
    }
    if (request->Has(vtkDemandDrivenPipeline::REQUEST_DATA())) {
        return RequestData(request, inputs, outputs);
    }
    // Other requests, such as those for information or update extents, keep the base class's
    // handling.
    return Superclass::ProcessRequest(request, inputs, outputs);
}

// Goes through the executive, which holds the outputs; this class keeps no pointer of its own.
void vtkVolumeTfAlgorithm::SetOutput(vtkDataObject* output)
{
    GetExecutive()->SetOutputData(0, output);
}

int vtkVolumeTfAlgorithm::RequestDataObject(vtkInformation*, vtkInformationVector**, vtkInformationVector* outputs)
{
    vtkInformation* info = outputs->GetInformationObject(0);
    if (!info) {
        return 1;
    }
    vtkDataObject* current = info->Get(vtkDataObject::DATA_OBJECT());
    // An output of this type or a subclass is kept, so consumers holding it stay connected across
    // updates; a missing or foreign one is replaced. The information object takes its own
    // reference, so created may go out of scope.
    if (!current || !current->IsA("VolumeTransferFunction")) {
        vtkNew<VolumeTransferFunction> created;
        info->Set(vtkDataObject::DATA_OBJECT(), created);
        info->Set(vtkDataObject::DATA_EXTENT_TYPE(), created->GetExtentType());
    }
    return 1;
}

int vtkVolumeTfAlgorithm::RequestData(vtkInformation* request, vtkInformationVector**, vtkInformationVector* outputs)
{
    int port = 0;
    if (request->Has(vtkDemandDrivenPipeline::FROM_OUTPUT_PORT())) {
        port = request->Get(vtkDemandDrivenPipeline::FROM_OUTPUT_PORT());
        // The pipeline uses -1 for a request from no particular port; that falls back to port 0.
        port = port < 0 ? 0 : port;
    }
    vtkInformation* info = outputs->GetInformationObject(port);
    // A port without information still reaches ExecuteData, with both pointers null, so an
    // override has to accept that.
    ExecuteData(request, info, info ? info->Get(vtkDataObject::DATA_OBJECT()) : nullptr);
    // ExecuteData returns nothing, so a subclass that must report failure to the pipeline has to
    // override RequestData.
    return 1;
}

void vtkVolumeTfAlgorithm::ExecuteData(vtkInformation*, vtkInformation* outputInfo, vtkDataObject* output)
{
    // Zero requested pieces means the consumer wants no data: the output is emptied and Execute is
    // skipped.
    if (output && outputInfo && outputInfo->Has(vtkStreamingDemandDrivenPipeline::UPDATE_NUMBER_OF_PIECES()) &&
        outputInfo->Get(vtkStreamingDemandDrivenPipeline::UPDATE_NUMBER_OF_PIECES()) == 0) {
        output->Initialize();
        return;
    }
    Execute();
}

// Reached when a subclass replaces none of the three steps; it logs an error and leaves the output
// as it was.
void vtkVolumeTfAlgorithm::Execute()
{
    vtkErrorMacro(<< "Definition of Execute() method should be in subclass and you should really use the "
                     "ExecuteData(vtkInformation *request,...) signature instead");
}

VolumeTransferFunction* vtkVolumeTfAlgorithm::getOutputTransferFunction(int port)
{
    return VolumeTransferFunction::SafeDownCast(GetOutputDataObject(port));
}

int vtkVolumeTfAlgorithm::FillInputPortInformation(int, vtkInformation* info)
{
    // Compared with class names at run time, so the text must match the name
    // VolumeTransferFunction gives in its type macro.
    info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "VolumeTransferFunction");
    return 1;
}

int vtkVolumeTfAlgorithm::FillOutputPortInformation(int, vtkInformation* info)
{
    info->Set(vtkDataObject::DATA_TYPE_NAME(), "VolumeTransferFunction");
    return 1;
}
