#pragma once

#include <memory>

#include <QString>

class DcmDataset;

namespace krv {
class DcmHeader;
}

namespace dcm {

// The whole data set of a header as DCMTK prints it (one element per line,
// sequence items indented), decoded with its Specific Character Set.
class DatasetPrinter {
public:
    explicit DatasetPrinter(const krv::DcmHeader* header);
    explicit DatasetPrinter(std::shared_ptr<DcmDataset> dataset);

    // Empty without a data set.
    QString toText() const;

private:
    std::shared_ptr<DcmDataset> m_dataset;
};

}  // namespace dcm
