#pragma once

#include "structuretrees/KRVStandardStructurePropertiesDialog.h"

class AnnotationsTreeItem;
class QLabel;
class QPlainTextEdit;
namespace kernel {
class CRAnnotationLeaf;
}
namespace krv {
class CaseLayer;
}

// The properties of one annotation: the structure properties (name, colour,
// transparency level, visibility, descriptions) and its caption, shown
// read-only. Changes are the case layer's to make (the row and its actors
// follow its signals); Cancel puts the previewed appearance back. A name
// another annotation has is refused.
class AnnotationsPropertiesDialog : public KRVStandardStructurePropertiesDialog {
    Q_OBJECT
public:
    explicit AnnotationsPropertiesDialog(QWidget* parent = nullptr);

    // The layer that changes the annotation (not owned); without one
    // nothing is applied.
    void setCaseLayer(krv::CaseLayer* layer) { m_caseLayer = layer; }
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
    krv::CaseLayer* m_caseLayer = nullptr;
    QLabel* m_captionLabel;
    QPlainTextEdit* m_caption;
    // A caption too long to lay out at once is shown in part, read-only, and
    // never written back from the editor.
    bool m_captionShortened = false;
};
