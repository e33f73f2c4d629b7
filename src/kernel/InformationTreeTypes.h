#pragma once

namespace kernel {

class InformationTreeFactory;

// Registers the tree's own element types with the registry: links, value
// attributes, the list container, the lists of vectors and their older names.
// The case record schema registers its classes separately. Safe to call more
// than once (later registrations of a name are ignored).
void registerInformationTreeTypes(InformationTreeFactory& factory);

}  // namespace kernel
