#pragma once

#include <memory>

#include "dataset/DcmHeader.h"

class DcmDataset;
class DcmItem;

namespace krv {

// The DICOM attributes of an image volume: a data set without pixel data
// (its Pixel Data is an empty element), shared or deep-copied.
class DcmHeader : public vorl::DcmHeader {
public:
    DcmHeader() = default;
    // A copy of the item without its pixel data.
    explicit DcmHeader(DcmItem& item);
    // A deep copy of the other header's data set.
    DcmHeader(const DcmHeader& other);
    DcmHeader& operator=(const DcmHeader& other);
    ~DcmHeader() override;

    bool isEmpty() const { return !m_dataset; }
    const std::shared_ptr<DcmDataset>& dataset() const { return m_dataset; }
    // The slot the DICOM readers fill.
    std::shared_ptr<DcmDataset>* datasetSlot() { return &m_dataset; }

private:
    std::shared_ptr<DcmDataset> m_dataset;
};

}  // namespace krv
