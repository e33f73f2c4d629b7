// Saving a project with a 512^3 int16 volume and a 512^3 mask (each a
// MetaImage header plus raw data) as a container project (.qvn) and as an
// XML project (.qvnm with its data folder, through the shadow file) and
// opening it again, every file hashed with SHA-1 on the way in and checked
// on the way out; against, in the same run, plain writes and reads of the same bytes
// plus `sha1sum` and `openssl dgst -sha1` over the written files. The
// stored digests must equal sha1sum's and the reopened bytes the originals
// before the ratio (ours / plain) is printed.

#include "BenchCompare.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/CaseRecordFreeze.h"
#include "project/ContainerProject.h"
#include "project/ResourceFileHashes.h"
#include "project/ShadowFileSave.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/ProjectResourceManager.h"
#include "project/StartupRegistrations.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <vector>
#include <ostream>

namespace {

// Measures a full save and reopen of one project in two formats and sets each against ordinary
// file work on the same bytes. A single Project, made on first use, holds the record and the
// resource bytes; MemoryResources is the store that the savers read from and the container import
// loads into. Each benchmark first does one untimed round that must pass its checks, then times
// its own round and plainBaseline in turn and keeps the fastest of each. The XML save finishes
// through the Qt event loop, so it needs the application object that project() creates.
constexpr std::int64_t kEdge = 512;

// Two resources held in memory; saving streams them out, loading streams
// them into fresh buffers.
struct MemoryResources : kernel::ProjectResourceManager {
    struct Item {
        Info info;
        std::string header;
        std::string data;
    };
    std::map<int, Item> items;
    std::map<QString, std::string> loaded;

    bool resource(int id, Info& info) const override
    {
        auto found = items.find(id);
        if (found == items.end())
            return false;
        info = found->second.info;
        return true;
    }
    // A typeId of 0 selects every item; any other value must match exactly. With this project's
    // two items, 2 gives just the mask.
    std::vector<Info> resources(int typeId) const override
    {
        std::vector<Info> out;
        for (const auto& [id, item] : items)
            if (typeId == 0 || item.info.typeId == typeId)
                out.push_back(item.info);
        return out;
    }
    QImage resourceImage(int) const override { return QImage(); }
    int addPictureResource(const QImage&) override { return -1; }
    void removeResource(int) override {}
    void clear() override {}
    void setResourceFolder(const QDir&) override {}
    bool loadProjectResources(const std::map<QString, int>&, std::function<void(bool)>) override { return false; }
    void prepareFileNames(int) override {}
    // The XML project's resource files: header at the path, data beside it.
    bool saveResources(const std::map<int, QString>& paths, int, SaveDone done) override
    {
        bool ok = true;
        for (const auto& [id, path] : paths) {
            const Item& item = items.at(id);
            const std::string header = path.toStdString();
            // Swaps the four characters of the extension, so mask1.mhd gets mask1.raw beside it.
            // resourceFileNames and plainBaseline build the name the same way and must stay in
            // step.
            const std::string raw = header.substr(0, header.size() - 4) + ".raw";
            ok = ok && std::ofstream(header, std::ios::binary).write(item.header.data(), std::streamsize(item.header.size())) &&
                 std::ofstream(raw, std::ios::binary).write(item.data.data(), std::streamsize(item.data.size()));
        }
        // Reports from the event loop, after this method has returned. The true returned below
        // therefore says only that the save was started; a failed write reaches the caller through
        // done alone. The lambda copies done and ok because the locals are gone by then.
        QTimer::singleShot(0, QCoreApplication::instance(), [done, ok] {
            done(ok ? SaveOutcome::Finished : SaveOutcome::Failed, QStringList());
        });
        return true;
    }
    void resourceSaved(int, const QString&) override {}
    bool resourceFileNames(int, const QString& fileName, QString& main, QString& companion) const override
    {
        main = fileName;
        companion = fileName.left(fileName.size() - 4) + ".raw";
        return true;
    }
    bool saveResourceToStreams(int id, const QString&, std::ostream* first, std::ostream* second,
                               QStringList&) override
    {
        const Item& item = items.at(id);
        first->write(item.header.data(), std::streamsize(item.header.size()));
        second->write(item.data.data(), std::streamsize(item.data.size()));
        return bool(*first) && bool(*second);
    }
    // Drains both streams before asking accept, and stores the data only if it agrees. A refusal
    // still returns true, so the sign of it is a missing entry in loaded, which saveAndReopen
    // catches by counting the entries.
    bool loadResourceFromStreams(int, const QString& name, std::istream* main, std::istream* companion,
                                 const std::function<bool()>& accept) override
    {
        std::string header{std::istreambuf_iterator<char>(*main), {}};
        std::string data;
        if (companion) {
            // Room for the larger volume, 512 * 512 * 512 * 2 = 268,435,456 bytes, so that
            // appending 1 MiB chunks does not keep moving the buffer. The mask fills half of it.
            data.reserve(std::size_t(kEdge * kEdge * kEdge * 2));
            std::vector<char> chunk(1 << 20);
            for (std::streamsize n; (n = companion->rdbuf()->sgetn(chunk.data(), std::streamsize(chunk.size()))) > 0;)
                data.append(chunk.data(), std::size_t(n));
        }
        if (!accept())
            return true;
        loaded[name] = std::move(data);
        return true;
    }
};

// DimSize is written out as text and does not follow kEdge, so the two must be changed together.
// The raw name carries no folder, which ties the data file to the header's own folder.
std::string header(const char* type, const char* raw)
{
    return std::string("ObjectType = Image\nNDims = 3\nDimSize = 512 512 512\nElementType = ") + type +
           "\nElementSpacing = 1 1 1\nElementDataFile = " + raw + "\n";
}

struct Project {
    MemoryResources resources;
    kernel::MedicalCaseRecord record;
    QTemporaryDir dir;

