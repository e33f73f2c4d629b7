#pragma once

#include "dataset/DatasetWorldEmbedding.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"

// Mirrors the whole case along one axis of the input dataset's grid (tool
// 2, "flip"): by reversing the voxels of every image and mask (the default)
// or, with "World Space Only", by giving the dataset a mirrored placement.
// The tool computes nothing itself: Apply hands one case modifier to the
// main window, which closes the tools and runs it in the background.
class FlipTool : public Tool {
    Q_OBJECT
public:
    explicit FlipTool(QObject* parent = nullptr);
    ~FlipTool() override;

    // One result of kind 5 carrying the modifier; none without an input
    // dataset (the tool then says so through showErrorMessage).
    OwnerResult ownerResult() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool showsToolDisplayIn(int) override { return false; }
    // Fills flippedEmbedding from the input dataset: the exact voxel
    // coordinate v of the origin along the axis becomes N - v, and row
    // `axis` of the orientation changes sign.
    virtual void computeFlippedEmbedding();

    int getFlippingPlane() const { return flippingPlane; }
    bool getFlipWorldSpace() const { return flipWorldSpace; }
    const vorl::DatasetWorldEmbedding& getFlippedEmbedding() const { return flippedEmbedding; }

public slots:
    // 0 x, 1 y, 2 z; anything else is ignored.
    void setFlippingPlane(int plane);
    void setFlipWorldSpace(bool value);
    void performFlipping();
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;

signals:
    void showStatusMessage(QString message);

private:
    int flippingPlane = 0;
    bool flipWorldSpace = false;
    vorl::DatasetWorldEmbedding flippedEmbedding;
};

class FlipToolInfo : public DatasetToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("flip"); }
};
