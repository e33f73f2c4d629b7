// The kind of a file to open, found from real files: its name, the type word
// it came with and what the DICOM layer sees inside it.
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QString>

#include "dicom/ModuleClasses.h"
#include "io/ImporterRegistration.h"
#include "mainwindow/FileOpenDispatcher.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using krv::FileKind;

// The real lookup, counting how often it looks into a file.
struct CountingLookup : ProgramFileKindLookup {
    // Counts from the construction of the lookup. The test builds a new one for each case, so a
    // look made for one file never counts against the next.
    int looks = 0;
    // Counts first and then lets the program's own lookup answer, so the kinds under test still
    // come from the real file contents.
    krv::DicomLook lookAt(const QString& fileName) override
    {
        ++looks;
        return ProgramFileKindLookup::lookAt(fileName);
    }
};

// Each test gets its own temporary folder holding real DICOM images, a project archive and plain
// text files, so that names and contents can agree or contradict each other.
class FileKindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        krv::registerImporters();
        using namespace vorl::test::dicom;
        DicomImageFixture ct;
        // The same image goes under three names: a DICOM suffix, no suffix, and the suffix of an
        // importer volume. A remembered dicom.vgi must come out as Dicom while v.vgi, which holds
        // text, stays an ImporterVolume.
        ASSERT_EQ(writeImage(ct, dir.file("ct.dcm")), "");
        ASSERT_EQ(writeImage(ct, dir.file("ctnoext")), "");
        ASSERT_EQ(writeImage(ct, dir.file("dicom.vgi")), "");
        // Built from the same image as ct.dcm, with project data added in a private module. That
        // addition is what has to turn the kind from Dicom into ProjectArchive.
        std::unique_ptr<DcmFileFormat> archive = buildImage(ct);
        dcm::QvnDcmModule module(archive->getDataset());
        module.setPrivateCreator("Harvelt Quorvane", true);
        const unsigned char project[2] = {1, 2};
        module.setProjectData(project, 2, true);
        ASSERT_EQ(saveFile(*archive, dir.file("archive.dcm")), "");
        // Two hundred letters x are no DICOM content whatever the suffix claims. Several names in
        // the case table, such as k.vol, i.vti and m.STL, are not written at all, so their kind
        // has to follow from the name.
        for (const char* name : {"plain", "plain.dcm", "v.mhd", "v.raw", "v.vgi", "notes.xyz", "p.qvn"})
            vorl::test::writeFile(dir.file(name), std::string(200, 'x'));
    }
    QString path(const char* name) const { return QString::fromStdString(dir.file(name)); }

    vorl::test::TempDir dir;
};

TEST_F(FileKindTest, EveryKindIsFoundWithOneLookInside)
{
    // Selects the detection function a case goes through. Picked and PickedNoMeshes call the same
    // one and differ only in the flag that admits meshes. The type word of a case is used by Named
    // alone.
    enum Way { Named, Picked, PickedNoMeshes, Remembered };
    struct Case {
        const char* file;
        const char* type;
        Way way;
        FileKind kind;
    };
    // The same file can differ by way: notes.xyz is Unsupported when named or picked, but Raw when
    // remembered, and plain is Raw when picked but Unsupported when named without a type.
    const Case cases[] = {
        {"Scan.QVNM", "", Named, FileKind::XmlProject},
        {"a.qvnm", "raw", Named, FileKind::Raw},
        {"p.qvn", "raw", Named, FileKind::ContainerProject},
        {"archive.dcm", "", Named, FileKind::ProjectArchive},
        {"archive.dcm", "", Picked, FileKind::ProjectArchive},
        {"archive.dcm", "", Remembered, FileKind::ProjectArchive},
        {"ct.dcm", "", Named, FileKind::Dicom},
        {"ct.dcm", "raw", Named, FileKind::Dicom},
        {"ctnoext", "", Picked, FileKind::Dicom},
        {"ctnoext", "", Remembered, FileKind::Dicom},
        {"plain", "", Picked, FileKind::Raw},
        {"plain", "", Named, FileKind::Unsupported},
        {"plain", "dcm", Named, FileKind::Dicom},
        // Read as DICOM all the same: its reader tells the user why it fails.
        {"plain.dcm", "", Picked, FileKind::Dicom},
        {"a.dcm;b.dcm", "dcm-seq", Named, FileKind::DicomSeries},
        {"v.MHD", "", Named, FileKind::MetaImage},
        {"v.mhd", "raw", Named, FileKind::MetaImage},
        {"v.mhd", "dcm", Named, FileKind::Dicom},
        {"v.raw", "", Picked, FileKind::Raw},
        {"v.vgi", "", Named, FileKind::ImporterVolume},
        {"v.vgi", "", Remembered, FileKind::ImporterVolume},
        {"dicom.vgi", "", Remembered, FileKind::Dicom},
        {"k.vol", "", Named, FileKind::ImporterVolume},
        {"i.vti", "", Named, FileKind::ImporterVolume},
        {"s.png", "", Picked, FileKind::ImporterVolume},
        {"s.tif", "", Named, FileKind::ImporterVolume},
        {"m.STL", "", Picked, FileKind::Mesh},
        {"m.ply", "", Picked, FileKind::Mesh},
        {"m.obj", "", PickedNoMeshes, FileKind::Unsupported},
        {"notes.xyz", "", Picked, FileKind::Unsupported},
        {"notes.xyz", "weird", Named, FileKind::Unsupported},
        {"notes.xyz", "raw", Named, FileKind::Raw},
        {"notes.xyz", "", Remembered, FileKind::Raw},
        {"", "", Named, FileKind::Unsupported},
    };
    for (const Case& c : cases) {
        // The way is printed as its enum number, from 0 for Named to 3 for Remembered.
        SCOPED_TRACE(std::string(c.file) + " [" + c.type + "] way " + std::to_string(c.way));
        CountingLookup lookup;
        // An empty name bypasses path(), so the last case asks about no file at all and not about
        // something in the temporary folder.
        const QString file = *c.file ? path(c.file) : QString();
        FileKind kind = FileKind::Unsupported;
        switch (c.way) {
        case Named: kind = krv::detectFileKind(file, c.type, lookup); break;
        case Picked: kind = krv::detectPickedFileKind(file, true, lookup); break;
        case PickedNoMeshes: kind = krv::detectPickedFileKind(file, false, lookup); break;
        case Remembered: kind = krv::detectRememberedFileKind(file, lookup); break;
        }
        EXPECT_EQ(kind, c.kind);
        // An upper bound, since a kind settled by the name or type word needs no look. A second
        // look into the same file would fail the case.
        EXPECT_LE(lookup.looks, 1);
    }
}

}  // namespace
