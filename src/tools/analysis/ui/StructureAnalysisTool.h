#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QStringList>
#include <QVariantList>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "resources/KRV_ResourceManager.h"
#include "tools/analysis/GeometricAnalysisContext.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/framework/ToolInfo.h"

class BackgroundRun;
class StructureAnalysisToolParameterWidget;

// Tool 12, "Geometry": measures one mask or mesh structure (counts, volume,
// surface, diameter, extent, centre, barycentre; for a mesh also curvature
// and mean triangle area), each measure a background run of its own whose
// value fills its panel field when it ends; then marks the diameter as a
// line and the volume and surface as texts in the views. Apply keeps the
// checked marks as annotations.
//
// Threads: a mask is first copied into the analysis context by one run, then
// the six measures read that context together; the seven mesh measures read
// the structure's mesh, each on its own copy (one copy at a time). Nothing
// else touches the context or the mesh meanwhile: a new input, like the
// destructor, cancels the runs still going and waits for them first.
class StructureAnalysisTool : public AnalysisTool {
    Q_OBJECT
public:
    // Actor ids in the views; the bits of the display mask.
    enum Actor : int { DiameterLine = 0, VolumeText = 1, SurfaceText = 2 };
    enum Shown : int { ShowDiameter = 1, ShowSurface = 2, ShowVolume = 4 };

    StructureAnalysisTool();
    ~StructureAnalysisTool() override;

    QList<ToolResult> results() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    int displayMask() const { return shownMask; }
    void setDisplayMask(int mask) { shownMask = mask; }
    bool hasMaskInput() const { return maskInput != nullptr; }
    bool hasMeshInput() const { return meshInput != nullptr; }
    // Some measurement (or the mask's copy) is still running.
    bool isRunning() const;
    int annotationTextSize() const { return textSize; }
    const QString& volumeAnnotationText() const { return volumeText; }
    const QString& surfaceAnnotationText() const { return surfaceText; }
    const std::vector<double>& diameterEnds() const { return diameterEndPoints; }
    const std::vector<double>& barycentreValues() const { return barycenter; }

    // 20 + 60 F / N, truncated: the progress of F finished tasks of N.
    static int progressFor(int finished, int total);
    // 20 times the root of the quotient of two squared diagonals, each to the
    // power 0.33; 20 when the quotient is undefined (a zero diagonal).
    static int textSizeFor(double squaredDiagonal, double squaredReferenceDiagonal);

signals:
    void analysisStarted();
    void analysisFinished();
    void noInputAvailable();
    void progressBarChanged(int progress);
    void showInvalidFrame();

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void performGeometricAnalysis();
    void performMeshAnalysis();
    void showArrow(bool show);
    void showVolumeText(bool show) { showText(VolumeText, show); }
    void showSurfaceText(bool show) { showText(SurfaceText, show); }
    void showText(int actorId, bool show);
    void showTextInPerspective(int actorId, int direction);
    void handleSliceChanged(int direction, int slice) override;
    void displayPropertyData(bool dontCheckFinished = false);
    void initInformationSearcher();
    void finishGeometricAnalysis();

private:
    using Formatter = QString (*)(const QVariantList& values, int index);
    struct PropertyTask {
        std::unique_ptr<BackgroundRun> run;
        QVariantList values;  // written by the run, read once it has ended
        bool ended = false;
        bool canceled = false;
        Formatter formatter = nullptr;
        QStringList targets;
        QStringList units;
    };

    void startPropertyTask(std::function<QVariantList()> computation, Formatter formatter, QStringList targets,
                           QStringList units = {});
    // Cancels what still runs and waits for it, so that nothing reads the
    // context or the mesh any more.
    void stopRunningWork();
    bool sliceHoldsStructure(int perspective);
    bool checked(const char* box) const;
    void setFieldText(const char* name, const QString& text);

    StructureAnalysisToolParameterWidget* widget = nullptr;
    int shownMask = 0;
    std::vector<std::unique_ptr<PropertyTask>> propertyTasks;
    // The inputs, held so they stay while runs read them.
    KRV_ResourceManager::ResourcePtr inputResource;
    const vorl::ImageDataset* maskInput = nullptr;
    vtkPolyData* meshInput = nullptr;
    // Holds the placed copy meshInput points to, when the mesh was moved.
    vtkSmartPointer<vtkPolyData> placedInput;
    // A copy sharing the mesh's data that the GUI thread's slice cuts read,
    // so that they never touch the mesh the runs copy.
    vtkSmartPointer<vtkPolyData> meshForCuts;
    double meshBounds[6] = {0, 0, 0, 0, 0, 0};
    GeometricAnalysisContext informationSearcher;
    std::unique_ptr<BackgroundRun> searcherRun;
    bool searcherPending = false;
    std::atomic<bool> cancelFlag{false};
    std::mutex meshCopyGate;
    std::vector<double> diameterEndPoints;
    std::vector<double> barycenter;
    int textSize = 12;
    QString surfaceText;
    QString volumeText;
};

class StructureAnalysisToolInfo : public AnalysisToolInfo {
public:
    StructureAnalysisToolInfo();
    QString displayName() const override;
    QString identifier() const override;
};

// Draws the tool's diameter line and texts; adds nothing to its base.
class StructureAnalysisToolView : public AnalysisToolView {
    Q_OBJECT
public:
    explicit StructureAnalysisToolView(StructureAnalysisTool* tool) : AnalysisToolView(tool) {}
    ~StructureAnalysisToolView() override = default;
};
