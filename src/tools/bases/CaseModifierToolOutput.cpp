#include "tools/bases/CaseModifierToolOutput.h"

#include "tools/framework/ToolResult.h"

void registerCaseModifierToolOutput()
{
    qRegisterMetaType<CaseModifierToolOutput>("CaseModifierToolOutput");
}

ToolResult caseModifierResult(std::shared_ptr<CaseModifier> modifier, const QString& message)
{
    CaseModifierToolOutput output;
    output.modifier = std::move(modifier);
    output.message = message;
    ToolResult result;
    result.kind = 5;
    result.option = 1;
    result.data = QVariant::fromValue(output);
    return result;
}
