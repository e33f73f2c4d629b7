/*
 * Declares the point annotation tool, its entry with identifier and name, and its parameter panel.
 * The tool holds the line's visibility, while the panel only shows and edits the tool's state and
 * keeps a plain pointer to it.
 */
#pragma once

#include "tools/annotate/AnnotationTool.h"
#include "tools/framework/ToolWidget.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class AnnotationPointToolInfo : public AnnotationToolInfo {
public:
    QString identifier() const override { return QStringLiteral("annotation_point"); }
    QString displayName() const override;
};

// Marks a point of interest (point 1) and a text position (point 2), joined
// by an optional line; "Apply" keeps it as a point annotation.
class AnnotationPointTool : public TwoPointAnnotationTool {
    Q_OBJECT
public:
    explicit AnnotationPointTool(QObject* parent = nullptr) : TwoPointAnnotationTool(parent) {}

    ToolWidget* createWidget(QWidget* parent) override;
    AnnotationsData record() const override;
    bool isLineVisible() const { return lineVisible; }

public slots:
    void setInputAnnotation(kernel::CRAnnotation* annotation) override;
    void updateLineVisibility(int state);

signals:
    // Sent on each setting of the visibility, by the user or from a stored annotation.
    void lineVisibilityChanged(bool visible);
    // Sent only when a stored annotation is loaded; the panel sets its check box from this one.
    void initialLineVisibilityChanged(bool visible);

private:
    bool lineVisible = true;
};

class AnnotationPointToolParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    AnnotationPointToolParameterWidget(AnnotationPointTool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;

private:
    void showPosition(int number, const double* position);

    AnnotationPointTool* pointTool;
    QLabel* labelPositionHeader;
    QLabel* labelPositionCaption;
    QLabel* labelPosition;
    QLabel* labelPositionCaption2;
    QLabel* labelPosition2;
    QCheckBox* checkBoxConnectingLine;
    QLabel* labelTextHeader;
    QPlainTextEdit* plainTextEdit;
    // Null until the panel's constructor builds the button row, so retranslateButtons must not run
    // earlier.
    QPushButton* pushButtonApply = nullptr;
    QPushButton* pushButtonCancel = nullptr;
};
