// The format words of the image resource, read into their kind once.
#include <gtest/gtest.h>

#include <QString>

#include "io/FileKind.h"

namespace {

using krv::FileKind;

TEST(FileKind, FormatWordsOfTheImageResource)
{
    struct Case {
        const char* word;
        FileKind kind;
        const char* importer;
        const char* options;
        bool single;
    };
    const Case cases[] = {
        {"", FileKind::Unsupported, "", "", false},
        {"DCM", FileKind::Dicom, "dcm", "", false},
        {"dcm+tif", FileKind::Dicom, "dcm+tif", "", false},
        {"dcm-single", FileKind::Dicom, "dcm-single", "", true},
        {"dcm-seq", FileKind::DicomSeries, "dcm-seq", "", false},
        {"mhd", FileKind::MetaImage, "mhd", "", false},
        {"raw;x:2;Y:3;", FileKind::Raw, "raw", "x:2;y:3;", false},
        // An importer's word and options go to it as given.
        {"PNG;Name=Knee;z", FileKind::ImporterVolume, "PNG", "Name=Knee;z", false},
        // A leading ";" is no separator.
        {";vgi", FileKind::ImporterVolume, ";vgi", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const krv::VolumeFormat format = krv::VolumeFormat::parse(c.word);
        EXPECT_EQ(format.kind, c.kind);
        EXPECT_EQ(format.word, c.importer);
        EXPECT_EQ(format.options, c.options);
        EXPECT_EQ(format.singleFile, c.single);
    }
    // Every volume kind names the word that reads it back as that kind.
    for (FileKind kind : {FileKind::Dicom, FileKind::DicomSeries, FileKind::MetaImage, FileKind::Raw,
                          FileKind::ImporterVolume}) {
        EXPECT_TRUE(krv::isVolumeKind(kind));
        EXPECT_EQ(krv::VolumeFormat::parse(krv::volumeFormatWord(kind, "a/b.vgi")).kind, kind);
    }
    // Without a word, the name decides: a joined list, an importer's suffix,
    // MetaImage, else DICOM.
    const struct {
        const char* file;
        FileKind kind;
        const char* word;
    } named[] = {{"a.dcm;b.dcm", FileKind::DicomSeries, "dcm-seq"}, {"x.VGI", FileKind::ImporterVolume, "vgi"},
                 {"x.vti", FileKind::ImporterVolume, "vti"},        {"x.Mhd", FileKind::MetaImage, "mhd"},
                 {"x.raw", FileKind::Raw, "raw"},                   {"noext", FileKind::Dicom, "dcm"},
                 {"x.xyz", FileKind::Dicom, "dcm"}};
    for (const auto& n : named) {
        const krv::VolumeFormat format = krv::detectVolumeFormat(n.file, {"vgi", "png"});
        EXPECT_EQ(format.kind, n.kind) << n.file;
        EXPECT_EQ(format.word, n.word) << n.file;
    }
    for (FileKind kind : {FileKind::Unsupported, FileKind::XmlProject, FileKind::ContainerProject,
                          FileKind::ProjectArchive, FileKind::Mesh}) {
        EXPECT_FALSE(krv::isVolumeKind(kind));
        EXPECT_TRUE(krv::volumeFormatWord(kind, "a/b.qvn").isEmpty());
    }
}

// A mesh file's importer word comes from the same suffix table as its kind:
// the built-in mesh suffixes and those of the registered mesh importers.
TEST(FileKind, MeshFormatWordFollowsTheMeshKind)
{
    struct PlyImporter : krv::FileKindLookup {
        krv::DicomLook lookAt(const QString&) override { return krv::DicomLook::None; }
        bool isMeshImporterSuffix(const QString& suffix) override { return suffix == "ply"; }
    } lookup;
    const struct {
        const char* file;
        const char* word;
    } cases[] = {{"a/Head.OBJ", "obj"}, {"m.stl", "stl"}, {"m.vtp", "vtp"}, {"m.Ply", "ply"},
                 {"m.xyz", ""},         {"m.mhd", ""},    {"noext", ""},    {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(krv::meshFormatWord(c.file, lookup), c.word) << c.file;
        EXPECT_EQ(krv::detectPickedFileKind(c.file, true, lookup) == FileKind::Mesh, *c.word != 0) << c.file;
    }
}

}  // namespace
