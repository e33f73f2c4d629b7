#pragma once

#include <vector>

#include "dataset/DatasetWorldEmbedding.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"

class QString;

// Turns the case so that the 3D view's current direction becomes fixed
// axes (tool 1, "ausrichten"): the viewing direction +y, the camera's up
// +z and its right-hand direction +x, optionally snapped to the nearest
// axis-aligned orientation ("Paraxial"). Only placements change; Apply
// hands a CaseWorldEmbeddingModifier to the main window.
class AlignmentTool : public Tool {
    Q_OBJECT
public:
    explicit AlignmentTool(QObject* parent = nullptr);
    ~AlignmentTool() override;

    // One result of kind 5; none, with a message through showErrorMessage,
    // without an input dataset, without a view on the 3D viewport, or with
    // a camera that gives no direction (view-up along the view direction).
    OwnerResult ownerResult() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    bool isParaxial() const { return paraxial; }

    // The embedding e turned by R (rows right, view direction, up) and, when
    // paraxial, snapped. False, with `aligned` untouched and a reason in
    // `error`, when the camera gives no direction.
    static bool computeAlignedEmbedding(const vorl::DatasetWorldEmbedding& e, const double position[3],
                                        const double focalPoint[3], const double viewUp[3], bool paraxial,
                                        vorl::DatasetWorldEmbedding& aligned, QString* error);

public slots:
    void setParaxial(bool value) { paraxial = value; }
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;

protected:
    // The camera of the first view attached to the 3D viewport; false when
    // there is none.
    virtual bool currentCamera(double position[3], double focalPoint[3], double viewUp[3]);

private:
    bool paraxial = true;
    std::vector<ToolView*> views;
};

class AlignmentToolInfo : public DatasetToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("ausrichten"); }
};
