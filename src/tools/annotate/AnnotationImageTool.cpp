/*
 * Lets the user attach a picture with text to two placed points, and keeps the picture within the
 * size limits of the project. The panel holds the picture as loaded, and the tool holds the copy
 * scaled to the size in the spin boxes. Loading a file or editing a size ends in
 * emitChangedImage(), which scales anew and calls the tool's setImage(); its signal makes the
 * panel check again whether Apply is possible. record() then turns the tool's state into the
 * annotation's data.
 */
#include "tools/annotate/AnnotationImageTool.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "tools/annotate/AnnotationForm.h"
#include "tools/measure/MeasuringForm.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

// Returns a size of at least 1 x 1 within the side and pixel limits. Without keepProportions an
// overlong side is first cut on its own; the pixel limit then shrinks both sides by one factor in
// either case.
QSize boundedPictureSize(qint64 width, qint64 height, bool keepProportions)
{
    width = std::max<qint64>(width, 1);
    height = std::max<qint64>(height, 1);
    if (!keepProportions) {
        width = std::min(width, maxAnnotationPictureSide);
        height = std::min(height, maxAnnotationPictureSide);
    }
    // One factor for both sides keeps the requested proportions.
    double f = 1.0;
    const qint64 longer = std::max(width, height);
    if (longer > maxAnnotationPictureSide)
        f = double(maxAnnotationPictureSide) / double(longer);
    // Computed in floating point, because a size derived from extreme proportions could overflow a
    // 64-bit product.
    const double area = double(width) * double(height);
    // The stricter of the two factors wins. With limits of, say, 1000 a side and 250000 pixels,
    // 2000 x 1000 first gets 0.5, which still leaves 500000 pixels, so the root of 250000 /
    // 2000000, about 0.354, is taken and the result is 707 x 353.
    if (area * f * f > double(maxAnnotationPicturePixels))
        f = std::min(f, std::sqrt(double(maxAnnotationPicturePixels) / area));
    if (f < 1.0) {
        // Rounding down keeps the product under the limit, while the lower bound of 1 saves a very
        // thin picture from losing a side.
        width = std::clamp<qint64>(qint64(std::floor(double(width) * f)), 1, maxAnnotationPictureSide);
        height = std::clamp<qint64>(qint64(std::floor(double(height) * f)), 1, maxAnnotationPictureSide);
        // Lifting a side to 1 or an inexact root can still leave too many pixels; the longer side
        // gives way, where one step changes the proportions least.
        while (width * height > maxAnnotationPicturePixels)
            (width > height ? width : height) -= 1;
    }
    return QSize(int(width), int(height));
}

// Scales side by to / from, multiplying first because to / from alone would be cut to a whole
// number: 400 * 150 / 300 gives 200. The result is rounded down and can be 0, which
// boundedPictureSize() lifts to 1.
qint64 proportionalSide(qint64 side, qint64 to, qint64 from)
{
    // Avoids a division by zero; the side is then returned unscaled.
    if (from <= 0)
        return side;
    // side and to stay below 2^31: the product fits in 64 bits.
    return side * to / from;
}

QString AnnotationImageToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Image");
}

ToolWidget* AnnotationImageTool::createWidget(QWidget* parent)
{
    return new AnnotationImageToolParameterWidget(this, parent);
}

// Builds the data from the current state without changing the tool.
AnnotationsData AnnotationImageTool::record() const
{
    AnnotationsData data;
    data.type = Image;
    data.displayType = DisplayImage;
    data.lineType = lineVisible ? LinePoint : LinePointOnly;
    data.text = text;
    data.imageTextPosition = textAbove ? TextAboveImage : TextBelowImage;
    data.imagePath = imagePath;
    // The recorded size is that of the scaled picture, not of the file. Without a picture both
    // fields keep their defaults.
    if (!image.isNull()) {
        data.imageWidth = image.width();
        data.imageHeight = image.height();
    }
    data.textSize = 12;
    data.name = QCoreApplication::translate("AnnotationImageTool", "Image");
    data.nameFromText = !text.isEmpty();
    data.viewports = {{true, true, true, true}};
    return withPoints(data);
}

