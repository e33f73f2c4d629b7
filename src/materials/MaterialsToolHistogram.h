#pragma once

#include "tools/bases/ToolHistogram.h"
#include "tools/bases/ToolMaterials.h"

class HistogramWidget;
class MaterialsController;

// The histogram editor as the segmentation panels know it: a HistogramWidget
// filling this widget, every call and signal passed through. The program
// installs it as ToolHistogram::factory() (installAsToolHistogram).
class MaterialsToolHistogram : public ToolHistogram {
    Q_OBJECT
public:
    explicit MaterialsToolHistogram(QWidget* parent = nullptr);

    static void installAsToolHistogram();

    HistogramWidget* histogram() const { return editor; }
    double getLowValue() const override;
    double getHighValue() const override;
    double minimumValue() const override;
    double maximumValue() const override;
    // The editor's boxes speak modality values from the start.
    void useModalityValues() override {}
    void setModel(QStandardItemModel* bars) override;
    void setFlag(bool flag) override;
    void copyFrom(const ToolHistogram* source) override;
    // Bars, value range, modality table and material list of the program's
    // own histogram (the panel histogram of the main window).
    void copyFrom(const HistogramWidget& source);

public slots:
    void setValue(double lower, double upper) override;
    void navigateValue(QPoint delta) override;
    void setMinimumValue(double value) override;
    void setMaximumValue(double value) override;
    void setSelectedMaterialFromMaskMaterial(const Material* maskMaterial) override;
    void synchronizeMaterial() override;

private:
    HistogramWidget* editor;
};

// The materials controller as tools know it: materials by key from the
// special materials ("Custom", "Full") and then the case's materials.
class ControllerToolMaterials : public ToolMaterials {
public:
    explicit ControllerToolMaterials(const MaterialsController* controller) : controller(controller) {}
    const Material* findMaterialByKey(const QString& key) const override;
    Material* selectedMaterial() const override;

private:
    const MaterialsController* controller;
};
