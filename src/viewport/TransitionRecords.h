#pragma once

#include <QColor>
#include <QMap>
#include <QMetaType>

#include <string>

// The plain records of view and appearance transitions, shared by the render
// widget that animates them and the panels that read or request them.
namespace krv {

// How a state transition runs: mode 0 `duration` milliseconds; mode 1 one
// frame per animation tick, `duration` frames (frame-by-frame capture).
struct Interpolation {
    int mode = 0;
    int duration = 400;
};

// How a structure looks: colour, transparency, visibility, clipping,
// wireframe, texture and normal map and its mesh's world matrix.
struct StructureAppearance {
    std::string id;
    QColor color = Qt::white;
    int transparency = 0;
    int visibility = 0;
    int clipping = 0;
    bool wireframe = false;
    int textureMethod = 0;
    int normalMapMethod = 0;
    std::string textureFileHash;
    std::string normalMapFileHash;
    double textureScale = 1.0;
    double worldMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct AnnotationAppearance {
    std::string id;
    QColor color = Qt::white;
    double transparency = 1.0;
    bool visible = false;
};

using StructureAppearances = QMap<std::string, StructureAppearance>;
using AnnotationAppearances = QMap<std::string, AnnotationAppearance>;

}  // namespace krv

Q_DECLARE_METATYPE(krv::Interpolation)
