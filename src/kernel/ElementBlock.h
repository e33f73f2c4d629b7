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
//
// A scope may also carve from an ElementReserve: room one element keeps for
// elements it makes later, a few at a time, so that what it makes over its
// life still shares one block.
class ElementReserve;

class ElementBlockScope {
public:
    explicit ElementBlockScope(std::atomic<std::size_t>& learnedBytes);
    // Carves from the reserve, which gets a block of the learned size first
    // when it has none. The reserve keeps the block open after the scope.
    ElementBlockScope(std::atomic<std::size_t>& learnedBytes, ElementReserve& reserve);
    // A block of the given size, learning nothing: for a caller that knows
    // what it is about to make.
    struct Sized {};
    ElementBlockScope(Sized, std::size_t bytes);
    // Carves on from an open reserve, learning nothing.
    explicit ElementBlockScope(ElementReserve& openReserve);
    ~ElementBlockScope();
    ElementBlockScope(const ElementBlockScope&) = delete;
    ElementBlockScope& operator=(const ElementBlockScope&) = delete;

    // Blocks of this process not yet freed (for tests and diagnostics).
    static std::size_t liveBlocks();
    // Their bytes, headers left out.
    static std::size_t liveBlockBytes();
    // What the elements made in this scope (and before it on its reserve)
    // asked for, carved or not.
    std::size_t askedBytes() const { return m_asked; }

    struct Block;

private:
    friend void* allocateElementMemory(std::size_t size);

    void openBlock(std::size_t bytes);
    void enterReserve(std::atomic<std::size_t>* learnedBytes, ElementReserve& reserve);

    std::atomic<std::size_t>* m_learned;
    ElementBlockScope* m_outer;
    ElementReserve* m_reserve = nullptr;
    Block* m_block = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::size_t m_asked = 0;
};

// The block an element keeps open for what it makes later (see above). Only
// the holder's thread carves from it; the elements carved may be deleted
// anywhere, and keep the block after release().
class ElementReserve {
public:
    ElementReserve() = default;
    ~ElementReserve() { release(); }
    ElementReserve(const ElementReserve&) = delete;
    ElementReserve& operator=(const ElementReserve&) = delete;

    // Lets the room go; the next scope on the reserve opens a new block.
    void release();
    bool isOpen() const { return m_block != nullptr; }
    // Bytes not yet carved from the open block; 0 when none is open.
    std::size_t roomBytes() const;

private:
    friend class ElementBlockScope;
    ElementBlockScope::Block* m_block = nullptr;
};

// Memory for one element with its leading word; inside an open scope it
// comes from the scope's block when it fits.
void* allocateElementMemory(std::size_t size);
// Gives back memory from allocateElementMemory() for the same size; null is
// ignored.
void releaseElementMemory(void* memory, std::size_t size);

}  // namespace kernel
