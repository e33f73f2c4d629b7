#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vorl {

// Replaces a file only with a complete new version of it. The new contents
// go into a temporary file beside the target (same folder, so the rename
// cannot cross file systems), which is flushed to disk and renamed over the
// target only when every write succeeded. On any failure the temporary file
// is removed and the target stays exactly as it was; a process killed
// mid-write leaves at most a temporary file, which the next write of the same
// target removes.
//
// A large file that a commit replaces is freed beside the caller once the
// program has installed a ReplacedFileCloser: commit holds the old file open
// across the rename and hands the descriptor to the closer, whose close on a
// thread of the program frees its space; the target's name moves from the
// complete old file to the complete new one in one rename all the same, and
// a reader that has the replaced file open goes on reading its old contents.
// Without a closer the rename frees the space itself.
//
// Temporary files are named ".<target name>.<pid>-<serial>.vorltmp" in the
// target's folder. A symbolic link as target is followed by default: the
// file it points to is replaced and the link stays. With Links::Replace the
// link itself is replaced by the new file, for files the user did not name
// (a companion or a slice beside the chosen file), which must not send data
// wherever a link points.
//
// Either drive one write step by step:
//     AtomicFileWrite file(path);
//     if (!file.begin() || !file.write(data, n) || !file.commit()) ...
// or hand the filling to a callback (see writeFile and writeStream).
// Nothing here throws; a callback that throws counts as a failure.
class AtomicFileWrite {
public:
    enum class Links { Follow, Replace };

    explicit AtomicFileWrite(std::string target, Links links = Links::Follow);
    AtomicFileWrite(const AtomicFileWrite&) = delete;
    AtomicFileWrite& operator=(const AtomicFileWrite&) = delete;
    // Discards the temporary file unless committed.
    ~AtomicFileWrite();

    // Removes stale temporary files of the target and creates a new one,
    // with the permissions of the existing target (else 0666 under the
    // umask). False when the folder does not take a new file. A writer of
    // many files sweeps them all at once (removeStaleTemporaries of the
    // set) and begins each with Sweep::Done.
    enum class Sweep { Target, Done };
    bool begin(Sweep sweep = Sweep::Target);
    // Appends bytes to the temporary file; false once any write failed.
    bool write(const void* data, std::size_t bytes);
    // Flushes the temporary file to disk and closes it, keeping it for a
    // later commit: a writer of many files keeps none of them open.
    bool finish();
    // Flushes the temporary file to disk, closes it (unless finished) and
    // renames it over the target. False (temporary file removed, target
    // untouched) when any earlier step or this one failed.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    // Open descriptor of the temporary file between begin and commit, else -1.
    int descriptor() const { return m_fd; }
    const std::string& temporaryPath() const { return m_temporary; }
    // The file that commit replaces (a link target resolved).
    const std::string& targetPath() const { return m_target; }
    // errno of the first failure, 0 while none happened.
    int error() const { return m_error; }

    // The callback writes the whole file at the temporary path it is given
    // (it may reopen or truncate that path, e.g. through a third-party
    // writer) and returns whether it succeeded.
    static bool writeFile(const std::string& target,
                          const std::function<bool(const std::string& temporaryPath)>& fill);
    // The same with a link policy; error (may be null) gets the errno of a
    // failure to create or place the file, 0 when the callback failed.
    static bool writeFile(const std::string& target, Links links,
                          const std::function<bool(const std::string& temporaryPath)>& fill, int* error);
    // The callback writes the whole file into the stream; the write fails
    // when it returns false or the stream went bad.
    static bool writeStream(const std::string& target, const std::function<bool(std::ostream&)>& fill);
    static bool writeBytes(const std::string& target, const void* data, std::size_t bytes);

    // Moves a complete file already written beside the target (same file
    // system) over the target in one rename, after flushing its data to
    // disk, then flushes the folder. 0 on success, else the errno; on
    // failure both files stay as they were.
    static int moveIntoPlace(const std::string& source, const std::string& target);

    // Takes over descriptors of large replaced files and closes them off the
    // caller's path (this module starts no thread of its own).
    class ReplacedFileCloser {
    public:
        virtual ~ReplacedFileCloser();
        // Owns fd from now on; called with a lock of this module held, so it
        // only queues.
        virtual void close(int fd) = 0;
        // Returns when every descriptor handed over so far is closed.
        virtual void waitUntilClosed() = 0;
    };
    // Installs the closer commits hand replaced files to (not owned; null
    // takes it away). Whoever installs it takes it away before it goes;
    // after this returns no commit reaches the old closer any more. A forked
    // child closes by itself.
    static void setReplacedFileCloser(ReplacedFileCloser* closer);

    // Waits until every file replaced so far is closed and its space given
    // back to the file system.
    static void waitForReplacedFiles();

    // Whether a file name (without folder) is a temporary file of a target
    // name (without folder).
    static bool isTemporaryName(const std::string& fileName, const std::string& targetName);
    // Removes temporary files of the target left by writers that no longer
    // run (or are older than a day); returns how many were removed.
    static int removeStaleTemporaries(const std::string& target);
    // The same for many targets, each folder read once.
    static int removeStaleTemporaries(const std::vector<std::string>& targets);

private:
    bool fail(int error);

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    int m_error = 0;
    bool m_begun = false;
    bool m_finished = false;
    Links m_links = Links::Follow;
};

}  // namespace vorl
