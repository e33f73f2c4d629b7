#pragma once

namespace vorl {

// Source revision of this build: 12 hexadecimal digits, zero-terminated.
extern const char* const build_revision;

}  // namespace vorl
