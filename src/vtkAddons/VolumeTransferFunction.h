#pragma once

#include <vtkDataObject.h>
#include <vtkSmartPointer.h>

class vtkColorTransferFunction;
class vtkPiecewiseFunction;
class vtkVolumeProperty;

namespace vorl {
class ModalityLUT;
}

// The transfer function exchanged between materials, volume managers and the
// volume renderer: a data object around a vtkVolumeProperty of which only
// component 0 is used (colour, scalar opacity, shading), with two tags of its
// origin. New objects use the HSV colour space, empty functions, ambient 0.1,
// diffuse 0.7, specular 0.5, power 10, linear interpolation and shading on.
class VolumeTransferFunction : public vtkDataObject {
public:
    static VolumeTransferFunction* New();
    vtkTypeMacro(VolumeTransferFunction, vtkDataObject);

    VolumeTransferFunction(const VolumeTransferFunction&) = delete;
    void operator=(const VolumeTransferFunction&) = delete;

    // Copies tags and property when `source` is a transfer function; the
    // data-object part in every case.
    void DeepCopy(vtkDataObject* source) override;

    virtual vtkColorTransferFunction* colorTransferFunction();
    vtkPiecewiseFunction* scalarOpacity();
    vtkVolumeProperty* volumeProperty() const;

    int getKind() const { return kind; }
    void setKind(int k) { kind = k; }
    int getKindParameter() const { return kindParameter; }
    void setKindParameter(int p) { kindParameter = p; }

    void setAmbient(double value);
    void setDiffuse(double value);
    void setSpecular(double value);
    void setSpecularPower(double value);
    void setShade(bool on);
    void setIndependentComponents(bool on);
    void setInterpolationLinear();
    void setInterpolationNearest();
    bool isInterpolationLinear() const;

    // For a mask of 0 and 1: value 1 opaque in the colour, value 0 invisible.
    void setMaskColor(double red, double green, double blue);
    // Fills `target` with this function's nodes moved from modality values
    // to stored values. A table whose slope is 0 or not finite cannot be
    // inverted: the nodes are then copied unmoved and false is returned.
    bool copyMapped(VolumeTransferFunction* target, const vorl::ModalityLUT& table) const;

protected:
    VolumeTransferFunction();
    ~VolumeTransferFunction() override;

private:
    int kind = 2;
    int kindParameter = 0;
    vtkSmartPointer<vtkVolumeProperty> property;
};
