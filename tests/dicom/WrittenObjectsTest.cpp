// Every kind of DICOM file the program writes, checked by other programs:
// dciodvfy (dicom3tools) finds no error in the object for its SOP class,
// and pydicom and dcmdump read back its voxels and its geometry. One table
// of cases: multi-frame and per-slice exports of 8-bit, 16-bit signed and
// float volumes (a float volume is written as the stored values it was read
// with, as the image resource does) and of masks, with and without the
// header of a CT slice as template; the DICOM+TIFF pair; the project archive.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "DicomTestSupport.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/ImageDatasetTiff.h"
#include "dataset/TImageDataset.h"
#include "datasetops/ModalityLutReversion.h"
#include "dicom/DcmTiffSerialization.h"
#include "dicom/DicomExport.h"
#include "dicom/ProjectArchiveFile.h"
#include "support/DicomFixtures.h"
#include "support/DisplayRequirement.h"
#include "support/TestSupport.h"

namespace writtenobjects {

using vorl::test::TempDir;

// Conditions the validator reports as missing because it cannot evaluate
// them; each is tolerated by its exact text, for the reason given.
const struct {
    // Compared with the whole trimmed line, so another element or module in the same message is
    // not tolerated.
    const char* line;
    const char* reason;
} tolerated[] = {
    {"Error - Missing attribute Type 2C Conditional Element=<Laterality> Module=<GeneralSeries>",
     "required only for a paired body part when no Image Laterality is sent; the validator cannot tell whether the "
     "body part is paired, and the program does not know the side"},
};

// Runs a program to its end and returns all it printed as one text. On a timeout exitCode is left
// untouched, so callers set it to a failing value beforehand.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    // Puts standard error into the returned text too, so that messages printed there can be
    // searched and shown when a check fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started at all, which then gives the same text as a
    // timeout.
    if (!process.waitForFinished(60000)) {
        process.kill();
        // kill() does not wait; this second wait lets the process end before QProcess is
        // destroyed.
        process.waitForFinished(5000);
        return QStringLiteral("(timed out)");
    }
    // exitCode() has a meaning only after a normal exit, so a crash is reported as -1.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// The validator's error lines that are not tolerated.
QStringList validatorErrors(const QString& path)
{
    QStringList errors;
    // Needs peersAvailable() to have held: if the program does not run, no line starts with
    // "Error" and the list comes back empty. Warnings start with another word and are passed over.
    for (const QString& line : run(QStringLiteral("/usr/bin/dciodvfy"), {path}).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("Error")))
            continue;
        bool known = false;
        for (const auto& t : tolerated)
            known = known || line.trimmed() == QLatin1String(t.line);
        if (!known)
            errors << line;
    }
    return errors;
}

// The two tools are looked for at the same fixed paths that the helpers run. Python packages have
// no such path, so they are imported on trial; numpy is needed for pydicom's pixel_array.
bool peersAvailable()
{
    return QFile::exists(QStringLiteral("/usr/bin/dciodvfy")) && QFile::exists(QStringLiteral("/usr/bin/dcmdump")) &&
           QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pydicom, numpy")}) == 0;
}

// What pydicom makes of a file: its class, image type, patient and study,
// geometry and the stored values (RGB frames as bytes).
const char* const readerScript = R"(
import json, sys, pydicom
ds = pydicom.dcmread(sys.argv[1])
def values(name):
    v = ds.get(name)
    if v is None:
        return None
    return [float(x) for x in v] if isinstance(v, pydicom.multival.MultiValue) else [float(v)]
out = {
    'sop': str(ds.SOPClassUID),
    'imageType': list(ds.get('ImageType', [])),
    'patientName': str(ds.get('PatientName', '')),
    'patientId': str(ds.get('PatientID', '')),
    'study': str(ds.get('StudyInstanceUID', '')),
    'frameOfReference': str(ds.get('FrameOfReferenceUID', '')),
    'spacing': values('PixelSpacing'),
    'position': values('ImagePositionPatient'),
    'orientation': values('ImageOrientationPatient'),
    'slope': float(ds.get('RescaleSlope', 1)),
    'intercept': float(ds.get('RescaleIntercept', 0)),
}
if 'PixelData' in ds:
    out['voxels'] = [int(v) for v in ds.pixel_array.flatten()]
