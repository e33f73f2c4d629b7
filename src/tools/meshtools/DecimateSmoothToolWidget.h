#pragma once

#include "tools/framework/ToolWidget.h"

class DecimateSmoothTool;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;

// The form shared by the whole-mesh tools: a header, one slider with its
// value and range labels, an optional cell count, Apply and Cancel, and the
// progress bar with its own Cancel below.
class DecimateSmoothToolWidget : public ToolWidget {
    Q_OBJECT
public:
    struct Form {
        const char* widgetName;
        const char* headerName;
        const char* sliderName;
        const char* valueName;
        const char* minName;
        const char* maxName;
        int minimum;
        int maximum;
        int start;
        int labelRow;
        bool withCellCount;
        QSize size;
    };

    QSlider* sliderControl() const { return slider; }

public slots:
    virtual void updateSliderText() = 0;
    void saveSliderValue();
    void restoreSliderValue();

protected:
    DecimateSmoothToolWidget(DecimateSmoothTool* tool, QWidget* parent, const Form& form);
    // The connections every whole-mesh tool widget makes, then the base's.
    void connectSlider(DecimateSmoothTool* tool);
    void showProgress(bool visible, QWidget* cancelPart);

    int rememberedValue;
    QFrame* frame;
    QLabel* header;
    QSlider* slider;
    QLabel* valueLabel;
    QLabel* minLabel;
    QLabel* maxLabel;
    QLabel* cellsLabel = nullptr;
    QLabel* countLabel = nullptr;
    QPushButton* applyPush;
    QPushButton* cancelPush;
    QFrame* abortFrame;
    QPushButton* progressCancel;
    QGridLayout* grid;
};
