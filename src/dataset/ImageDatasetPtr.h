#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "dataset/ImageDataset.h"

namespace vorl {

// The one holder of a reference to an ImageDataset (or a typed subclass),
// as vtkSmartPointer holds a vtkObject. A raw pointer given to the
// constructor or to reset() is adopted: the holder takes over the reference
// its creator owns (a new dataset's count of 1) and registers nothing.
// share() adds a reference of its own for a dataset someone else keeps.
// Copies register, moves hand the reference over, destruction and reset()
// unregister, release() hands the reference back to the caller. Nothing
// throws. Copying a holder is thread-safe as the count is; one holder object
// is not meant to be changed from two threads at once. T may be incomplete
// where the holder is declared, as with std::unique_ptr.
template <typename T>
class DatasetPtr {
public:
    DatasetPtr() noexcept = default;
    DatasetPtr(std::nullptr_t) noexcept {}
    explicit DatasetPtr(T* adopted) noexcept : p(adopted) {}
    DatasetPtr(const DatasetPtr& other) noexcept : p(other.p) { retain(); }
    DatasetPtr(DatasetPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
    template <typename U, typename = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    DatasetPtr(const DatasetPtr<U>& other) noexcept : p(other.get())
    {
        retain();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    DatasetPtr(DatasetPtr<U>&& other) noexcept : p(other.release())
    {
    }
    ~DatasetPtr() { drop(); }

    DatasetPtr& operator=(const DatasetPtr& other) noexcept
    {
        DatasetPtr(other).swap(*this);
        return *this;
    }
    DatasetPtr& operator=(DatasetPtr&& other) noexcept
    {
        DatasetPtr(std::move(other)).swap(*this);
        return *this;
    }
    DatasetPtr& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // A holder with a reference of its own; the caller keeps its reference.
    static DatasetPtr share(T* dataset) noexcept
    {
        DatasetPtr held(dataset);
        held.retain();
        return held;
    }

    // Drops the held reference and adopts `adopted`.
    void reset(T* adopted = nullptr) noexcept
    {
        if (adopted != p)
            DatasetPtr(adopted).swap(*this);
    }
    // The held reference becomes the caller's; the holder is left empty.
    T* release() noexcept
    {
        T* out = p;
        p = nullptr;
        return out;
    }
    void swap(DatasetPtr& other) noexcept { std::swap(p, other.p); }

    T* get() const noexcept { return p; }
    T* operator->() const noexcept { return p; }
    T& operator*() const noexcept { return *p; }
    explicit operator bool() const noexcept { return p != nullptr; }

private:
    void retain() const noexcept
    {
        if (p)
            p->Register();
    }
    void drop() noexcept
    {
        if (p)
            p->UnRegister();
        p = nullptr;
    }

    T* p = nullptr;
};

template <typename T, typename U>
bool operator==(const DatasetPtr<T>& a, const DatasetPtr<U>& b) noexcept
{
    return a.get() == b.get();
}
template <typename T, typename U>
bool operator!=(const DatasetPtr<T>& a, const DatasetPtr<U>& b) noexcept
{
    return a.get() != b.get();
}
template <typename T, typename U>
bool operator==(const DatasetPtr<T>& a, U* b) noexcept
{
    return a.get() == b;
}
template <typename T, typename U>
bool operator==(U* a, const DatasetPtr<T>& b) noexcept
{
    return a == b.get();
}
template <typename T, typename U>
bool operator!=(const DatasetPtr<T>& a, U* b) noexcept
{
    return a.get() != b;
}
template <typename T, typename U>
bool operator!=(U* a, const DatasetPtr<T>& b) noexcept
{
    return a != b.get();
}
template <typename T>
bool operator==(const DatasetPtr<T>& a, std::nullptr_t) noexcept
{
    return !a;
}
template <typename T>
bool operator!=(const DatasetPtr<T>& a, std::nullptr_t) noexcept
{
    return static_cast<bool>(a);
}

using ImageDatasetPtr = DatasetPtr<ImageDataset>;
using ConstImageDatasetPtr = DatasetPtr<const ImageDataset>;

// A new dataset of type D, held from the start.
template <typename D, typename... Args>
DatasetPtr<D> makeDataset(Args&&... args)
{
    return DatasetPtr<D>(new D(std::forward<Args>(args)...));
}

}  // namespace vorl
