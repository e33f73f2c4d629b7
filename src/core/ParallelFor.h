#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <type_traits>

// The one way loops are split over threads. The caller cuts the work into
// pieces with fixed boundaries (never derived from how many threads start),
// so a result assembled piece by piece is the same for every thread count.
// The helper only hands the pieces out: in ascending order, each once, to
// the threads it could start and to the calling thread. A thread that cannot
// be started (the system has none to give) leaves its share to the others;
// with none at all the calling thread runs every piece. Every thread started
// has been joined when a call returns. An exception from a piece lets no
// further piece start; the first one is thrown again on the calling thread
// once every thread has ended.
namespace vorl {

// Cores this process may run on (its affinity), at least 1.
unsigned hardwareThreads();

// ThreadSanitizer builds check how threads share data, not how fast they
// are: their loops split at a sixteenth of the usual minimum piece sizes, so
// that tests of modest volumes still run several threads (each access costs
// tens of times more there).
#if defined(__SANITIZE_THREAD__)
inline constexpr std::size_t pieceSizeDivisor = 16;
#else
inline constexpr std::size_t pieceSizeDivisor = 1;
#endif

// Test seam: while an instance lives, at most `starts` threads may start in
// the whole process (counted over all calls); further starts fail as if the
// system had no thread left. Instances nest; the previous limit returns when
// one ends.
class ThreadStartLimit {
public:
    explicit ThreadStartLimit(int starts);
    ~ThreadStartLimit();
    ThreadStartLimit(const ThreadStartLimit&) = delete;
    ThreadStartLimit& operator=(const ThreadStartLimit&) = delete;

private:
    int previous;
};

namespace detail {
// Type-erased calls, so that the thread handling lives in one source file.
struct PieceCall {
    void* self;
    void (*call)(void* self, std::size_t piece);
};
struct SeatCall {
    void* self;
    std::size_t (*call)(void* self, std::size_t piece);
};
struct ReportCall {
    void* self;
    bool (*call)(void* self, std::size_t finished);
};
std::size_t runPieces(std::size_t pieces, unsigned threads, PieceCall work, const ReportCall* report);

template <typename F>
void* erase(F& f)
{
    return const_cast<void*>(static_cast<const void*>(std::addressof(f)));
}
}  // namespace detail

// Runs work(k) once for every k in [0, pieces) on up to `threads` threads
// (0: one per core), the calling thread one of them.
template <typename F>
void parallelPieces(std::size_t pieces, unsigned threads, F&& work)
{
    using W = std::remove_reference_t<F>;
    if (pieces == 1 || threads == 1) {
        for (std::size_t k = 0; k < pieces; ++k)
            work(k);
        return;
    }
    detail::runPieces(pieces, threads,
                      {detail::erase(work), [](void* f, std::size_t k) { (*static_cast<W*>(f))(k); }}, nullptr);
}

// Runs work(k) once for every k in [0, pieces) as parallelPieces does, while
// the calling thread reports: report(finished), with the number of pieces
// finished so far, each time that number rises, until report returns false.
// Then no further piece starts (a piece that must end early watches a flag
// its report sets). The calling thread reports after each piece it runs
// itself, and once none is left to start sleeps until another thread
// finishes one. Returns n: the pieces [0, n) were run, and no others.
// report is only ever called on the calling thread.
template <typename F, typename R>
std::size_t parallelPiecesReporting(std::size_t pieces, unsigned threads, F&& work, R&& report)
{
    using W = std::remove_reference_t<F>;
    using P = std::remove_reference_t<R>;
    const detail::ReportCall r{detail::erase(report),
                               [](void* f, std::size_t n) { return static_cast<bool>((*static_cast<P*>(f))(n)); }};
    return detail::runPieces(pieces, threads,
                             {detail::erase(work), [](void* f, std::size_t k) { (*static_cast<W*>(f))(k); }}, &r);
}

// Threads kept for many short loops, where starting threads for each would
// cost more than the loop: the same hand-out as parallelPieces, on helpers
// started once. Helpers that cannot be started leave their share to the
// others. One loop at a time, from one thread; the destructor stops and
// joins the helpers. runSeated hands out in another order, for loops whose
// pieces keep their data from one loop to the next.
class PieceWorkers {
public:
    // Starts up to `helpers` threads besides the caller's. With `awake`, a
    // helper waits that long for the next loop before it sleeps, and the
    // caller as long for the helpers at a loop's end: for loops that come
    // within microseconds of each other, where waking a sleeping thread
    // would take longer than the loop.
    explicit PieceWorkers(unsigned helpers, std::chrono::microseconds awake = std::chrono::microseconds(0));
    ~PieceWorkers();
    PieceWorkers(const PieceWorkers&) = delete;
    PieceWorkers& operator=(const PieceWorkers&) = delete;

    // Helpers actually started.
    unsigned helpers() const;

    // Runs work(k) once for every k in [0, pieces) on the helpers and the
    // calling thread; returns when every piece has ended.
    template <typename F>
    void run(std::size_t pieces, F&& work)
    {
        run(pieces, 0, std::forward<F>(work));
    }

    // The same on at most `threads` threads, the calling one among them (0:
    // every helper). Only as many helpers are woken as the loop may use and
    // its pieces leave work for: on a loaded machine every woken thread has
    // to get a core before the loop can end, so a short loop wakes few.
    template <typename F>
    void run(std::size_t pieces, unsigned threads, F&& work)
    {
        using W = std::remove_reference_t<F>;
        runErased(pieces, threads, {detail::erase(work), [](void* f, std::size_t k) { (*static_cast<W*>(f))(k); }});
    }

    // The same, each piece first offered to one thread of the loop: piece k
    // to seat(k) modulo the loop's threads (0 the calling thread, i its i-th
    // helper), which takes its own pieces in ascending order and then any
    // left. A piece that works on the same part of a volume loop after loop
    // finds its data in the cache of the core it ran on before; a thread
    // that did not come leaves its pieces to the others.
    template <typename F, typename S>
    void runSeated(std::size_t pieces, unsigned threads, F&& work, S&& seat)
    {
        using W = std::remove_reference_t<F>;
        using P = std::remove_reference_t<S>;
        const detail::SeatCall s{detail::erase(seat), [](void* f, std::size_t k) {
                                     return static_cast<std::size_t>((*static_cast<P*>(f))(k));
                                 }};
        runErased(pieces, threads, {detail::erase(work), [](void* f, std::size_t k) { (*static_cast<W*>(f))(k); }},
                  &s);
    }

private:
    void runErased(std::size_t pieces, unsigned threads, detail::PieceCall work,
                   const detail::SeatCall* seat = nullptr);
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace vorl
