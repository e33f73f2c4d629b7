#pragma once

#include <memory>

#include <QPointF>

#include "tools/bases/MaterialTool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/sketch/SketchRaycaster.h"

class Material;
class TFController;
class ToolRegistry;
namespace krv {
class ToolViewport;
}

class MaterialSketchToolInfo : public ToolInfo {
public:
    int group() const override { return 1; }
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("matEdit"); }
};

// The material tool that follows the user's strokes. Contour mode: one
// stroke along a boundary, then a pair of parallel strokes the mouse moves
// apart and a click confirms. Regions mode: an inner and an outer stroke.
// Outer mode: a stroke over values to take out of the material's range.
// Each usable result gives the material a triangle over the found range
// (one step of undo); a result that is not usable changes nothing.
//
// States: 0 idle, 2 contour stroke, 3 inner stroke, 4 waiting for the outer
// stroke, 5 outer stroke, 6 contour pair being adjusted, 7 outer-mode
// stroke. Every change emits statusChanged().
class MaterialSketchTool : public MaterialTool {
    Q_OBJECT
public:
    explicit MaterialSketchTool(QObject* parent = nullptr);
    ~MaterialSketchTool() override;

    QList<int> helpLineItems() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    void setMaterial(Material* m) override;
    void publishMaterial() override;

    int state() const { return sketchState; }
    bool isEraserSketching() const { return eraserSketching; }
    bool isSeparateSketching() const { return separateSketching; }
    bool previewsWhileSketching() const { return previewWhileSketching; }
    TFController* tfController() const { return transferController; }
    SketchRaycaster* raycaster() const { return caster; }
    Material* previewedMaterial() const { return preview.get(); }
    bool hasUndoStep() const { return undo != nullptr; }
    const SketchStroke& mainStroke() const { return mainPoints; }
    const SketchStroke& innerStroke() const { return innerPoints; }
    const SketchStroke& outerStroke() const { return outerPoints; }

    void setSketchViewport(krv::ToolViewport* viewport);
    void beginStroke(bool is2D);
    void beginEraserStroke(bool is2D);
    void addStrokePoint(const QPointF& display);
    void finishStroke();
    void applyEraserStroke();
    void applyRegionStrokes();
    void setContourOffset(const QPointF& offset);
    void cancelSketch();
    void setMaterialColor(const QColor& color);

signals:
    void undoEnabled(bool enabled);
    void resetSketches();
    void translationChanged();
    void initialColorSpectrum(bool singleColor);

public slots:
    void setInputDataset(const vorl::ImageDataset* ds) override;
    void setRainbowTf();
    void setColdColorTf();
    void setGrayvalueTf();
    void setUnicolorTf();
    void expandTransferFunctionToWholeRange();
    void undoLastTfChange();
    void rememberCurrentMaterial();
    void enableSeparateSketching(bool enabled);
    void enableErazerSketching(bool enabled);
    void enablePreviewWhileSketching(bool enabled);
    void saveMaterial() override;
    void reset() override;
    void updateMaterial();

private:
    void setState(int state);
    void liftRestriction();
    bool analyzeRegions(double& lower, double& upper, double& centre);
    bool analyzeStroke(double& lower, double& upper, double& centre);
    void previewEraserStroke();
    void buildWholeRangeRamp();
    void syncController(Material* m);
    bool datasetRange(double& min, double& max) const;

    int sketchState = 0;
    SketchRaycaster* caster;
    TFController* transferController;
    SketchStroke mainPoints;
    SketchStroke innerPoints;
    SketchStroke outerPoints;
    bool sketchIn2D = false;
    std::unique_ptr<Material> initial;
    std::unique_ptr<Material> undo;
    std::unique_ptr<Material> preview;
    QPointF contourNormal{1, 0};
    bool separateSketching = false;
    bool eraserSketching = false;
    bool previewWhileSketching = true;
};

// Registers the tool as tool id 8 (for the program's explicit list).
void registerMaterialSketchTool(ToolRegistry& registry);
