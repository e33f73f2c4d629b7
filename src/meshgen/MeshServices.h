#pragma once

namespace krv {

// Puts the mesh creator and the mesh-to-mask conversion behind the resource
// tasks' createMesh and meshToMask. Called once at start-up, before the
// first task runs.
void installMeshServices();

}  // namespace krv
