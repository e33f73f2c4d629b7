#pragma once

namespace vorl {

class Dataset;

// Holds one reference on a graph dataset and deletes it when its own
// release brings the count to zero. The count is a plain integer: handles
// of one dataset are used on one thread.
class DatasetHandle {
public:
    DatasetHandle() : dataset(nullptr) {}
    DatasetHandle(Dataset* const& d);
    DatasetHandle(const DatasetHandle& other);
    ~DatasetHandle();

    DatasetHandle& operator=(Dataset* const& d);
    DatasetHandle& operator=(const DatasetHandle& other);

    bool operator!() const { return dataset == nullptr; }
    bool operator==(Dataset* const& d) const { return dataset == d; }
    bool operator!=(Dataset* const& d) const { return dataset != d; }
    Dataset* operator->() const { return dataset; }
    Dataset* get() const { return dataset; }

private:
    // Refers the new dataset before the old one is released, so assigning
    // the dataset already held keeps it alive.
    void acquire(Dataset* d);
    void release();

    Dataset* dataset;
};

inline Dataset* GetRawPtr(const DatasetHandle& handle)
{
    return handle.get();
}

}  // namespace vorl
