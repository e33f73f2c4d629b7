/*
 * Paints the cells of the standard trees and turns clicks and keys on them into model changes.
 * Colour and opacity cells have no editor: their editorEvent acts on the mouse release and writes
 * to the model directly. Name cells use a line edit, whose events pass through eventFilter and
 * from there to commit or to a revert. Setting up that editor records whether the item is a group,
 * and the later name checks depend on it.
 */
#include "structuretrees/KRVStandardDelegates.h"

#include "structuretrees/KRVStandardTreeItem.h"
#include "structuretrees/KRVStandardTreeWidget.h"
#include "structuretrees/OpacityIndicator.h"
#include "widgets/KRV_ColorDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

using krv::OpacityIndicator;

// Looks up the item while the index is at hand, since commit and eventFilter receive just the
// editor. The lookup needs a KRVStandardTreeWidget as the delegate's parent; with another parent,
// or an item of another type, the name is checked as that of a single item.
void KRVStandardNameDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    NameDelegate::setEditorData(editor, index);
    auto* tree = qobject_cast<KRVStandardTreeWidget*>(parent());
    QTreeWidgetItem* item = tree ? tree->itemOfIndex(index) : nullptr;
    auto* standard = dynamic_cast<KRVStandardTreeItem*>(item);
    m_editedIsGroup = standard && standard->isGroup();
}

void KRVStandardNameDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                   const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

// Emits commitData before closeEditor, because the view reads the text from the editor and closing
// gives the editor up. The focus then goes to the editor's parent so that the keyboard stays in
// the tree. A refused name shows the warning and leaves the editor open with the typed text.
bool KRVStandardNameDelegate::commit(QLineEdit* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor->hasAcceptableInput() && isNameAcceptable(editor, m_editedIsGroup)) {
        emit commitData(editor);
        emit closeEditor(editor, hint);
        if (QWidget* p = editor->parentWidget())
            p->setFocus(Qt::OtherFocusReason);
        return true;
    }
    showWarningToolTip();
    return false;
}

bool KRVStandardNameDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (!isEditable() || !editor)
        return NameDelegate::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        // Closing without commitData drops the typed text, so no name check is needed here.
        case Qt::Key_Escape:
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            if (QWidget* p = editor->parentWidget())
                p->setFocus(Qt::OtherFocusReason);
            return true;
        // The navigation keys are consumed even when commit refuses the name; passed on, Tab could
        // still move the focus out of the open editor.
        case Qt::Key_Tab:
        case Qt::Key_Down: commit(editor, QAbstractItemDelegate::EditNextItem); return true;
        case Qt::Key_Backtab:
        case Qt::Key_Up: commit(editor, QAbstractItemDelegate::EditPreviousItem); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: commit(editor, QAbstractItemDelegate::SubmitModelCache); return true;
        default: return false;
        }
    }
    // A lost focus cannot keep the editor open as a refused key does: an acceptable name is
    // committed, another one is reverted after the warning. Hide counts only for an editor that is
    // a window of its own.
    if (event->type() == QEvent::FocusOut || (event->type() == QEvent::Hide && editor->isWindow())) {
        QWidget* focus = QApplication::focusWidget();
        // Focus on the editor itself or on one of its children means that editing goes on.
        if (focus == editor || (focus && editor->isAncestorOf(focus)))
            return false;
        if (editor->hasAcceptableInput() && isNameAcceptable(editor, m_editedIsGroup)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        } else {
            showWarningToolTip();
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
        // Returning false lets the line edit handle its own focus or hide event as well.
        return false;
    }
    return false;
}

// Installs the normal colour dialog as the chooser; setColorChooser can replace it, for instance
// to pick a colour without a dialog.
KRVStandardColorDelegate::KRVStandardColorDelegate(QObject* parent) : KRVStandardAbstractDelegate(parent)
{
    m_chooser = [](const QColor& initial, const QString& title) {
        return KRV_ColorDialog::getColor(initial, nullptr, title);
    };
}

void KRVStandardColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    painter->save();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Current, QPalette::Highlight));
    const QVariant value = index.data(Qt::DisplayRole);
    const QColor color = value.canConvert<QColor>() ? value.value<QColor>() : QColor();
    // The box starts 3 pixels in and 5 down, and is 10 smaller than the cell both ways. In a 40 by
    // 20 cell at the origin it spans x 3 to 33 and y 5 to 15, and the diagonals of the cross use
    // the same corners (40 - 7 = 33, 20 - 5 = 15). Change these numbers together.
    const QRect& r = option.rect;
    if (color.isValid()) {
        painter->setBrush(color);
    } else {
        painter->setBackgroundMode(Qt::TransparentMode);
        painter->setBrush(Qt::NoBrush);
        painter->drawLine(QPoint(r.x() + 3, r.y() + 5), QPoint(r.x() + r.width() - 7, r.y() + r.height() - 5));
        painter->drawLine(QPoint(r.x() + 3, r.y() + r.height() - 5), QPoint(r.x() + r.width() - 7, r.y() + 5));
    }
    painter->setPen(Qt::black);
    painter->drawRect(QRect(r.x() + 3, r.y() + 5, r.width() - 10, r.height() - 10));
    painter->restore();
}

bool KRVStandardColorDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!isEditable() || !(option.state & QStyle::State_Enabled) || !(index.flags() & Qt::ItemIsEnabled)
        || event->type() != QEvent::MouseButtonRelease)
        return false;
    const QColor current = index.data(Qt::DecorationRole).value<QColor>();
    const QColor chosen = m_chooser ? m_chooser(current, tr("Choose Color...")) : QColor();
    // With no valid colour chosen the click still counts as handled, but the model keeps its
    // value.
    if (!chosen.isValid())
        return true;
    return model->setData(index, chosen, Qt::DecorationRole);
}

void KRVStandardOpacityDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Current, QPalette::Highlight));
    OpacityIndicator(index.data(Qt::DisplayRole).toFloat()).draw(painter, option.rect);
}

// A value without a level gives an invalid size, which leaves the cell without a hint of its own.
QSize KRVStandardOpacityDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return OpacityIndicator::levelIndex(index.data(Qt::DisplayRole).toFloat()) >= 0 ? OpacityIndicator::size()
                                                                                      : QSize();
}

// Takes the click's distance from the cell's left edge as a fraction of the symbol's width, not of
// the cell's: with a symbol 30 pixels wide, a click 12 pixels in gives 0.4. Cells whose value is
// not a number ignore clicks.
bool KRVStandardOpacityDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option, const QModelIndex& index)
{
    bool ok = false;
    index.data(Qt::DisplayRole).toFloat(&ok);
    if (!ok || !(option.state & QStyle::State_Enabled) || !(index.flags() & Qt::ItemIsEnabled)
        || event->type() != QEvent::MouseButtonRelease)
        return false;
    const float fraction =
        float(static_cast<QMouseEvent*>(event)->x() - option.rect.left()) / float(OpacityIndicator::size().width());
    // Clicks beside the symbol fall outside 0 to 1. The negated form also rejects a NaN, which two
    // plain comparisons for "too small" and "too large" would let through.
    if (!(fraction >= 0.0f && fraction <= 1.0f))
        return false;
    return model->setData(index, OpacityIndicator::opacityLevel(fraction), Qt::EditRole);
}

void KRVStandardPlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    painter->save();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Current, QPalette::Highlight));
    painter->setPen(option.palette.color(QPalette::Current, QPalette::Text));
    const QRect& r = option.rect;
    // In a cell 100 pixels wide the text is cut to 95 and starts at 4, so it ends by 99. The
    // drawing rectangle itself reaches past the cell, so it is the eliding that keeps the text
    // inside.
    const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle,
                                                       r.width() - 5);
    painter->drawText(QRect(r.x() + 4, r.y(), r.width(), r.height() - 3), Qt::AlignLeft | Qt::AlignBottom, text);
    painter->restore();
}

QSize KRVStandardPlainTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The text starts 4 pixels in and is elided 5 pixels before the end.
    return QSize(option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 10, 22);
}

// The base class gets the event only when no tip for an elided text was shown.
bool KRVStandardPlainTextDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                             const QStyleOptionViewItem& option, const QModelIndex& index)
{
    return showElidedTextTip(event, view, option, index, option.font)
           || KRVStandardAbstractDelegate::helpEvent(event, view, option, index);
}

#include "moc_KRVStandardDelegates.cpp"