// A null image is accepted and means that there is no picture; both signals are sent in that case
// as well.
void AnnotationImageTool::setImage(const QImage& newImage)
{
    image = newImage;
    emit imageChanged(image);
    emit previewChanged();
}

// state is a check box state, where 0 is unchecked; a value other than 0 shows the line.
void AnnotationImageTool::setLineVisibility(int state)
{
    lineVisible = state != 0;
    emit previewChanged();
}

// 0 puts the text above the picture and other values put it below, matching what the panel's radio
// buttons send.
void AnnotationImageTool::setImageTextPosition(int state)
{
    textAbove = state == 0;
    emit previewChanged();
}

// ---------------------------------------------------------------------------

namespace {

QString imageText(const char* s)
{
    return QCoreApplication::translate("AnnotationImageWidget", s);
}

}  // namespace

AnnotationImageToolParameterWidget::AnnotationImageToolParameterWidget(AnnotationImageTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), imageTool(tool)
{
    // The name given here is also the translation context of the placeholders and must stay equal
    // to the one in imageText().
    annotationform::Column form = annotationform::beginTwoPoints(
        this, "AnnotationImageWidget", 208, 644, "labelPositionCaption2", labelPositionHeader, labelPositionCaption,
        labelPosition, labelPositionCaption2, labelPosition2);
    QFrame* frame = form.frame;
    QVBoxLayout* column = form.layout;
    column->addWidget(measuringform::separatorLine("frameLine_2", frame));
    checkBoxConnectingLine = new QCheckBox(frame);
    checkBoxConnectingLine->setObjectName(QStringLiteral("checkBoxConnectingLine"));
    // Checked before the signal is connected, so the tool is not told; its own starting value has
    // to agree with this one.
    checkBoxConnectingLine->setChecked(true);
    column->addWidget(checkBoxConnectingLine);
    column->addWidget(measuringform::separatorLine("frameLine", frame));
    labelImageCaption = annotationform::header("labelImageCaption", frame);
    column->addWidget(labelImageCaption);
    labelImage = measuringform::label("labelImage", frame);
    labelImage->setMinimumHeight(150);
    labelImage->setAlignment(Qt::AlignCenter);
    column->addWidget(labelImage);
    // One grid, so that both boxes start in the same column.
    auto* sizes = new QGridLayout;
    column->addLayout(sizes);
    const auto sizeRow = [&](const char* caption, const char* box, QLabel*& c, QSpinBox*& s) {
        // Read before the widgets are added, so that caption and box share a row. An empty grid
        // already counts one row, so the two pairs land in rows 1 and 2.
        const int line = sizes->rowCount();
        c = measuringform::label(caption, frame);
        c->setMinimumWidth(50);
        s = new QSpinBox(frame);
        s->setObjectName(QLatin1String(box));
        // The lower bound keeps zero out of the scaling, and the upper one stays below 2^31, as
        // proportionalSide() requires.
        s->setRange(1, 999999999);
        s->setAlignment(Qt::AlignRight);
        sizes->addWidget(c, line, 0);
        sizes->addWidget(s, line, 1);
    };
    sizeRow("labelImageWidth", "spinBoxImageWidth", labelImageWidth, spinBoxImageWidth);
    sizeRow("labelImageHeight", "spinBoxImageHeight", labelImageHeight, spinBoxImageHeight);
    checkBoxAspectRatio = new QCheckBox(frame);
    checkBoxAspectRatio->setObjectName(QStringLiteral("checkBoxAspectRatio"));
    checkBoxAspectRatio->setChecked(true);
    column->addWidget(checkBoxAspectRatio);
    pushButtonLoad = measuringform::button("pushButtonLoad", frame);
    column->addWidget(pushButtonLoad);
    column->addWidget(measuringform::separatorLine("frameLine3", frame));
    annotationform::addTextSection(form, labelTextHeader, plainTextEdit);
    radioButtonTextUpper = new QRadioButton(frame);
    radioButtonTextUpper->setObjectName(QStringLiteral("radioButtonTextUpper"));
    radioButtonTextLower = new QRadioButton(frame);
    radioButtonTextLower->setObjectName(QStringLiteral("radioButtonTextLower"));
    radioButtonTextLower->setChecked(true);
    column->addWidget(radioButtonTextUpper);
    column->addWidget(radioButtonTextLower);
    column->addWidget(measuringform::separatorLine("frameLine2", frame));
    column->addWidget(measuringform::applyCancelRow(this, tool, frame, pushButtonApply, pushButtonCancel));
    // Needs all the labels and buttons above to exist, since it sets their texts without checking
    // the pointers.
    retranslateButtons();
    // The preview and size controls stay hidden until takeLoadedImage() runs for the first time.
    setSizeControlsVisible(false);

    connect(tool, &TwoPointAnnotationTool::positionChanged, this, &AnnotationImageToolParameterWidget::showPosition);
    // The tool gets the text first, because the check that follows asks the tool whether it is
    // complete.
    connect(plainTextEdit, &QPlainTextEdit::textChanged, this, [this] {
        imageTool->setText(plainTextEdit->toPlainText());
        checkApplyAvailability();
    });
    connect(checkBoxConnectingLine, &QCheckBox::stateChanged, tool, &AnnotationImageTool::setLineVisibility);
    connect(pushButtonLoad, &QPushButton::clicked, this, &AnnotationImageToolParameterWidget::openImage);
    // The side the user edits leads and the other one follows from it. Ticking the aspect ratio
    // box lets the width lead.
    connect(spinBoxImageWidth, qOverload<int>(&QSpinBox::valueChanged), this, [this] { updateImageSize(false); });
    connect(spinBoxImageHeight, qOverload<int>(&QSpinBox::valueChanged), this, [this] { updateImageSize(true); });
    connect(checkBoxAspectRatio, &QCheckBox::stateChanged, this, [this] { updateImageSize(false); });
    // Connected to clicked, which a change made by code does not send, so only the user's choice
    // reaches the tool.
    const auto textPlace = [this] { imageTool->setImageTextPosition(radioButtonTextUpper->isChecked() ? 0 : 1); };
    connect(radioButtonTextUpper, &QRadioButton::clicked, this, textPlace);
    connect(radioButtonTextLower, &QRadioButton::clicked, this, textPlace);
    connect(tool, &AnnotationImageTool::imageChanged, this, &AnnotationImageToolParameterWidget::checkApplyAvailability);
}

