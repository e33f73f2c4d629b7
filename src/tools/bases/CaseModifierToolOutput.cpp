#include "tools/bases/CaseModifierToolOutput.h"

#include "tools/framework/ToolResult.h"

ToolResult caseModifierResult(std::shared_ptr<CaseModifier> modifier, const QString& message)
{
    return CaseModificationResult{std::move(modifier), message};
}
