#pragma once

// The five cell delegates of the standard trees, one per column kind; the
// widget creates them in addColumn. Kept in one header because each is a
// handful of lines over the shared base and they are always used together.
#include "trees/KRVStandardAbstractDelegate.h"
#include "trees/NameDelegate.h"

#include <QColor>
#include <functional>

// Visibility: the ordinary check box of the check-state role; no editor.
class KRVStandardVisibilityDelegate : public KRVStandardAbstractDelegate {
    Q_OBJECT
public:
    using KRVStandardAbstractDelegate::KRVStandardAbstractDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// Name: a line edit on the cell; Return, Tab and the arrows commit only a
// name the uniqueness check accepts, Escape reverts.
class KRVStandardNameDelegate : public NameDelegate {
    Q_OBJECT
public:
    explicit KRVStandardNameDelegate(QObject* parent = nullptr) : NameDelegate(parent, false) {}
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool editedIsGroup() const { return m_editedIsGroup; }

private:
    bool commit(class QLineEdit* editor, QAbstractItemDelegate::EndEditHint hint);
    mutable bool m_editedIsGroup = false;
};

// Colour: a swatch (a crossed box for no colour); a click opens the chooser.
class KRVStandardColorDelegate : public KRVStandardAbstractDelegate {
    Q_OBJECT
public:
    explicit KRVStandardColorDelegate(QObject* parent = nullptr);
    using Chooser = std::function<QColor(const QColor& initial, const QString& title)>;
    void setColorChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override { return option.rect.size(); }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    Chooser m_chooser;
};

// Opacity: the three-level symbol; a click picks the level by its third.
class KRVStandardOpacityDelegate : public KRVStandardAbstractDelegate {
    Q_OBJECT
public:
    using KRVStandardAbstractDelegate::KRVStandardAbstractDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// Plain text, elided in the middle; an elided text shows whole in its
// tooltip. Its size hint is the whole text's width.
class KRVStandardPlainTextDelegate : public KRVStandardAbstractDelegate {
    Q_OBJECT
public:
    using KRVStandardAbstractDelegate::KRVStandardAbstractDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
