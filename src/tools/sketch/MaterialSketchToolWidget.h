/*
 * Declares the panel through which the user steers the sketch tool and sees its material. The
 * slots carry choices to the tool and take its updates back, while the getters expose the controls
 * to other code. The widget pointers stay null until buildContents has run, which the constructor
 * does.
 */
#pragma once

#include <QColor>

#include "tools/bases/MaterialToolWidget.h"

class ColorWidget;
class MaterialSketchTool;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TFController;
class TFWidget;

// The sketch tool's panel: preview colour scheme, the three exclusive
// drawing modes (Regions, Contour, Outer), live preview, the material's
// transfer-function editor and colour, Whole Range and Revert (one undo
// step), above Apply and Cancel.
class MaterialSketchToolWidget : public MaterialToolWidget {
    Q_OBJECT
public:
    MaterialSketchToolWidget(MaterialSketchTool* tool, TFController* controller, QWidget* parent = nullptr);

    void retranslateButtons() override;
    // Call with a non-null tool; until then most controls are not wired to it.
    void connectToTool() override;

    QComboBox* colorSpectrumComboBox() const { return spectrum; }
    QPushButton* regionsButton() const { return regions; }
    QPushButton* contourButton() const { return contour; }
    QPushButton* outerButton() const { return outer; }
    QCheckBox* showPreviewCheckBox() const { return previewBox; }
    TFWidget* transferFunctionEditor() const { return editor; }
    ColorWidget* colorWidget() const { return color; }
    QToolButton* wholeRangeButton() const { return wholeRange; }
    QToolButton* undoButton() const { return undo; }

public slots:
    void updateWidget();
    void chooseColor();
    void setColor(const QColor& color);
    void setColorSpectrum(int index);
    // Selects "unicolor" for true and "rainbow" for false.
    void updateInitialColorSpectrum(bool singleColor);
    // Works out the clicked button from sender(), so it is meant to be reached by a signal.
    void toggleSeperateSketching();

private:
    QWidget* buildContents();
    void fillSpectrumItems();
    void selectSpectrum(const QString& text);

    MaterialSketchTool* sketchTool;
    // May be null; the panel then skips the exchange of material and dataset with it.
    TFController* controller;
    // Parent of the controls, and the mark by which retranslateButtons tells that they exist.
    QWidget* form = nullptr;
    QLabel* viewLabel = nullptr;
    QLabel* previewLabel = nullptr;
    QComboBox* spectrum = nullptr;
    QLabel* drawingLabel = nullptr;
    QPushButton* regions = nullptr;
    QPushButton* contour = nullptr;
    QPushButton* outer = nullptr;
    QCheckBox* previewBox = nullptr;
    QLabel* editorLabel = nullptr;
    TFWidget* editor = nullptr;
    QLabel* colorLabel = nullptr;
    ColorWidget* color = nullptr;
    QToolButton* wholeRange = nullptr;
    QToolButton* undo = nullptr;
};
