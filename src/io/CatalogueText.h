#pragma once

#include <QString>

namespace krv {

// A text whose translation key differs from its English wording: the
// translation when a catalogue has one, else the English text.
QString catalogueText(const char* context, const char* key, const char* english);

}  // namespace krv
