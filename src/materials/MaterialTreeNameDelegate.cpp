/*
 * Decides when the text typed into a material's name editor reaches the model. Keys that finish
 * editing go through commitAndClose, which refuses an unacceptable name and leaves the editor
 * open. Losing the focus takes a separate path that closes the editor either way, dropping a name
 * that is not acceptable.
 */
#include "materials/MaterialTreeNameDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

MaterialTreeNameDelegate::MaterialTreeNameDelegate(QObject* parent) : NameDelegate(parent, false)
{
    setElementKind(4);
}

void MaterialTreeNameDelegate::commitAndClose(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line->hasAcceptableInput() && isNameAcceptable(line, false)) {
        // The commit must precede the close, because the view reads the text from the editor and
        // gives the editor up once it is closed.
        emit commitData(editor);
        emit closeEditor(editor, hint);
        if (editor->parentWidget())
            editor->parentWidget()->setFocus();
    } else {
        showWarningToolTip();
    }
}

bool MaterialTreeNameDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor)
        return NameDelegate::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        switch (key) {
        case Qt::Key_Escape:
            // No commitData is sent on this path, so the typed text is lost and the old name
            // stays.
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            if (editor->parentWidget())
                editor->parentWidget()->setFocus();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Down:
            commitAndClose(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        case Qt::Key_Backtab:
        case Qt::Key_Up:
            commitAndClose(editor, QAbstractItemDelegate::EditPreviousItem);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitAndClose(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        default:
            // Other keys pass through to the line edit; returning true would swallow ordinary
            // typing.
            return false;
        }
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
        // An editor embedded in the tree is ignored when it is merely hidden; only one that is a
        // window of its own is finished by hiding.
        if (event->type() == QEvent::Hide && !editor->isWindow())
            return false;
        {
            QWidget* focus = QApplication::focusWidget();
            // Focus that moved to a child of the editor does not end the editing. A null focus
            // widget, as when the whole application loses the focus, does.
            if (focus && (focus == editor || editor->isAncestorOf(focus)))
                return false;
            if (isNameAcceptable(editor, false)) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            } else {
                showWarningToolTip();
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            }
        }
        return false;
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Accepting the override makes Escape arrive as a normal key press, handled above,
            // instead of triggering a shortcut such as the one closing a dialog.
            event->accept();
            return true;
        }
        return false;
    default:
        return false;
    }
}

#include "moc_MaterialTreeNameDelegate.cpp"
