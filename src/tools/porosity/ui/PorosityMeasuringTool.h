#pragma once

#include <memory>
#include <vector>

#include "tasks/BackgroundRun.h"
#include <QMetaType>

#include "dataset/ImageDatasetPtr.h"
#include "tasks/ThreadProgress.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/framework/ToolInfo.h"
#include "tools/porosity/PorosityComputation.h"

class ConnectedComponentsTwoPass;

Q_DECLARE_METATYPE(PorosityMeasurement)

class PorosityToolInfo : public AnalysisToolInfo {
public:
    PorosityToolInfo();
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("porosity"); }
};

// Tool 19: the porosity of the selected mask, optionally within a scope
// mask. The labelling and then the computation run on the global thread
// pool, one of each at a time; a new input reruns both, a new scope the
// computation. Every run is cancelled and waited for before anything it
// reads changes, and a cancelled run delivers nothing.
class PorosityMeasuringTool : public AnalysisTool {
    Q_OBJECT
public:
    PorosityMeasuringTool();
    ~PorosityMeasuringTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    // Scope candidates: the mask structures whose mask is loaded and holds
    // voxels, in list order.
    QList<kernel::CRSegmentedStructure*> getMaskStructures() const;
    QString getInputStructureName() const;
    // The resource id of the scope in use; 0 without one.
    int borderDefiningMaskId() const { return scopeId; }
    bool isRunning() const { return labellingRun.isRunning() || computationRun.isRunning(); }
    ThreadProgress* measuringProgress() { return &runProgress; }

signals:
    void progressBarChanged(int);
    void algorithmIsRunning(bool);
    void componentHistogramChanged(const double minval, const double maxval, const std::vector<double>& histogram);
    void holesHistogramChanged(const double minval, const double maxval, const std::vector<double>& histogram);
    void computedValuesChanged(int noOfComponents, int noOfHoles, double porosity);
    void computedVolumeValuesChanged(const PorosityMeasurement porosityMeasurement);
    void showInvalidFrame();

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void setBorderDefiningMask(int dbID);
    void algorithmEnds();

private:
    void stopComputation();
    void startPorosityComputation();
    void computePorosity();
    vorl::ImageDataset* maskDatasetOf(int id) const;
    vorl::ImageDataset* maskDatasetOf(kernel::CRSegmentedStructure* structure) const;

    ThreadProgress runProgress;
    BackgroundRun labellingRun;
    BackgroundRun computationRun;
    vorl::ImageDatasetPtr scopeDataset;
    int scopeId = 0;
    kernel::CRSegmentedStructure* measuredStructure = nullptr;
    vorl::ImageDatasetPtr measuredMask;
    std::unique_ptr<ConnectedComponentsTwoPass> labelling;
    std::unique_ptr<PorosityComputation> computation;
};

class PorosityMeasuringToolView : public AnalysisToolView {
public:
    PorosityMeasuringToolView(Tool* tool, QObject* parent) : AnalysisToolView(tool, parent) {}
    ~PorosityMeasuringToolView() override;
};
