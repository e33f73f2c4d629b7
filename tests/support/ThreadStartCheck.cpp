// The test programs' main: GoogleTest's, plus a check that a test which
// starts a std::thread is in its program's threaded set, the sources that the
// ThreadSanitizer stage builds and runs (vorl_add_test's THREADED list). Every
// thread our code starts is a std::thread: vorl::parallelPieces and its kept
// threads, the task nodes, the volume chain's stages, the mask and size jobs.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<unsigned long> startedThreads{0};

// The sources of the program's threaded set, as paths from the project's
// root, from VORL_THREADED_SOURCES (comma separated; ctest sets it). Unset:
// no check, as when a program is run by hand.
struct ThreadedSet {
    bool checked = false;
    std::vector<std::string> sources;

    bool holds(const char* file) const
    {
        const std::string path = file ? file : "";
        for (const std::string& source : sources) {
            if (path == source)
                return true;
            if (path.size() > source.size() && path.compare(path.size() - source.size(), source.size(), source) == 0
                && path[path.size() - source.size() - 1] == '/')
                return true;
        }
        return false;
    }
};

ThreadedSet threadedSetFromEnvironment()
{
    ThreadedSet set;
    const char* list = std::getenv("VORL_THREADED_SOURCES");
    if (!list)
        return set;
    set.checked = true;
    std::istringstream in(list);
    for (std::string source; std::getline(in, source, ',');)
        if (!source.empty())
            set.sources.push_back(source);
    return set;
}

class ThreadStartCheck : public testing::EmptyTestEventListener {
public:
    ThreadStartCheck(ThreadedSet set, const char* log)
        : m_set(std::move(set))
        , m_log(log ? log : "")
    {
    }

    void OnTestSuiteStart(const testing::TestSuite&) override { m_outside = startedThreads.load(); }
    void OnTestStart(const testing::TestInfo&) override
    {
        m_outsideStarted += startedThreads.load() - m_outside;
        m_atStart = startedThreads.load();
    }
    void OnTestEnd(const testing::TestInfo& info) override
    {
        m_outside = startedThreads.load();
        const unsigned long started = m_outside - m_atStart;
        if (started > 0 && !m_log.empty())
            if (std::FILE* out = std::fopen(m_log.c_str(), "a")) {
                std::fprintf(out, "%s:%s.%s %lu %s\n", program_invocation_short_name, info.test_suite_name(), info.name(), started, info.file());
                std::fclose(out);
            }
        if (started > 0 && m_set.checked && !m_set.holds(info.file()))
            ADD_FAILURE() << info.test_suite_name() << "." << info.name() << " started " << started
                          << " thread(s), but " << info.file()
                          << " is not in its program's THREADED sources (its tests/ CMakeLists.txt), so "
                             "ThreadSanitizer would never check those threads";
    }
    void OnTestSuiteEnd(const testing::TestSuite& suite) override
    {
        // Threads of a suite's set-up or tear-down belong to its sources.
        m_outsideStarted += startedThreads.load() - m_outside;
        if (m_outsideStarted > 0 && suite.total_test_count() > 0) {
            const char* file = suite.GetTestInfo(0)->file();
            if (m_set.checked && !m_set.holds(file))
                ADD_FAILURE() << "the set-up or tear-down of " << suite.name() << " started " << m_outsideStarted
                              << " thread(s), but " << file << " is not in its program's THREADED sources";
        }
        m_outsideStarted = 0;
    }

private:
    ThreadedSet m_set;
    std::string m_log;  // VORL_THREAD_STARTS_LOG: every test that started threads
    unsigned long m_atStart = 0;
    unsigned long m_outside = 0;
    unsigned long m_outsideStarted = 0;
};

}  // namespace

// Every std::thread starts here, in the standard library. The test program's
// own definition comes first in symbol lookup (the build exports it), so the
// libraries' threads pass through it as well.
void std::thread::_M_start_thread(_State_ptr state, void (*depend)())
{
    using Start = void (*)(std::thread*, _State_ptr, void (*)());
    static const Start start = [] {
        void* next = dlsym(RTLD_NEXT, "_ZNSt6thread15_M_start_threadESt10unique_ptrINS_6_StateESt14default_deleteIS1_EEPFvvE");
        if (!next) {
            std::fprintf(stderr, "test main: the standard library's thread start is missing\n");
            std::abort();
        }
        return reinterpret_cast<Start>(next);
    }();
    startedThreads.fetch_add(1, std::memory_order_relaxed);
    start(this, std::move(state), depend);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    ThreadedSet set = threadedSetFromEnvironment();
    const char* log = std::getenv("VORL_THREAD_STARTS_LOG");
    if (set.checked || log) {
        // Ahead of the printer, so that a failure shows in the test's own lines.
        testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
        testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
        listeners.Append(new ThreadStartCheck(std::move(set), log));
        if (printer)
            listeners.Append(printer);
    }
    return RUN_ALL_TESTS();
}
