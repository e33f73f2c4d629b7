#pragma once

#include <string>

#include <QColor>
#include <QList>
#include <QMap>

#include <vtkSmartPointer.h>

#include "actors/AnnotationType.h"
#include "tools/framework/ToolView.h"

class AnalysisTool;
class AnnotationActor;
class vtkActor;
class vtkPolyData;

// An analysis tool's part in one viewport: the measurement actors the tool
// numbers (distance lines and texts, made for the view's kind), the input
// mask as an overlay and a mesh input as a surface in 3D views.
class AnalysisToolView : public ToolView {
    Q_OBJECT
public:
    AnalysisToolView(Tool* tool, QObject* parent = nullptr);
    ~AnalysisToolView() override;

    // The actor under id when its kind is type, or of any kind for type 11.
    AnnotationActor* findActor(int id, AnnotationType type) const;
    int actorCount() const { return measurementActors.size(); }
    const vorl::ImageDataset* inputMaskOverlayDataset() const { return inputMaskOverlay; }

public slots:
    void removeActor(int id);
    void createActor(int id, AnnotationType type);
    void createActor(int id, AnnotationType type, int direction);
    void setActorPosition(int id, const double* start, const double* end);
    void setActorPosition(int id, const double* center);
    void setActorColor(int id, const double* color);
    void setInvertedMeasurementValues(int id, bool inverted);
    void updateActorColors();
    void setAnnotationLineWidth(int lineWidth);
    void setActorText(int id, std::string text);
    void addInputMesh(vtkPolyData* polyData, QColor color);
    void addInputMask(vorl::ImageDataset* previewMask, double r = 0, double g = 1, double b = 0);

protected:
    // 1 a 2D slice view, 2 the 3D view; 0 while unattached.
    virtual int viewKind() const;
    // The viewport's perspective; 5 (none of the slice perspectives) while
    // unattached.
    virtual int viewPerspective() const;

private:
    // The view owns its actors; ToolView only lists them for the viewport.
    QMap<int, vtkSmartPointer<AnnotationActor>> measurementActors;
    QList<vtkSmartPointer<vtkActor>> meshActors;
    vorl::ImageDataset* inputMaskOverlay = nullptr;
};
