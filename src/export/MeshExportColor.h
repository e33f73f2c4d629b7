#pragma once

#include <QMap>
#include <QString>

#include <array>

// The colour and opacity of one structure as it travels in a save entry's
// option map, under the keys "r", "g", "b" and "a". Only the VRML format
// carries it into the file.
class MeshExportColor {
public:
    using Options = QMap<QString, QString>;

    MeshExportColor() = default;
    explicit MeshExportColor(const Options& options) { readMap(options); }

    // Missing colour keys give 0, a missing "a" gives 100 (fully opaque once
    // VTK limits it); a text that is not a number gives 0.
    void readMap(const Options& options);
    // Components 0 to 255 (red, green, blue, alpha); alpha is not used.
    void setRgb(const std::array<int, 4>& components);
    // The structure's transparency level: 1 or below 0.15, 2 0.4, above 1.0.
    void setTransparencyLevel(int level);
    // Numbers with up to 6 significant digits: 200/255 is "0.784314".
    Options toMap() const;

    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double opacity = 0.0;
};
