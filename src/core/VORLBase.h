#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vorl {

// Common base of the heavier library objects (graph datasets, model elements
// and collections): a plain reference count for shared ownership and a set of
// named text attributes. Neither is synchronised; objects shared between
// threads need outside locking.
class VORLBase {
public:
    VORLBase();
    VORLBase(const VORLBase& other);
    // Takes over the attributes; the source keeps its count.
    VORLBase(VORLBase&& other) noexcept;
    VORLBase& operator=(const VORLBase& other);
    VORLBase& operator=(VORLBase&& other) noexcept;
    ~VORLBase();

    void refer();
    // No lower bound: the count may go below 0.
    void unrefer();
    bool isRefered() const;

    void setTextAttribute(std::string name, std::string value);
    // Empty for a missing name; adds nothing.
    std::string getTextAttribute(std::string name) const;
    bool isTextAttributeSet(std::string name) const;
    void deleteTextAttribute(std::string name);
    int getTextAttributeCount() const;

protected:
    std::int32_t referenceCount;
    // Ordered by byte-wise name comparison, which is also the order in which
    // the map is written to text.
    std::map<std::string, std::string> textAttributes;
};

}  // namespace vorl
