/*
 * Builds and copies a header's data set through makeSharedDataset, so a copy shares nothing with
 * its source; a header without a data set is tested for and yields another without one.
 */
#include "dicom/DcmHeader.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>

#include "dicom/DicomProbe.h"

namespace krv {

DcmHeader::DcmHeader(DcmItem& item) : m_dataset(dcm::makeSharedDataset(item)) {}

DcmHeader::DcmHeader(const DcmHeader& other)
    : vorl::DcmHeader(other), m_dataset(other.m_dataset ? dcm::makeSharedDataset(*other.m_dataset) : nullptr)
{
}

DcmHeader& DcmHeader::operator=(const DcmHeader& other)
{
    if (this != &other)
        m_dataset = other.m_dataset ? dcm::makeSharedDataset(*other.m_dataset) : nullptr;
    return *this;
}

DcmHeader::~DcmHeader() = default;

}  // namespace krv
