#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

class QGraphicsItemGroup;
class QWidget;

// Puts a picture centred on a square black 1024 x 1024 canvas and builds a
// graphics item group of it, optionally blurred, with two rich-text lines and
// an embedded widget.
class GraphicsPixmapItemBuilder : public QObject {
    Q_OBJECT
public:
    explicit GraphicsPixmapItemBuilder(const QPixmap& source);

    // A new group without parent and scene, owned by the caller.
    QGraphicsItemGroup* build();

    QString bottomText;
    QString topText;
    QWidget* widget = nullptr;
    bool blur = false;
    QPixmap pixmap;
};

// A group of the picture alone.
QGraphicsItemGroup* buildPreviewGroup(const QPixmap& picture);
