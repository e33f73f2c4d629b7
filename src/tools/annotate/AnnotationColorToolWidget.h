#pragma once

#include <QList>
#include <QMap>

#include "tools/annotate/AnnotationColorTool.h"
#include "tools/framework/ToolWidget.h"
#include "widgets/KRV_Dialog.h"

class ColorWidget;
class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;

// The colour tool's panel: per kind a title and one row per bin (switch,
// colour swatch, value range opening the threshold dialog), Apply and Cancel.
class AnnotationColorToolWidget : public ToolWidget {
    Q_OBJECT
public:
    class ThresholdDialog;
    class Slider;

    AnnotationColorToolWidget(AnnotationColorTool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;

    // The edited bins as "Apply" hands them over.
    AnnotationColorTool::Separations outputSeparations() const;
    const AnnotationColorTool::Separations& editedSeparations() const { return separations; }
    // Takes a dialog's result for kind: new thresholds, colours and switches stay.
    void setThresholds(int kind, const QList<double>& thresholds);

    struct BinRow {
        QCheckBox* enabled;
        ColorWidget* swatch;
        QToolButton* range;
    };
    struct KindRows {
        QLabel* title = nullptr;
        QList<BinRow> rows;
    };
    const QMap<int, KindRows>& kindRows() const { return rowsByKind; }

public slots:
    void buildGroups(AnnotationColorTool::Separations separations);

private:
    void editThresholds(int kind);
    void updateRowTexts(int kind);
    void publish();

    AnnotationColorTool* colorTool;
    AnnotationColorTool::Separations separations;
    QMap<int, KindRows> rowsByKind;
    QVBoxLayout* groupArea;
    QPushButton* pushButtonApply = nullptr;
    QPushButton* pushButtonCancel = nullptr;
};

// One threshold row of the dialog: a slider over the kind's range and a spin
// box, coupled both ways while the range is not empty.
class AnnotationColorToolWidget::Slider : public QObject {
    Q_OBJECT
public:
    Slider(QGridLayout* layout, int row, int column, double minimum, double maximum, const QString& unit,
           QWidget* parent);
    // Shows value in the spin box and the slider's nearest position, without
    // the slider writing its rounded value back; value() keeps it exactly
    // until the user changes it.
    void setValue(double value);
    double value() const;
    QSlider* slider() const { return bar; }
    QDoubleSpinBox* spinBox() const { return box; }

signals:
    void valueChanged(double value);

private:
    QSlider* bar;
    QDoubleSpinBox* box;
    double minimum;
    double maximum;
    // The value as set or typed: the spin box shows it rounded to 3 decimals.
    double exact = 0;
};

class AnnotationColorToolWidget::ThresholdDialog : public KRV_Dialog {
    Q_OBJECT
public:
    ThresholdDialog(int kind, const AnnotationColorTool::Separation& separation, QWidget* parent = nullptr);
    // The thresholds as the spin boxes hold them, in the given order.
    QList<double> thresholds() const;
    const QList<Slider*>& sliders() const { return rows; }
    QPushButton* applyButton() const { return apply; }
    QPushButton* cancelButton() const { return cancel; }

private:
    QList<Slider*> rows;
    QPushButton* apply = nullptr;
    QPushButton* cancel = nullptr;
};
