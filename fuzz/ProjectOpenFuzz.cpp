// Opening an XML project on arbitrary bytes, in a folder set with traps: a
// link named like a killed save's leftover folder pointing at files outside
// the project, a FIFO and a folder named like resources, and MetaImage
// headers that overran or stalled MetaIO. The open runs as the window runs
// it: recovery, the case record, its resource list and the resources'
// hashes. Besides the sanitizers: nothing outside the project changes, and
// nothing blocks.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include <QCoreApplication>
#include <QString>

#include "FuzzSupport.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/KRVXMLWriter.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/ResourceFileHashes.h"
#include "project/ShadowFileSave.h"
#include "project/StartupRegistrations.h"

namespace {

// The resource names the traps and headers go under.
const char* const resourceNames[] = {"longkey.mhd", "ndims.mhd", "bigdims.mhd", "self.mhd", "fifo.raw",
                                     "folder.vti",  "nan.mhd",   "good.mhd"};

std::string numbers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " 1";
    return text;
}

struct Folder {
    std::string project, data, victim;
    Folder()
    {
        vorl::fuzz::silenceStandardError();
        static int argc = 1;
        static char name[] = "fuzz_project_open";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        kernel::registerStartupRegistrations();
        const std::string root = vorl::fuzz::scratchPath("open");
        project = root + "/p.qvnm";
        data = root + "/p.data";
        victim = vorl::fuzz::scratchPath("victim");
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(victim + "/inner");
        std::ofstream(victim + "/keep.txt") << "keep";
        std::ofstream(victim + "/inner/keep.txt") << "keep";
        if (::symlink(victim.c_str(), (root + "/p_shadow0.data-previous").c_str()) != 0 ||
            ::mkfifo((data + "/fifo.raw").c_str(), 0600) != 0)
            std::abort();
        std::filesystem::create_directories(data + "/folder.vti");
        const std::string tail = "ElementType = MET_UCHAR\nElementDataFile = d.raw\n";
        std::ofstream(data + "/longkey.mhd") << "NDims = 3\n" << std::string(300, 'K') << " = 1\n" << tail;
        std::ofstream(data + "/ndims.mhd") << "NDims = 10000\nDimSize =" << numbers(10000) << "\n" << tail;
        std::ofstream(data + "/bigdims.mhd") << "NDims = 2000000000\nElementSpacing = 1 1\n" << tail;
        std::ofstream(data + "/self.mhd") << "NDims = 3\nDimSize = 1 1 1\nElementType = MET_UCHAR\n"
                                              "ElementDataFile = self.mhd\n";
        std::ofstream(data + "/nan.mhd") << "NDims = 3\nDimSize = 1 1 1\nElementSpacing = nan 1 1\n" << tail;
        std::ofstream(data + "/good.mhd") << "NDims = 3\nDimSize = 1 1 1\n" << tail;
        std::ofstream(data + "/d.raw") << "x";
    }
    bool victimIntact() const
    {
        return vorl::fuzz::readWholeFile(victim + "/keep.txt") == "keep" &&
               vorl::fuzz::readWholeFile(victim + "/inner/keep.txt") == "keep";
    }
};

const Folder& folder()
{
    static const Folder f;
    return f;
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    folder();
    // One project per trap, its dataset named after it.
    for (const char* name : resourceNames) {
        kernel::MedicalCaseRecord record;
        kernel::firstDatasetLeaf(&record)->findByPath("Filename")->fromText(name);
        kernel::XMLStatus status;
        std::string text;
        if (kernel::KRVXMLWriter::WriteToString(status, text, &record, nullptr))
            vorl::fuzz::addSeed(add, text);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Folder& f = folder();
    std::ofstream(f.project, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const QString project = QString::fromStdString(f.project);
    kernel::ShadowFileSave::recoverInterruptedSave(project);
    kernel::MedicalCaseRecordModule module;
    if (module.openCaseRecord(project)) {
        std::map<QString, int> files;
        const QString dataFolder = QString::fromStdString(f.data);
        if (module.getResourceList(dataFolder, files))
            for (const auto& entry : files)
                kernel::resourceFileHashes(entry.first, dataFolder);
        std::map<QString, QStringList> hashes;
        module.getHashMap(hashes);
    }
    // Every trap name is hashed whatever the input named.
    for (const char* name : resourceNames)
        kernel::resourceFileHashes(QString::fromLatin1(name), QString::fromStdString(f.data));
    if (!f.victimIntact())
        std::abort();
    return 0;
}
