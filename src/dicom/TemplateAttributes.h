#pragma once

#include <functional>

class DcmItem;
class DcmTagKey;

namespace dcm {

// Attributes carried over from a template (the header an image was read
// with) into an object the program writes. Values come from other
// programs' files: one that does not fit its VR (a date of "2021-3-4", a
// name of six components, a 70-character short string) is left out rather
// than written, also inside sequences, so that what was wrong in the source
// does not make the written object invalid; the writers then insert their
// empty Type 2 defaults where something is missing.
//
// Copies the top-level attributes of `source` that `keep` accepts (every one
// when `keep` is empty) into `target`, replacing present ones. Pixel Data is
// never copied. The source is only read.
void copyTemplateAttributes(const DcmItem& source, DcmItem* target,
                            const std::function<bool(const DcmTagKey&)>& keep = {});

}  // namespace dcm
