/*
 * Builds a picture tile of fixed size and routes its input. The delete button and the Remove
 * action both end in deleteRequest, while the picture button and the Show Image action both call
 * showImage. The tile removes nothing itself; the receiver of the signal has to do that. Pictures
 * open through one replaceable function that the tiles share.
 */
#include "pictures/ImageLabel.h"

#include "pictures/SimpleImageView.h"
#include "trees/QLabelButton.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

ImageLabel::ImageLabel(QWidget* parent, const QImage& picture, const QString& name)
    : QWidget(parent), m_picture(picture), m_name(name)
{
    setFixedSize(80, 80);
    m_pictureButton = new QLabelButton(this);
    m_pictureButton->setGeometry(0, 0, 80, 80);
    m_pictureButton->setFixedSize(80, 80);
    m_pictureButton->setProperty("Type", QStringLiteral("ImageLabel"));
    // The button gets a scaled copy while m_picture keeps the full size for the viewer. A 160 x 40
    // picture becomes 80 x 20.
    if (!picture.isNull())
        m_pictureButton->setPixmap(
            QPixmap::fromImage(picture.scaled(80, 80, Qt::KeepAspectRatio, Qt::FastTransformation)));
    m_pictureButton->setAlignment(Qt::AlignCenter);
    m_pictureButton->setLineWidth(0);
    m_pictureButton->setToolTip(name);
    m_delete = new QToolButton(this);
    m_delete->setGeometry(62, 0, 18, 18);
    m_delete->setProperty("LayoutType", QStringLiteral("ImageDelete"));
    m_caption = new QLabel(this);
    m_caption->setGeometry(1, 64, 78, 15);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setProperty("Type", QStringLiteral("ImageCaption"));
    m_caption->setFrameShape(QFrame::NoFrame);
    m_caption->setText(m_caption->fontMetrics().elidedText(name, Qt::ElideMiddle, 80));
    m_menu = new QMenu(this);
    // Both actions start without text; retranslate() at the end of the constructor fills them in.
    m_show = m_menu->addAction(QString());
    m_remove = m_menu->addAction(QString());
    connect(m_delete, &QToolButton::clicked, this, &ImageLabel::emitDeleteRequest);
    connect(m_remove, &QAction::triggered, this, &ImageLabel::emitDeleteRequest);
    connect(m_show, &QAction::triggered, this, &ImageLabel::showImage);
    connect(m_pictureButton, &QLabelButton::clicked, this, &ImageLabel::showImage);
    retranslate();
}

void ImageLabel::retranslate()
{
    m_show->setText(tr("Show Image"));
    m_remove->setText(tr("Remove"));
}

void ImageLabel::setReadOnly(bool readOnly)
{
    // Button and action are hidden together, because either one alone would still offer deletion.
    m_delete->setVisible(!readOnly);
    m_remove->setVisible(!readOnly);
}

std::function<void(const QImage&)>& ImageLabel::viewer()
{
    static std::function<void(const QImage&)> show = [](const QImage& picture) {
        SimpleImageView view(nullptr);
        view.showImage(picture);
        view.exec();
    };
    return show;
}

void ImageLabel::showImage()
{
    // An empty function is allowed as viewer; showing a picture then does nothing.
    if (viewer())
        viewer()(m_picture);
}

void ImageLabel::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->exec(event->globalPos());
}

#include "moc_ImageLabel.cpp"
