#pragma once

#include "tools/annotate/AnnotationTool.h"
#include "tools/framework/ToolWidget.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class AnnotationArrowToolInfo : public AnnotationToolInfo {
public:
    QString identifier() const override { return QStringLiteral("annotation_arrow"); }
    QString displayName() const override;
};

// An arrow from its nock (point 2, the first click) to its head (point 1,
// the second click) with an optional text at the nock or along the arrow.
class AnnotationArrowTool : public TwoPointAnnotationTool {
    Q_OBJECT
public:
    explicit AnnotationArrowTool(QObject* parent = nullptr) : TwoPointAnnotationTool(parent) {}

    ToolWidget* createWidget(QWidget* parent) override;
    AnnotationsData record() const override;
    int getTextPosition() const { return textPosition; }

public slots:
    void setInputAnnotation(kernel::CRAnnotation* annotation) override;
    // TextAtEnd or TextAtCenter; anything else reads as TextAtEnd.
    void setTextPosition(int position);

signals:
    void textPositionChanged(int position);

protected:
    int numberOfClick(int click) const override { return 3 - click; }

private:
    int textPosition = TextAtEnd;
};

class AnnotationArrowToolParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    AnnotationArrowToolParameterWidget(AnnotationArrowTool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;

private:
    void showPosition(int number, const double* position);

    AnnotationArrowTool* arrowTool;
    QLabel* labelPositionHeader;
    QLabel* labelPositionCaption;
    QLabel* labelPosition;
    QLabel* labelPosition2Caption;
    QLabel* labelPosition2;
    QLabel* labelTextHeader;
    QPlainTextEdit* plainTextEdit;
    QLabel* label;
    QComboBox* comboBoxPosition;
    QPushButton* pushButtonApply = nullptr;
    QPushButton* pushButtonCancel = nullptr;
};
