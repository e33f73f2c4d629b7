#pragma once

#include <string>

namespace vorl::addons {

// Option records that travel as text (format words, user settings).
class SerializeOptions {
public:
    virtual ~SerializeOptions() = default;
    virtual bool deserialize(const std::string& text) = 0;
    virtual std::string serialize() const = 0;
    virtual std::string toString() const = 0;
};

}  // namespace vorl::addons
