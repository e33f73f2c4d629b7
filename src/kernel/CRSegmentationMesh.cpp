/*
 * Builds a mesh entry that is complete as soon as it is constructed. The constructor runs this
 * level's child creation, which puts the texture and placement attributes under fixed keys and
 * then gives two of them a starting value other than the cleared one: a scale of 1.0 and the
 * identity matrix.
 */
#include "kernel/CRSegmentationMesh.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"

namespace kernel {

namespace {

// Row-major 4x4 identity: the mesh sits where its points say.
const ITVec16dAttribute::ValueType kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

CRSegmentationMesh::CRSegmentationMesh(const std::string& name)
    : CRDataElement(name)
{
    CRSegmentationMesh::createDefaultChildren(true);
}

CRSegmentationMesh::~CRSegmentationMesh() = default;

std::string CRSegmentationMesh::getTypeName() const
{
    return "PRSegmentationMesh";
}

void CRSegmentationMesh::createDefaultChildren(bool includeBases)
{
    // The call goes straight to InformationTreeNode, so the CRDataElement level is not run from
    // here.
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITUIntAttribute>(*this, "TextureMethod");
    putDefaultChild<ITUIntAttribute>(*this, "NormalMapMethod");
    putDefaultChild<ITStringAttribute>(*this, "TextureFileHash");
    putDefaultChild<ITStringAttribute>(*this, "NormalMapFileHash");
    auto* textureScale = putDefaultChild<ITDoubleAttribute>(*this, "TextureScale");
    auto* worldMatrix = putDefaultChild<ITVec16dAttribute>(*this, "WorldMatrix");
    // Values other than the cleared ones, once all children exist.
    if (textureScale)
        textureScale->setValue(1.0);
    if (worldMatrix)
        worldMatrix->setValue(kIdentity);
}

}  // namespace kernel
