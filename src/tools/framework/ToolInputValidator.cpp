#include "tools/framework/ToolInputValidator.h"

#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolPanel.h"

namespace krv {

ToolInputValidator::ToolInputValidator(ToolPanel* p, QObject* parent) : QObject(parent), panel(p)
{
    // While the panel swaps tools every button is off; afterwards each is
    // decided again from the inputs.
    if (p)
        connect(p, &ToolPanel::lockToolButtons, this, [this](bool locked) {
            if (locked)
                disableAllTools();
            else
                checkToolInput();
        });
}

bool ToolInputValidator::isToolEnabled(const ToolInfo& descriptor) const
{
    if (conversions > 0)
        return false;
    if (!providers.hasDataset || !providers.hasDataset())
        return false;
    ToolInputInfo::AvailableInput input;
    input.masks = providers.selectedMaskCount ? providers.selectedMaskCount() : 0;
    input.meshes = providers.selectedMeshCount ? providers.selectedMeshCount() : 0;
    if (providers.currentAnnotation) {
        AnnotationType type = NoAnnotation;
        bool isGroup = false;
        const int found = providers.currentAnnotation(type, isGroup);
        input.annotationType = type;
        (isGroup ? input.annotationGroups : input.annotations) = found;
    }
    const auto& accepts = descriptor.inputInfo().accepts;
    return !accepts || accepts(input);
}

void ToolInputValidator::checkToolInput()
{
    if (!panel)
        return;
    for (int id : panel->toolIds())
        panel->setToolEnabled(id, isToolEnabled(*ToolRegistry::instance().createToolInfo(id)));
}

void ToolInputValidator::disableAllTools()
{
    if (!panel)
        return;
    for (int id : panel->toolIds())
        panel->setToolEnabled(id, false);
}

void ToolInputValidator::conversionStarted()
{
    ++conversions;
    checkToolInput();
}

void ToolInputValidator::conversionFinished()
{
    // A task that reports both its end and its termination must not leave
    // the count below zero, or the next conversion would not disable tools.
    if (conversions > 0)
        --conversions;
    checkToolInput();
}

}  // namespace krv

#include "moc_ToolInputValidator.cpp"
