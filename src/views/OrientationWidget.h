#pragma once

#include <vtkInteractorObserver.h>
#include <vtkSmartPointer.h>

class vtkActor;
class vtkProp;
class vtkRenderer;

// A small textured model in a corner of the 3D view that turns with the
// camera: a head (medical profile) or a labelled cube (scientific profile),
// read from the compiled-in resources ":/headvis.obj" and ":/cubevis.obj"
// with their textures. A model that cannot be read falls back to a plain
// cube. The marker has its own renderer on layer 1 whose camera follows the
// parent renderer's before every render; it never reacts to the mouse.
class OrientationWidget : public vtkInteractorObserver {
public:
    static OrientationWidget* New();
    vtkTypeMacro(OrientationWidget, vtkInteractorObserver);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    OrientationWidget(const OrientationWidget&) = delete;
    void operator=(const OrientationWidget&) = delete;

    void SetEnabled(int enabling) override;
    virtual int GetInteractive() { return interactive; }
    virtual void InteractiveOn() { SetInteractive(1); }
    virtual void InteractiveOff() { SetInteractive(0); }
    virtual void SetTolerance(int tolerance);
    virtual int GetToleranceMinValue() { return 1; }
    virtual int GetToleranceMaxValue() { return 10; }
    virtual int GetTolerance() { return tolerance; }
    void SetInteractive(int on);

    void SetOrientationMarker(vtkProp* prop);
    vtkProp* GetOrientationMarker() const;
    void setCubeShown(bool cube);
    bool isCubeShown() const { return cubeShown; }
    void setViewport(double x0, double y0, double x1, double y1);
    vtkRenderer* markerRenderer() const;
    vtkActor* headActor() const;
    vtkActor* cubeActor() const;

    // Builds one marker from an OBJ resource and a texture resource; a plain
    // cube when the model cannot be read. `errorCode` gets the reader's code.
    static vtkSmartPointer<vtkActor> buildShape(const char* model, const char* texture, int& errorCode);

protected:
    OrientationWidget();
    ~OrientationWidget() override;

private:
    class Observer;
    void followCamera();

    vtkSmartPointer<vtkRenderer> renderer;
    vtkSmartPointer<Observer> observer;
    unsigned long startEventObserverId = 0;
    int interactive = 1;
    int tolerance = 7;
    vtkSmartPointer<vtkProp> marker;
    vtkSmartPointer<vtkActor> head;
    vtkSmartPointer<vtkActor> cube;
    bool cubeShown = false;
};
