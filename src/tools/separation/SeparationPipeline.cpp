/*
 * Separates a segment into two parts from two seed points, working on a copy of the image with a
 * one-voxel background border. The squared distance transform of that copy gives each seed a local
 * maximum to climb to, and its 16-bit rescaling feeds the max tree. The tree yields the two
 * markers, assignParts spreads them over the segment, and the result is copied back without the
 * border. Cancellation is polled between stages, and a stage timer logs the time each one took.
 */
#include "tools/separation/SeparationPipeline.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <iostream>
#include <new>
#include <vector>

#include "core/DatasetCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "resources/KRV_ResourceImage.h"
#include "tasks/ThreadProgress.h"
#include "tools/separation/DistanceTransform.h"
#include "tools/separation/MaxTree.h"
#include "tools/separation/PartAssignment.h"
#include "tools/separation/RangeProgress.h"

namespace separation {

namespace {

// The steady clock does not jump when the system time is set, so differences stay valid.
double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time is summed over the threads of the process, so it can grow faster than wall time
// during parallel stages.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

bool canceled(vorl::Progress* p)
{
    return p && p->canceled();
}

}  // namespace

StageTimer::StageTimer(std::string name, std::ostream* out) : name(std::move(name)), out(out ? out : &std::cout) {}

// Leaving a function early still prints a closing line, since the destructor marks the end of a
// running timer.
StageTimer::~StageTimer()
{
    if (running)
        mark("finished");
}

void StageTimer::start()
{
    cpuStart = cpuLast = cpuSeconds();
    wallStart = wallLast = wallSeconds();
    // Must be set before mark is called, or mark would call start again without end.
    running = true;
    mark("started");
}

// A timer that was never started starts itself here. That already prints the started line, so a
// label of the same name returns without printing it twice.
void StageTimer::mark(const std::string& label)
{
    if (!running) {
        start();
        if (label == "started")
            return;
    }
    const double wall = wallSeconds(), cpu = cpuSeconds();
    std::ostream& o = *out;
    // The stream belongs to the caller, so its format is saved here and put back after the line.
    const std::ios::fmtflags flags = o.flags();
    const std::streamsize precision = o.precision();
    o.flags(std::ios::fixed);
    o.precision(2);
    if (!name.empty())
        o << "[" << name << "]";
    if (!label.empty())
        o << "[" << label << "]";
    // The first figure counts from the start, the one in brackets from the previous mark.
    o << " wall: " << wall - wallStart << " (+ " << wall - wallLast << ") cpu: " << cpu - cpuStart << " (+ "
      << cpu - cpuLast << ")" << std::endl;
    o.flags(flags);
    o.precision(precision);
    cpuLast = cpu;
    wallLast = wall;
}

// Floods from the seed over face neighbours whose distance is at least the highest accepted so
// far, so it crosses plateaus but never steps down. The last accepted voxel is the result.
// Neighbour order matters: from 4, a 9 at +x is taken first, and a 5 at -x is then refused.
bool findLocalMaximum(const vorl::TImageDataset<float, 3>& distance, const vorl::DatasetCoordinates& seed,
                      vorl::DatasetCoordinates& result)
{
    const std::size_t* d = distance.dimensions();
    const long X = long(d[0]), Y = long(d[1]), Z = long(d[2]);
    if (seed[0] < 0 || seed[1] < 0 || seed[2] < 0 || seed[0] >= X || seed[1] >= Y || seed[2] >= Z)
        return false;
    const float* D = distance.blocks.front().voxels.data();
    result = seed;
    auto index = [&](long x, long y, long z) { return std::size_t(x + X * (y + Y * z)); };
    float b = D[index(seed[0], seed[1], seed[2])];
    std::vector<bool> flagged(std::size_t(X * Y * Z), false);
    std::vector<std::size_t> queue{index(seed[0], seed[1], seed[2])};
    const long steps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The queue grows inside the loop and may reallocate, so it is walked by index and the entry
    // is copied out.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::size_t i = queue[head];
        // Inverse of index(): with X = 10 and Y = 5, voxel 127 is x = 7, y = 2, z = 2.
        const long x = long(i) % X, y = (long(i) / X) % Y, z = long(i) / (X * Y);
        for (const auto& s : steps) {
            const long nx = x + s[0], ny = y + s[1], nz = z + s[2];
            if (nx < 0 || ny < 0 || nz < 0 || nx >= X || ny >= Y || nz >= Z)
                continue;
            const std::size_t n = index(nx, ny, nz);
            if (flagged[n] || !(D[n] >= b))
                continue;
            queue.push_back(n);
            flagged[n] = true;
            result = vorl::DatasetCoordinates(int(nx), int(ny), int(nz), 0, 0);
            b = D[n];
        }
    }
    return true;
}

