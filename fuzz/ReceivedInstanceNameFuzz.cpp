// Naming a received instance from UIDs a peer chose: the input is split at
// NUL bytes into output folder suffix, SOP Class, SOP Instance and Series
// Instance UID. Whatever they hold, a name is either refused or lies in a
// folder directly below the output folder, with no "." or ".." component and
// no separator of its own in the file part.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include "dicom/net/ReceivedInstanceNaming.h"

namespace {

[[noreturn]] void fail(const char* why, const std::string& name)
{
    std::fprintf(stderr, "%s: %s\n", why, name.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(3);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (++part == parts.size())
                break;
        } else {
            parts[part] += char(data[i]);
        }
    }
    DcmDataset dataset;
    dataset.putAndInsertString(DCM_SeriesInstanceUID, parts[2].c_str());
    OFString sopClass = parts[0].c_str(), sopInstance = parts[1].c_str(), series, dir, file;
    const OFString root = "/received";
    if (krv::nameReceivedInstance(root, &dataset, sopClass, sopInstance, series, dir, file).bad())
        return 0;
    const std::string name = file.c_str();
    if (name.compare(0, root.size() + 1, "/received/") != 0)
        fail("name outside the output folder", name);
    const std::string rest = name.substr(root.size() + 1);
    const size_t slash = rest.find('/');
    if (slash != std::string::npos && rest.find('/', slash + 1) != std::string::npos)
        fail("name more than one folder deep", name);
    for (const std::string& component : {rest.substr(0, slash), rest.substr(slash + 1)})
        if (component.empty() || component == "." || component == ".." || component.find('\\') != std::string::npos)
            fail("bad name component", name);
    if (rest.size() < 4 || rest.compare(rest.size() - 4, 4, ".dcm") != 0)
        fail("name without .dcm", name);
    return 0;
}
