#pragma once

#include "dataset/ImageDatasetPtr.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolView.h"

class KRV_Task;

// Mirrors the image's values within their range (max + min - v) into a new
// dataset of the same type and geometry, on a one-node background task.
// Inputs without values to mirror (bool, unknown types) are refused with a
// message before any task starts, so an unwritten output is never handed on.
class InvertTool : public Tool {
    Q_OBJECT
public:
    explicit InvertTool(QObject* parent = nullptr);
    ~InvertTool() override;

    OwnerResult ownerResult() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    vorl::ImageDataset* outputDataset() const { return output.get(); }
    KRV_Task* runningTask() const { return task; }

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void performInverting();
    void invertingFinished(KRV_Task* finished);
    void invertingTerminated(KRV_Task* terminated);

signals:
    // Nothing was or will be handed over; the widget takes input again.
    void invertingStopped(QString message);

private:
    vorl::ImageDatasetPtr output;
    KRV_Task* task = nullptr;
};

class InvertToolView : public ToolView {
    Q_OBJECT
public:
    using ToolView::ToolView;
};

class InvertToolInfo : public DatasetToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("invertieren"); }
};
