#pragma once

#include <memory>

#include <QMetaType>
#include <QString>

#include "tools/bases/CaseModifier.h"

struct ToolResult;

// The data of a tool result of kind 5: the modifier the main window runs over
// the case record, and the text of the task that runs it.
struct CaseModifierToolOutput {
    std::shared_ptr<CaseModifier> modifier;
    QString message;
};

Q_DECLARE_METATYPE(CaseModifierToolOutput)

// Registers the type under its name for variants and queued signals; safe
// to call more than once.
void registerCaseModifierToolOutput();

// The one result a case-modifying tool hands back: kind 5, option 1, carrying
// the modifier and the text of its task.
ToolResult caseModifierResult(std::shared_ptr<CaseModifier> modifier, const QString& message);