print(json.dumps(out))
)";

QJsonObject readWithPydicom(const QString& path)
{
    int exitCode = -1;
    // With -c the script is the program text and the path after it becomes sys.argv[1].
    const QString output = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(readerScript), path}, &exitCode);
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void. The
    // text holds Python's traceback if the script failed.
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    // The output must be the JSON line alone: anything else printed, even on standard error, makes
    // the parse fail. The object is then empty and the field comparisons of the caller fail as
    // well.
    return QJsonDocument::fromJson(output.toUtf8()).object();
}

// A null or missing field is no array and gives an empty vector, so callers check the size before
// they index.
std::vector<double> numbers(const QJsonValue& value)
{
    std::vector<double> out;
    for (const QJsonValue& v : value.toArray())
        out.push_back(v.toDouble());
    return out;
}

// The way through QVariant yields long long, the element type of voxelValues(), so both lists
// compare directly.
std::vector<long long> integers(const QJsonValue& value)
{
    std::vector<long long> out;
    for (const QJsonValue& v : value.toArray())
        out.push_back(v.toVariant().toLongLong());
    return out;
}

// dcmdump parses the file to its end without a warning, shows the geometry
// and writes the pixel data out as the bytes we expect.
void checkWithDcmdump(const QString& path, const std::string& spacing, const std::string& position,
                      const std::string& pixelBytes)
{
    // Starts at -1 so that a timeout, on which run() does not set it, fails the next check.
    int exitCode = -1;
    const QString listing = run(QStringLiteral("/usr/bin/dcmdump"), {QStringLiteral("-q"), path}, &exitCode);
    EXPECT_EQ(exitCode, 0) << listing.toStdString();
    EXPECT_FALSE(listing.contains(QLatin1String("W: ")) || listing.contains(QLatin1String("E: ")))
        << listing.toStdString();
    // An empty argument skips its check. The comparison is by characters, so "0.8" and
    // "0.80000000000000" are different here although they are the same number.
    if (!spacing.empty())
        EXPECT_TRUE(listing.contains(QString::fromStdString("(0028,0030) DS [" + spacing + "]"))) << listing.toStdString();
    if (!position.empty())
        EXPECT_TRUE(listing.contains(QString::fromStdString("(0020,0032) DS [" + position + "]")))
            << listing.toStdString();
    if (pixelBytes.empty())
        return;
    // +W writes pixel data to raw files in this folder. It is new and empty, so a single entry
    // means that the object has a single pixel data element.
    TempDir raw;
    run(QStringLiteral("/usr/bin/dcmdump"), {QStringLiteral("-q"), QStringLiteral("+W"), QString::fromStdString(raw.path()), path});
    const std::vector<std::string> files = vorl::test::folderEntries(raw.path());
    ASSERT_EQ(files.size(), 1u) << listing.toStdString();
    std::string written = vorl::test::readFile(raw.file(files.front()));
    // DICOM values have an even length. Just one surplus byte is forgiven; with any other
    // difference the text stays whole and fails the comparison.
    if (written.size() == pixelBytes.size() + 1)
        written.pop_back();  // the pad byte of an odd length
    EXPECT_EQ(written, pixelBytes);
}

