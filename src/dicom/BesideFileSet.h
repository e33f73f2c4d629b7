#pragma once

#include <string>
#include <vector>

namespace dcm {

// Several files that replace their targets together: each is written under
// a temporary name beside its target (the names AtomicFileWrite uses, so a
// later write of the target clears what a killed process left), and only
// when every one is complete are they moved into place. Until then every
// target stays as it was; the destructor removes temporaries not moved.
// Holds no open descriptor between the writes, so a set of thousands of
// slices needs no more than one at a time. Nothing here throws.
class BesideFileSet {
public:
    explicit BesideFileSet(std::vector<std::string> targets);
    BesideFileSet(const BesideFileSet&) = delete;
    BesideFileSet& operator=(const BesideFileSet&) = delete;
    ~BesideFileSet();

    // A fresh, empty file beside target i for the caller to write; empty
    // when the folder does not take a new file or the target exists and is
    // not a regular file.
    std::string temporary(std::size_t i);
    // Moves every temporary over its target, in order. False (with the
    // errno) when one is missing or a move fails; the temporaries not moved
    // are removed then.
    bool commit(int* error = nullptr);
    void discard();

    std::size_t size() const { return m_targets.size(); }
    const std::string& target(std::size_t i) const { return m_targets[i]; }

private:
    std::vector<std::string> m_targets;
    std::vector<std::string> m_temporaries;
    bool m_swept = false;  // stale temporaries of the targets removed
};

}  // namespace dcm
