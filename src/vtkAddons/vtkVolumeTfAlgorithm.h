#pragma once

#include <vtkAlgorithm.h>

class VolumeTransferFunction;

// Base of the algorithms whose ports carry VolumeTransferFunction objects:
// one input port requiring that type, one output port producing it.
// Subclasses override RequestData, or ExecuteData/Execute.
class vtkVolumeTfAlgorithm : public vtkAlgorithm {
public:
    static vtkVolumeTfAlgorithm* New();
    vtkTypeMacro(vtkVolumeTfAlgorithm, vtkAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    vtkVolumeTfAlgorithm(const vtkVolumeTfAlgorithm&) = delete;
    void operator=(const vtkVolumeTfAlgorithm&) = delete;

    vtkTypeBool ProcessRequest(vtkInformation* request, vtkInformationVector** inputs,
                               vtkInformationVector* outputs) override;

    virtual void SetOutput(vtkDataObject* output);
    virtual int RequestDataObject(vtkInformation* request, vtkInformationVector** inputs,
                                  vtkInformationVector* outputs);
    virtual int RequestData(vtkInformation* request, vtkInformationVector** inputs, vtkInformationVector* outputs);
    virtual void ExecuteData(vtkInformation* request, vtkInformation* outputInfo, vtkDataObject* output);
    virtual void Execute();

    // The port's output when it is a transfer function, else null.
    VolumeTransferFunction* getOutputTransferFunction(int port);

protected:
    vtkVolumeTfAlgorithm();
    ~vtkVolumeTfAlgorithm() override;

    int FillInputPortInformation(int port, vtkInformation* info) override;
    int FillOutputPortInformation(int port, vtkInformation* info) override;
};
