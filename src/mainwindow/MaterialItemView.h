#pragma once

#include <QTreeView>

namespace kernel {
class MedicalCaseRecord;
}

// The view of the material tree; the materials module fills it later. It
// keeps the case record it is given.
class MaterialItemView : public QTreeView {
    Q_OBJECT
public:
    explicit MaterialItemView(QWidget* parent = nullptr) : QTreeView(parent) {}
    // Small by preference: the left column stacks several trees and must fit
    // a 1024-pixel screen; the trees grow into the space left.
    QSize sizeHint() const override { return QSize(QTreeView::sizeHint().width(), 80); }
    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord) { m_caseRecord = caseRecord; }
    kernel::MedicalCaseRecord* caseRecord() const { return m_caseRecord; }

private:
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
};
