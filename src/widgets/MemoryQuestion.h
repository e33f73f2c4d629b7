#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace krv {

// Free physical memory in bytes as the system tells it; 0 when it does not.
// Tests replace the query; none restores the system's.
std::uint64_t availableMemory();
void setAvailableMemoryQuery(std::uint64_t (*query)());

// Warns through the program's message box that work needs more memory than
// is free and asks whether to go on; true for Yes.
bool askMemoryRisk(QWidget* parent, const QString& title, const QString& text, const QString& details);

}  // namespace krv
