/*
 * Declares a smoothing tool as a thin layer over the decimate and smooth classes, with the slider
 * in the panel as the one place where the level is kept.
 */
#pragma once

#include "tools/framework/ToolInfo.h"
#include "tools/meshtools/ui/DecimateSmoothTool.h"
#include "tools/meshtools/ui/DecimateSmoothToolWidget.h"

class MeshSmoothToolInfo : public ModelToolBasicInfo {
public:
    MeshSmoothToolInfo();
    QString displayName() const override;
    // Fixed and untranslated, unlike displayName, so it stays the same in each interface language.
    QString identifier() const override { return QStringLiteral("mesh_glaetten"); }
};

// Smooths a mesh with a strength of level 1 .. 100; the count stays.
class MeshSmoothTool : public DecimateSmoothTool {
    Q_OBJECT
public:
    // A tool wired as the registry hands it out.
    static MeshSmoothTool* create();
    explicit MeshSmoothTool(QObject* parent = nullptr);
    ~MeshSmoothTool() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

signals:
    // A signal used as a question: the receiver must write both values before the emit returns.
    void grabSliderValues(int* currentValue, int* maxValue);

protected:
    // Returns false, with the worker's parameters left as they were, when no level was supplied.
    bool configureWorker(DecimateSmooth* worker) override;
};

class MeshSmoothToolView : public DecimateSmoothToolView {
    Q_OBJECT
public:
    using DecimateSmoothToolView::DecimateSmoothToolView;
    ~MeshSmoothToolView() override;
};

class MeshSmoothToolWidget : public DecimateSmoothToolWidget {
    Q_OBJECT
public:
    MeshSmoothToolWidget(MeshSmoothTool* tool, QWidget* parent = nullptr);
    ~MeshSmoothToolWidget() override;
    void retranslateButtons() override;
    void connectToTool() override;

public slots:
    void updateSliderText() override;
    void showMeshProgressBar(bool visible);
    void grabSliderValues(int* currentValue, int* maxValue);

private:
    // The same tool the base receives, kept in its own type because grabSliderValues is declared
    // there.
    MeshSmoothTool* smoothTool;
};
