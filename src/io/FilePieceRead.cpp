/*
 * Reads a stretch of an open file into memory with several threads. Each piece has its own file
 * range and its own part of the target, so the threads share nothing but the flag for a short
 * read. That flag and the caller's wish to stop are turned into one result at the end.
 */
#include "io/FilePieceRead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <unistd.h>

#include "io/ByteOrder.h"

namespace krv {

FilePieceRead readFileInPieces(int fd, std::uint64_t offset, void* target, std::uint64_t bytes, int swapWidth,
                               const std::function<bool(std::size_t, std::size_t)>& finished)
{
    if (bytes == 0)
        return FilePieceRead::Complete;
    // Rounded up: one byte more than two full pieces makes three.
    const std::size_t pieces = std::size_t((bytes + filePieceBytes - 1) / filePieceBytes);
    // The copy out of the page cache stops scaling at a few cores.
    const unsigned threads = std::min(vorl::hardwareThreads(), 8u);
    std::atomic<bool> shortRead{false};
    const auto readPiece = [&](std::size_t k) {
        if (shortRead.load(std::memory_order_relaxed))
            return;
        const std::uint64_t begin = std::uint64_t(k) * filePieceBytes;
        const std::uint64_t length = std::min(filePieceBytes, bytes - begin);
        char* into = static_cast<char*>(target) + begin;
        for (std::uint64_t done = 0; done < length;) {
            // pread leaves the descriptor's position alone, so threads can share it. It may
            // deliver less than asked, hence the loop; 0 means the file has ended.
            const ssize_t got = ::pread(fd, into + done, std::size_t(length - done), off_t(offset + begin + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                shortRead.store(true, std::memory_order_relaxed);
                return;
            }
            done += std::uint64_t(got);
        }
        if (swapWidth > 1)
            swapInPlace(into, std::size_t(length / std::uint64_t(swapWidth)), swapWidth);
    };
    bool stopped = false;
    const std::size_t ran = vorl::parallelPiecesReporting(pieces, threads, readPiece, [&](std::size_t done) {
        stopped = finished && !finished(done, pieces);
        return !stopped;
    });
    // Stopping wins over a short read. After a short read the remaining pieces return at once but
    // still count as run.
    if (stopped || ran < pieces)
        return FilePieceRead::Stopped;
    return shortRead.load() ? FilePieceRead::Short : FilePieceRead::Complete;
}

}  // namespace krv
