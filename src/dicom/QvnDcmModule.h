#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

// The private elements that carry a project inside a DICOM file.
class QvnDcmModule : public DicomModule {
public:
    explicit QvnDcmModule(DcmItem* item) : DicomModule(item) {}
    void setPrivateCreator(const QString& creator, bool replace);
    void setProjectData(const unsigned char* bytes, std::size_t count, bool replace);
    void setProjectDataSize(std::uint32_t size, bool replace);
    void setArchiveText(const QString& text, bool replace);
    // The bytes belong to the item.
    bool getProjectData(const unsigned char*& bytes, std::size_t& count) const;
    // False, `size` as it was, unless the element holds exactly four bytes.
    // Only a value not yet loaded shows its length as stored (DCMTK pads odd
    // values on loading): readProjectArchive asks before it loads.
    bool getProjectDataSize(std::uint32_t& size) const;
    QString getArchiveText() const;
};

}  // namespace dcm