// A CT slice as a scanner writes it, complete for its class; the values a
// careless program leaves (a date in the wrong form, an over-long ID, a name
// with too many components) are added after it has been checked.
std::shared_ptr<DcmItem> ctTemplate(const TempDir& dir, bool flawed)
{
    vorl::test::dicom::DicomImageFixture ct;
    ct.isSigned = true;
    ct.rescale = true;
    ct.intercept = -1024.0;
    std::unique_ptr<DcmFileFormat> slice = vorl::test::dicom::buildImage(ct);
    DcmDataset* d = slice->getDataset();
    // These values replace or complete what the fixture has set. An empty one is not the same as
    // leaving the attribute out: it is present without content. The tests look for the patient's
    // name and ID, the study UID and the instance UID again in what the program writes.
    const std::pair<DcmTagKey, const char*> values[] = {
        {DCM_SpecificCharacterSet, "ISO_IR 100"}, {DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL"},
        {DCM_PatientName, "Doe^John"},           {DCM_PatientID, "P-42"},
        {DCM_PatientBirthDate, "19700101"},      {DCM_PatientSex, "M"},
        {DCM_StudyInstanceUID, "1.2.826.0.1.3680043.99.4"}, {DCM_StudyDate, "20240102"},
        {DCM_StudyTime, "101500"},               {DCM_ReferringPhysicianName, "Who^Doctor"},
        {DCM_StudyID, "S1"},                     {DCM_AccessionNumber, "A-7"},
        {DCM_Modality, "CT"},                    {DCM_SeriesNumber, "3"},
        {DCM_PatientPosition, "HFS"},            {DCM_Laterality, ""},
        {DCM_PositionReferenceIndicator, ""},    {DCM_Manufacturer, "Scanner Co"},
        {DCM_InstanceNumber, "1"},               {DCM_PatientOrientation, ""},
        {DCM_ContentDate, "20240102"},           {DCM_ContentTime, "101500"},
        {DCM_KVP, "120"},                        {DCM_AcquisitionNumber, "1"},
        {DCM_SOPInstanceUID, "1.2.826.0.1.3680043.99.3"}};
    for (const auto& [tag, value] : values)
        d->putAndInsertString(tag, value);
    const QString path = QString::fromStdString(dir.file("ct-template.dcm"));
    EXPECT_EQ(vorl::test::dicom::saveFile(*slice, path.toStdString()), "");
    // Done before the flaws go in, so that an error found later in an export cannot stem from the
    // sound part of the template.
    EXPECT_EQ(validatorErrors(path), QStringList()) << "the template itself is a valid CT slice";
    // Each value breaks a limit of its own: a date is eight digits without hyphens, a study ID has
    // at most 16 characters and this one has 24, and a name has at most five components and this
    // one has six.
    if (flawed) {
        d->putAndInsertString(DCM_PatientBirthDate, "1970-01-01");
        d->putAndInsertString(DCM_StudyID, "STUDY-ID-OF-TWENTY-CHARS");
        d->putAndInsertString(DCM_ReferringPhysicianName, "a^b^c^d^e^f");
    }
    // The dataset belongs to the file object, which is destroyed on return, so the caller gets a
    // copy of its own. clone() returns the general object type, hence the cast.
    return std::shared_ptr<DcmItem>(static_cast<DcmItem*>(d->clone()));
}

// Placed at (-120.5, 33, 0.25) with spacing 0.5, 0.8, 2 and rotated about z.
template <typename T>
vorl::ImageDatasetPtr volume(std::size_t x, std::size_t y, std::size_t z)
{
    // The spacing differs on all three axes, so that swapped axes show in the result.
    vorl::DatasetWorldEmbedding embedding(vorl::WorldCoordinates(-120.5, 33.0, 0.25, 0),
                                          vorl::WorldCoordinates(0.5, 0.8, 2.0, 0));
    // Unit vectors at right angles: 0.36 + 0.64 = 1 and -0.48 + 0.48 = 0. Their cross product is
    // (0, 0, 1), so slices still advance along z.
    embedding.setDirectionCosines(vorl::Vector3D(0.6, 0.8, 0.0), vorl::Vector3D(-0.8, 0.6, 0.0));
    return vorl::test::dicom::spreadVolume<T>(x, y, z, embedding);
}

// A float volume of Hounsfield units as a CT series loads with a slope of
// 0.5: written as the stored 16-bit values it was read with.
vorl::ImageDatasetPtr storedValuesOfFloatVolume()
{
    vorl::ImageDatasetPtr hu = volume<float>(5, 4, 3);
    auto& typed = static_cast<vorl::TImageDataset<float, 3>&>(*hu);
    // Each value is a whole number of slope steps above the intercept, so the way back to integers
    // is exact. Voxel 1 is -1024 + 0.5 * 37 = -1005.5 and its stored value 37; voxel 25 wraps
    // round, 925 % 900 = 25, and is -1011.5.
    for (std::size_t i = 0; i < typed.blocks.front().voxels.size(); ++i)
        typed.blocks.front().voxels[i] = -1024.0f + 0.5f * float(i * 37 % 900);
    // The reversion works from the original slope, intercept and type, so they have to be set
    // before it is called.
    hu->originalModalityLut.set(0.5, -1024.0);
    hu->setOriginalTypeId(vorl::TYPE_INT16);
    return ImageDatasetOps::revertModalityLut(hu.get());
}

std::vector<long long> voxelValues(const vorl::ImageDataset& d)
{
    // Booleans are converted here to 0 and 1, the sample values expected in a mask file; other
    // types go through the shared helper.
    if (d.type_id() != vorl::TYPE_BOOL)
        return vorl::test::dicom::voxels(d);
    std::vector<long long> out;
    for (bool b : static_cast<const vorl::TImageDataset<bool, 3>&>(d).blocks.front().voxels)
        out.push_back(b ? 1 : 0);
    return out;
}

// Little-endian bytes of the values as `bytes`-wide samples.
std::string sampleBytes(const std::vector<long long>& values, int bytes)
{
    std::string out;
    // The lowest byte goes first: -2 as two bytes is FE FF. The cast to unsigned keeps the two's
    // complement bits and makes the shift of a negative value well defined.
    for (long long v : values)
        for (int b = 0; b < bytes; ++b)
            out.push_back(char((static_cast<unsigned long long>(v) >> (8 * b)) & 0xFF));
    return out;
}

std::string ds(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.16f", v);
    return std::string(text).substr(0, 16);
}

enum class Kind { MultiFrame, Slices };

struct Case {
    const char* name;
    // A function and not a finished dataset, so that each case builds fresh data when its turn
    // comes and cannot inherit changes from another.
    std::function<vorl::ImageDatasetPtr()> make;
    dcm::ExportedData what;
    Kind kind;
    bool withTemplate;
};

// Each case builds a volume, exports it into a folder of its own and puts every file found there
// through the validator, pydicom and dcmdump. What the readers report is compared with the source
// volume, never with the exporter's own view of it.
TEST(WrittenObjects, EveryExportIsAValidObjectThatOtherReadersReadBack)
{
    VORL_NEEDS(peersAvailable(), "dciodvfy (dicom3tools), dcmdump and python3-pydicom are needed (scripts/install-deps.sh)");
    TempDir dir;
    const auto bytes8 = [] { return volume<unsigned char>(5, 4, 3); };
    const auto signed16 = [] { return volume<short>(5, 4, 3); };
    const auto mask = [] { return volume<bool>(5, 4, 3); };
    // A mask held in bytes instead of booleans: the parity of the spread values leaves only 0 and
    // 1.
    const auto labels = [] {
        vorl::ImageDatasetPtr m = volume<unsigned char>(5, 4, 3);
        for (auto& v : static_cast<vorl::TImageDataset<unsigned char, 3>&>(*m).blocks.front().voxels)
            v = v % 2;
        return m;
    };
    using E = dcm::ExportedData;
    const Case cases[] = {
        {"8-bit", bytes8, E::Image, Kind::MultiFrame, false},
        {"8-bit", bytes8, E::Image, Kind::Slices, false},
        {"8-bit under a CT header", bytes8, E::Image, Kind::MultiFrame, true},
        {"8-bit under a CT header", bytes8, E::Image, Kind::Slices, true},
        {"16-bit signed", signed16, E::Image, Kind::MultiFrame, false},
        {"16-bit signed", signed16, E::Image, Kind::Slices, false},
        {"16-bit signed under a CT header", signed16, E::Image, Kind::MultiFrame, true},
        {"16-bit signed under a CT header", signed16, E::Image, Kind::Slices, true},
        {"float", storedValuesOfFloatVolume, E::Image, Kind::MultiFrame, false},
        {"float", storedValuesOfFloatVolume, E::Image, Kind::Slices, false},
        {"float under a CT header", storedValuesOfFloatVolume, E::Image, Kind::MultiFrame, true},
        {"float under a CT header", storedValuesOfFloatVolume, E::Image, Kind::Slices, true},
        {"mask", mask, E::Mask, Kind::MultiFrame, false},
        {"mask", mask, E::Mask, Kind::Slices, false},
        {"mask of a CT", mask, E::Mask, Kind::MultiFrame, true},
        {"mask of a CT", mask, E::Mask, Kind::Slices, true},
        {"0/1 byte mask of a CT", labels, E::Mask, Kind::MultiFrame, true},
        {"0/1 byte mask of a CT", labels, E::Mask, Kind::Slices, true},
    };
    // The flawed header: the exports have to pass the validator although some of the values they
    // are given would not.
    const std::shared_ptr<DcmItem> ct = ctTemplate(dir, true);
    int n = 0;
    for (const Case& c : cases) {
        const bool slices = c.kind == Kind::Slices;
        SCOPED_TRACE(std::string(c.name) + (slices ? ", one file per slice" : ", multi-frame"));
        const vorl::ImageDatasetPtr data = c.make();
        ASSERT_TRUE(data);
        // The running number gives each case an empty folder, so the file count below sees only
        // its own output.
        const QString folder = QString::fromStdString(dir.file("case" + std::to_string(n++)));
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::shared_ptr<DcmItem> header = c.withTemplate ? ct : nullptr;
        QStringList messages;
        const bool written = slices
            ? dcm::exportDatasetToSliceFiles(messages, folder + "/out.dcm", data.get(), header, c.what)
            : dcm::exportDatasetToFile(messages, folder + "/out.dcm", data.get(), header, c.what);
        ASSERT_TRUE(written) << messages.join('\n').toStdString();
        QStringList files;
        // The slice exporter chooses the file names, so they are listed. The order by name has to
        // be the slice order, because file f is compared with slice f.
        for (const QString& name : QDir(folder).entryList({"*.dcm"}, QDir::Files, QDir::Name))
            files << folder + '/' + name;
        ASSERT_EQ(files.size(), slices ? 3 : 1);

        // Taken from the dataset that was exported, so for the float cases these are the stored
        // integers and not the Hounsfield units.
        const std::vector<long long> expected = voxelValues(*data);
        const std::size_t perSlice = 5 * 4;
        // storedValuesOfFloatVolume() hands over 16-bit values, so the float cases count two bytes
        // a sample as well.
        const int sample = data->type_id() == vorl::TYPE_INT16 ? 2 : 1;
        // The multi-frame classes hold unsigned samples only: signed voxels
        // are stored shifted by half the range, which the rescale undoes.
        const long long shift = slices || data->type_id() != vorl::TYPE_INT16 ? 0 : 32768;
        const auto& embedding = data->worldEmbedding;
        for (int f = 0; f < files.size(); ++f) {
            SCOPED_TRACE(files[f].toStdString());
            EXPECT_EQ(validatorErrors(files[f]), QStringList());
            const QJsonObject read = readWithPydicom(files[f]);
            // Voxels lie slice after slice: with 5 * 4 = 20 in each, file 1 has to hold values 20
            // to 39.
            const std::vector<long long> part =
                slices ? std::vector<long long>(expected.begin() + f * perSlice, expected.begin() + (f + 1) * perSlice)
                       : expected;
            std::vector<long long> stored = part;
            // A signed -1 becomes 32767 in a multi-frame file; with a shift of 0 the values stay
            // as they are.
            for (long long& v : stored)
                v += shift;
            EXPECT_EQ(integers(read["voxels"]), stored);
            const double slope = read["slope"].toDouble(), intercept = read["intercept"].toDouble();
            // Compares what the numbers mean, on every seventh voxel. With slope 0.5 and intercept
            // -1024, the value 37 means -1005.5; stored as 32805, it needs a file intercept of
            // -17408 to mean the same.
            for (std::size_t i = 0; i < part.size(); i += 7)
                EXPECT_NEAR(slope * double(stored[i]) + intercept,
                            data->modalityLut.getSlope() * double(part[i]) + data->modalityLut.getIntercept(), 1e-6)
                    << i;
            // A slice file states the position of its own first voxel, a multi-frame file that of
            // the first frame. For slice 2 the z coordinate is 0.25 + 2 * 2 = 4.25.
            const vorl::WorldCoordinates at = embedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, slices ? f : 0, 0, 0));
            const std::vector<double> position = numbers(read["position"]);
            ASSERT_EQ(position.size(), 3u);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(position[i], at[i], 1e-9);
            // DICOM puts the distance between rows first, which is the spacing in y, so the order
            // is the reverse of the embedding's.
            EXPECT_EQ(numbers(read["spacing"]), (std::vector<double>{0.8, 0.5}));
            const std::vector<double> orientation = numbers(read["orientation"]);
            // The direction along a row comes first, then the one down a column, which are the x
            // and y directions given in volume().
            const double cosines[6] = {0.6, 0.8, 0.0, -0.8, 0.6, 0.0};
            ASSERT_EQ(orientation.size(), 6u);
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR(orientation[i], cosines[i], 1e-9);
            // The pixel bytes are built from the shifted values, since dcmdump writes out what is
            // stored and applies no rescale.
            checkWithDcmdump(files[f], ds(0.8) + "\\" + ds(0.5), ds(at[0]) + "\\" + ds(at[1]) + "\\" + ds(at[2]),
                             sampleBytes(stored, sample));

            const std::string sop = read["sop"].toString().toStdString();
            if (c.what == E::Mask) {
                // Derived data says so, and stays with its patient.
                EXPECT_EQ(sop, slices ? UID_SecondaryCaptureImageStorage
                                      : UID_MultiframeGrayscaleByteSecondaryCaptureImageStorage);
                EXPECT_EQ(read["imageType"].toArray(), (QJsonArray{"DERIVED", "SECONDARY"}));
            }
            if (c.withTemplate) {
                EXPECT_EQ(read["patientName"].toString(), "Doe^John");
                EXPECT_EQ(read["patientId"].toString(), "P-42");
                EXPECT_EQ(read["study"].toString(), "1.2.826.0.1.3680043.99.4");
                // ctTemplate() does not set this UID; it comes from the image fixture underneath.
                EXPECT_EQ(read["frameOfReference"].toString(), "1.2.826.0.1.3680043.99.2");
            }
        }
    }
}

