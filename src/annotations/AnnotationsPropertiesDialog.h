#pragma once

#include "structuretrees/KRVStandardStructurePropertiesDialog.h"

class AnnotationsTreeItem;
class QLabel;
class QPlainTextEdit;
namespace kernel {
class CRAnnotationLeaf;
}

// The properties of one annotation: the structure properties (name, colour,
// transparency level, visibility, descriptions) and its caption, shown
// read-only. Changes go into the leaf, its tree row and its actors; Cancel
// puts the previewed appearance back. A name another annotation has is
// refused.
class AnnotationsPropertiesDialog : public KRVStandardStructurePropertiesDialog {
    Q_OBJECT
public:
    explicit AnnotationsPropertiesDialog(QWidget* parent = nullptr);

    void setItem(AnnotationsTreeItem* item);
    AnnotationsTreeItem* item() const { return m_item; }
    QPlainTextEdit* captionEditor() const { return m_caption; }
    QLabel* captionLabel() const { return m_captionLabel; }

    void retranslate() override;
    bool hasStructure() override { return m_item != nullptr; }
    void setReadOnly(bool readOnly) override;
    void resetProperties() override;
    void loadDescription(int language) override;
    using KRVStandardStructurePropertiesDialog::applyProperties;

signals:
    void annotationTreeUpdateNeeded(bool updateRendering);

public slots:
    StructurePropertiesError applyProperties(ChangeType parameterToChange) override;

private:
    kernel::CRAnnotationLeaf* leaf() const;

    AnnotationsTreeItem* m_item = nullptr;
    QLabel* m_captionLabel;
    QPlainTextEdit* m_caption;
};
