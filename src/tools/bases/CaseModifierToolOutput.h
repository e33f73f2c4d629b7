#pragma once

#include <memory>

#include <QString>

#include "tools/bases/CaseModifier.h"

struct OwnerResult;

// The one result a case-modifying tool hands back: the modifier the program
// runs over the case record, and the text of the task that runs it.
OwnerResult caseModifierResult(std::shared_ptr<CaseModifier> modifier, const QString& message);
