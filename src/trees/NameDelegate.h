#pragma once

#include "trees/KRVStandardAbstractDelegate.h"

#include <QModelIndex>
#include <QTimer>

class QLineEdit;

// Draws names (bold when selected, elided in the middle) and checks that an
// edited name is not blank and is unique in the case record for its element
// kind; a refused name shows a warning tool tip (why it was refused) for
// 3000 ms after the last warning.
class NameDelegate : public KRVStandardAbstractDelegate {
    Q_OBJECT
public:
    NameDelegate(QObject* parent, bool highlightOnHover);

    void setHighlightOnHover(bool on) { m_highlightOnHover = on; }
    // 4 material, 5 segmentation mask, 6 mesh, 7 annotation, 9 description
    // image; other kinds accept every name.
    void setElementKind(int kind) { m_elementKind = kind; }
    int elementKind() const { return m_elementKind; }
    bool isNameAcceptable(QLineEdit* editor, bool group) const;
    bool isWarningShown() const { return m_warningTimer.isActive(); }
    // What the warning says about the name isNameAcceptable refused last.
    QString warningText() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // An elided name shows whole in its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

public slots:
    void showWarningToolTip();
    void hideWarningToolTip();

private:
    bool m_highlightOnHover;
    int m_elementKind = 0;
    QTimer m_warningTimer;
    mutable QModelIndex m_editedIndex;
    mutable bool m_refusedBlank = false;
};
