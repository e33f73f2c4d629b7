#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QLabelButton;
class QMenu;
class QToolButton;

// One 80 x 80 tile of the description image list: the picture, its name
// elided in the middle as caption (whole in the tool tip), a small delete
// button, and a menu with "Show Image" and "Remove". Pressing the picture
// opens the image viewer.
class ImageLabel : public QWidget {
    Q_OBJECT
public:
    ImageLabel(QWidget* parent, const QImage& picture, const QString& name);

    QString name() const { return m_name; }
    QImage picture() const { return m_picture; }
    void retranslate();
    void setReadOnly(bool readOnly);

    QToolButton* deleteButton() const { return m_delete; }
    QLabel* caption() const { return m_caption; }
    QLabelButton* pictureButton() const { return m_pictureButton; }
    QAction* showAction() const { return m_show; }
    QAction* deleteAction() const { return m_remove; }

    // Opens the viewer; tests replace it. Default: a modal SimpleImageView.
    static std::function<void(const QImage&)>& viewer();

signals:
    void deleteRequest(ImageLabel* label);

public slots:
    void emitDeleteRequest() { emit deleteRequest(this); }
    void showImage();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QImage m_picture;
    QString m_name;
    QLabelButton* m_pictureButton = nullptr;
    QToolButton* m_delete = nullptr;
    QLabel* m_caption = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_show = nullptr;
    QAction* m_remove = nullptr;
};
