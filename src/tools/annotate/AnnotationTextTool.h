/*
 * Declares a tool that keeps a text, a text size and one optional position, together with its
 * registry info and the panel that edits them. A picked point arrives through positionPicked,
 * which hands it to the same setPosition slot that other callers use. The base class asks
 * isComplete before it takes record() as a result, so the two together decide what is kept.
 */
#pragma once

#include <optional>

#include "tools/annotate/AnnotationTool.h"
#include "tools/framework/ToolWidget.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class AnnotationTextToolInfo : public AnnotationToolInfo {
public:
    QString identifier() const override { return QStringLiteral("annotation_text"); }
    QString displayName() const override;
};

// A free text at one position; each Shift click moves it there. "Apply"
// keeps it as a text annotation named after its text.
class AnnotationTextTool : public AnnotationTool {
    Q_OBJECT
public:
    explicit AnnotationTextTool(QObject* parent = nullptr) : AnnotationTool(parent) {}

    ToolWidget* createWidget(QWidget* parent) override;
    AnnotationsData record() const override;
    bool hasPreview() const override { return position.has_value(); }
    // Stricter than hasPreview: with a position and an empty text the preview counts as present,
    // yet results() returns an empty list, so nothing is kept until there is text as well.
    bool isComplete() const override { return position.has_value() && !text.isEmpty(); }
    void positionPicked(const double* p) override { setPosition(p); }

    bool hasPosition() const { return position.has_value(); }
    QString getText() const { return text; }
    int getTextSize() const { return textSize; }

public slots:
    void setInputAnnotation(kernel::CRAnnotation* annotation) override;
    void setPosition(const double* position);
    void setText(const QString& text);
    void setTextSize(int size);

signals:
    void positionChanged(const double* position);
    void textChanged(QString text);
    void initialTextChanged(QString text);
    void textSizeChanged(int textSize);

private:
    // Empty until a position is set; being optional, it tells no position from a real one at 0, 0,
    // 0.
    std::optional<measuring::Point> position;
    QString text;
    int textSize = 12;
};

class AnnotationTextToolParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    AnnotationTextToolParameterWidget(AnnotationTextTool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;

public slots:
    void setPosition(const double* position);
    void checkApplyAvailability();
    void updateTextSize(int textSize);

private:
    AnnotationTextTool* textTool;
    bool positionSet = false;
    QLabel* labelPositionHeader;
    QLabel* labelPositionCaption;
    QLabel* labelPosition;
    QLabel* labelTextHeader;
    QPlainTextEdit* plainTextEdit;
    QLabel* label;
    QSpinBox* spinboxTextSize;
    QPushButton* pushButtonApply = nullptr;
    QPushButton* pushButtonCancel = nullptr;
};
