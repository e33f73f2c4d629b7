#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace vorl {

// A set that hands its members out in the order they arrived, so that what
// is derived from the order (identifiers in a written file, which of several
// equal members is found first) does not depend on where the allocator put
// the members.
template <typename T>
class InsertionOrderedSet {
public:
    bool insert(const T& value)
    {
        if (!arrival.emplace(value, next).second)
            return false;
        members.emplace(next++, value);
        return true;
    }
    bool erase(const T& value)
    {
        const auto it = arrival.find(value);
        if (it == arrival.end())
            return false;
        members.erase(it->second);
        arrival.erase(it);
        return true;
    }
    bool contains(const T& value) const { return arrival.count(value) > 0; }
    bool empty() const { return members.empty(); }
    std::size_t size() const { return members.size(); }
    // The earliest member; the set must not be empty.
    const T& front() const { return members.begin()->second; }
    // A copy in arrival order, safe to walk while the set changes.
    std::vector<T> values() const
    {
        std::vector<T> v;
        v.reserve(members.size());
        for (const auto& m : members)
            v.push_back(m.second);
        return v;
    }

private:
    std::map<std::uint64_t, T> members;
    std::map<T, std::uint64_t> arrival;
    std::uint64_t next = 0;
};

}  // namespace vorl
