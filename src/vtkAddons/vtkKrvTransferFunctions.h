#pragma once

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

class vtkVolumeProperty;

// Transfer functions whose copies sort once. VTK's own copy adds one node at
// a time and sorts the whole function after each: a preview with a colour
// per label of tens of thousands of components held the window for minutes
// in every copy on its way to the 3D view. The result is the same node for
// node; a source of few nodes is copied as VTK does.

// Nodes at even steps (one per label 0, 1, 2, ...) go in as one table,
// then the nodes whose midpoint or sharpness is not the default; functions
// at uneven steps are copied as VTK does.
class vtkKrvColorTransferFunction : public vtkColorTransferFunction {
public:
    static vtkKrvColorTransferFunction* New();
    vtkTypeMacro(vtkKrvColorTransferFunction, vtkColorTransferFunction);
    vtkKrvColorTransferFunction(const vtkKrvColorTransferFunction&) = delete;
    void operator=(const vtkKrvColorTransferFunction&) = delete;

    void DeepCopy(vtkScalarsToColors* source) override;

protected:
    vtkKrvColorTransferFunction() = default;
    ~vtkKrvColorTransferFunction() override = default;
};

// Every function: positions and values as one table, then the nodes whose
// midpoint or sharpness is not the default (which moves nothing).
class vtkKrvPiecewiseFunction : public vtkPiecewiseFunction {
public:
    static vtkKrvPiecewiseFunction* New();
    vtkTypeMacro(vtkKrvPiecewiseFunction, vtkPiecewiseFunction);
    vtkKrvPiecewiseFunction(const vtkKrvPiecewiseFunction&) = delete;
    void operator=(const vtkKrvPiecewiseFunction&) = delete;

    void DeepCopy(vtkDataObject* source) override;

protected:
    vtkKrvPiecewiseFunction() = default;
    ~vtkKrvPiecewiseFunction() override = default;
};

namespace krv {
// `to` becomes a copy of `from`; the colour and opacity functions of
// component 0 are copied through the functions above. VTK's property copy
// copies into the functions `to` holds, so those are made of this kind first.
void copyVolumeProperty(vtkVolumeProperty* to, vtkVolumeProperty* from);
}  // namespace krv
