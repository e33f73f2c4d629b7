#include "kernel/ElementBlock.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Carved memory that is not (or no longer) an element stays poisoned, so
// the address checks still catch a use after delete inside a block.
#define VORL_POISON(address, bytes) ASAN_POISON_MEMORY_REGION(address, bytes)
#define VORL_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION(address, bytes)
#else
#define VORL_POISON(address, bytes) ((void)(address), (void)(bytes))
#define VORL_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif

namespace kernel {

struct ElementBlockScope::Block {
    // Elements carved from the block and not yet deleted, plus one for the
    // scope while it is open. Elements may be deleted on another thread
    // than the one that made them.
    std::atomic<std::size_t> live{1};
    std::size_t bytes = 0;
    // For a reserve's block: bytes carved so far, and what its holder's
    // scopes asked for in all (carved or not).
    std::size_t used = 0;
    std::size_t asked = 0;
};

namespace {

using Block = ElementBlockScope::Block;

// The word in front of every element: its block, or null for memory of its
// own. Carved sizes are whole words, so elements stay aligned as words are.
using Tag = Block*;
constexpr std::size_t kTagBytes = sizeof(Tag);
static_assert(sizeof(Block) % alignof(Tag) == 0, "elements follow the block header word-aligned");

// No block grows past this, whatever a scope once asked for.
constexpr std::size_t kLargestBlock = 64 * 1024;

thread_local ElementBlockScope* t_scope = nullptr;

// Side by side: a block's opening and freeing update both.
struct alignas(16) LiveBlocks {
    std::atomic<std::size_t> count{0};
    std::atomic<std::size_t> bytes{0};
};
LiveBlocks g_live;

std::size_t carvedBytes(std::size_t size)
{
    return (size + kTagBytes + alignof(Tag) - 1) / alignof(Tag) * alignof(Tag);
}

char* firstByte(Block* block)
{
    return reinterpret_cast<char*>(block) + sizeof(Block);
}

void dropReference(Block* block)
{
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    VORL_UNPOISON(firstByte(block), block->bytes);
    g_live.bytes.fetch_sub(block->bytes, std::memory_order_relaxed);
    block->~Block();
    ::operator delete(block);
    g_live.count.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

inline void ElementBlockScope::enterReserve(std::atomic<std::size_t>* learnedBytes, ElementReserve& reserve)
{
    if (!reserve.m_block) {
        openBlock(learnedBytes ? std::min(learnedBytes->load(std::memory_order_relaxed), kLargestBlock) : 0);
        // The reserve holds the reference the scope would drop.
        reserve.m_block = m_block;
    } else {
        m_block = reserve.m_block;
        m_next = firstByte(m_block) + m_block->used;
        m_end = firstByte(m_block) + m_block->bytes;
        m_asked = m_block->asked;
    }
    t_scope = this;
}

ElementBlockScope::ElementBlockScope(std::atomic<std::size_t>& learnedBytes)
    : m_learned(&learnedBytes), m_outer(t_scope)
{
    openBlock(std::min(learnedBytes.load(std::memory_order_relaxed), kLargestBlock));
    t_scope = this;
}

ElementBlockScope::ElementBlockScope(std::atomic<std::size_t>& learnedBytes, ElementReserve& reserve)
    : m_learned(&learnedBytes), m_outer(t_scope), m_reserve(&reserve)
{
    enterReserve(&learnedBytes, reserve);
}

ElementBlockScope::ElementBlockScope(ElementReserve& openReserve)
    : m_learned(nullptr), m_outer(t_scope), m_reserve(&openReserve)
{
    enterReserve(nullptr, openReserve);
}

ElementBlockScope::ElementBlockScope(Sized, std::size_t bytes)
    : m_learned(nullptr), m_outer(t_scope)
{
    openBlock(std::min(bytes, kLargestBlock));
    t_scope = this;
}

void ElementBlockScope::openBlock(std::size_t bytes)
{
    if (bytes == 0)
        return;
    m_block = new (::operator new(sizeof(Block) + bytes)) Block;
    g_live.count.fetch_add(1, std::memory_order_relaxed);
    m_block->bytes = bytes;
    g_live.bytes.fetch_add(bytes, std::memory_order_relaxed);
    m_next = firstByte(m_block);
    m_end = m_next + bytes;
    VORL_POISON(m_next, bytes);
}

std::size_t ElementBlockScope::liveBlocks()
{
    return g_live.count.load(std::memory_order_relaxed);
}

ElementBlockScope::~ElementBlockScope()
{
    t_scope = m_outer;
    // The next scope of the same caller gets room for all of this one.
    if (m_learned) {
        std::size_t learned = m_learned->load(std::memory_order_relaxed);
        while (m_asked > learned && !m_learned->compare_exchange_weak(learned, m_asked, std::memory_order_relaxed)) {
        }
    }
    if (!m_reserve) {
        if (m_block)
            dropReference(m_block);
        return;
    }
    // The next scope on the reserve goes on where this one stopped.
    if (m_block) {
        m_block->used = static_cast<std::size_t>(m_next - firstByte(m_block));
        m_block->asked = m_asked;
    }
}

std::size_t ElementBlockScope::liveBlockBytes()
{
    return g_live.bytes.load(std::memory_order_relaxed);
}

std::size_t ElementReserve::roomBytes() const
{
    return m_block ? m_block->bytes - m_block->used : 0;
}

void ElementReserve::release()
{
    if (m_block)
        dropReference(m_block);
    m_block = nullptr;
}

void* allocateElementMemory(std::size_t size)
{
    const std::size_t carved = carvedBytes(size);
    if (ElementBlockScope* scope = t_scope) {
        scope->m_asked += carved;
        if (scope->m_block && static_cast<std::size_t>(scope->m_end - scope->m_next) >= carved) {
            char* memory = scope->m_next;
            scope->m_next += carved;
            VORL_UNPOISON(memory, carved);
            scope->m_block->live.fetch_add(1, std::memory_order_relaxed);
            *reinterpret_cast<Tag*>(memory) = scope->m_block;
            return memory + kTagBytes;
        }
    }
    char* memory = static_cast<char*>(::operator new(size + kTagBytes));
    *reinterpret_cast<Tag*>(memory) = nullptr;
    return memory + kTagBytes;
}

void releaseElementMemory(void* element, std::size_t size)
{
    if (!element)
        return;
    char* memory = static_cast<char*>(element) - kTagBytes;
    Block* block = *reinterpret_cast<Tag*>(memory);
    if (!block) {
        ::operator delete(memory);
        return;
    }
    VORL_POISON(memory, carvedBytes(size));
    dropReference(block);
}

}  // namespace kernel
