#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>

#include "core/DatasetCoordinates.h"
#include "tools/framework/ToolMarkers.h"
#include "tools/framework/OwnerResult.h"
#include "tools/framework/ToolResult.h"

class KRV_ResourceManager;
class KRV_TaskManager;
class ThreadProgress;
class ToolView;
class ToolWidget;
class QWidget;
class vtkProp;
namespace kernel {
class CRAnnotation;
class CRAnnotationLeaf;
class CRSegmentedStructure;
}  // namespace kernel

// Whether a tool's displays and view input are kept to one perspective.
class ViewPerspectiveRestrictor : public QObject {
    Q_OBJECT
public:
    explicit ViewPerspectiveRestrictor(QObject* parent = nullptr) : QObject(parent) {}
    bool allows(int perspective) const { return !restricted || perspective == restrictedTo; }
    bool isRestricted() const { return restricted; }
    void restrictTo(int perspective);
    void clearRestriction();
signals:
    void toggleToolDisplays();

private:
    bool restricted = false;
    int restrictedTo = 0;
};

// Base of every interactive tool: its inputs, markers, restrictor and
// progress, and the signals through which it reaches its widget, its views,
// the tool set and the main window.
class Tool : public QObject {
    Q_OBJECT
public:
    using ToolRenderMode = int;

    explicit Tool(QObject* parent = nullptr);
    ~Tool() override;

    // What Apply hands over: the tool's results for the case layer, or one
    // result whose owner sits above the case (a material, the shown
    // dataset, a case-wide run). A tool whose ownerResult holds something
    // hands over that alone.
    virtual QList<ToolResult> results() { return {}; }
    virtual OwnerResult ownerResult() { return {}; }
    virtual bool waitsForLoading() { return true; }
    virtual QList<int> helpLineItems() { return {}; }
    virtual ToolWidget* createWidget(QWidget* parent) = 0;
    virtual ToolView* createView(int kind) = 0;
    virtual bool usesVolumeRendererButtons() { return false; }
    // The tool's preview shows the whole mask it edits, taken from its input
    // structure: the structure's own overlay is hidden in the slice views
    // while the tool is active, or it would cover what the tool takes away.
    virtual bool previewReplacesInputMask() const { return false; }
    virtual void setCurrentPosition(vorl::DatasetCoordinates position) { currentPosition = position; }
    virtual bool showsToolDisplayIn(int perspective)
    {
        (void)perspective;
        return true;
    }
    virtual bool markerCountLimit(int& maximum)
    {
        (void)maximum;
        return false;
    }