void AnnotationImageToolParameterWidget::setSizeControlsVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{labelImage, labelImageWidth, spinBoxImageWidth,
                                                      labelImageHeight, spinBoxImageHeight, checkBoxAspectRatio})
        w->setVisible(visible);
}

// Number 1 is the point of interest; other numbers go to the image position.
void AnnotationImageToolParameterWidget::showPosition(int number, const double* position)
{
    (number == 1 ? labelPosition : labelPosition2)->setText(formatAnnotationPosition(position));
    checkApplyAvailability();
}

void AnnotationImageToolParameterWidget::checkApplyAvailability()
{
    pushButtonApply->setEnabled(imageTool->isComplete());
}

void AnnotationImageToolParameterWidget::openImage()
{
    const auto [path, image] = KRV_FileDialog::getOpenImage(this);
    takeLoadedImage(path, image);
}

// Replaces the current picture. A null or too large image clears the preview, the tool's picture
// and its path.
void AnnotationImageToolParameterWidget::takeLoadedImage(const QString& path, const QImage& image)
{
    QImage taken = image;
    // The cast makes the multiplication 64-bit: 50000 x 50000 is 2500000000, more than an int
    // holds.
    if (!taken.isNull() && qint64(taken.width()) * taken.height() > maxAnnotationPicturePixels) {
        KRV_MessageBox box(0, imageText("Picture too large"),
                           imageText("The picture has more than %1 pixels and cannot be kept in the project.")
                               .arg(maxAnnotationPicturePixels),
                           QDialogButtonBox::Ok, this);
        box.exec();
        taken = QImage();
    }
    setSizeControlsVisible(true);
    loadedImage = taken;
    if (loadedImage.isNull()) {
        labelImage->clear();
    } else {
        labelImage->setPixmap(QPixmap::fromImage(loadedImage).scaled(labelImage->size(), Qt::KeepAspectRatio,
                                                                      Qt::FastTransformation));
        // The boxes are set without signals, so the picture is scaled once, by the call below, and
        // not for each box.
        setSizeBoxes(loadedImage.size());
    }
    emitChangedImage();
    imageTool->setImagePath(loadedImage.isNull() ? QString() : path);
    checkApplyAvailability();
}