// Returns the path of the written file, or an empty string after printing the reason. Failures,
// including standard exceptions from saving, end here and do not stop the separation.
QString writeDistanceImage(vorl::ImageDataset* image, const QString& folder)
{
    const auto fail = [](const QString& why) {
        std::cout << "distance image not written: " << why.toStdString() << std::endl;
        return QString();
    };
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(QStringLiteral("no folder"));
    // A real directory of ours, closed to others; a link is not followed.
    struct stat st {};
    const QByteArray path = QFile::encodeName(folder);
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return fail(QStringLiteral("folder is not a private directory"));
    // The mask covers the group and other bits: mode 0755 leaves 055, so the folder is narrowed to
    // 0700.
    if ((st.st_mode & 077) && chmod(path.constData(), 0700) != 0)
        return fail(QStringLiteral("folder permissions"));
    // mkdtemp: a fresh name of mode 0700 nobody else can have placed.
    QTemporaryDir run(folder + QStringLiteral("/distanceImage-XXXXXX"));
    if (!run.isValid())
        return fail(run.errorString());
    // Otherwise the directory and the image in it would be deleted when this function returns.
    run.setAutoRemove(false);
    const QString file = run.path() + QStringLiteral("/distanceImage_uint16.mhd");
    try {
        ThreadProgress progress;
        QStringList errors;
        KRV_ResourceImage resource(file, image);
        if (!resource.save(file, QStringLiteral("mhd"), KRV_SaveOptions(), &progress, &errors))
            return fail(errors.join(QStringLiteral("; ")));
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return file;
}

// The seeds are taken by value because they are shifted into the padded image. The caller's image
// is written only after assignParts has returned 0, so a cancel or failure before that leaves it
// unchanged.
int separateByMaxTree(vorl::TImageDataset<int, 3>& image, int labelA, int maxLabel, vorl::DatasetCoordinates seedA,
                      vorl::DatasetCoordinates seedB, vorl::Progress* progress, const SeparationOptions& options)
{
    StageTimer timer("perform", options.timerOut);
    timer.start();
    const auto mark = [&](const char* label) {
        timer.mark(label);
        if (options.stageHook)
            options.stageHook(label);
    };
    if (canceled(progress))
        return Cancelled;
    const std::size_t* d = image.dimensions();
    // One extra voxel on each side. The size check below multiplies as doubles so that a huge
    // product cannot wrap around before it is compared.
    const std::size_t X = d[0] + 2, Y = d[1] + 2, Z = d[2] + 2, XY = X * Y;
    // Voxel indices are 32-bit throughout.
    if (double(X) * double(Y) * double(Z) >= double(0x7FFFFFFF))
        return OutOfMemory;
    const std::size_t N = XY * Z;
    try {
        // Border of background on all six sides: every neighbour of a
        // segment voxel lies inside, and index wrap-around meets only 0.
        vorl::TImageDataset<int, 3> padded;
        const std::size_t pd[3] = {X, Y, Z};
        padded.setDimensions(pd);
        {
            int* P = padded.blocks.front().voxels.data();
            const int* I = image.blocks.empty() ? nullptr : image.blocks.front().voxels.data();
            // Copies row by row to x, y and z each one higher. For a 4 x 3 x 2 image X is 6 and Y
            // is 5, so the first voxel lands at 1 + 6 * (1 + 5 * 1) = 37.
            for (std::size_t z = 0; z < d[2]; ++z)
                for (std::size_t y = 0; y < d[1]; ++y)
                    std::copy(I + d[0] * (y + d[1] * z), I + d[0] * (y + 1 + d[1] * z),
                              P + 1 + X * (y + 1 + Y * (z + 1)));
        }
        // All coordinates below refer to the padded image.
        for (int a = 0; a < 3; ++a) {
            seedA[a] += 1;
            seedB[a] += 1;
        }
        mark("addBorder");

        // Shares of the overall progress: distance transform, max tree, markers, assignment.
        RangeProgress p1(progress, 0.0, 0.3), p2(progress, 0.3, 0.5), p3(progress, 0.5, 0.6), p4(progress, 0.6, 1.0);
        vorl::TImageDataset<float, 3> distance;
        const auto& sp = image.worldEmbedding.getVoxelSpacing();
        const double spacing[3] = {sp[0], sp[1], sp[2]};
        squaredDistanceTransform(padded, distance, spacing, p1.get());
        mark("distanceTransformation");
        if (canceled(progress))
            return Cancelled;

        vorl::DatasetCoordinates mA, mB;
        if (!findLocalMaximum(distance, seedA, mA) || !findLocalMaximum(distance, seedB, mB))
            return SeedOutside;
        // A seed on the background has nothing to climb from.
        const auto inSegment = [&](const vorl::DatasetCoordinates& c) {
            return padded.blocks.front().voxels[std::size_t(c[0]) + X * (std::size_t(c[1]) + Y * std::size_t(c[2]))]
                   != 0;
        };
        // A seed just outside the image, such as x = -1, lands on the border. That is within the
        // padded bounds, so it is this test that refuses it.
        if (!inSegment(seedA) || !inSegment(seedB))
            return SeedOutside;
        // Two seeds that climb to one peak give the tree no two maxima to tell apart.
        if (mA[0] == mB[0] && mA[1] == mB[1] && mA[2] == mB[2])
            return SameMaximum;
        mark("localMaxAB");

        const float* D = distance.blocks.front().voxels.data();
        double dmax = D[0];
        for (std::size_t i = 1; i < N; ++i)
            dmax = std::max(dmax, double(D[i]));
        vorl::ImageDatasetPtr levels(new vorl::TImageDataset<unsigned short, 3>());
        auto* U = static_cast<vorl::TImageDataset<unsigned short, 3>*>(levels.get());
        U->setDimensionsForOverwrite(pd);
        unsigned short* u = U->blocks.front().voxels.data();
        // The largest distance maps to 65535 and fractions are cut off: 25 of 100 gives 16383.
        // Close distances can share a level in the tree, while assignParts still works on the
        // float values.
        for (std::size_t i = 0; i < N; ++i)
            u[i] = dmax > 0 ? static_cast<unsigned short>(double(D[i]) / dmax * 65535.0) : 0;
        if (options.debugImage) {
            QString folder = options.debugFolder;
            if (folder.isEmpty())
                folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                         + QStringLiteral("/debug");
            writeDistanceImage(U, folder);
        }
        mark("rescaleDistance");
        if (canceled(progress))
            return Cancelled;

        MaxTree tree(*U, p2.get(), options.partitions);
        // The tree keeps its own arrays, so the 16-bit image is released before the next stages; U
        // and u must not be used after this.
        levels = vorl::ImageDatasetPtr();
        mark("maxtree");
        // The size check above rules out a refusal for too many voxels, so an incomplete tree is
        // reported as a cancel.
        if (canceled(progress) || !tree.complete())
            return Cancelled;

        auto at = [&](const vorl::DatasetCoordinates& c) {
            return std::uint32_t(std::size_t(c[0]) + X * (std::size_t(c[1]) + Y * std::size_t(c[2])));
        };
        std::uint32_t nodes[2];
        const int found = findMarkerNodes(tree, at(mA), at(mB), nodes);
        if (found)
            return found;
        if (canceled(progress))
            return Cancelled;
        // report passes straight on to the caller's progress, so it must not be called when there
        // is none.
        if (p3.get())
            p3.report(0.5);
        mark("getcanonical");

        vorl::VoxelVector<std::int8_t> marker;
        labelMarkerSubtrees(nodes, tree, marker);
        // No later step reads the parents, so their 4 bytes per voxel are freed. The order array
        // stays, as scratch space for assignParts.
        tree.parent = {};
        mark("extract");
        if (canceled(progress))
            return Cancelled;
        if (p3.get())
            p3.report(1.0);

        const int assigned =
            assignParts(padded, marker, labelA, maxLabel, D, tree.order, at(seedA), at(seedB), p4.get());
        if (assigned)
            return assigned;
        mark("assignAB");

        // Fetched only now, because the region pass inside assignParts may have swapped the padded
        // image's buffer.
        const int* P = padded.blocks.front().voxels.data();
        int* I = image.blocks.front().voxels.data();
        for (std::size_t z = 0; z < d[2]; ++z)
            for (std::size_t y = 0; y < d[1]; ++y)
                std::copy(P + 1 + X * (y + 1 + Y * (z + 1)), P + 1 + X * (y + 1 + Y * (z + 1)) + d[0],
                          I + d[0] * (y + d[1] * z));
        image.setMinMaxValue(1.0, 0.0);
        // Part B's label, maxLabel + 1, becomes the upper end of the value range.
        image.setMinMaxValue(image.getMinValue(), double(maxLabel) + 1.0);
        mark("removeBorder");
        return Separated;
    } catch (const std::bad_alloc&) {
        std::cout << "No separation possible: not enough memory." << std::endl;
        return OutOfMemory;
    }
}

}  // namespace separation
