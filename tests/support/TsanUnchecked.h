#pragma once

// Marks a test helper whose memory accesses ThreadSanitizer leaves alone: one
// that works on the test's own data on the calling thread (a reference
// result, a comparison of records already copied out), where there is no
// sharing to check and the instrumentation costs most of a test's time.
// Never for code that reads what the library's threads wrote.
#if defined(__SANITIZE_THREAD__)
#define VORL_TSAN_UNCHECKED __attribute__((no_sanitize("thread")))
#else
#define VORL_TSAN_UNCHECKED
#endif
