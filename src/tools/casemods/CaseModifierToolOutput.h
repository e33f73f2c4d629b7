#pragma once

#include <memory>

#include <QMetaType>
#include <QString>

#include "tools/bases/CaseModifier.h"

// The data of a tool result of kind 5: the case modifier the main window
// runs over the whole case, and the name of its background task.
struct CaseModifierToolOutput {
    std::shared_ptr<CaseModifier> modifier;
    QString message;
};
Q_DECLARE_METATYPE(CaseModifierToolOutput)

// Registers the type under its name for variants and queued signals; safe
// to call more than once.
void registerCaseModifierToolOutput();
