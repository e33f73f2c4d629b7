#pragma once

#include <QStyledItemDelegate>

namespace kernel {
class MedicalCaseRecord;
}

// Base of the tree cell delegates: whether clicks and editing keys count, and
// the case record that the name uniqueness check reads.
class KRVStandardAbstractDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KRVStandardAbstractDelegate(QObject* parent = nullptr);

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    kernel::MedicalCaseRecord* caseRecord() const { return m_caseRecord; }
    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord) { m_caseRecord = caseRecord; }

protected:
    // Shows a cell's text whole in a tooltip where the cell elides it
    // (drawn 5 pixels narrower than the cell, in `font`); false where the
    // text fits or the cell has a tooltip of its own.
    static bool showElidedTextTip(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index, const QFont& font);

private:
    bool m_editable = true;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
};
