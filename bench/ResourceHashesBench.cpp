// Hashing a project resource: a 512^3 int16 MetaImage (header plus 256 MiB
// raw file) through resourceFileHashes, against `openssl dgst -sha1` on the
// same two files in the same run. Both read the files from the page cache
// (each side runs once before timing). The digests must agree before the
// ratio (ours / openssl) is reported.

#include "BenchCompare.h"
#include "project/ResourceFileHashes.h"

#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes a two-file image into a temporary folder, checks the resource digests against the ones an
// openssl child process prints, then times both. One static Dataset, built on first use, holds the
// folder, so the check, the benchmark loop and the two ratio timings read the same bytes. The
// check has to come first: it also serves as the warm-up read, and a failed write or a mismatch
// ends the benchmark before anything is timed.
constexpr qint64 kEdge = 512;

struct Dataset {
    QTemporaryDir dir;
    bool ok = false;

    Dataset()
    {
        QFile header(dir.filePath("volume.mhd"));
        ok = header.open(QIODevice::WriteOnly) &&
             header.write("ObjectType = Image\nNDims = 3\nDimSize = 512 512 512\nElementType = MET_SHORT\n"
                          "ElementSpacing = 1 1 1\nElementDataFile = volume.raw\n") > 0;
        header.close();
        QFile raw(dir.filePath("volume.raw"));
        ok = ok && raw.open(QIODevice::WriteOnly);
        // One slice of 512 * 512 * 2 = 524288 bytes is refilled for each z, so the volume is never
        // held in memory whole.
        std::vector<std::int16_t> slice(kEdge * kEdge);
        for (qint64 z = 0; ok && z < kEdge; ++z) {
            for (qint64 i = 0; i < kEdge * kEdge; ++i)
                slice[i] = static_cast<std::int16_t>((i * 7 + z * 131) & 0x0fff);
            // A short or failed write clears ok, which also ends the loop;
            // BM_ResourceFileHashes512 then reports the error.
            ok = raw.write(reinterpret_cast<const char*>(slice.data()), slice.size() * 2) ==
                 static_cast<qint64>(slice.size() * 2);
        }
    }
};

Dataset& dataset()
{
    static Dataset instance;
    return instance;
}

// The digests openssl prints for the two files, in order.
QStringList opensslDigests(const QString& folder)
{
    // With -r each output line starts with the digest followed by a space, so the first
    // space-separated field is the digest.
    const std::string command = "openssl dgst -sha1 -r '" + (folder + "/volume.mhd").toStdString() + "' '" +
                                (folder + "/volume.raw").toStdString() + "'";
    // pclose waits for the child, so a timed call covers the whole openssl process, start-up
    // included. If popen fails the list stays empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    QStringList digests;
    char line[4096];
    while (pipe && std::fgets(line, sizeof line, pipe.get()))
        digests << QString::fromLatin1(line).section(' ', 0, 0);
    return digests;
}

void BM_ResourceFileHashes512(benchmark::State& state)
{
    Dataset& data = dataset();
    if (!data.ok) {
        state.SkipWithError("cannot write the dataset");
        return;
    }
    const QString folder = data.dir.path();
    const QStringList ours = kernel::resourceFileHashes("volume.mhd", folder);
    const QStringList peer = opensslDigests(folder);
    // The size test is needed because two empty lists would compare equal.
    if (ours.size() != 2 || ours != peer) {
        vorlbench::printCompareDiffer("resource_file_hashes/openssl", 1.1);
        state.SkipWithError("digests differ from openssl");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(kernel::resourceFileHashes("volume.mhd", folder));
    // The ratio comes from these two timings, not from the loop above, so both sides are measured
    // by the same helper. The limit 1.1 also stands in the printed text and in both compare calls;
    // change them together.
    const double oursSeconds = benchtiming::bestSeconds([&] { kernel::resourceFileHashes("volume.mhd", folder); }, 3);
    const double opensslSeconds = benchtiming::bestSeconds([&] { opensslDigests(folder); }, 3);
    // Counts voxel bytes alone, 512^3 * 2 = 268435456 per iteration, without the small header.
    state.SetBytesProcessed(state.iterations() * kEdge * kEdge * kEdge * 2);
    state.counters["openssl_s"] = opensslSeconds;
    state.counters["ours_s"] = oursSeconds;
    state.counters["ratio_vs_openssl"] = oursSeconds / opensslSeconds;
    std::printf("resourceFileHashes %.3f s, openssl dgst -sha1 %.3f s, ratio %.3f (target <= 1.1)\n", oursSeconds,
                opensslSeconds, oursSeconds / opensslSeconds);
    vorlbench::printCompare("resource_file_hashes/openssl", oursSeconds / opensslSeconds, 1.1);
}

}  // namespace

BENCHMARK(BM_ResourceFileHashes512)->Unit(benchmark::kMillisecond)->Iterations(3);