    Project()
    {
        std::string volume(std::size_t(kEdge * kEdge * kEdge * 2), '\0');
        auto* voxels = reinterpret_cast<std::int16_t*>(&volume[0]);
        // i >> 18 is the slice number, since a slice has 512 * 512 = 2^18 voxels, and the & keeps
        // values in 0 to 4095. Voxel 600 gets 4200 - 4096 = 104; the first voxel of slice 1 gets
        // 131, because 262144 * 7 is a multiple of 4096.
        for (std::int64_t i = 0; i < kEdge * kEdge * kEdge; ++i)
            voxels[i] = std::int16_t((i * 7 + (i >> 18) * 131) & 0x0fff);
        std::string mask(std::size_t(kEdge * kEdge * kEdge), '\0');
        // i >> 9 counts rows and & 255 repeats the pattern every 256 rows, so a row is uniform
        // along x: rows 0 to 100 are 0, rows 101 to 255 are 1, and row 300 counts as 44 and is 0.
        for (std::int64_t i = 0; i < kEdge * kEdge * kEdge; ++i)
            mask[std::size_t(i)] = char(((i >> 9) & 255) > 100);
        resources.items[1] = {{1, 1, "img1.mhd"}, header("MET_SHORT", "img1.raw"), std::move(volume)};
        resources.items[2] = {{2, 2, "mask1.mhd"}, header("MET_UCHAR", "mask1.raw"), std::move(mask)};
        auto* leaf = kernel::firstDatasetLeaf(&record);
        leaf->findByPath("Filename")->fromText("img1.mhd");
        // Must be the key of the volume in resources.items, as the Filename must be its name
        // there; saveResources looks ids up with at(), which throws for an unknown one.
        leaf->findByPath("DB_ID")->fromText("1");
        auto* structure = new kernel::CRSegmentedStructure("Liver");
        kernel::getName(structure)->setValue("Liver");
        kernel::getId(structure)->setValue("Liver-id");
        kernel::getStructures(&record)->getEntries()->addChild(structure);
        structure->getMask()->findByPath("Filename")->fromText("mask1.mhd");
        structure->getMask()->findByPath("DB_ID")->fromText("2");
    }
};

// Builds everything on the first call and hands out the same objects after that, so both
// benchmarks share the roughly 400 MB of voxel bytes. The order of the statics matters:
// application and registrations come before the Project, and since statics are destroyed in
// reverse, the Project goes before the application. argc and argv are static because
// QCoreApplication keeps referring to them.
Project& project()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static bool registered = (kernel::registerStartupRegistrations(), true);
    (void)registered;
    static Project instance;
    return instance;
}