void AnnotationImageToolParameterWidget::setSizeBoxes(QSize size)
{
    // Without blocking, the first setValue() would start updateImageSize() while the other box
    // still holds its old value.
    const QSignalBlocker blockWidth(spinBoxImageWidth), blockHeight(spinBoxImageHeight);
    spinBoxImageWidth->setValue(size.width());
    spinBoxImageHeight->setValue(size.height());
}

// Derives the other side from the loaded picture's proportions when they are kept. For a 400 x 300
// picture, a width of 200 gives a height of 300 * 200 / 400 = 150. Without a picture both sides
// are taken as typed.
void AnnotationImageToolParameterWidget::updateImageSize(bool fromHeight)
{
    qint64 width = spinBoxImageWidth->value(), height = spinBoxImageHeight->value();
    if (checkBoxAspectRatio->isChecked() && !loadedImage.isNull()) {
        if (fromHeight)
            width = proportionalSide(loadedImage.width(), height, loadedImage.height());
        else
            height = proportionalSide(loadedImage.height(), width, loadedImage.width());
    }
    // The bounded size is written back, so the boxes show what the picture really gets, even where
    // a typed number was too large.
    setSizeBoxes(boundedPictureSize(width, height, checkBoxAspectRatio->isChecked()));
    emitChangedImage();
}

// Scales from the loaded picture and not from the last result, so making it small and large again
// loses no detail. The boxes already hold the wanted proportions, so the scaling ignores the
// aspect ratio.
void AnnotationImageToolParameterWidget::emitChangedImage()
{
    QImage scaled;
    if (!loadedImage.isNull())
        scaled = loadedImage.scaled(spinBoxImageWidth->value(), spinBoxImageHeight->value(), Qt::IgnoreAspectRatio,
                                    Qt::FastTransformation);
    // A failed scaling (out of memory) leaves no picture rather than a broken one.
    imageTool->setImage(scaled);
}

void AnnotationImageToolParameterWidget::retranslateButtons()
{
    labelPositionHeader->setText(imageText("Position"));
    labelPositionCaption->setText(imageText("Point of interest:"));
    labelPositionCaption2->setText(imageText("Image position:"));
    checkBoxConnectingLine->setText(imageText("Show Connecting Line"));
    labelImageCaption->setText(imageText("Image"));
    labelImageWidth->setText(imageText("Width:"));
    labelImageHeight->setText(imageText("Height:"));
    checkBoxAspectRatio->setText(imageText("Keep Aspect Ratio"));
    pushButtonLoad->setText(imageText("Load Image"));
    labelTextHeader->setText(imageText("Text"));
    radioButtonTextUpper->setText(imageText("Above Image"));
    radioButtonTextLower->setText(imageText("Below Image"));
    pushButtonApply->setText(imageText("Apply"));
    pushButtonCancel->setText(imageText("Cancel"));
}

#include "moc_AnnotationImageTool.cpp"
