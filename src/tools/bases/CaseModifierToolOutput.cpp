/*
 * Wraps the modifier and task text as an owner result, moving the shared pointer.
 */
#include "tools/bases/CaseModifierToolOutput.h"

#include "tools/framework/OwnerResult.h"

OwnerResult caseModifierResult(std::shared_ptr<CaseModifier> modifier, const QString& message)
{
    return CaseModificationResult{std::move(modifier), message};
}
