#pragma once

namespace krv {

// Fills the dataset and mesh importer registries, once, in the order the
// file dialogs list the formats and in which equal suffixes are served:
// datasets Volume Graphics, image stacks, Kretz, VTK image data; meshes VTP,
// OBJ, STL, PLY. An explicit list rather than static registration, so that
// it holds in static builds too. Formats not built yet keep their places
// as comments. Safe to call from several threads; later calls do nothing.
void registerImporters();

}  // namespace krv
