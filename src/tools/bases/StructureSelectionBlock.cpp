/*
 * Holds a structure field and an annotation field, both hidden at first, and relays their choices
 * as its own signals. The first setStructures call fills and shows the structure field; later
 * calls return at once.
 */
#include "tools/bases/StructureSelectionBlock.h"

#include "tools/bases/AnnotationInputField.h"
#include "tools/bases/StructureInputField.h"

StructureSelectionBlock::StructureSelectionBlock(QWidget* parent)
    : AnalysisWidgetBlock(parent), structureField(new StructureInputField(this)),
      annotationField(new AnnotationInputField(this))
{
    structureField->hide();
    annotationField->hide();
    insertBeforeSeparator(structureField);
    insertBeforeSeparator(annotationField);
    connect(structureField, &StructureInputField::inputStructureChanged, this,
            &StructureSelectionBlock::inputStructureChanged);
    connect(annotationField, &AnnotationInputField::inputAnnotationChanged, this,
            &StructureSelectionBlock::inputAnnotationChanged);
}

void StructureSelectionBlock::setStructures(const QList<kernel::CRSegmentedStructure*>& structures)
{
    if (filled)
        return;
    // Keeps the index changes during filling from reaching receivers; they get a single -1 below,
    // the id of the empty entry now selected.
    const bool blocked = structureField->blockSignals(true);
    structureField->setMaskStructures(structures, true, QString(), false, true);
    structureField->show();
    structureField->setCurrentIndex(0);
    structureField->blockSignals(blocked);
    emit inputStructureChanged(-1);
    filled = true;
}

#include "moc_StructureSelectionBlock.cpp"
