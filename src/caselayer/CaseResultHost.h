#pragma once

#include <QString>

#include "caselayer/ToolResult.h"

namespace kernel {
class CRSegmentedStructure;
}

namespace krv {

// What the case layer asks of the program while it applies tool results:
// the user's answers (overwrite, name and colour), the structure nodes the
// trees list, and the owners of materials, the shown dataset, case-wide
// runs and annotation rows. The window fills it; tests answer it.
class CaseResultHost {
public:
    enum class Overwrite { Yes, No, Cancel };
    // Categories as the structure trees number them.
    enum Kind { MaskKind = 1, MeshKind = 2 };

    virtual ~CaseResultHost() = default;

    // The next selected structure of the kind a result may overwrite (each
    // selected one is offered once per list), or null.
    virtual kernel::CRSegmentedStructure* takeSelectedStructure(int kind) = 0;
    virtual Overwrite askOverwrite(int kind, kernel::CRSegmentedStructure* structure) = 0;
    // Asks for the name and colour of a new structure and has the trees make
    // its node (which gets its empty mask or mesh through the case layer);
    // null when the user cancels or no node could be made.
    virtual kernel::CRSegmentedStructure* newStructure(int kind) = 0;
    // Removes a structure made by newStructure for a result that could not
    // be stored after all.
    virtual void discardStructure(kernel::CRSegmentedStructure* structure) = 0;
    // Makes a copy of the mask result's material the base material of the
    // new structure.
    virtual void linkBaseMaterial(kernel::CRSegmentedStructure* structure, const MaskResult& result) = 0;

    // The kinds whose owners sit above the case layer. Each returns why the
    // result could not be applied, or an empty text: applied, or declined by
    // the user when it sets cancelled.
    virtual QString takeMaterial(const MaterialResult& result, bool& cancelled) = 0;
    virtual QString showDataset(const DatasetResult& result) = 0;
    virtual QString runCaseModification(const CaseModificationResult& result) = 0;
    // The picture an image annotation stores (null: none), at the size it
    // is stored at.
    virtual QImage annotationPicture(const AnnotationResult& result) = 0;
    // The record names its picture resource already; the layer removes that
    // resource again when the annotation is not stored.
    virtual QString storeAnnotation(const AnnotationsData& record, bool& cancelled) = 0;
    virtual QString applyColouring(const StructureColoring& coloring) = 0;
};

}  // namespace krv
