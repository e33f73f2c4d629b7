#pragma once

#include <memory>
#include <type_traits>
#include <variant>

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "caselayer/AnnotationsData.h"
#include "dataset/ImageDatasetPtr.h"

class Material;
namespace kernel {
class CRTreeElement;
}

// The payloads a tool hands back to the open case, one type per kind (the
// kinds whose owners sit above the case, materials, the shown dataset and
// case-wide runs, are OwnerResult's, tools/framework/OwnerResult.h). Each
// owns what it carries: a list of results can be copied, queued across
// threads and dropped on any way out without anything freed by hand.

// What a new mask structure does with the tool's material.
enum class MaskMaterialMode : int {
    Keep = 0,    // the structure's base material stays as it is
    Link = 1,    // the result's material becomes its base material
    Unlink = 2,  // a base material the structure has is removed
};

// A mask for a new or the selected mask structure. The mask is copied
// (cropped to its content) into the case: the tool may keep working on it.
struct MaskResult {
    vorl::ConstImageDatasetPtr mask;
    MaskMaterialMode materialMode = MaskMaterialMode::Keep;
    // A copy of the tool's material; Material's deleter is bound where it
    // was made, so the holders need not see the class.
    std::shared_ptr<Material> material;
};

// A mesh for a new or the selected mesh structure and the world matrix to
// give it: for tools that move a mesh without touching its points the new
// one, for tools that change the points the one their source is shown
// with, so that a new structure stands where the source does (null: the
// identity for a new structure, the stored matrix for an overwritten one).
struct MeshResult {
    vtkSmartPointer<vtkPolyData> mesh;
    vtkSmartPointer<vtkMatrix4x4> transformation;
};

// A new annotation, or the replacement of the current one of its type. The
// picture of an image annotation as the tool previewed it, at the record's
// size; null for the other kinds (the record's imagePath is read then).
struct AnnotationResult {
    AnnotationsData record;
    QImage picture;
};

// New colours of annotations, keyed by the record an annotation row shows
// (compared by address only; records gone meanwhile match nothing).
struct StructureColoring {
    QMap<kernel::CRTreeElement*, QColor> colors;
};

// One callable per payload kind, for std::visit over ToolResult::Payload.
// Visitors name every kind (no catch-all), so that a kind added to the
// payload fails to compile until each of them handles it.
template <typename... Fs>
struct PayloadVisitor : Fs... {
    using Fs::operator()...;
};
template <typename... Fs>
PayloadVisitor(Fs...) -> PayloadVisitor<Fs...>;

// A payload of one of the kinds a variant names, read by its type.
template <typename Variant>
struct KindedPayload {
    using Payload = Variant;

    // The payload when it is of type P, else null.
    template <typename P>
    const P* as() const
    {
        return std::get_if<P>(&payload);
    }
    template <typename P>
    P* as()
    {
        return std::get_if<P>(&payload);
    }

    Payload payload;
};

// One entry of a tool's results. Default-made it holds nothing and is
// skipped when applied.
struct ToolResult
    : KindedPayload<std::variant<std::monostate, MaskResult, MeshResult, AnnotationResult, StructureColoring>> {
    ToolResult() = default;
    template <typename P, typename = std::enable_if_t<!std::is_same<std::decay_t<P>, ToolResult>::value>>
    ToolResult(P&& p) : KindedPayload{Payload(std::forward<P>(p))}
    {
    }
};

Q_DECLARE_METATYPE(ToolResult)
Q_DECLARE_METATYPE(QList<ToolResult>)
