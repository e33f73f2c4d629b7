/*
 * Defines two settings for drawing a mesh surface, together with the texts that list models show
 * for them. The traits give a model the number of values, the translation context and the
 * untranslated text of each value. ColorModeModel builds on the colour list and can grey out one
 * row.
 */
#pragma once

#include "widgets/EnumClassListModel.h"

namespace krv {

// How a mesh surface is coloured.
enum class ColorTextureMode : qint32 { UniformColor = 0, VertexColors = 1, TextureTriplanar = 2, TextureUV = 3 };
// Whether a mesh's normal map is applied.
enum class NormalMappingMode : qint32 { NoNormalMapping = 0, NormalMapping = 1 };

}  // namespace krv

// Lets the values be held in a QVariant. The macro has to stand outside the namespace.
Q_DECLARE_METATYPE(krv::ColorTextureMode)
Q_DECLARE_METATYPE(krv::NormalMappingMode)

template <>
struct EnumClassTraits<krv::ColorTextureMode> {
    // Must match the enumerators, whose values run from 0 to 3 without a gap.
    static constexpr int count = 4;
    static const char* context() { return "krv::ColorTextureMode"; }
    static const char* sourceText(int value)
    {
        switch (value) {
        case 1:
            return QT_TRANSLATE_NOOP("krv::ColorTextureMode", "Vertex colors");
        case 2:
            return QT_TRANSLATE_NOOP("krv::ColorTextureMode", "Texture (Triplanar mapping)");
        case 3:
            return QT_TRANSLATE_NOOP("krv::ColorTextureMode", "Texture (UV mapping)");
        // Takes 0 and also any value out of range.
        default:
            return QT_TRANSLATE_NOOP("krv::ColorTextureMode", "Uniform color");
        }
    }
};

template <>
struct EnumClassTraits<krv::NormalMappingMode> {
    static constexpr int count = 2;
    static const char* context() { return "krv::NormalMappingMode"; }
    static const char* sourceText(int value)
    {
        return value == 1 ? QT_TRANSLATE_NOOP("krv::NormalMappingMode", "Normal mapping")
                          : QT_TRANSLATE_NOOP("krv::NormalMappingMode", "No normal mapping");
    }
};

// The colour-mode list of the mesh properties dialog: vertex colours can be
// switched off for meshes that have none.
class ColorModeModel : public EnumClassListModel<krv::ColorTextureMode> {
public:
    using EnumClassListModel::EnumClassListModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = EnumClassListModel::flags(index);
        // Rows are taken to equal enum values, so this is row 1. It stays in the list but cannot
        // be chosen.
        if (index.row() == int(krv::ColorTextureMode::VertexColors) && !vertexColorsAvailable)
            f &= ~Qt::ItemIsEnabled;
        return f;
    }

    // Setting this sends no signal; a view sees it when it next asks for the flags.
    bool vertexColorsAvailable = true;
};
