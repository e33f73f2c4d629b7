#pragma once

#include "trees/KRVStandardAbstractDelegate.h"

#include <QColor>
#include <functional>

// Colour cell: a swatch of the "r,g,b[,a]" text, crossed when a component is
// outside 0..255 (undefined, mixed or failed values); a click opens the
// colour chooser and writes "r,g,b".
class TreeWidgetColorDelegate : public KRVStandardAbstractDelegate {
    Q_OBJECT
public:
    explicit TreeWidgetColorDelegate(QObject* parent = nullptr);

    using ColorChooser = std::function<QColor(const QColor& initial, const QString& title)>;
    // The chooser a click opens; the program's colour dialog by default.
    void setColorChooser(ColorChooser chooser) { m_chooser = std::move(chooser); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    ColorChooser m_chooser;
};
