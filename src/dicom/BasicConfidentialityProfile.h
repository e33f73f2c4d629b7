#pragma once

#include <cstddef>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctagkey.h>

#include "dicom/DcmAnonymizationProfile.h"

namespace krv {

// One row of PS3.15 Table E.1-1 (Basic Application Level Confidentiality
// Profile): the attribute and the action code of the profile's own column.
struct ConfidentialityProfileRow {
    Uint16 group;
    Uint16 element;
    const char* keyword;
    // "X", "Z", "D", "U", or a choice: "Z/D", "X/Z", "X/D", "X/Z/D", "X/Z/U*".
    const char* action;

    DcmTagKey tag() const { return DcmTagKey(group, element); }
};

// Every exact-tag row of the table, in tag order. The wildcard rows (Curve
// Data (50xx,xxxx), Overlay Data (60xx,3000), Overlay Comments (60xx,4000))
// are the profiles' patterns, and private attributes are removed apart.
const ConfidentialityProfileRow* basicConfidentialityProfileRows(std::size_t& count);

// The operation for an action code. Of a choice, the alternative the
// strictest attribute type needs (D for Type 1, Z for Type 2, U for a
// sequence of references): it keeps every object conformant whatever its
// IOD, and carries nothing of the old value. Keep for an unknown code.
DcmAnonymizationOperation operationForAction(const char* action);

}  // namespace krv
