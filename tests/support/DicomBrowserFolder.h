#pragma once

#include <string>
#include <vector>

// A folder of DICOM files as a user's collection holds them: three
// patients, eight series among which a colour one, a 4D one (temporal
// multi-frame), a multi-frame one and a damaged one (its header claims more rows than its pixel data holds),
// beside a text file. For the browser and window tests.
namespace vorl::test::dicom {

struct BrowserFolderSeries {
    std::string patientId;
    std::string seriesUid;
    std::string folder;  // relative to the root
    std::vector<std::string> files;  // relative to the root, in instance order
    unsigned rows = 0;
    unsigned columns = 0;
    unsigned frames = 1;
    bool colour = false;
    bool temporal = false;
    bool damaged = false;
};

// Empty on success, else what failed; `series` receives the description.
std::string writeBrowserFolder(const std::string& root, std::vector<BrowserFolderSeries>& series);

}  // namespace vorl::test::dicom
