#pragma once

#include <cstdint>
#include <string>

namespace kernel {

// Outcome of one read or write step of a project document. Categories:
// 0 success, 1 system or file error (errno), 2 XML exception, 3 DOM exception
// or parse error, 4 a fault found by the project code itself.
struct XMLStatus {
    enum Category : std::int32_t { Success = 0, System = 1, XmlException = 2, DomException = 3, Project = 4 };
    // Codes this system sets itself.
    enum Code : std::int16_t {
        FileNotFound = 0x2120,
        FileNotReadable = 0x2121,
        ParseError = 0x2101,
        InvalidElement = 0x2102,
        UnknownType = 0x2103,
        NoProjectRoot = 0x2111,
        DuplicatesRemoved = 0x2112,
        SerializerWriteFailed = 4,
        Unexpected = 0,
    };

    std::int32_t category = Success;
    std::int16_t code = 0;

    bool ok() const { return category == Success; }
    // "KRV:2103", "SYS:0002": a prefix by category and the code in at least
    // four lower-case hexadecimal digits.
    std::string toString() const;
};

}  // namespace kernel
