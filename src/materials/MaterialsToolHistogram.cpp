/*
 * Puts a HistogramWidget behind the ToolHistogram interface, so that tool code can read and set a
 * value range without depending on the widget's class. The constructor lays out the editor and
 * chains its signals to those of the base class; after that the overrides forward to the same
 * editor, and no range is stored here. The material lookup at the end is separate: it asks a
 * MaterialsController, and a null controller simply yields no material.
 */
#include "materials/MaterialsToolHistogram.h"

#include <QVBoxLayout>

#include "materials/HistogramWidget.h"
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialsComboBox.h"
#include "materials/MaterialsController.h"

MaterialsToolHistogram::MaterialsToolHistogram(QWidget* parent) : ToolHistogram(parent), editor(new HistogramWidget(this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(editor);
    // Wiring the editor's own parts is a separate call, so the code that creates the editor has to
    // make it.
    editor->setupConnections();
    // Signal to signal: the arguments pass on unchanged, and listeners need to know ToolHistogram
    // alone.
    connect(editor, &HistogramWidget::valueChanged, this, &ToolHistogram::valueChanged);
    connect(editor, &HistogramWidget::editingFinished, this, &ToolHistogram::editingFinished);
    connect(editor->presetComboBox(), &MaterialsComboBox::materialSelected, this, &ToolHistogram::materialSelected);
}

void MaterialsToolHistogram::installAsToolHistogram()
{
    // Assigning through factory() replaces the previous creator, so it affects histograms created
    // from now on and not those already built.
    ToolHistogram::factory() = [](QWidget* parent) { return new MaterialsToolHistogram(parent); };
}

double MaterialsToolHistogram::getLowValue() const
{
    return editor->getLowValue();
}

double MaterialsToolHistogram::getHighValue() const
{
    return editor->getHighValue();
}

double MaterialsToolHistogram::minimumValue() const
{
    return editor->minimumValue();
}

double MaterialsToolHistogram::maximumValue() const
{
    return editor->maximumValue();
}

void MaterialsToolHistogram::setModel(QStandardItemModel* bars)
{
    editor->setModel(bars);
}

void MaterialsToolHistogram::setFlag(bool flag)
{
    editor->setFlag(flag);
}

void MaterialsToolHistogram::copyFrom(const ToolHistogram* source)
{
    // The cast gives null for a null source as well as for another kind of ToolHistogram; in both
    // cases nothing is copied.
    if (const auto* other = qobject_cast<const MaterialsToolHistogram*>(source))
        copyFrom(*other->editor);
}

void MaterialsToolHistogram::copyFrom(const HistogramWidget& source)
{
    if (&source != editor)
        editor->copyFrom(source);
}

void MaterialsToolHistogram::setValue(double lower, double upper)
{
    editor->setValue(lower, upper);
}

void MaterialsToolHistogram::navigateValue(QPoint delta)
{
    editor->navigateValue(delta);
}

void MaterialsToolHistogram::setMinimumValue(double value)
{
    editor->setMinimumValue(value);
}

void MaterialsToolHistogram::setMaximumValue(double value)
{
    editor->setMaximumValue(value);
}

void MaterialsToolHistogram::setSelectedMaterialFromMaskMaterial(const Material* maskMaterial)
{
    editor->presetComboBox()->setSelectedMaterialFromMaskMaterial(maskMaterial);
}

void MaterialsToolHistogram::synchronizeMaterial()
{
    editor->presetComboBox()->synchronizeMaterial();
}

const Material* ControllerToolMaterials::findMaterialByKey(const QString& key) const
{
    if (!controller)
        return nullptr;
    // The casts give both entries one type, which the braced list needs. The order matters: a key
    // present in both models resolves to the special material.
    for (const QAbstractItemModel* model : {static_cast<const QAbstractItemModel*>(controller->specialModel()),
                                            static_cast<const QAbstractItemModel*>(controller->caseModel())}) {
        if (!model)
            continue;
        // A null result moves the search on to the next model.
        if (Material* m = materialsmodel::materialFromIndex(materialsmodel::findMaterialIndexByName(key, model)))
            return m;
    }
    return nullptr;
}

Material* ControllerToolMaterials::selectedMaterial() const
{
    return controller ? controller->selectedMaterial() : nullptr;
}

#include "moc_MaterialsToolHistogram.cpp"
