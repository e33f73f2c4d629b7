/*
 * Turns a status into its short printable form, a category prefix followed by the code in
 * hexadecimal; an unknown category gets no prefix.
 */
#include "project/XMLStatus.h"

#include <cstdio>

namespace kernel {

std::string XMLStatus::toString() const
{
    const char* prefix = "";
    switch (category) {
    case Success: prefix = "OK:"; break;
    case System: prefix = "SYS:"; break;
    case XmlException: prefix = "XML:"; break;
    case DomException: prefix = "DOM:"; break;
    case Project: prefix = "KRV:"; break;
    default: break;
    }
    char digits[16];
    // Going through uint16_t stops sign extension: -1 prints as "ffff", not "ffffffff".
    std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(static_cast<std::uint16_t>(code)));
    return std::string(prefix) + digits;
}

}  // namespace kernel
