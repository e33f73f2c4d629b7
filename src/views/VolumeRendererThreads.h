#pragma once

namespace krv {

// VTK's global default thread count: the upper bound and the meaning of the
// volume renderer's "threads" option (0 leaves the choice to VTK).
int volumeRendererDefaultThreads();

}  // namespace krv
