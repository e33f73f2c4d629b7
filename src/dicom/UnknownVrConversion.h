#pragma once

class DcmItem;

namespace dcm {

// Gives attributes stored with VR UN the VR the data dictionary knows for
// their tag, in the item and every nested sequence item, so that typed reads
// find their values. UN values are always Implicit VR Little Endian, whatever
// the file's transfer syntax; they are re-read that way. Private tags, tags
// the dictionary does not know or gives no single VR, Pixel Data and values
// that do not parse stay as they are. Returns the number converted; never
// throws.
int convertUnknownVrElements(DcmItem* item);
// Whether convertUnknownVrElements would find an element to convert (a UN
// element of a public tag with one plain VR); changes nothing.
bool hasConvertibleUnknownVr(DcmItem* item);

}  // namespace dcm
