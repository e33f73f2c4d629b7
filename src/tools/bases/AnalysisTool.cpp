/*
 * Turns a chosen structure into input for an analysis: a mask is redrawn on the input dataset's
 * own grid, a mesh is passed on as a surface with its colour. Both leave as signals, and the mask
 * also goes out as a preview volume with a transfer function. The dataset must be set before the
 * structure, because setInputStructure builds nothing without one. Free functions beside the class
 * tell structure types apart, place a mesh in the world and word why two masks do not match.
 */
#include "tools/bases/AnalysisTool.h"

#include <climits>

#include <QCoreApplication>

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPolyData.h>

#include "app/services/ColorManager.h"
#include "caselayer/CaseEntries.h"
#include "caselayer/CaseEntryIds.h"
#include "dataset/TImageDataset.h"
#include "datasetops/CropPaste.h"
#include "datasetops/Fill.h"
#include "datasetops/Predicates.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshPlacement.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

bool originalTypeIs(kernel::CRSegmentedStructure* s, const char* type)
{
    // A missing structure, a missing attribute or one of another class all give false, as
    // dynamic_cast of a null pointer is null.
    auto* attribute = s ? dynamic_cast<kernel::ITStringAttribute*>(s->findByPath("OriginalDataType")) : nullptr;
    return attribute && attribute->getValue() == type;
}

}  // namespace

bool isMaskStructure(kernel::CRSegmentedStructure* structure)
{
    return originalTypeIs(structure, "Mask");
}

bool isMeshStructure(kernel::CRSegmentedStructure* structure)
{
    return originalTypeIs(structure, "Mesh");
}

vtkSmartPointer<vtkPolyData> placedStructureMesh(kernel::CRSegmentedStructure* structure, vtkPolyData* mesh)
{
    // Without a structure there is no matrix to look up, so the mesh comes back as it is. The
    // result may be the very object passed in; a caller that wants to change it needs its own
    // copy.
    if (!mesh || !structure)
        return mesh;
    const krv::MeshWorldMatrix m = krv::CaseEntries::worldMatrix(krv::CaseEntryIds::meshEntry(structure));
    if (krv::isIdentity(m) || !krv::placesMesh(m))
        return mesh;
    return krv::placedInWorld(mesh, m);
}

AnalysisTool::AnalysisTool(QObject* parent) : Tool(parent)
{
    // Registered under the names the signals use, so these arguments can also cross queued
    // connections.
    qRegisterMetaType<AnalysisTool::AnalysisState>("AnalysisTool::AnalysisState");
    qRegisterMetaType<AnnotationType>("AnnotationType");
    qRegisterMetaType<std::string>("std::string");
}

AnalysisTool::~AnalysisTool() = default;

void AnalysisTool::setInputDataset(const vorl::ImageDataset* ds)
{
    Tool::setInputDataset(ds);
    emit changeVolumeRendererType(5);
}

void AnalysisTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    if (!inputDataset || !structure)
        return;
    if (isMaskStructure(structure)) {
        auto* mask = new MaskDataset;
        inputMask.reset(mask);
        // The mask takes over the dataset's placement and size, so a voxel index means the same
        // spot in both. It is cleared before the paste, since the source may cover just part of
        // the grid; with no mask resource it stays all false.
        mask->worldEmbedding = inputDataset->worldEmbedding;
        mask->setDimensions(inputDataset->dimensions());
        ImageDatasetOps::fillWithByte(mask, 0);
        mask->setMinMaxValue(0, 1);
        const auto maskResource = krv::CaseEntries::maskOf(resourceManager, structure);
        if (maskResource && maskResource->dataset()) {
            const vorl::ImageDataset* source = maskResource->dataset();
            // Where the source's first voxel falls on the new grid. With equal axes and 1 mm
            // voxels, a source starting 10, 20, 5 mm from the dataset's origin is pasted at voxel
            // 10, 20, 5.
            const vorl::DatasetCoordinates position =
                mask->worldEmbedding.worldToVoxel(source->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, 0, 0, 0)));
            // A mask reaching out of the dataset's grid is clipped to it.
            ImageDatasetOps::pasteDataset(source, mask, position, nullptr, 0.0, 1.0);
        }
        emit inputMaskChanged(mask);
        const std::size_t* d = mask->dimensions();
        // Tests the size of the grid, not whether a voxel is set. If there are voxels, the mask is
        // sent a second time, in the annotation colour instead of the signal's default green.
        if (d[0] * d[1] * d[2] != 0) {
            const QColor c = ColorManager::getAnnotationColor();
            emit inputMaskChanged(mask, c.redF(), c.greenF(), c.blueF());
            updateViews();
        }
        emit previewVolumeChanged(mask);
        updateTransferfunction();
        return;
    }
    if (isMeshStructure(structure)) {
        const auto meshResource = krv::CaseEntries::meshOf(resourceManager, structure);
        inputPolyData = meshResource ? meshResource->polyData() : nullptr;
        QColor colour(255, 255, 255, 255);
        if (auto* c = dynamic_cast<kernel::ITVec4iAttribute*>(structure->findByPath("Color"))) {
            const auto& v = c->getValue();
            colour = QColor(v[0], v[1], v[2], 255);
        }
        if (inputPolyData)
            emit inputPolyDataChanged(inputPolyData, colour);
    }
}

void AnalysisTool::updateTransferfunction()
{
    if (!inputMask)
        return;
    auto tf = vtkSmartPointer<VolumeTransferFunction>::New();
    vtkPiecewiseFunction* opacity = tf->scalarOpacity();
    opacity->ClampingOn();
    // Opacity climbs linearly from 0 to 1 at 0.9 and clamping holds it beyond: an unset voxel is
    // invisible, a value of 0.45 is half opaque and a set voxel, 1, is fully opaque.
    opacity->AddPoint(0.0, 0.0);
    opacity->AddPoint(0.9, 1.0, 0.5, 1.0);
    const QColor c = ColorManager::getAnnotationColor();
    tf->colorTransferFunction()->AddRGBPoint(0.9, c.redF(), c.greenF(), c.blueF(), 0.5, 1.0);
    tf->setKind(0);
    tf->setKindParameter(0);
    emit previewTransferFunctionChanged(tf);
}

QString gridMismatchReason(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    if (!a || !b || ImageDatasetOps::haveSimilarWorldEmbedding(a, b))
        return QString();
    const auto spacing = [](const vorl::ImageDataset* d) {
        const vorl::WorldCoordinates& s = d->worldEmbedding.getVoxelSpacing();
        return QStringLiteral("%1 x %2 x %3")
            .arg(QString::number(s[0], 'f', 3), QString::number(s[1], 'f', 3), QString::number(s[2], 'f', 3));
    };
    const QString first = spacing(a), second = spacing(b);
    // Compares the rounded texts, so the message shows two different numbers: 0.5 and 0.6 are
    // reported here, while 0.5 and 0.50004 both read 0.500 and go on to the next test.
    if (first != second)
        return QCoreApplication::translate("AnalysisTool",
                                           "The masks lie on grids of different voxel spacing (%1 mm and %2 mm) "
                                           "and cannot be compared voxel by voxel.")
            .arg(first, second);
    // Spacings within the shown decimals but apart by more than the
    // comparison allows read as equal: said as a difference of the grids.
    vorl::Vector3D rowA, columnA, rowB, columnB;
    a->worldEmbedding.getDirectionCosines(rowA, columnA);
    b->worldEmbedding.getDirectionCosines(rowB, columnB);
    // Row and column must both agree within 1e-7; a turn of either one falls through to the
    // orientation message.
    if ((rowA - rowB).getLength() < 1e-7 && (columnA - columnB).getLength() < 1e-7)
        return QCoreApplication::translate("AnalysisTool",
                                           "The masks lie on grids of slightly different voxel spacing and cannot "
                                           "be compared voxel by voxel.");
    return QCoreApplication::translate("AnalysisTool",
                                       "The masks lie on grids of different orientation and cannot be compared "
                                       "voxel by voxel.");
}

#include "moc_AnalysisTool.cpp"
