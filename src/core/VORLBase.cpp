/*
 * Keeps a reference count and a map of named text attributes. refer() and unrefer() only step the
 * count; reaching 0 frees nothing here, so the owner has to ask isRefered() and act on it. Copying
 * and moving carry the count along with the attributes, so a copy of an object with count 2 also
 * starts at 2.
 */
#include "core/VORLBase.h"

#include <climits>
#include <utility>

namespace vorl {

VORLBase::VORLBase() : referenceCount(0) {}

VORLBase::VORLBase(const VORLBase& other)
    : referenceCount(other.referenceCount), textAttributes(other.textAttributes)
{
}

VORLBase::VORLBase(VORLBase&& other) noexcept
    : referenceCount(other.referenceCount), textAttributes(std::move(other.textAttributes))
{
    // A moved-from map is only "valid but unspecified"; the source must end empty.
    other.textAttributes.clear();
}

VORLBase& VORLBase::operator=(const VORLBase& other)
{
    referenceCount = other.referenceCount;
    if (this != &other)
        textAttributes = other.textAttributes;
    return *this;
}

VORLBase& VORLBase::operator=(VORLBase&& other) noexcept
{
    referenceCount = other.referenceCount;
    // Without this check a self-move would clear the object's own attributes. Clearing before the
    // swap leaves the source empty.
    if (this != &other) {
        textAttributes.clear();
        textAttributes.swap(other.textAttributes);
    }
    return *this;
}

VORLBase::~VORLBase() = default;

// The count is a plain 32-bit integer; stepping through unsigned arithmetic
// keeps the (never reached in practice) ends defined instead of overflowing.
void VORLBase::refer()
{
    referenceCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(referenceCount) + 1u);
}

void VORLBase::unrefer()
{
    // From 0 this passes through 4294967295 to -1, which isRefered() treats like 0.
    referenceCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(referenceCount) - 1u);
}

bool VORLBase::isRefered() const
{
    return referenceCount > 0;
}

void VORLBase::setTextAttribute(std::string name, std::string value)
{
    // Creates the entry or replaces the value of an existing one.
    textAttributes[std::move(name)] = std::move(value);
}

std::string VORLBase::getTextAttribute(std::string name) const
{
    // find() works on a const map and inserts nothing. A missing name and a stored empty value
    // both return an empty string; isTextAttributeSet() tells them apart.
    const auto it = textAttributes.find(name);
    return it == textAttributes.end() ? std::string() : it->second;
}

bool VORLBase::isTextAttributeSet(std::string name) const
{
    return textAttributes.find(name) != textAttributes.end();
}

void VORLBase::deleteTextAttribute(std::string name)
{
    textAttributes.erase(name);
}

int VORLBase::getTextAttributeCount() const
{
    const auto n = textAttributes.size();
    // Clamped so that a larger size cannot turn into a negative or truncated int.
    return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

}  // namespace vorl
