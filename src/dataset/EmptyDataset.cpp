/*
 * Sets up a dataset that adds only its class name.
 */
#include "dataset/EmptyDataset.h"

namespace vorl {

EmptyDataset::EmptyDataset() : Dataset(true)
{
    className = "EmptyDataset";
}

EmptyDataset::~EmptyDataset() = default;

}  // namespace vorl
