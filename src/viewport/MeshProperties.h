#pragma once

#include <QColor>
#include <QMetaType>

namespace krv {

// How one surface mesh is shown in the 3D view.
struct MeshProperties {
    QColor color;  // alpha is the opacity
    bool visible = true;
    // 0 plain colour, 1 vertex colours, 2 projected (triplanar) texture,
    // 3 the mesh's own texture coordinates.
    int colorTextureMode = 0;
    int normalMapping = 0;
    int colorTextureId = -1;
    int normalTextureId = -1;
    double textureScale = 1.0;  // world size of one texture repeat
    bool showEdges = false;
    double transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row by row

    bool usesColorTexture() const { return colorTextureMode > 1; }
    bool usesNormalTexture() const { return normalMapping != 0; }
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::MeshProperties)
