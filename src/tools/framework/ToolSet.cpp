/*
 * Builds tools by id, equips them with the shared managers and gathers their signals in one
 * object, so that a listener connects once instead of to each tool. Most signals pass straight
 * through; the two result signals take a detour through slots that add the sending tool. The
 * static functions answer questions about tool groups from the registry and a title table.
 */
#include "tools/framework/ToolSet.h"

#include <QCoreApplication>

#include "tools/framework/ToolInfo.h"

ToolSet::ToolSet(KRV_TaskManager* tasks, KRV_ResourceManager* resources, QObject* parent)
    : QObject(parent), taskManager(tasks), resourceManager(resources)
{
}

std::shared_ptr<Tool> ToolSet::createTool(int id)
{
    std::shared_ptr<Tool> tool = ToolRegistry::instance().createTool(id);
    // An id the registry can't serve yields a null pointer, which the caller has to test for.
    if (!tool)
        return tool;
    tool->setTaskManager(taskManager);
    tool->setResourceManager(resourceManager);
    Tool* t = tool.get();
    // These two lead to slots, because the outgoing signals also name the tool; the others are
    // forwarded unchanged.
    connect(t, &Tool::rewriteMaskToCaseRecordClicked, this, &ToolSet::rewriteMaskToCaseRecord);
    connect(t, &Tool::ownerResultClicked, this, &ToolSet::handOverOwnerResult);
    connect(t, &Tool::previewVolumeChanged, this, &ToolSet::previewVolumeChanged);
    connect(t, &Tool::previewTransferFunctionChanged, this, &ToolSet::previewTransferFunctionChanged);
    connect(t, &Tool::showErrorMessage, this, &ToolSet::showErrorMessage);
    connect(t, &Tool::exportOutcome, this, &ToolSet::exportOutcome);
    connect(t, &Tool::changeVolumeRendererType, this, &ToolSet::changeVolumeRendererType);
    connect(t, &Tool::statusChanged, this, &ToolSet::statusChanged);
    return tool;
}

QString ToolSet::groupName(int group)
{
    static const char* const titles[] = {QT_TRANSLATE_NOOP("ToolSet", "Dataset"),
                                         QT_TRANSLATE_NOOP("ToolSet", "Materials"),
                                         QT_TRANSLATE_NOOP("ToolSet", "Annotation"),
                                         QT_TRANSLATE_NOOP("ToolSet", "Segmentation"),
                                         QT_TRANSLATE_NOOP("ToolSet", "3D-Model"),
                                         QT_TRANSLATE_NOOP("ToolSet", "Measurement"),
                                         QT_TRANSLATE_NOOP("ToolSet", "Analysis")};
    // The bound must follow the table's length. Group 3 gives Segmentation, while 7 or -1 falls
    // through to Development.
    if (group >= 0 && group < 7)
        return QCoreApplication::translate("ToolSet", titles[group]);
    return QCoreApplication::translate("ToolSet", "Development");
}

QList<int> ToolSet::toolIdsOfGroup(int group)
{
    QList<int> ids;
    const ToolRegistry& registry = ToolRegistry::instance();
    // Ids are scanned in ascending order up to 43; a tool with a higher id stays out of its group
    // until this bound is raised.
    for (int id = 0; id <= 43; ++id)
        if (registry.hasTool(id) && registry.createToolInfo(id)->group() == group)
            ids.append(id);
    return ids;
}

void ToolSet::rewriteMaskToCaseRecord(QList<ToolResult> results)
{
    // sender() is set only while a signal is being delivered, so a plain call of this slot emits
    // nothing.
    if (auto* tool = qobject_cast<Tool*>(sender()))
        emit rewriteMaskToCaseRecordClicked(tool, results);
}

void ToolSet::handOverOwnerResult(OwnerResult result)
{
    if (auto* tool = qobject_cast<Tool*>(sender()))
        emit ownerResultClicked(tool, std::move(result));
}

#include "moc_ToolSet.cpp"
