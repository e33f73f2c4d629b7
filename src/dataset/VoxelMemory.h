#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorl {

// Asks the kernel to back the whole pages of a large voxel block with huge
// pages (one fault per 2 MiB instead of per 4 KiB when the block is first
// touched). Blocks below a few MiB and systems without the advice are left
// alone; the call never fails.
void adviseHugePages(const void* block, std::size_t bytes);

// Zeroed memory for `count` elements of `size` bytes, huge pages advised
// for large blocks; null when the size overflows or memory runs out. Large
// blocks come straight from the kernel as untouched zero pages, so their
// zeros cost nothing until a page is first written. Freed with
// releaseVoxelMemory.
void* allocateVoxelMemory(std::size_t count, std::size_t size) noexcept;
void releaseVoxelMemory(void* block) noexcept;

// Largest voxel block, in bytes, that allocateVoxelMemory hands out; larger
// requests fail as when memory runs out. Unlimited unless set: it lets the
// out-of-memory paths of whole operations run on small machines and under
// the sanitizers, whose allocators abort instead of failing.
void setVoxelMemoryCeiling(std::size_t bytes) noexcept;

// Allocator of voxel vectors: storage is zeroed by allocateVoxelMemory, and
// an element added without a value (resize(n), not resize(n, v)) is left as
// the storage holds it instead of being zero-filled again. A fresh block
// therefore reads 0 throughout without a pass over its voxels; where storage
// is reused the owner clears what it needs cleared.
template <typename T>
struct VoxelAllocator {
    using value_type = T;

    VoxelAllocator() noexcept = default;
    template <typename U>
    VoxelAllocator(const VoxelAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        void* p = allocateVoxelMemory(n, sizeof(T));
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { releaseVoxelMemory(p); }

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const VoxelAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const VoxelAllocator<U>&) const noexcept
    {
        return false;
    }
};

// Voxel vectors compare equal to plain vectors with the same elements.
template <typename T>
bool operator==(const std::vector<T, VoxelAllocator<T>>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
template <typename T>
bool operator==(const std::vector<T>& a, const std::vector<T, VoxelAllocator<T>>& b)
{
    return b == a;
}
template <typename T>
bool operator!=(const std::vector<T, VoxelAllocator<T>>& a, const std::vector<T>& b)
{
    return !(a == b);
}
template <typename T>
bool operator!=(const std::vector<T>& a, const std::vector<T, VoxelAllocator<T>>& b)
{
    return !(b == a);
}

// The voxel container of one block: the packed bit vector for bool, else a
// vector on voxel memory.
template <typename T>
using VoxelVector =
    std::conditional_t<std::is_same<T, bool>::value, std::vector<bool>, std::vector<T, VoxelAllocator<T>>>;

}  // namespace vorl
