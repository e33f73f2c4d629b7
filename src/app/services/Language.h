#pragma once

#include <QMetaType>

namespace krv {

// The user-interface languages; any value other than German counts as English.
// Fixed underlying type: the control starts with the out-of-range value 2 ("none yet").
enum Language : int { English = 0, German = 1 };

}  // namespace krv

Q_DECLARE_METATYPE(krv::Language)
