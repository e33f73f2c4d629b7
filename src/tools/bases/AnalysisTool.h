#pragma once

#include <climits>
#include <string>

#include <QColor>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "actors/AnnotationType.h"
#include "caselayer/CaseEntryIds.h"
#include "dataset/ImageDatasetPtr.h"
#include "tools/framework/Tool.h"


namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
}

// Base of the analysis and length measuring tools: turns a mask structure
// into a boolean input mask on the input dataset's grid (or a mesh
// structure into its surface), carries the analysis state to the panel, and
// drives numbered measurement actors in every view through its actor
// signals without knowing the views.
class AnalysisTool : public Tool {
    Q_OBJECT
public:
    enum AnalysisState : int { NotPossible = 0, Running = 1, Ready = 2 };
    Q_ENUM(AnalysisState)
    using MaskDataset = vorl::TImageDataset<bool, 3>;

    explicit AnalysisTool(QObject* parent = nullptr);
    ~AnalysisTool() override;

    MaskDataset* getInputMask() const { return inputMask.get(); }
    vtkPolyData* getInputPolyData() const { return inputPolyData; }

signals:
    void actorWithIdRemoved(int id);
    void actorCreated(int id, AnnotationType type);
    void actorCreatedInView(int id, AnnotationType type, int view);
    void actorPositionChanged(int id, const double* point1, const double* point2);
    void actorCenterChanged(int id, const double* center);
    void actorTextChanged(int id, std::string text);
    void actorDistanceInverted(int id, bool inverted);
    void analysisStateChanged(AnalysisTool::AnalysisState state);
    void analysisImpossible();
    // Why the analysis cannot run, for the panel to say; empty clears it.
    void analysisImpossibleReason(const QString& reason);
    void inputMaskChanged(vorl::ImageDataset* segmentation, double r = 0, double g = 1, double b = 0);
    void inputPolyDataChanged(vtkPolyData* polyData, QColor color);

public slots:
    void setInputDataset(const vorl::ImageDataset* ds) override;
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void updateTransferfunction() override;

protected:
    vorl::DatasetPtr<MaskDataset> inputMask;
    vtkSmartPointer<vtkPolyData> inputPolyData;
};

// "OriginalDataType" of the structure is exactly "Mask", respectively "Mesh".
bool isMaskStructure(kernel::CRSegmentedStructure* structure);
bool isMeshStructure(kernel::CRSegmentedStructure* structure);

// The resource id of the structure's first mask (or mesh 0) entry as the
// choosers hold it: an int, as the resource manager numbers its resources;
// -1 when there is none; ids beyond int name no resource.
inline int structureMaskId(kernel::CRSegmentedStructure* structure)
{
    const long id = krv::CaseEntryIds::structureMaskId(structure);
    return id <= INT_MAX ? int(id) : -1;
}
inline int structureMeshId(kernel::CRSegmentedStructure* structure)
{
    const long id = krv::CaseEntryIds::structureMeshId(structure);
    return id <= INT_MAX ? int(id) : -1;
}

// The structure's mesh 0 where its world matrix puts it, as the views show it
// and the exporters write it: `mesh` itself when the matrix is the identity
// (or cannot place a mesh), else a placed copy. Null in, null out.
vtkSmartPointer<vtkPolyData> placedStructureMesh(kernel::CRSegmentedStructure* structure, vtkPolyData* mesh);

// Why two masks cannot be laid voxel on voxel, in the panel's words: their
// voxel spacings or orientations differ. Empty when they agree (or a mask is
// missing).
QString gridMismatchReason(const vorl::ImageDataset* a, const vorl::ImageDataset* b);
