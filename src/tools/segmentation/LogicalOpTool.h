#pragma once

#include "tools/bases/SegmentationTool.h"
#include "tools/segmentation/MaskKernels.h"

class MaskJob;

// Combines masks step by step: starting from the input structure's mask,
// each operation (empty, fill, inverse, union, intersection, difference
// with structure B) replaces the result. A missing input starts no job and
// keeps the result; a finished job's mask is swapped in on the GUI thread
// after the views let go of the old one; a cancelled job is dropped.
class LogicalOpTool : public SegmentationTool {
    Q_OBJECT
public:
    explicit LogicalOpTool(QObject* parent = nullptr);
    ~LogicalOpTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool showsToolDisplayIn(int) override { return false; }

    int getStructureIdA() const { return structureIdA; }
    int getStructureIdB() const { return structureIdB; }
    int getInputErrorKind() const { return inputErrorKind; }
    bool isRunning() const;

signals:
    void algorithmIsRunning(bool running);

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void setInputStructureA(int dbID);
    void setInputStructureB(int dbID);
    void applyEMPTY() { start(segtools::LogicalOperation::Empty); }
    void applyFILL() { start(segtools::LogicalOperation::Fill); }
    void applyNOT() { start(segtools::LogicalOperation::Not); }
    void applyOR() { start(segtools::LogicalOperation::Or); }
    void applyAND() { start(segtools::LogicalOperation::And); }
    void applyDIFF() { start(segtools::LogicalOperation::Difference); }
    void reset() override;
    void updateTransferfunction() override;
    void reportInputError();

private:
    void start(segtools::LogicalOperation op);
    void algorithmEnds(bool ok, const QString& error);
    void refreshPreview();

    MaskJob* job;
    int structureIdA = -1;
    int structureIdB = -1;
    int inputErrorKind = -1;
    bool resultLoaded = false;
};
