#pragma once

// Surface modes between the views and the case record. The views order
// the colour modes 0 uniform, 1 vertex colours, 2 triplanar texture, 3 UV
// texture (krv::ColorTextureMode); the stored "TextureMethod" orders them
// 0 uniform, 1 triplanar, 2 UV, 3 vertex colours. Unknown values (from a
// damaged file, say) become 0 both ways.
int toStoredColorTextureMode(int viewportMode);
int toViewportColorTextureMode(int storedMode);
int toStoredNormalMappingMode(int viewportMode);
int toViewportNormalMappingMode(int storedMode);
