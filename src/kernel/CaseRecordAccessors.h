#pragma once

#include <string>

#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"

namespace kernel {

class InformationTreeNode;
template <class T>
class ITList;
class CRAnnotation;
class CRAnnotationAppearance;
class CRDataset;
class CRDescriptionImage;
class CRDetailedDescription;
class CRHierarchies;
class CRMaterial;
class CRMaterialGroup;
class CRSegmentationMask;
class CRSegmentationMesh;
class CRSegmentedStructure;
class CRSegmentedStructureGroup;
class CRShortDescription;
class CRSnapshotList;
class CRStructureAppearance;
class CRTexture;
class CRTranslatedDescription;
class CRTreeElement;
class CRViewportState;
class ITDateAttribute;
class ITUTCTimeAttribute;

// Named access to the children of case record nodes: one function per key
// and child class, callable on any node. Every function returns null for a
// null node and for a missing key, and never creates a missing child.
//
// Typed accessors (the default) return the child through
// InformationTreeNode::getChild<T>: a child of the key but of another class is
// replaced by a new default child, with a warning line on standard error.
// Plain lookups (marked KRV_CR_PLAIN in the table) return null for a child of another class and
// never change the tree.
//
// Keys that exist under two classes ("Transparency", "Visibility", "Masks",
// "Meshes", "Description", "Id") have one accessor per class.

// Every accessor of the table, declared from its one row.
#define KRV_CR_TYPED(name, Child, key) Child* name(InformationTreeNode* node);
#define KRV_CR_PLAIN(name, Child, key) Child* name(InformationTreeNode* node);
#include "kernel/CaseRecordAccessorTable.def"
#undef KRV_CR_TYPED
#undef KRV_CR_PLAIN

// Plain lookup: whether the node has a "BaseMaterial" child of that class.
bool hasBaseMaterial(InformationTreeNode* node);

// The snapshot's "ViewportState 0" to "ViewportState 3"; any other index,
// negative ones included, selects "ViewportState 0".
CRViewportState* getViewportState(InformationTreeNode* node, int index);

// Entry at a list position of a "StructureAppearances" list; null outside the
// list or for an entry of another class.
CRStructureAppearance* structureAppearanceAt(InformationTreeNode* node, unsigned int position);

// The node's text attribute under key takes value; a string attribute is
// made there when the node has none (a null node is left alone).
void setTextAttribute(InformationTreeNode* node, const char* key, const std::string& value);

}  // namespace kernel
