/*
 * Declares a panel block that offers a structure field and an annotation field and passes their
 * choices on, so that a panel connects to the block alone.
 */
#pragma once

#include <QList>

#include "tools/bases/AnalysisWidgetBlock.h"
#include "tools/bases/AnnotationsData.h"

class AnnotationInputField;
class StructureInputField;
namespace kernel {
class CRSegmentedStructure;
}

// The choice of an analysis panel's input structure (or annotation); takes
// its list of structures once.
class StructureSelectionBlock : public AnalysisWidgetBlock {
    Q_OBJECT
public:
    explicit StructureSelectionBlock(QWidget* parent = nullptr);
    // Ignored once the block is filled, even if the list differs.
    void setStructures(const QList<kernel::CRSegmentedStructure*>& structures);
    StructureInputField* structureInputField() const { return structureField; }
    AnnotationInputField* annotationInputField() const { return annotationField; }
    bool isFilled() const { return filled; }

signals:
    // The id is -1 while the empty entry is chosen.
    void inputStructureChanged(int structureId);
    void inputAnnotationChanged(AnnotationsData annotationData);

private:
    // Both fields are children of the block, which deletes them.
    StructureInputField* structureField;
    AnnotationInputField* annotationField;
    bool filled = false;
};
