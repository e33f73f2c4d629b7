#pragma once

#include <atomic>
#include <cstddef>

namespace kernel {

// Memory of information tree elements. Every element carries one word in
// front of it that names where it lives: its own heap block, or a block
// shared with the other default children of one typed node.
//
// A typed node that makes many default children (a structure makes two
// dozen, and a record holds thousands of structures) opens an
// ElementBlockScope around them: the elements created on this thread while
// it is open are carved from one block, which is freed when the last of its
// elements is deleted. The elements stay separate objects: each can be
// replaced, taken out, kept elsewhere or deleted alone.
//
// The block is as large as what the previous scope of the same caller
// asked for (learned, so nothing is counted by hand); the first scope and
// anything past the block's end go to the heap one by one.
class ElementBlockScope {
public:
    explicit ElementBlockScope(std::atomic<std::size_t>& learnedBytes);
    ~ElementBlockScope();
    ElementBlockScope(const ElementBlockScope&) = delete;
    ElementBlockScope& operator=(const ElementBlockScope&) = delete;

    // Blocks of this process not yet freed (for tests and diagnostics).
    static std::size_t liveBlocks();

    struct Block;

private:
    friend void* allocateElementMemory(std::size_t size);

    std::atomic<std::size_t>& m_learned;
    ElementBlockScope* m_outer;
    Block* m_block = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::size_t m_asked = 0;
};

// Memory for one element with its leading word; inside an open scope it
// comes from the scope's block when it fits.
void* allocateElementMemory(std::size_t size);
// Gives back memory from allocateElementMemory() for the same size; null is
// ignored.
void releaseElementMemory(void* memory, std::size_t size);

}  // namespace kernel