// The DICOM part of the pair carries the attributes and the geometry; the
// TIFF part the voxels, which DICOM cannot hold for a float volume.
TEST(WrittenObjects, TheDicomPartOfADicomTiffPairIsAValidObject)
{
    VORL_NEEDS(peersAvailable(), "dciodvfy (dicom3tools), dcmdump and python3-pydicom are needed (scripts/install-deps.sh)");
    TempDir dir;
    const std::shared_ptr<DcmItem> ct = ctTemplate(dir, true);
    const vorl::ImageDatasetPtr data = volume<float>(5, 4, 3);
    for (const bool withTemplate : {false, true}) {
        SCOPED_TRACE(withTemplate ? "with a CT header" : "without a header");
        const QString path = QString::fromStdString(dir.file(withTemplate ? "ct-pair.dcm" : "pair.dcm"));
        // The same flawed header as in the export test, so the pair's writer has to cope with it
        // too.
        ASSERT_TRUE(krv::DcmTiffSerialization::writeDcmTiffFile(path, data.get(), withTemplate ? ct : nullptr));
        EXPECT_EQ(validatorErrors(path), QStringList());
        const QJsonObject read = readWithPydicom(path);
        // Exact comparison holds here: the short decimals in the file are parsed to the same
        // doubles as these literals.
        EXPECT_EQ(numbers(read["spacing"]), (std::vector<double>{0.8, 0.5}));
        EXPECT_EQ(numbers(read["position"]), (std::vector<double>{-120.5, 33.0, 0.25}));
        EXPECT_EQ(numbers(read["orientation"]), (std::vector<double>{0.6, 0.8, 0.0, -0.8, 0.6, 0.0}));
        if (withTemplate)
            EXPECT_EQ(read["patientId"].toString(), "P-42");
        // The pair is written with short decimals, so the texts are given outright and not through
        // ds(). The empty last argument skips the pixel data.
        checkWithDcmdump(path, "0.8\\0.5", "-120.5\\33\\0.25", std::string());
        // A Raw Data object of its own instance, which names the image the
        // header came from; reading hands that identity back with the header.
        EXPECT_EQ(read["sop"].toString(), UID_RawDataStorage);
        QStringList messages;
        std::shared_ptr<DcmDataset> header;
        const vorl::ImageDatasetPtr back = krv::DcmTiffSerialization::readDcmTiffFile(path, messages, &header);
        ASSERT_TRUE(back) << messages.join('\n').toStdString();
        EXPECT_EQ(back->type_id(), vorl::TYPE_FLOAT);
        // Index 1 is the y axis.
        EXPECT_EQ(back->worldEmbedding.getVoxelSpacing()[1], 0.8);
        OFString sopClass, sopInstance;
        header->findAndGetOFString(DCM_SOPClassUID, sopClass);
        header->findAndGetOFString(DCM_SOPInstanceUID, sopInstance);
        EXPECT_EQ(std::string(sopClass.c_str()), withTemplate ? std::string(UID_CTImageStorage) : std::string(UID_RawDataStorage));
        if (withTemplate)
            EXPECT_EQ(std::string(sopInstance.c_str()), "1.2.826.0.1.3680043.99.3");
    }
}