    void setTaskManager(KRV_TaskManager* m) { taskManager = m; }
    void setResourceManager(KRV_ResourceManager* m) { resourceManager = m; }
    KRV_TaskManager* getTaskManager() const { return taskManager; }
    KRV_ResourceManager* getResourceManager() const { return resourceManager; }
    bool toolDisplayAllowedIn(int perspective) { return showsToolDisplayIn(perspective) && restrictor->allows(perspective); }
    void applyMarkerCountLimit();
    QList<kernel::CRAnnotationLeaf*> allAnnotations() const { return annotations; }
    QList<kernel::CRSegmentedStructure*> allStructures() const { return structures; }
    // The structures whose first mask (or first mesh) is a loaded resource of
    // that kind, in list order. Reads only: no entry is added on the way.
    QList<kernel::CRSegmentedStructure*> selectMaskStructures() const;
    QList<kernel::CRSegmentedStructure*> selectMeshStructures() const;
    int currentSliceForAxis(int axis);
    int getToolId() const { return toolId; }
    ViewPerspectiveRestrictor* getRestrictor() const { return restrictor; }
    ThreadProgress* progress() const { return threadProgress; }
    ToolMarkerCollection& markerCollection() { return markers; }
    const vorl::ImageDataset* getInputDataset() const { return inputDataset; }
    kernel::CRSegmentedStructure* getInputStructure() const { return inputStructure; }
    kernel::CRAnnotation* getInputAnnotation() const { return inputAnnotation; }
    const vorl::DatasetCoordinates& getCurrentPosition() const { return currentPosition; }
    int annotationLineWidth() const { return lineWidth; }

public slots:
    virtual void setInputDataset(const vorl::ImageDataset* ds);
    virtual void setInputStructure(kernel::CRSegmentedStructure* inputStructure);
    virtual void setInputAnnotation(kernel::CRAnnotation* inputAnnotation);
    virtual void setAllStructures(QList<kernel::CRSegmentedStructure*> structures);
    virtual void setAllAnnotations(QList<kernel::CRAnnotationLeaf*> annotations);
    virtual void rewriteMaskToCaseRecord();
    virtual void reset();
    virtual void handleSliceChanged(int direction, int slice);
    virtual void setCurrentSlice(int direction, int slice);
    virtual void setAnnotationLineWidth(int lineWidth);
    virtual void updateTransferfunction() {}
    virtual void processMarkerAdded(ToolMarkerCollection::MarkerID) {}
    virtual void processMarkerMoved(ToolMarkerCollection::MarkerID) {}
    virtual void processMarkerRemoved(ToolMarkerCollection::MarkerID) {}
    void removeActor(vtkProp* actor) { emit actorRemoved(actor); }
    void addOverlay(vorl::ImageDataset* overlay, QColor color, double a);
    void addOverlay(const vorl::ImageDataset* overlay, QMap<int, QColor> colors, double a)
    {
        emit overlayAdded(overlay, colors, a);
    }
    void removeOverlay(const vorl::ImageDataset* overlay) { emit overlayRemoved(overlay); }
    void updateViews() { emit viewsUpdated(); }

signals:
    void inputDatasetChanged(const vorl::ImageDataset* dataset);
    void allStructuresChanged();
    void allAnnotationsChanged();
    void rewriteMaskToCaseRecordClicked(QList<ToolResult> results);
    void ownerResultClicked(OwnerResult result);
    void actorRemoved(vtkProp* actor);
    void overlayAdded(const vorl::ImageDataset* overlay, QMap<int, QColor> colors, double a);
    void overlayRemoved(const vorl::ImageDataset* overlay);
    void changeVolumeRendererType(Tool::ToolRenderMode renderer);
    void requestSliceChange(int slice, int direction);
    void toggleToolDisplays();
    void toolReset();
    void viewsUpdated();
    void previewVolumeChanged(const vorl::ImageDataset* preview);
    void previewTransferFunctionChanged(VolumeTransferFunction* tf);
    void finishedLoading();
    void statusChanged();
    void showErrorMessage(QString message);
    // At the end of an export the tool wrote: what was written and where,
    // or an empty text after a failure (told through the tool's own error).
    void exportOutcome(QString text);
    void annotationLineWidthChanged(int lineWidth);
    void annotationColorChanged();
    void changeProgressBar(int progress);
    void setProgressBarVisible(bool visible);
    void markerCreationRequested(const double* position);
    void markerPositionChangeRequested(ToolMarkerCollection::MarkerID id, const double* newPosition);
    void markerColorChangeRequested(ToolMarkerCollection::MarkerID id, QColor newColor);
    void markerTextChangeRequested(ToolMarkerCollection::MarkerID id, QString text);
    void markerRemovalRequested(ToolMarkerCollection::MarkerID id);
    void markerCreationTriggered(ToolMarkerCollection::MarkerID id, const double* position);
    void markerPositionChangeTriggered(ToolMarkerCollection::MarkerID id, const double* newPosition);
    void markerColorChangeTriggered(ToolMarkerCollection::MarkerID id, QColor color);
    void markerTextChangeTriggered(ToolMarkerCollection::MarkerID id, QString text);
    void markerRemovalTriggered(ToolMarkerCollection::MarkerID id);

protected:
    QList<kernel::CRSegmentedStructure*> structures;
    QList<kernel::CRAnnotationLeaf*> annotations;
    KRV_TaskManager* taskManager = nullptr;
    KRV_ResourceManager* resourceManager = nullptr;
    QMap<int, int> currentSlices{{0, 0}, {1, 0}, {2, 0}};
    int lineWidth = 1;
    ViewPerspectiveRestrictor* restrictor;
    kernel::CRSegmentedStructure* inputStructure = nullptr;
    kernel::CRAnnotation* inputAnnotation = nullptr;

private:
    friend class ToolRegistry;
    int toolId = -1;
    ThreadProgress* threadProgress;

protected:
    vorl::DatasetCoordinates currentPosition{0, 0, 0, 0, 0};
    const vorl::ImageDataset* inputDataset = nullptr;
    ToolMarkerCollection markers;
};

// The axis normal to a perspective: 0 -> 2, 1 -> 0, 2 -> 1, others 3.
int previousAxisIndex(int perspective);

// Keeps the event loop (without user input) running for totalMs, in steps of
// at most stepMs; runs at least one pass.
void processEventsFor(int totalMs, int stepMs);
