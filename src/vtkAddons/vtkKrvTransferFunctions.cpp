/*
 * Copies transfer functions of many nodes in bulk: each DeepCopy gathers the source's nodes in
 * arrays, loads them with one call, then rewrites the nodes that have their own midpoint or
 * sharpness. Small sources, sources of another type and self-copies go to VTK's copy, as does a
 * bulk load whose result fails its check. copyVolumeProperty puts these classes into the target
 * first, so that VTK's property copy ends up calling them.
 */
#include "vtkAddons/vtkKrvTransferFunctions.h"

#include <vector>

#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkVolumeProperty.h>

vtkStandardNewMacro(vtkKrvColorTransferFunction);
vtkStandardNewMacro(vtkKrvPiecewiseFunction);

namespace {
// Below this VTK's copy is quick enough.
constexpr int manyNodes = 256;

// The comparison is exact over position, three colour components, midpoint and sharpness; a
// position that differs only by rounding counts as different.
bool sameNodes(vtkColorTransferFunction* a, vtkColorTransferFunction* b)
{
    if (a->GetSize() != b->GetSize())
        return false;
    double u[6], v[6];
    for (int i = 0; i < a->GetSize(); ++i) {
        a->GetNodeValue(i, u);
        b->GetNodeValue(i, v);
        for (int k = 0; k < 6; ++k)
            if (u[k] != v[k])
                return false;
    }
    return true;
}
}  // namespace

void vtkKrvColorTransferFunction::DeepCopy(vtkScalarsToColors* source)
{
    auto* from = vtkColorTransferFunction::SafeDownCast(source);
    // A null source or one of another type gives 0 nodes and so takes VTK's path below.
    const int n = from ? from->GetSize() : 0;
    if (n < manyNodes || from == this) {
        Superclass::DeepCopy(source);
        return;
    }
    double first[6], last[6], v[6];
    from->GetNodeValue(0, first);
    from->GetNodeValue(n - 1, last);
    std::vector<double> rgb(3 * std::size_t(n));
    std::vector<int> ownShape;  // nodes whose midpoint or sharpness is not the table's
    for (int i = 0; i < n; ++i) {
        from->GetNodeValue(i, v);
        if (v[4] != 0.5 || v[5] != 0.0)
            ownShape.push_back(i);
        rgb[3 * std::size_t(i)] = v[1];
        rgb[3 * std::size_t(i) + 1] = v[2];
        rgb[3 * std::size_t(i) + 2] = v[3];
    }
    SetClamping(from->GetClamping());
    SetColorSpace(from->GetColorSpace());
    SetHSVWrap(from->GetHSVWrap());
    SetScale(from->GetScale());
    SetNanColor(from->GetNanColor());
    SetNanOpacity(from->GetNanOpacity());
    SetBelowRangeColor(from->GetBelowRangeColor());
    SetUseBelowRangeColor(from->GetUseBelowRangeColor());
    SetAboveRangeColor(from->GetAboveRangeColor());
    SetUseAboveRangeColor(from->GetUseAboveRangeColor());
    SetAllowDuplicateScalars(from->GetAllowDuplicateScalars());
    // The table spreads its n nodes evenly from the first position to the last: 300 nodes from 0
    // to 299 get a step of 299 / 299 = 1.
    BuildFunctionFromTable(first[0], last[0], n, rgb.data());
    // Same positions: nothing is sorted again.
    for (int i : ownShape) {
        from->GetNodeValue(i, v);
        double at[6];
        GetNodeValue(i, at);
        // The node keeps the position the table gave it; a difference from the source's position
        // is left for sameNodes to find.
        v[0] = at[0];
        SetNodeValue(i, v);
    }
    // The table places nodes at even steps: a source whose positions are not
    // those exactly is copied node by node.
    if (!sameNodes(this, from)) {
        Superclass::DeepCopy(source);
        return;
    }
    // The bulk path has bypassed the superclass copy, so the state held by the base lookup class
    // is copied here.
    vtkScalarsToColors::DeepCopy(source);
    Modified();
}

void vtkKrvPiecewiseFunction::DeepCopy(vtkDataObject* source)
{
    auto* from = vtkPiecewiseFunction::SafeDownCast(source);
    const int n = from ? from->GetSize() : 0;
    if (n < manyNodes || from == this) {
        Superclass::DeepCopy(source);
        return;
    }
    std::vector<double> nodes(4 * std::size_t(n)), xy(2 * std::size_t(n));
    for (int i = 0; i < n; ++i) {
        double* v = &nodes[4 * std::size_t(i)];
        from->GetNodeValue(i, v);
        xy[2 * std::size_t(i)] = v[0];
        xy[2 * std::size_t(i) + 1] = v[1];
    }
    SetClamping(from->GetClamping());
    SetUseLogScale(from->GetUseLogScale());
    SetAllowDuplicateScalars(from->GetAllowDuplicateScalars());
    FillFromDataPointer(n, xy.data());
    // The loop below writes by index, which needs the same number of nodes on both sides.
    if (GetSize() != n) {
        Superclass::DeepCopy(source);
        return;
    }
    for (int i = 0; i < n; ++i) {
        double* v = &nodes[4 * std::size_t(i)];
        if (v[2] != 0.5 || v[3] != 0.0)
            SetNodeValue(i, v);
    }
    vtkDataObject::DeepCopy(source);
    Modified();
}

namespace krv {

void copyVolumeProperty(vtkVolumeProperty* to, vtkVolumeProperty* from)
{
    if (!to || !from || to == from)
        return;
    // A target that already holds this kind keeps its function object, and only its contents are
    // replaced.
    if (from->GetColorChannels(0) == 3 && !vtkKrvColorTransferFunction::SafeDownCast(to->GetRGBTransferFunction(0)))
        to->SetColor(0, vtkSmartPointer<vtkKrvColorTransferFunction>::New());
    if (!vtkKrvPiecewiseFunction::SafeDownCast(to->GetScalarOpacity(0)))
        to->SetScalarOpacity(0, vtkSmartPointer<vtkKrvPiecewiseFunction>::New());
    to->DeepCopy(from);
}

}  // namespace krv