// Reads the archive with standard error caught: DCMTK's logger prints there.
QString stderrOf(const std::function<void()>& work)
{
    // Sends text still buffered from before to the real standard error, so that it does not end up
    // in the file.
    std::fflush(stderr);
    TempDir dir;
    const std::string path = dir.file("stderr");
    // Keeps the real standard error open under another number for the way back. The switch is made
    // on the descriptor, so it catches writers that go through C or C++ streams alike.
    const int saved = dup(2);
    const int target = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(target, 2);
    // Descriptor 2 now refers to the file by itself, so this one is no longer needed.
    close(target);
    work();
    // Must come before the switch back, or text still buffered by the work would go to the real
    // standard error and be missed here.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return QString::fromStdString(vorl::test::readFile(path));
}

TEST(WrittenObjects, TheProjectArchiveIsAValidTrueColorObjectReadWithoutWarnings)
{
    VORL_NEEDS(peersAvailable(), "dciodvfy (dicom3tools), dcmdump and python3-pydicom are needed (scripts/install-deps.sh)");
    TempDir dir;
    const std::shared_ptr<DcmItem> ct = ctTemplate(dir, false);
    const int frames = 2, width = 6, height = 4;
    QByteArray rgb(frames * width * height * 3, '\0');
    // 7 and 256 share no factor and there are 2 * 6 * 4 * 3 = 144 bytes, so no value repeats and a
    // swapped channel or shifted pixel shows.
    for (int i = 0; i < rgb.size(); ++i)
        rgb[i] = char(i * 7 % 256);
    // These 49 bytes cannot fill a DICOM value without padding, because its length is even;
    // reading has to give back 49 and not 50.
    const QByteArray project("PK-the bytes of a container project, an odd count");
    for (const bool withHeader : {false, true}) {
        SCOPED_TRACE(withHeader ? "with the header of a CT slice" : "without a DICOM image");
        dcm::ProjectArchiveValues values;
        values.projectName = QStringLiteral("Knee");
        values.description = QStringLiteral("A knee");
        values.author = QStringLiteral("Ann Lee");
        values.projectDate = QDate(2024, 3, 4);
        values.projectTime = QTime(10, 11, 12);
        DcmFileFormat file;
        dcm::fillProjectArchiveModules(file.getDataset(), frames, width, height, values, withHeader ? ct.get() : nullptr,
                                       QDateTime::currentDateTime());
        // The colours have to match the frames, width and height given to the modules just before:
        // three bytes for each pixel of each frame.
        ASSERT_TRUE(dcm::putProjectArchivePayload(file.getDataset(), project.constData(), std::uint64_t(project.size()), rgb));
        const QString path = QString::fromStdString(dir.file(withHeader ? "ct-archive.dcm" : "archive.dcm"));
        ASSERT_TRUE(dcm::saveProjectArchive(file, path).good());

        EXPECT_EQ(validatorErrors(path), QStringList());
        const QJsonObject read = readWithPydicom(path);
        EXPECT_EQ(read["sop"].toString(), UID_MultiframeTrueColorSecondaryCaptureImageStorage);
        // pydicom returns the samples as numbers; a width of one turns them back into the bytes
        // that were put in.
        EXPECT_EQ(sampleBytes(integers(read["voxels"]), 1), rgb.toStdString());
        // Without a header the archive carries a patient ID with a prefix of its own; what follows
        // the prefix is not compared.
        EXPECT_EQ(read["patientId"].toString().startsWith(withHeader ? "P-42" : "QvnP-"), true);
        checkWithDcmdump(path, std::string(), std::string(), rgb.toStdString());

        dcm::ProjectArchiveContents contents;
        // The result is assigned through the reference capture, because stderrOf() itself returns
        // only the printed text.
        const QString printed = stderrOf([&] { contents = dcm::readProjectArchive(path); });
        EXPECT_EQ(printed, QString());
        ASSERT_EQ(contents.status, dcm::ProjectArchiveContents::Ok);
        // usedLength() bounds the payload, so padding would show as a longer text here.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(contents.bytes), int(contents.usedLength())), project);
    }
}

}  // namespace writtenobjects
