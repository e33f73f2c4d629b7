#pragma once

#include <vtkActor2D.h>
#include <vtkSmartPointer.h>

class vtkTextMapper;
class vtkTextProperty;

// A light 2D text actor: one string drawn at the actor's position through a
// text mapper, without vtkTextActor's scaling and texture machinery.
class vtkKrvTextActor : public vtkActor2D {
public:
    static vtkKrvTextActor* New();
    vtkTypeMacro(vtkKrvTextActor, vtkActor2D);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    vtkKrvTextActor(const vtkKrvTextActor&) = delete;
    void operator=(const vtkKrvTextActor&) = delete;

    // Null reads as "". The same text again changes nothing.
    void SetInput(const char* text);
    const char* GetInput() const { return Input; }
    vtkTextProperty* GetTextProperty();

    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    vtkKrvTextActor();
    ~vtkKrvTextActor() override;

private:
    char* Input = nullptr;
    vtkSmartPointer<vtkTextMapper> TextMapper;
};
