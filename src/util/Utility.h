#pragma once

#include <set>
#include <string>

namespace vorl {

// Group names as one space-separated text and back.
class Utility {
public:
    // The white-space separated words of text, each once, in byte order.
    // White space alone yields no (empty) group.
    static std::set<std::string> parseGroups(std::string text);
    // The groups in set order joined by single spaces; nothing is escaped.
    static std::string writeGroups(std::set<std::string> groups);
};

}  // namespace vorl
