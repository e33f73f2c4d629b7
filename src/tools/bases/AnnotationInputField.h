#pragma once

#include <QComboBox>
#include <QList>

#include "tools/bases/AnnotationsData.h"

namespace kernel {
class InformationTreeNode;
}

// A choice of annotations (leaf nodes of the annotation tree), each item
// carrying its points and kind, optionally with an empty entry first.
class AnnotationInputField : public QComboBox {
    Q_OBJECT
public:
    explicit AnnotationInputField(QWidget* parent = nullptr);

    void setAnnotations(const QList<kernel::InformationTreeNode*>& annotations, bool withEmptyEntry,
                        const QString& emptyText, bool separator, bool emitOnEmpty);

signals:
    void inputAnnotationChanged(AnnotationsData data);
    void inputAnnotationEmpty(bool empty);

public slots:
    virtual void updateSelectedStructure(int index);

private:
    bool withEmptyEntry = false;
    int emptyId = -1;
    bool emitOnEmpty = false;
};
