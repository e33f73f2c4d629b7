#pragma once

namespace vorl {

// Base of meta-information records of datasets.
class DatasetMetaInformation {
public:
    DatasetMetaInformation() = default;
    virtual ~DatasetMetaInformation() = default;
};

}  // namespace vorl
