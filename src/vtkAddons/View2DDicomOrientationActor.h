#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <vtkActor2D.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include "vtkAddons/DrawnParts.h"

class vtkTextMapper;
class vtkTextProperty;

namespace krv {

// Patient orientation letters (R/L, A/P, F/H) at the left and top edges of a
// 2D view. An oblique direction gets up to three letters, the dominant one
// first and the others smaller in proportion to their share.
class View2DDicomOrientationActor : public vtkActor2D, public DrawnParts {
public:
    static View2DDicomOrientationActor* New();
    vtkTypeMacro(View2DDicomOrientationActor, vtkActor2D);

    View2DDicomOrientationActor(const View2DDicomOrientationActor&) = delete;
    void operator=(const View2DDicomOrientationActor&) = delete;

    struct Label {
        int sign = 1;
        std::size_t count = 0;
        char letters[3] = {0, 0, 0};
        double weights[3] = {0, 0, 0};
        // Letters of a direction: dominant component first, strictly larger
        // than both others and above 0.001; a tie ends the label.
        void fill(float x, float y, float z);
        double relativeWeight(std::size_t i) const;
    };

    void setTextProperty(vtkTextProperty* property);
    void setFontParameters(int minimumSize, int maximumSize, float scale);
    void setDirections(float lx, float ly, float lz, float tx, float ty, float tz);
    void setLabelsVisible(bool visible);
    // Boxes (left, right, bottom, top, display pixels) the letters keep
    // clear of, asked at every layout: the texts in the view's corners.
    using Box = std::array<int, 4>;
    void setKeepClearOf(std::function<void(vtkViewport*, std::vector<Box>&)> boxes);

    const Label& leftLabel() const { return left; }
    const Label& topLabel() const { return top; }
    // Letter i of the left (0-2) or top (3-5) edge as last set.
    const std::string& letter(int i) const { return letterStrings[i]; }
    vtkActor2D* letterActor(int i) const { return i < 3 ? leftActors[i] : topActors[i - 3]; }
    vtkTextMapper* letterMapper(int i) const { return i < 3 ? leftMappers[i] : topMappers[i - 3]; }

    // Its letters' actors, laid out again only when the letters, their
    // settings or the viewport's size changed.
    void drawnParts(std::vector<vtkProp*>& parts) override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }

protected:
    View2DDicomOrientationActor();
    ~View2DDicomOrientationActor() override;

private:
    void layOut(vtkViewport* viewport);
    void keepClear(vtkViewport* viewport);

    vtkTimeStamp buildTime;
    int builtSize[2] = {0, 0};
    int builtDpi = 0;
    Label top;
    Label left;
    vtkSmartPointer<vtkTextProperty> textProperty;
    vtkNew<vtkActor2D> leftActors[3];
    vtkNew<vtkActor2D> topActors[3];
    vtkNew<vtkTextMapper> leftMappers[3];
    vtkNew<vtkTextMapper> topMappers[3];
    std::string letterStrings[6];
    vtkSmartPointer<vtkTextMapper> measure;
    float fontScale = 0.03f;
    int minimumFontSize = 0;
    int maximumFontSize = 50;
    std::function<void(vtkViewport*, std::vector<Box>&)> keepClearOf;
    std::vector<Box> clearedOf;
    // Where layOut put the letters, before they made way for the boxes.
    double laidOut[6][2] = {};
};

}  // namespace krv
