#pragma once

#include <QColor>
#include <QString>

#include "caselayer/ToolResult.h"

namespace kernel {
class CRSegmentedStructure;
}
namespace vorl {
class DatasetWorldEmbedding;
}

namespace krv {

// What the case layer asks of the program while it applies tool results:
// the user's answers (overwrite, name and colour of a structure the layer
// makes), the structures selected in the trees, and the owner of the
// annotation rows. The window fills it; tests answer it.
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
    // What the user gives a new structure, and the world embedding its mask
    // takes (the shown dataset's; null: the default one).
    struct NewStructure {
        QString name;
        QColor color;
        const vorl::DatasetWorldEmbedding* embedding = nullptr;
    };
    // Asks for the name and colour of a new structure of the kind, which the
    // case layer then makes; false when the user cancels.
    virtual bool askNewStructure(int kind, NewStructure& answer) = 0;
    // Makes a copy of the mask result's material the base material of the
    // new structure.
    virtual void linkBaseMaterial(kernel::CRSegmentedStructure* structure, const MaskResult& result) = 0;

    // Annotations, whose rows sit above the case layer. Each returns why the
    // result could not be applied, or an empty text: applied, or declined by
    // the user when it sets cancelled.
    // The picture an image annotation stores (null: none), at the size it
    // is stored at.
    virtual QImage annotationPicture(const AnnotationResult& result) = 0;
    // The record names its picture resource already; the layer removes that
    // resource again when the annotation is not stored.
    virtual QString storeAnnotation(const AnnotationsData& record, bool& cancelled) = 0;
    virtual QString applyColouring(const StructureColoring& coloring) = 0;
};

}  // namespace krv
