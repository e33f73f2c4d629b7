#pragma once

#include <QImage>
#include <QSize>

#include "tools/annotate/AnnotationTool.h"
#include "tools/framework/ToolWidget.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class AnnotationImageToolInfo : public AnnotationToolInfo {
public:
    QString identifier() const override { return QStringLiteral("annotation_image"); }
    QString displayName() const override;
};

// Limits of an annotation picture: each side, and the pixel count of the
// size the user chooses (the picture is kept in the project and drawn as a
// texture in every view).
constexpr qint64 maxAnnotationPictureSide = 16384;
constexpr qint64 maxAnnotationPicturePixels = qint64(4096) * 4096;

// A picture size within the limits: each side 1 .. maxAnnotationPictureSide
// (both by one factor when the proportions are kept, else each on its own),
// larger areas shrunk keeping their proportions. 64-bit throughout.
QSize boundedPictureSize(qint64 width, qint64 height, bool keepProportions);
// The other side for a fixed aspect ratio: side * to / from, truncated, in 64 bits.
qint64 proportionalSide(qint64 side, qint64 to, qint64 from);

// A picture pinned to a point of interest (point 1) at an image position
// (point 2), with an optional text above or below it and an optional line.
class AnnotationImageTool : public TwoPointAnnotationTool {
    Q_OBJECT
public:
    explicit AnnotationImageTool(QObject* parent = nullptr) : TwoPointAnnotationTool(parent) {}

    ToolWidget* createWidget(QWidget* parent) override;
    AnnotationsData record() const override;
    bool isComplete() const override { return hasBothPoints() && !image.isNull(); }
    const QImage* previewPicture() const override { return image.isNull() ? nullptr : &image; }
    const QImage& getImage() const { return image; }
    QString getImagePath() const { return imagePath; }

public slots:
    void setImage(const QImage& image);
    void setImagePath(const QString& path) { imagePath = path; }
    void setLineVisibility(int state);
    // 0 above the picture, anything else below.
    void setImageTextPosition(int state);

signals:
    void imageChanged(QImage image);

private:
    bool lineVisible = true;
    bool textAbove = false;
    QString imagePath;
    QImage image;
};

class AnnotationImageToolParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    AnnotationImageToolParameterWidget(AnnotationImageTool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;

    // A picture from the open dialog (null when cancelled or unreadable).
    // Pictures beyond the pixel limit are refused with a message.
    void takeLoadedImage(const QString& path, const QImage& image);
    void setSizeControlsVisible(bool visible);

public slots:
    void openImage();
    void checkApplyAvailability();

private:
    void showPosition(int number, const double* position);
    // A size box changed (fromHeight: the height box); keeps the proportions
    // when asked and hands the picture at the chosen size to the tool.
    void updateImageSize(bool fromHeight);
    void emitChangedImage();
    void setSizeBoxes(QSize size);

    AnnotationImageTool* imageTool;
    QImage loadedImage;
    QLabel* labelPositionHeader;
    QLabel* labelPositionCaption;
    QLabel* labelPosition;
    QLabel* labelPositionCaption2;
    QLabel* labelPosition2;
    QCheckBox* checkBoxConnectingLine;
    QLabel* labelImageCaption;
    QLabel* labelImage;
    QLabel* labelImageWidth;
    QSpinBox* spinBoxImageWidth;
    QLabel* labelImageHeight;
    QSpinBox* spinBoxImageHeight;
    QCheckBox* checkBoxAspectRatio;
    QPushButton* pushButtonLoad;
    QLabel* labelTextHeader;
    QPlainTextEdit* plainTextEdit;
    QRadioButton* radioButtonTextUpper;
    QRadioButton* radioButtonTextLower;
    QPushButton* pushButtonApply = nullptr;
    QPushButton* pushButtonCancel = nullptr;
};
