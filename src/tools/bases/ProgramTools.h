#pragma once

#include <QString>

#include "tools/framework/ToolInfo.h"

// The program's 41 tools (ids 0 to 40): one table gives each id its
// identifier (which also names its icon files), display name, group and
// input condition. registerProgramTools puts the table's descriptors into
// the registry, each with a tool that only says it is not available in this
// version; a tool built later registers its own factory after this one in
// the program's explicit list and so replaces the placeholder.
namespace programtools {

enum class Condition { Any, OneMask, OneMesh, OneAnnotationGroup, MaskOrMesh, DistanceInput };

struct Entry {
    int id;
    const char* identifier;
    const char* displayName;  // translated in the context "Tool"
    int group;
    Condition condition;
};

constexpr int toolCount = 41;
extern const Entry table[toolCount];

ToolInputInfo::Predicate predicateOf(Condition condition);

// A descriptor answering from one entry of the table.
class TableToolInfo : public ToolInfo {
public:
    explicit TableToolInfo(const Entry& entry);
    int group() const override { return entry.group; }
    QString displayName() const override;
    QString identifier() const override;

private:
    const Entry& entry;
};

}  // namespace programtools

// The registration function for the program's explicit list.
void registerProgramTools(ToolRegistry& registry);
