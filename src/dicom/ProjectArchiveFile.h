#pragma once

// A project kept as one DICOM file: a multi-frame true-colour Secondary
// Capture whose frames are pictures of the project's snapshots, with the
// bytes of a container project in the private block "Harvelt Quorvane"
// reserves at (0009,0010): the data at (0009,1001), its length as a 32-bit
// little-endian number at (0009,1002), the project name at (0009,1003).
// Nothing here throws; failures come back as DCMTK's condition or a status.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <memory>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/ofcond.h>

class DcmFileFormat;
class DcmItem;

namespace dcm {

extern const char* const ProjectArchiveCreator;

// The project's own values the archive's modules carry.
struct ProjectArchiveValues {
    QString projectName;
    QString organisation;
    QString description;
    QString author;
    QDate projectDate;
    QTime projectTime;
    int seriesNumber = 1001;
};

// Fills every module but the project data and the pixels: Secondary Capture
// identity, multi-frame, pixel description, series, patient, study,
// equipment and the project name. Patient and study come from the source
// header when given, else from the defaults ("Quorvane Project", "QvnP-..."
// and "QvnSt-..." stamped with `now`, the project's date and time).
void fillProjectArchiveModules(DcmItem* data, int frames, int width, int height, const ProjectArchiveValues& values,
                               const DcmItem* sourceHeader, const QDateTime& now);

// Author text as a person name: the last blank-separated part is the family
// name, the parts before it (joined by blanks) the given name.
void splitAuthorName(const QString& author, QString& given, QString& family);

// False (the item unchanged) when the project is 4 GiB or more, which the
// 32-bit size element and element length cannot hold, or the pixel bytes do
// not match Rows x Columns x 3 x Number of Frames.
bool putProjectArchivePayload(DcmItem* data, const char* project, std::uint64_t projectBytes,
                              const QByteArray& rgbFrames);
constexpr std::uint64_t ProjectArchiveLimit = 0xFFFFFFFFull;

// Explicit VR Little Endian, explicit lengths, recalculated group lengths,
// no padding, meta information with the program's identity and the product
// note in Image Comments. Written beside the target and renamed into place.
OFCondition saveProjectArchive(DcmFileFormat& file, const QString& path);

// What an archive file holds; `bytes` points into `file` and lives as long
// as this object.
struct ProjectArchiveContents {
    enum Status { Ok, Unreadable, NoProjectData, NoProjectDataSize };
    Status status = Unreadable;
    QString reason;  // DCMTK's text when Unreadable
    std::unique_ptr<DcmFileFormat> file;
    const unsigned char* bytes = nullptr;
    std::uint64_t dataLength = 0;     // of (0009,1001)
    std::uint32_t declaredSize = 0;   // (0009,1002)
    // The bytes to use: the smaller of the two when they disagree.
    std::uint64_t usedLength() const { return declaredSize < dataLength ? declaredSize : dataLength; }
    bool sizesDisagree() const { return status == Ok && dataLength != declaredSize; }

    ProjectArchiveContents();
    ~ProjectArchiveContents();
    ProjectArchiveContents(ProjectArchiveContents&&) noexcept;
    ProjectArchiveContents& operator=(ProjectArchiveContents&&) noexcept;
};

ProjectArchiveContents readProjectArchive(const QString& path);

}  // namespace dcm
