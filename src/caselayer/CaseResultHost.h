#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include "caselayer/ToolResult.h"

namespace kernel {
class CRAnnotation;
class CRAnnotationLeaf;
class CRSegmentedStructure;
}  // namespace kernel
namespace vorl {
class DatasetWorldEmbedding;
}

namespace krv {

// What the case layer asks of the program while it applies tool results:
// the user's answers (overwrite, name and colour of a structure or an
// annotation the layer makes), the structures selected in the trees and the
// current annotation; the layer itself changes the case. The window fills
// it; tests answer it.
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

    // Annotations. The annotation the tree shows as current, a group or a
    // leaf (null: none): a result of the kind of a current leaf may
    // overwrite it, and a new annotation goes into its group.
    virtual kernel::CRAnnotation* currentAnnotation() = 0;
    // Whether the result overwrites the current leaf (Yes) or becomes a new
    // annotation (No); Cancel stops the list.
    virtual Overwrite askOverwriteAnnotation(kernel::CRAnnotationLeaf* current) = 0;
    // The name and colour of a new annotation: name holds the proposal, the
    // host proposes the colour; false when the user cancels.
    struct NewAnnotation {
        QString name;
        QColor color;
    };
    virtual bool askNewAnnotation(NewAnnotation& answer) = 0;
    // The picture of an image annotation is stored at another size than the
    // tool asked for (a side of 0 or less, or beyond the largest kept).
    virtual void notePictureSize(const QSize& asked, const QSize& stored) = 0;
};

}  // namespace krv
