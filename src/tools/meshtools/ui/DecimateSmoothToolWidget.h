#pragma once

#include "tools/framework/ToolWidget.h"

class DecimateSmoothTool;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QFrame;
class QVBoxLayout;
class QWidget;

// The foot every mesh tool panel shares: a separator line, Apply and Cancel
// at the end of the panel frame's column, and the abort panel with its
// progress Cancel (a child of owner, placed by the caller).
struct MeshToolButtons {
    QPushButton* apply = nullptr;
    QPushButton* cancel = nullptr;
    QFrame* abortFrame = nullptr;
    QPushButton* progressCancel = nullptr;
};
MeshToolButtons addMeshToolButtons(QWidget* owner, QFrame* frame, QVBoxLayout* column);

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
