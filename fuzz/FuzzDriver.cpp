// Minimal stand-in for libFuzzer's driver under GCC: mutates seed inputs with a
// fixed random seed so that a CI run is repeatable and bounded.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Seeds a target makes with the project's own writers (optional).
extern "C" __attribute__((weak)) void vorlFuzzWriterSeeds(void (*add)(const uint8_t* data, size_t size));
// The sanitizers' allocation hooks, where the build has them.
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t), void (*free_hook)(const volatile void*));
extern "C" __attribute__((weak)) void __sanitizer_print_stack_trace();

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes>* writerSeeds = nullptr;

// As libFuzzer's malloc limit: an input that has the code under test ask
// for more than this in one allocation is a fault (a few bytes declaring
// gigabytes), though the allocation itself would succeed here. Campaigns
// run with the same limit; VORL_FUZZ_MALLOC_LIMIT_MB changes it, 0 none.
std::size_t mallocLimit = std::size_t(1800) << 20;

void onMalloc(const volatile void*, size_t size)
{
    if (mallocLimit == 0 || size <= mallocLimit)
        return;
    std::fprintf(stderr, "fuzz: an allocation of %zu bytes, over the limit of %zu MB\n", size, mallocLimit >> 20);
    if (__sanitizer_print_stack_trace)
        __sanitizer_print_stack_trace();
    std::abort();
}

void onFree(const volatile void*) {}

void addWriterSeed(const uint8_t* data, size_t size)
{
    writerSeeds->emplace_back(data, data + size);
}

void addSeed(const std::filesystem::path& p, std::vector<Bytes>& seeds)
{
    if (std::filesystem::is_directory(p)) {
        for (const auto& e : std::filesystem::directory_iterator(p))
            addSeed(e.path(), seeds);
        return;
    }
    std::ifstream in(p, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes mutate(Bytes b, std::mt19937_64& rng, const std::vector<Bytes>& seeds)
{
    const int steps = 1 + static_cast<int>(rng() % 8);
    static const char* const tokens[] = {"[", "]", "=", "\n", "\r\n", " ", "-", ".", "e308", "nan", "1e-400",
                                         "99999999999999999999", "\t", ",", "0"};
    for (int s = 0; s < steps; ++s) {
        const size_t n = b.size();
        switch (rng() % 7) {
        case 0: if (n) b[rng() % n] = static_cast<uint8_t>(rng()); break;
        case 1: if (n) b.erase(b.begin() + static_cast<long>(rng() % n)); break;
        case 2: b.insert(b.begin() + static_cast<long>(n ? rng() % (n + 1) : 0), static_cast<uint8_t>(rng())); break;
        case 3: if (n) b.resize(rng() % n); break;
        case 4: {
            const char* t = tokens[rng() % std::size(tokens)];
            b.insert(b.begin() + static_cast<long>(n ? rng() % (n + 1) : 0), t, t + std::strlen(t));
            break;
        }
        case 5: if (n > 2) {  // duplicate a chunk, which grows lines and sections
            size_t from = rng() % n, len = 1 + rng() % std::min<size_t>(n - from, 512);
            Bytes chunk(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + len));
            b.insert(b.begin() + static_cast<long>(rng() % (b.size() + 1)), chunk.begin(), chunk.end());
        } break;
        case 6: if (!seeds.empty()) {  // splice with another seed
            const Bytes& o = seeds[rng() % seeds.size()];
            if (!o.empty()) {
                size_t cut = n ? rng() % n : 0, ocut = rng() % o.size();
                b.resize(cut);
                b.insert(b.end(), o.begin() + static_cast<long>(ocut), o.end());
            }
        } break;
        }
        if (b.size() > (1u << 20)) b.resize(1u << 20);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* limit = std::getenv("VORL_FUZZ_MALLOC_LIMIT_MB"))
        mallocLimit = std::size_t(std::strtoull(limit, nullptr, 10)) << 20;
    if (__sanitizer_install_malloc_and_free_hooks)
        __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    long runs = 10000;
    bool runsGiven = false;
    long seconds = 0;  // 0: no time limit
    std::vector<Bytes> seeds;
    // Besides its own --runs=N the driver takes a libFuzzer campaign's command
    // line (-runs=N, -max_total_time=N, corpus folders), so the campaign shown
    // in the guide runs here too; libFuzzer's other options do not apply.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strncmp(a, "--runs=", 7) == 0 || std::strncmp(a, "-runs=", 6) == 0) {
            runs = std::atol(std::strchr(a, '=') + 1);
            runsGiven = true;
        } else if (std::strncmp(a, "-max_total_time=", 16) == 0) {
            seconds = std::atol(a + 16);
        } else if (a[0] == '-' && std::strchr(a, '=') != nullptr) {
            std::printf("fuzz: %s is libFuzzer's; this driver leaves it out\n", a);
        } else if (!std::filesystem::exists(a)) {
            std::fprintf(stderr, "fuzz: no seed file or folder %s\n", a);
            return 1;
        } else {
            addSeed(a, seeds);
        }
    }
    if (seconds > 0 && !runsGiven)
        runs = -1;  // as libFuzzer: until the time is up
    if (vorlFuzzWriterSeeds != nullptr) {
        const std::size_t given = seeds.size();
        writerSeeds = &seeds;
        vorlFuzzWriterSeeds(&addWriterSeed);
        writerSeeds = nullptr;
        // With VORL_FUZZ_SEEDS_OUT set, the writers' seeds are saved there,
        // for a libFuzzer campaign's corpus (libFuzzer does not call the hook).
        if (const char* out = std::getenv("VORL_FUZZ_SEEDS_OUT"))
            for (std::size_t i = given; i < seeds.size(); ++i)
                std::ofstream(std::string(out) + "/seed-" + std::to_string(i - given), std::ios::binary)
                    .write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
    }
    for (const Bytes& s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());
    LLVMFuzzerTestOneInput(nullptr, 0);

    // With VORL_FUZZ_LAST set, every input is saved there before it runs, so
    // the one that stopped a run can be replayed as a seed.
    const char* last = std::getenv("VORL_FUZZ_LAST");
    std::mt19937_64 rng(0x5eed);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long r = 0;
    for (; runs < 0 || r < runs; ++r) {
        if (seconds > 0 && (r & 15) == 0 && std::chrono::steady_clock::now() >= limit)
            break;
        Bytes in = seeds.empty() ? Bytes() : seeds[rng() % seeds.size()];
        in = mutate(std::move(in), rng, seeds);
        if (last != nullptr)
            std::ofstream(last, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size()));
        LLVMFuzzerTestOneInput(in.data(), in.size());
    }
    std::printf("fuzz: %ld runs on %zu seeds, no fault\n", r, seeds.size());
    return 0;
}
