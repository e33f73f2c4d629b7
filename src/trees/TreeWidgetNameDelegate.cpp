#include "trees/TreeWidgetNameDelegate.h"

#include "trees/TreeWidgetModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

TreeWidgetNameDelegate::TreeWidgetNameDelegate(QObject* parent)
    : NameDelegate(parent, false)
{
}

QSize TreeWidgetNameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), 22);
}

void TreeWidgetNameDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    NameDelegate::setEditorData(editor, index);
    const auto* model = qobject_cast<const TreeWidgetModel*>(index.model());
    const TreeWidgetItem* item = model ? model->itemOf(index) : nullptr;
    m_group = item && item->hasGroup();
}

void TreeWidgetNameDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                  const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

bool TreeWidgetNameDelegate::commit(QLineEdit* editor, QAbstractItemDelegate::EndEditHint hint, bool closeOnRefusal)
{
    if (editor->hasAcceptableInput() && isNameAcceptable(editor, m_group)) {
        emit commitData(editor);
        emit closeEditor(editor, hint);
        if (editor->parentWidget())
            editor->parentWidget()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    showWarningToolTip();
    if (closeOnRefusal)
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    return false;
}

bool TreeWidgetNameDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (!isEditable() || !editor)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            if (editor->parentWidget())
                editor->parentWidget()->setFocus(Qt::OtherFocusReason);
            return true;
        }
        QAbstractItemDelegate::EndEditHint hint;
        if (key == Qt::Key_Tab || key == Qt::Key_Down)
            hint = QAbstractItemDelegate::EditNextItem;
        else if (key == Qt::Key_Backtab || key == Qt::Key_Up)
            hint = QAbstractItemDelegate::EditPreviousItem;
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            hint = QAbstractItemDelegate::SubmitModelCache;
        else
            return false;
        commit(editor, hint, false);
        return true;
    }
    case QEvent::FocusOut:
    case QEvent::Hide: {
        if (event->type() == QEvent::Hide && !editor->isWindow())
            return false;
        QWidget* focus = QApplication::focusWidget();
        if ((editor->isActiveWindow() && focus == editor) || (focus && (focus == editor || editor->isAncestorOf(focus))))
            return false;
        commit(editor, QAbstractItemDelegate::NoHint, true);
        return false;
    }
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return false;
    default:
        return false;
    }
}

#include "moc_TreeWidgetNameDelegate.cpp"
