#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <utility>
#include <vector>

// A hash map whose entries sit in one table (open addressing, linear
// probing, deletion by shifting back). The structure models keep a few
// entries per structure for tens of thousands of structures: one node per
// entry cost an allocation on every add and a scattered free of each node
// when the model went. Each slot keeps its key's hash, so that probing past
// other keys, growing and shifting back never read a key's text, which lies
// elsewhere on the heap.
template <class Key, class Value>
class FlatHashMap {
public:
    Value* find(const Key& key) { return find(key, tagOf(key)); }
    const Value* find(const Key& key) const { return const_cast<FlatHashMap*>(this)->find(key); }
    bool contains(const Key& key) const { return find(key) != nullptr; }
    Value value(const Key& key, const Value& fallback = Value()) const
    {
        const Value* v = find(key);
        return v ? *v : fallback;
    }

    // Asks for the key's home slot from memory ahead of a look-up.
    void prefetch(const Key& key) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[slotOf(tagOf(key))]);
    }

    // The value of the key, value-initialised when the key is new.
    Value& operator[](const Key& key)
    {
        const unsigned int tag = tagOf(key);
        if (Value* found = find(key, tag))
            return *found;
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        Slot& slot = m_slots[freeSlot(tag)];
        slot.tag = tag;
        slot.key = key;
        slot.value = Value();
        ++m_count;
        return slot.value;
    }
    void insert(const Key& key, const Value& value) { (*this)[key] = value; }

    void remove(const Key& key)
    {
        if (m_count == 0)
            return;
        const unsigned int tag = tagOf(key);
        std::size_t hole = slotOf(tag);
        for (;; hole = next(hole)) {
            if (m_slots[hole].tag == 0)
                return;
            if (m_slots[hole].tag == tag && m_slots[hole].key == key)
                break;
        }
        // Later entries of the probe run move into the hole when their home
        // slot does not lie between the hole and them.
        for (std::size_t i = next(hole);; i = next(i)) {
            Slot& slot = m_slots[i];
            if (slot.tag == 0)
                break;
            const std::size_t home = slotOf(slot.tag);
            const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (stays)
                continue;
            m_slots[hole] = std::move(slot);
            hole = i;
        }
        m_slots[hole] = Slot();
        --m_count;
    }

    void clear()
    {
        m_slots.clear();
        m_count = 0;
    }
    std::size_t size() const { return m_count; }

private:
    struct Slot {
        Key key{};
        Value value{};
        // The key's hash, never 0; 0 marks a free slot.
        unsigned int tag = 0;
    };

    static unsigned int tagOf(const Key& key)
    {
        const unsigned int hash = qHash(key);
        return hash ? hash : 1u;
    }
    Value* find(const Key& key, unsigned int tag)
    {
        if (m_count == 0)
            return nullptr;
        for (std::size_t i = slotOf(tag);; i = next(i)) {
            Slot& slot = m_slots[i];
            if (slot.tag == 0)
                return nullptr;
            if (slot.tag == tag && slot.key == key)
                return &slot.value;
        }
    }
    // The first free slot of the tag's probe run; the table has one.
    std::size_t freeSlot(unsigned int tag) const
    {
        std::size_t i = slotOf(tag);
        while (m_slots[i].tag != 0)
            i = next(i);
        return i;
    }
    // Pointers hash to their address, whose low bits are all zero: the hash
    // is spread over the high bits of a product before the table takes its
    // share.
    std::size_t slotOf(unsigned int tag) const
    {
        const unsigned long long mixed = static_cast<unsigned long long>(tag) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> m_shift);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }
    // Keys are all different: each slot only needs a free place.
    void grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 16 : m_slots.size() * 2);
        old.swap(m_slots);
        m_shift = 64;
        for (std::size_t n = m_slots.size(); n > 1; n >>= 1)
            --m_shift;
        for (Slot& slot : old) {
            if (slot.tag != 0)
                m_slots[freeSlot(slot.tag)] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    // 64 less the bits of the table size.
    int m_shift = 64;
};
