#pragma once

#include <vtkSmartPointer.h>

#include "vtkAddons/vtkVolumeTfAlgorithm.h"

class vtkCollection;

namespace krv {

// Merges the transfer functions connected to its input into one: at every
// node position of any input, opacity and colour are the opacity-weighted
// mean of the inputs there, so a material alone keeps its colour and
// overlapping materials mix in proportion to their opacities. A zero-opacity
// gap between two opaque ranges gets an extra node just right of its start
// so interpolation does not bridge it. Inputs after the first one that is not
// a transfer function are ignored; without inputs the output is empty with
// kind 1. The same inputs always give the same output.
class TFCompositor : public vtkVolumeTfAlgorithm {
public:
    static TFCompositor* New();
    vtkTypeMacro(TFCompositor, vtkVolumeTfAlgorithm);

    TFCompositor(const TFCompositor&) = delete;
    void operator=(const TFCompositor&) = delete;

    int RequestData(vtkInformation* request, vtkInformationVector** inputs, vtkInformationVector* outputs) override;

    // Offset of edge nodes and half-width of the weighting neighbourhood at
    // the start of each run.
    static constexpr double InitialEpsilon = 0.001;
    double getEpsilon() const { return epsilon; }

    virtual void clearOutput();
    virtual void copyKind();
    virtual void collectNodePositions();
    virtual void computeOpacities();
    virtual void insertEdgeNodes();
    virtual void computeColors();
    // Composite colour and opacity at x, each clamped to 0 .. 1.
    virtual void compositeAt(double x, double rgb[3], double& alpha);

protected:
    TFCompositor();
    ~TFCompositor() override;

    int FillInputPortInformation(int port, vtkInformation* info) override;

private:
    vtkSmartPointer<vtkCollection> inputs;
    VolumeTransferFunction* output = nullptr;
    double epsilon = InitialEpsilon;
};

}  // namespace krv
