#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <utility>
#include <vector>

// A hash map whose entries sit in one table (open addressing, linear
// probing, deletion by shifting back). The structure models keep a few
// entries per structure for tens of thousands of structures: one node per
// entry cost an allocation on every add and a scattered free of each node
// when the model went.
template <class Key, class Value>
class FlatHashMap {
public:
    Value* find(const Key& key)
    {
        if (m_count == 0)
            return nullptr;
        for (std::size_t i = slotOf(key);; i = next(i)) {
            Slot& slot = m_slots[i];
            if (!slot.used)
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }
    const Value* find(const Key& key) const { return const_cast<FlatHashMap*>(this)->find(key); }
    bool contains(const Key& key) const { return find(key) != nullptr; }
    Value value(const Key& key, const Value& fallback = Value()) const
    {
        const Value* v = find(key);
        return v ? *v : fallback;
    }

    // The value of the key, value-initialised when the key is new.
    Value& operator[](const Key& key)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        for (std::size_t i = slotOf(key);; i = next(i)) {
            Slot& slot = m_slots[i];
            if (!slot.used) {
                slot.used = true;
                slot.key = key;
                slot.value = Value();
                ++m_count;
                return slot.value;
            }
            if (slot.key == key)
                return slot.value;
        }
    }
    void insert(const Key& key, const Value& value) { (*this)[key] = value; }

    void remove(const Key& key)
    {
        if (m_count == 0)
            return;
        std::size_t hole = slotOf(key);
        for (;; hole = next(hole)) {
            if (!m_slots[hole].used)
                return;
            if (m_slots[hole].key == key)
                break;
        }
        // Later entries of the probe run move into the hole when their home
        // slot does not lie between the hole and them.
        for (std::size_t i = next(hole);; i = next(i)) {
            Slot& slot = m_slots[i];
            if (!slot.used)
                break;
            const std::size_t home = slotOf(slot.key);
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
        bool used = false;
    };

    // Pointers hash to their address, whose low bits are all zero: the hash
    // is spread over the high bits of a product before the table takes its
    // share.
    std::size_t slotOf(const Key& key) const
    {
        const unsigned long long mixed = static_cast<unsigned long long>(qHash(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> m_shift);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }
    void grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 16 : m_slots.size() * 2);
        old.swap(m_slots);
        m_shift = 64;
        for (std::size_t n = m_slots.size(); n > 1; n >>= 1)
            --m_shift;
        m_count = 0;
        for (Slot& slot : old) {
            if (slot.used)
                (*this)[slot.key] = std::move(slot.value);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    // 64 less the bits of the table size.
    int m_shift = 64;
};
