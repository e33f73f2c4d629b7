/*
 * Fills the combo box from annotation nodes, copying their points and kind into the items, and
 * turns a change of the current index into signals. Selection therefore reads only item data and
 * never goes back to the nodes.
 */
#include "tools/bases/AnnotationInputField.h"

#include "kernel/CaseRecordAccessors.h"
#include "kernel/InformationTreeNode.h"

namespace {

QString annotationName(kernel::InformationTreeNode* node)
{
    auto* name = node ? dynamic_cast<kernel::ITStringAttribute*>(node->findByPath("Name")) : nullptr;
    return name ? QString::fromStdString(name->getValue()) : QString();
}

// The node must not be null; a missing or differently typed attribute gives the origin.
std::array<double, 3> annotationVector(kernel::InformationTreeNode* node, const char* key)
{
    auto* v = dynamic_cast<kernel::ITVec3dAttribute*>(node->findByPath(key));
    return v ? v->getValue() : std::array<double, 3>{{0, 0, 0}};
}

}  // namespace

AnnotationInputField::AnnotationInputField(QWidget* parent) : QComboBox(parent)
{
    qRegisterMetaType<AnnotationsData>("AnnotationsData");
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AnnotationInputField::updateSelectedStructure);
}

void AnnotationInputField::setAnnotations(const QList<kernel::InformationTreeNode*>& annotations, bool withEmpty,
                                          const QString& emptyText, bool separator, bool onEmpty)
{
    // Both flags are set before clear() and the additions, because these can change the current
    // index and so run updateSelectedStructure(), which reads them.
    withEmptyEntry = withEmpty;
    emitOnEmpty = onEmpty;
    clear();
    for (kernel::InformationTreeNode* node : annotations) {
        if (!node)
            continue;
        AnnotationsData data;
        data.startPoint = annotationVector(node, "AnnotationStart");
        data.endPoint = annotationVector(node, "AnnotationEnd");
        data.angularPoint = annotationVector(node, "AnnotationAngle");
        auto* type = dynamic_cast<kernel::ITStringAttribute*>(node->findByPath("AnnotationType"));
        data.type = annotationTypeFromString(type ? QString::fromStdString(type->getValue()) : QString());
        addItem(annotationName(node), QVariant::fromValue(data));
    }
    if (withEmptyEntry) {
        // The separator goes in first and the empty entry then in front of it, so two annotations
        // end up at indexes 2 and 3. An empty list gets no separator.
        if (separator && count() > 0)
            insertSeparator(0);
        insertItem(0, emptyText, emptyId);
        setCurrentIndex(0);
        emit inputAnnotationEmpty(true);
    }
}

void AnnotationInputField::updateSelectedStructure(int index)
{
    // Clearing the box reports index -1, which is no choice.
    if (index < 0)
        return;
    const QVariant item = itemData(index);
    // Annotation items hold an AnnotationsData, so only an int equal to emptyId marks the empty
    // entry.
    if (withEmptyEntry && item.userType() == QMetaType::Int && item.toInt() == emptyId) {
        emit inputAnnotationEmpty(true);
        if (emitOnEmpty)
            emit inputAnnotationChanged(AnnotationsData());
        return;
    }
    if (withEmptyEntry)
        emit inputAnnotationEmpty(false);
    emit inputAnnotationChanged(item.value<AnnotationsData>());
}

#include "moc_AnnotationInputField.cpp"
