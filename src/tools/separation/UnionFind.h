#pragma once

namespace separation {

// The root of a in the forest `parent` (indexable by its own entries), with
// every entry on the way pointed at the root; iterative, so chains of any
// length are no matter.
template <typename Table, typename I>
I findRoot(Table& parent, I a)
{
    I r = a;
    while (parent[r] != r)
        r = parent[r];
    while (parent[a] != r) {
        const I next = parent[a];
        parent[a] = r;
        a = next;
    }
    return r;
}

}  // namespace separation
