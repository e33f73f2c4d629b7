/*
 * Turns an axis and a world-space switch into one case modifier that mirrors the case. The setters
 * only store the choice; performFlipping() prepares the mirrored embedding when it is needed and
 * then starts the hand-over. ownerResult() picks the modifier from the same switch and reads
 * flippedEmbedding without computing it, so performFlipping() has to run first.
 */
#include "tools/casemods/FlipTool.h"

#include <QCoreApplication>

#include "dataset/ImageDataset.h"
#include "tools/casemods/CaseDatasetFlipModifier.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "tools/casemods/CaseToolViews.h"
#include "tools/casemods/CaseWorldEmbeddingFlipModifier.h"
#include "tools/casemods/FlipToolWidget.h"

FlipTool::FlipTool(QObject* parent) : Tool(parent)
{
}

FlipTool::~FlipTool() = default;

void FlipTool::setFlippingPlane(int plane)
{
    // The cast folds both bounds into one test: -1, which a combo box reports for no selection,
    // becomes a huge unsigned value and is ignored.
    if (unsigned(plane) <= 2u)
        flippingPlane = plane;
}

void FlipTool::setFlipWorldSpace(bool value)
{
    flipWorldSpace = value;
}

void FlipTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    emit finishedLoading();
}

void FlipTool::computeFlippedEmbedding()
{
    const vorl::ImageDataset* input = getInputDataset();
    if (!input)
        return;
    const vorl::DatasetWorldEmbedding& e = input->worldEmbedding;
    const int a = flippingPlane;
    flippedEmbedding = e;
    // With N = 100, an origin at voxel coordinate 0 along the axis goes to 99, and one at 99 goes
    // to 0.
    vorl::WorldCoordinates v = e.worldToExactVoxel(e.getDatasetOrigin());
    // Mirrored about the middle of the voxel centres, as the data flip is:
    // the volume keeps its extent (N - v would move it out by one voxel).
    v[a] = double(input->dimensions()[a]) - 1.0 - v[a];
    // Converted back with the unflipped embedding, because v is still a coordinate on the old
    // grid.
    const vorl::WorldCoordinates origin = e.exactVoxelToWorld(v);
    vorl::TransformationMatrix orientation = e.getOrientation();
    vorl::TransformationMatrix mirror;
    mirror(a, a) = -1.0;
    // Negating a single row reverses handedness, so the resulting case transform is a mirroring
    // one.
    orientation.preMultiply(mirror);
    flippedEmbedding.setOrientation(orientation);
    flippedEmbedding.setDatasetOrigin(origin);
}

void FlipTool::performFlipping()
{
    if (flipWorldSpace)
        computeFlippedEmbedding();
    rewriteMaskToCaseRecord();
}

OwnerResult FlipTool::ownerResult()
{
    const vorl::ImageDataset* input = getInputDataset();
    if (!input) {
        emit showErrorMessage(tr("There is no dataset to flip."));
        return {};
    }
    std::shared_ptr<CaseModifier> modifier;
    if (flipWorldSpace) {
        modifier = std::make_shared<CaseWorldEmbeddingFlipModifier>(input->worldEmbedding, flippedEmbedding);
    } else {
        const std::size_t* n = input->dimensions();
        const std::uint64_t dims[3] = {n[0], n[1], n[2]};
        modifier = std::make_shared<CaseDatasetFlipModifier>(input->worldEmbedding, dims, flippingPlane);
    }
    return caseModifierResult(std::move(modifier), tr("Flipping Data ..."));
}

ToolWidget* FlipTool::createWidget(QWidget* parent)
{
    return new FlipToolWidget(this, parent);
}

ToolView* FlipTool::createView(int)
{
    return new FlipToolView(this);
}

QString FlipToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Flip");
}

#include "moc_FlipTool.cpp"
