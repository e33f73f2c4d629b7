#pragma once

#include <vtkAbstractWidget.h>

class ClippingBoxRepresentation;

// The event side of the clipping box: left press grabs a face (move, edge
// rotation or free rotation by where it is grabbed), Ctrl+left (or Shift+left
// when shift translation is enabled) translates, Ctrl+right scales. Presses
// off the box pass on to lower-priority observers.
class ClippingBoxWidget : public vtkAbstractWidget {
public:
    static ClippingBoxWidget* New();
    vtkTypeMacro(ClippingBoxWidget, vtkAbstractWidget);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    ClippingBoxWidget(const ClippingBoxWidget&) = delete;
    void operator=(const ClippingBoxWidget&) = delete;

    void CreateDefaultRepresentation() override;
    virtual void SetOutlineLineWidth(double width);
    // Whether a face of the box lies under the display position.
    virtual bool PickFace(const double display[2]);
    virtual void SetRepresentation(vtkWidgetRepresentation* representation) { SetWidgetRepresentation(representation); }
    virtual void SetShiftTranslationEnabled(int on);
    virtual int GetShiftTranslationEnabled() { return shiftTranslation; }

    ClippingBoxRepresentation* clippingRepresentation();
    bool isActive() const { return active; }

protected:
    ClippingBoxWidget();
    ~ClippingBoxWidget() override;

    static void SelectAction(vtkAbstractWidget* widget);
    static void TranslateAction(vtkAbstractWidget* widget);
    static void ScaleAction(vtkAbstractWidget* widget);
    static void EndSelectAction(vtkAbstractWidget* widget);
    static void MoveAction(vtkAbstractWidget* widget);

private:
    void start(int state);
    void requestRender();

    bool active = false;
    int shiftTranslation = 0;
    int lastEventPosition[2] = {0, 0};
};
