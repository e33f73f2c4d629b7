#pragma once

#include "dataset/Dataset.h"

namespace vorl {

// A plain dataset without data, used by the model library as a placeholder.
class EmptyDataset : public Dataset {
public:
    EmptyDataset();
    ~EmptyDataset() override;
};

}  // namespace vorl
