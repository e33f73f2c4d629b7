/*
 * Reference counting for datasets: constructors and assignments refer the dataset, while the
 * destructor and any replacement go through release.
 */
#include "dataset/DatasetHandle.h"

#include "dataset/Dataset.h"

namespace vorl {

DatasetHandle::DatasetHandle(Dataset* const& d) : dataset(d)
{
    if (dataset)
        dataset->refer();
}

DatasetHandle::DatasetHandle(const DatasetHandle& other) : dataset(other.dataset)
{
    if (dataset)
        dataset->refer();
}

DatasetHandle::~DatasetHandle()
{
    release();
}

DatasetHandle& DatasetHandle::operator=(Dataset* const& d)
{
    acquire(d);
    return *this;
}

DatasetHandle& DatasetHandle::operator=(const DatasetHandle& other)
{
    acquire(other.dataset);
    return *this;
}

void DatasetHandle::acquire(Dataset* d)
{
    if (d)
        d->refer();
    release();
    dataset = d;
}

void DatasetHandle::release()
{
    Dataset* d = dataset;
    // The member is cleared before the delete, so code run by the dataset's destructor finds this
    // handle empty instead of pointing at a dying object.
    dataset = nullptr;
    if (d) {
        d->unrefer();
        if (!d->isRefered())
            delete d;
    }
}

}  // namespace vorl
