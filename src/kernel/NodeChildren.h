#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kernel {

class InformationTreeAttribute;

// The child pointers of an information tree node: a vector of pointers that
// keeps its first eight in the object itself. Most nodes of a record hold
// one child (every list holds only its "Entries"), and a new structure, of
// which a record holds tens of thousands, makes six to eight of its
// defaults; those then need no block of their own, which at teardown the
// heap would otherwise fold, cold, one by one into its bins. More go to a
// heap block of their own, never part of an element block: a node read
// from a file replaces all its default children, and their block must not
// outlive them for the sake of the list that held them.
class NodeChildren {
public:
    using value_type = InformationTreeAttribute*;
    using iterator = value_type*;
    using const_iterator = value_type const*;

    NodeChildren() = default;
    ~NodeChildren()
    {
        if (m_data != m_inline)
            std::free(m_data);
    }
    NodeChildren(const NodeChildren&) = delete;
    NodeChildren& operator=(const NodeChildren&) = delete;

    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    value_type& operator[](std::size_t i) { return m_data[i]; }
    value_type operator[](std::size_t i) const { return m_data[i]; }
    value_type back() const { return m_data[m_size - 1]; }

    void reserve(std::size_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        auto* grown = static_cast<value_type*>(std::malloc(capacity * sizeof(value_type)));
        if (!grown)
            throw std::bad_alloc();
        if (m_size)
            std::memcpy(grown, m_data, m_size * sizeof(value_type));
        if (m_data != m_inline)
            std::free(m_data);
        m_data = grown;
        m_capacity = static_cast<std::uint32_t>(capacity);
    }

    iterator insert(const_iterator position, value_type element)
    {
        const std::size_t at = static_cast<std::size_t>(position - m_data);
        if (m_size == m_capacity)
            reserve(std::size_t(m_capacity) * 2);
        std::memmove(m_data + at + 1, m_data + at, (m_size - at) * sizeof(value_type));
        m_data[at] = element;
        ++m_size;
        return m_data + at;
    }
    void push_back(value_type element) { insert(end(), element); }

    void erase(const_iterator position)
    {
        const std::size_t at = static_cast<std::size_t>(position - m_data);
        std::memmove(m_data + at, m_data + at + 1, (m_size - at - 1) * sizeof(value_type));
        --m_size;
    }
    void pop_back() { --m_size; }
    void clear() { m_size = 0; }

private:
    static constexpr std::uint32_t kInline = 8;

    value_type* m_data = m_inline;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = kInline;
    value_type m_inline[kInline] = {};
};

}  // namespace kernel
