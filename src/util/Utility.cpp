/*
 * Splits text on white space into an ordered set and joins such a set again, so "b  a b" reads as
 * {a, b} and is written back as "a b".
 */
#include "util/Utility.h"

#include <sstream>

namespace vorl {

std::set<std::string> Utility::parseGroups(std::string text)
{
    std::set<std::string> groups;
    std::istringstream in(text);
    std::string group;
    while (in >> group)
        groups.insert(group);
    return groups;
}

std::string Utility::writeGroups(std::set<std::string> groups)
{
    std::ostringstream out;
    bool first = true;
    for (const std::string& group : groups) {
        if (!first)
            out << ' ';
        out << group;
        first = false;
    }
    return out.str();
}

}  // namespace vorl
