#pragma once

#include <memory>
#include <type_traits>
#include <variant>

#include <QMetaType>
#include <QString>

#include "caselayer/ToolResult.h"
#include "dataset/ImageDatasetPtr.h"

class CaseModifier;
class Material;

// Results whose owners sit above the case layer: the materials list, the
// shown dataset and the runs over the whole case record belong to the
// window, so the window's tool hand-over gives each to its owner and the
// case layer never sees them. Each owns its payload, as ToolResult's do.

// A material for the materials list: overwrites the selected one or becomes
// a new one.
struct MaterialResult {
    std::shared_ptr<Material> material;
};

// A dataset that replaces the shown one.
struct DatasetResult {
    vorl::ImageDatasetPtr dataset;
};

// A change of the whole case, run by the program over the case record, and
// the text of the task that runs it.
struct CaseModificationResult {
    std::shared_ptr<CaseModifier> modifier;
    QString message;
};

// The one owner result a tool hands over on Apply. Default-made it holds
// nothing: the tool's ToolResult list goes to the case layer instead.
// Visitors name every kind (PayloadVisitor, no catch-all).
struct OwnerResult : KindedPayload<std::variant<std::monostate, MaterialResult, DatasetResult, CaseModificationResult>> {
    OwnerResult() = default;
    // Only from its own kinds: a ToolResult never turns into one.
    template <typename P, typename = std::enable_if_t<!std::is_same<std::decay_t<P>, OwnerResult>::value &&
                                                      std::is_constructible<Payload, P&&>::value>>
    OwnerResult(P&& p) : KindedPayload{Payload(std::forward<P>(p))}
    {
    }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(payload); }
};

Q_DECLARE_METATYPE(OwnerResult)
