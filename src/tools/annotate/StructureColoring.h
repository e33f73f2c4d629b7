#pragma once

#include <QColor>
#include <QMap>
#include <QMetaType>

namespace kernel {
class CRTreeElement;
}

// New colours of annotations, keyed by the record an annotation row shows
// (compared by address only; records gone meanwhile match nothing): what a
// colouring result (kind 7) carries from the colour tool to the window.
struct StructureColoring {
    QMap<kernel::CRTreeElement*, QColor> colors;
};
Q_DECLARE_METATYPE(StructureColoring)
