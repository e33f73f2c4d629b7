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

// For programs whose failing writes come from threads of their own (a
// window's save task), where a forked child cannot stand in: the whole
// process gets a private mount namespace, which must happen in main()
// before any thread starts. False where the machine refuses it.
bool enterPrivateMountNamespace();

// A folder whose disk is full, for the lifetime of the object: a small tmpfs
// mounted over it (in the private namespace entered above) that holds a copy
// of the folder's files and a filler that takes every free byte. The
// folder's own files show again when it goes. `available()` is false where
// it could not be set up.
class FullFolder {
public:
    explicit FullFolder(const std::string& folder);
    ~FullFolder();
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;
    bool available() const { return mounted; }
    // The name of the filler file inside the folder.
    static const char* fillerName() { return ".full-disk-filler"; }

private:
    std::string path;
    bool mounted = false;
};

// The folder read-only for the lifetime of the object, also for root: a
// read-only bind mount over it in the private namespace entered above.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool available() const { return mounted; }

private:
    std::string path;
    bool mounted = false;
};

}  // namespace vorl::test