// Saves and reopens; the digests stored for the two raw entries.
bool saveAndReopen(Project& p, const QString& path, MemoryResources& into)
{
    kernel::ContainerExportJob job(&p.resources, &p.record, path, "bench");
    if (!job.run() || !job.errorText().isEmpty())
        return false;
    kernel::MedicalCaseRecordModule module;
    kernel::KRV_QvnCryptoImporter importer(&into);
    // The count of 2 proves a full load only if into was empty at the start, so callers pass a
    // fresh MemoryResources each time.
    return importer.importFromFile(path, &module) && importer.errorText().isEmpty() && into.loaded.size() == 2;
}

// The XML project through its shadow file, then opened again with every
// resource checked against its stored digests and read into memory.
bool saveAndReopenXml(Project& p, const QString& target)
{
    struct Quiet : kernel::SaveWindowServices {
        void showFileErrorDialog(const QString&) override {}
    } services;
    kernel::ShadowFileSave shadow(services);
    shadow.generateShadowFileName(target);
    bool done = false, ok = false;
    {
        // The braces end the freeze before its shadow file is copied to the target, and while the
        // flags its handlers write to still exist.
        CaseRecordFreeze freeze(&p.record, shadow.shadowFile(), &p.resources);
        QObject::connect(&freeze, &CaseRecordFreeze::savingComplete, [&] { ok = done = true; });
        QObject::connect(&freeze, &CaseRecordFreeze::savingFailed, [&] { done = true; });
        freeze.save();
        // Without this pump the zero timer started in saveResources would not fire. The loop
        // sleeps between events and ends when either handler sets done.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (!ok || !shadow.copyAndRemoveShadowSaveFile())
        return false;

    kernel::MedicalCaseRecordModule module;
    std::map<QString, QStringList> hashes;
    if (!module.openCaseRecord(target) || !module.getHashMap(hashes) || hashes.size() != 2)
        return false;
    const QString folder = kernel::ShadowFileSave::dataFolderOf(target);
    for (const auto& [file, digests] : hashes) {
        if (kernel::resourceFileHashes(file, folder) != digests)
            return false;
        const std::string raw = (folder + "/" + QFileInfo(file).completeBaseName() + ".raw").toStdString();
        std::ifstream in(raw, std::ios::binary | std::ios::ate);
        std::string bytes(std::size_t(in.tellg()), '\0');
        in.seekg(0);
        if (!in.read(&bytes[0], std::streamsize(bytes.size())))
            return false;
        benchmark::DoNotOptimize(bytes.data());
    }
    return true;
}

// Returns what the command writes to its standard output, gathered in pieces of up to 4095
// characters. If popen fails the result is empty; the exit status is not passed on. The unique_ptr
// closes the pipe through pclose, and skips that when it is null.
std::string run(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string out;
    char line[4096];
    while (pipe && std::fgets(line, sizeof line, pipe.get()))
        out += line;
    return out;
}

// Plain writes and reads of the same four files, then sha1sum and openssl
// over them; sha1sum's output.
std::string plainBaseline(Project& p, const QString& folder)
{
    std::string listed;
    for (const auto& [id, item] : p.resources.items) {
        const std::string base = (folder + "/" + p.resources.items.at(id).info.name).toStdString();
        const std::string raw = base.substr(0, base.size() - 4) + ".raw";
        for (const auto& [file, bytes] : {std::pair{base, &item.header}, std::pair{raw, &item.data}}) {
            std::ofstream(file, std::ios::binary).write(bytes->data(), std::streamsize(bytes->size()));
            std::string back(bytes->size(), '\0');
            std::ifstream(file, std::ios::binary).read(&back[0], std::streamsize(back.size()));
            benchmark::DoNotOptimize(back.data());
            listed += " '" + file + "'";
        }
    }
    const std::string sums = run("sha1sum" + listed);
    run("openssl dgst -sha1 -r" + listed);
    return sums;
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ContainerProjectSaveAndReopen512(benchmark::State& state)
{
    Project& p = project();
    const QString path = p.dir.filePath("bench.qvn");
    MemoryResources check;
    if (!saveAndReopen(p, path, check) || check.loaded["img1.mhd"] != p.resources.items[1].data ||
        check.loaded["mask1.mhd"] != p.resources.items[2].data) {
        vorlbench::printCompareDiffer("container_save_reopen/plain", 1.3);
        state.SkipWithError("the reopened project differs");
        return;
    }
    const std::string sums = plainBaseline(p, p.dir.path());
    for (const char* raw : {"img1.raw", "mask1.raw"}) {
        // The digest sha1sum gives must be the one stored in the project.
        const std::size_t at = sums.find(raw);
        // Cuts the digest from the start of the line that names the file: rfind finds the line
        // break before it, and on a first line npos + 1 would wrap to 0. A SHA-1 digest has 40 hex
        // digits.
        const std::string digest = at == std::string::npos ? "" : sums.substr(sums.rfind('\n', at) + 1, 40);
        // grep -c prints the number of matching lines. rfind with position 0 tests only the
        // beginning, so 0 is caught while 10 is not.
        if (digest.size() != 40 || run("grep -c " + digest + " '" + path.toStdString() + "'").rfind("0\n", 0) == 0) {
            vorlbench::printCompareDiffer("container_save_reopen/plain", 1.3);
            state.SkipWithError("stored digests differ from sha1sum");
            return;
        }
    }
    double ours = 1e30, plain = 1e30;
    for (auto _ : state) {
        MemoryResources into;
        // Only the call is timed here, not the making or freeing of into. The benchmark's own time
        // spans both sides of the loop; the counters tell them apart.
        ours = std::min(ours, seconds([&] { saveAndReopen(p, path, into); }));
        plain = std::min(plain, seconds([&] { plainBaseline(p, p.dir.path()); }));
    }
    state.counters["ours_s"] = ours;
    state.counters["plain_s"] = plain;
    state.counters["ratio"] = ours / plain;
    std::printf("container save+reopen %.3f s, plain write+read+sha1sum+openssl %.3f s, ratio %.3f (target <= 1.3)\n",
                ours, plain, ours / plain);
    vorlbench::printCompare("container_save_reopen/plain", ours / plain, 1.3);
}

void BM_XmlProjectSaveAndReopen512(benchmark::State& state)
{
    Project& p = project();
    const QString path = p.dir.filePath("bench.qvnm");
    // This check rests on the stored digests; it does not compare the bytes with the originals as
    // the container benchmark does.
    if (!saveAndReopenXml(p, path)) {
        vorlbench::printCompareDiffer("xml_project_save_reopen/plain", 1.3);
        state.SkipWithError("the XML project did not save and reopen with its digests");
        return;
    }
    double ours = 1e30, plain = 1e30;
    for (auto _ : state) {
        ours = std::min(ours, seconds([&] { saveAndReopenXml(p, path); }));
        plain = std::min(plain, seconds([&] { plainBaseline(p, p.dir.path()); }));
    }
    state.counters["ours_s"] = ours;
    state.counters["plain_s"] = plain;
    state.counters["ratio"] = ours / plain;
    std::printf("XML project save+reopen %.3f s, plain write+read+sha1sum+openssl %.3f s, ratio %.3f (target <= 1.3)\n",
                ours, plain, ours / plain);
    vorlbench::printCompare("xml_project_save_reopen/plain", ours / plain, 1.3);
}

}  // namespace

// Three fixed passes, so ours and plain are each the best of three.
BENCHMARK(BM_XmlProjectSaveAndReopen512)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContainerProjectSaveAndReopen512)->Unit(benchmark::kMillisecond)->Iterations(3);
