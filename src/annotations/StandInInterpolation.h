#pragma once

#include <QMetaType>

namespace krv {

// How the views move to new states: kind 0 over `length` milliseconds,
// kind 1 over `length` frames. Stands in for the views' transition control's
// own type until that arrives.
struct Interpolation {
    int kind = 0;
    int length = 200;
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::Interpolation)
