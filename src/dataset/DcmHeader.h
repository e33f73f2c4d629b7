#pragma once

namespace vorl {

// DICOM tag record attached to a graph dataset. The dataset library only
// stores, hands out and deletes it; the program derives its own record.
class DcmHeader {
public:
    DcmHeader() = default;
    virtual ~DcmHeader() = default;
};

}  // namespace vorl
