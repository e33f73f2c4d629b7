/*
 * Declares the object that creates tools and re-emits their signals under one roof. A tool's
 * result signal enters through a public slot and leaves with the tool added as first argument,
 * while the remaining signals keep their arguments.
 */
#pragma once

#include <memory>

#include <QObject>

#include "tools/framework/Tool.h"

// The main window's factory of tools and the hub of their signals.
class ToolSet : public QObject {
    Q_OBJECT
public:
    ToolSet(KRV_TaskManager* taskManager, KRV_ResourceManager* resourceManager, QObject* parent = nullptr);

    std::shared_ptr<Tool> createTool(int id);
    static QString groupName(int group);
    static QList<int> toolIdsOfGroup(int group);

signals:
    void rewriteMaskToCaseRecordClicked(Tool* tool, QList<ToolResult> results);
    void ownerResultClicked(Tool* tool, OwnerResult result);
    void previewVolumeChanged(const vorl::ImageDataset* preview);
    void previewTransferFunctionChanged(VolumeTransferFunction* tf);
    void statusChanged();
    void showErrorMessage(QString message);
    void exportOutcome(QString text);
    void changeVolumeRendererType(Tool::ToolRenderMode renderer);

public slots:
    void rewriteMaskToCaseRecord(QList<ToolResult> results);
    void handOverOwnerResult(OwnerResult result);

private:
    // Both are passed on to each created tool and are not owned, so they must outlive the set.
    KRV_TaskManager* taskManager;
    KRV_ResourceManager* resourceManager;
};
