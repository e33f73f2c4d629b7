/*
 * Writes a small tree of DICOM files under a root folder and tells the caller what it wrote, so
 * that a test can compare what it reads with what went in. A fixed table drives the work: each row
 * becomes one series folder, whose files are built by buildImage, retagged, saved with saveFile
 * and listed in a BrowserFolderSeries. The first failed save ends the run and is returned as text;
 * an empty string means the run reached its end.
 */
#include "DicomBrowserFolder.h"

#include <filesystem>
#include <fstream>

#include <dcmtk/dcmdata/dcdeftag.h>

#include "DicomFixtures.h"

namespace vorl::test::dicom {

namespace {

struct Plan {
    const char* patientId;
    const char* patientName;
    const char* studyUid;
    const char* seriesUid;
    const char* folder;
    const char* modality;
    int files;
    unsigned frames;
    bool colour;
    bool temporal;
    bool damaged;
};

// Row order sets both the order of `series` and the running seed, so adding or moving a row
// changes the pixels of the files after it.
const Plan plans[] = {
    {"P1", "Doe^John", "1.2.826.0.1.3680043.99.10.1", "1.2.826.0.1.3680043.99.10.1.1", "p1/ct", "CT", 3, 1, false, false, false},
    {"P1", "Doe^John", "1.2.826.0.1.3680043.99.10.1", "1.2.826.0.1.3680043.99.10.1.2", "p1/mr", "MR", 2, 1, false, false, false},
    {"P1", "Doe^John", "1.2.826.0.1.3680043.99.10.2", "1.2.826.0.1.3680043.99.10.2.1", "p1/colour", "OT", 1, 1, true, false, false},
    {"P2", "Roe^Jane", "1.2.826.0.1.3680043.99.20.1", "1.2.826.0.1.3680043.99.20.1.1", "p2/4d", "MR", 1, 4, false, true, false},
    {"P2", "Roe^Jane", "1.2.826.0.1.3680043.99.20.1", "1.2.826.0.1.3680043.99.20.1.2", "p2/multi", "CT", 1, 5, false, false, false},
    {"P2", "Roe^Jane", "1.2.826.0.1.3680043.99.20.2", "1.2.826.0.1.3680043.99.20.2.1", "p2/ct", "CT", 4, 1, false, false, false},
    {"P3", "", "1.2.826.0.1.3680043.99.30.1", "1.2.826.0.1.3680043.99.30.1.1", "p3/a", "CT", 2, 1, false, false, false},
    {"P3", "", "1.2.826.0.1.3680043.99.30.1", "1.2.826.0.1.3680043.99.30.1.2", "p3/damaged", "CT", 1, 1, false, false, true},
};

}  // namespace

std::string writeBrowserFolder(const std::string& root, std::vector<BrowserFolderSeries>& series)
{
    namespace fs = std::filesystem;
    // After a failure the vector holds only the series finished before it.
    series.clear();
    int seed = 0;
    for (const Plan& p : plans) {
        BrowserFolderSeries s;
        s.patientId = p.patientId;
        s.seriesUid = p.seriesUid;
        s.folder = p.folder;
        s.rows = 24;
        s.columns = 32;
        s.frames = p.frames;
        s.colour = p.colour;
        s.temporal = p.temporal;
        s.damaged = p.damaged;
        // The overload with an error code reports instead of throwing; a folder that cannot be
        // made shows up as a failed save below.
        std::error_code ec;
        fs::create_directories(root + "/" + p.folder, ec);
        for (int f = 0; f < p.files; ++f) {
            DicomImageFixture spec;
            spec.rows = s.rows;
            spec.columns = s.columns;
            spec.frames = p.frames;
            spec.numberOfFrames = p.frames > 1;
            spec.seriesUid = p.seriesUid;
            spec.instanceNumber = f + 1;
            spec.position[2] = f * 1.0;
            if (p.colour) {
                spec.photometric = "RGB";
                spec.bitsAllocated = spec.bitsStored = 8;
                spec.sopClass = SecondaryCaptureStorage;
            }
            // Each file its own picture: a ramp whose slope the file sets.
            std::vector<long long> values(spec.sampleCount());
            // The seed runs on across series, so no two files share a slope: the first uses 1 * 7
            // + 3 = 10, the fifteenth 108. Samples wrap at top + 1, so with top 4000 sample 401 of
            // the first file is 4010 % 4001 = 9.
            ++seed;
            const long long top = p.colour ? 255 : 4000;
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = static_cast<long long>((i * (seed * 7 + 3)) % std::size_t(top + 1));
            spec.values = values;
            auto file = buildImage(spec);
            DcmDataset* d = file->getDataset();
            // buildImage has already set a patient name, study UID and modality of its own; these
            // calls replace them.
            d->putAndInsertString(DCM_PatientID, p.patientId);
            d->putAndInsertString(DCM_PatientName, p.patientName);
            d->putAndInsertString(DCM_StudyInstanceUID, p.studyUid);
            d->putAndInsertString(DCM_Modality, p.modality);
            d->putAndInsertString(DCM_SeriesDescription, p.folder);
            d->putAndInsertString(DCM_StudyDescription, "browser study");
            if (p.temporal)
                d->putAndInsertString(DCM_DimensionOrganizationType, "3D_TEMPORAL");
            const std::string name = std::string(p.folder) + "/im" + std::to_string(f + 1) + ".dcm";
            const std::string path = root + "/" + name;
            std::string failed = saveFile(*file, path);
            if (!failed.empty())
                return failed;
            if (p.damaged) {
                // Its header claims twice the rows its pixel data holds.
                DcmFileFormat cut;
                // Only the Rows tag changes, from 24 to 48, so the pixel data keeps its length.
                if (cut.loadFile(path.c_str()).bad() ||
                    cut.getDataset()->putAndInsertUint16(DCM_Rows, Uint16(s.rows * 2)).bad())
                    return "cannot damage " + path;
                failed = saveFile(cut, path);
                if (!failed.empty())
                    return failed;
            }
            s.files.push_back(name);
        }
        series.push_back(s);
    }
    // The p3 folder exists by now, because rows of the table created folders below it.
    std::ofstream(root + "/p3/readme.txt") << "not DICOM\n";
    return {};
}

}  // namespace vorl::test::dicom
