#pragma once

#include <functional>
#include <string>

namespace vorl::test {

// Ways to make a write fail for real, also for root (who may write into a
// 0555 folder). Each runs in a forked child so that nothing leaks into the
// test process.
enum class WriteFailure {
    FileSizeLimit,  // RLIMIT_FSIZE of a few KiB; SIGXFSZ ignored, writes get EFBIG
    FullDisk,       // a 64 KiB tmpfs mounted over the folder in a private mount namespace
    ReadOnlyFolder, // the folder bind-mounted read-only in a private mount namespace
    Unprivileged,   // the folder made 0555 and the child running as nobody
};

const char* writeFailureName(WriteFailure kind);

enum class ChildOutcome { Passed, Failed, Unavailable };

// Sets up the failure for folder in a child process and runs check there;
// Passed when check returned true. For FullDisk the folder starts empty in
// the child (the tmpfs hides its contents), so check creates what it needs.
// Unavailable when the machine cannot set the failure up (no namespaces).
ChildOutcome runWithWriteFailure(WriteFailure kind, const std::string& folder, const std::function<bool()>& check);

}  // namespace vorl::test
