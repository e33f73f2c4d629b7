// The texts a volume source becomes at the resource manager: the joined
// name and the format word kept by the image resource (and stored in
// project files) are the ones the program made before sources were typed.
#include "resources/KRV_ResourceManager.h"
#include "resources/VolumeSourceText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using krv::FileKind;
using krv::VolumeSource;
using krv::VolumeSourceText;

// Takes each name through fromFileName and back through fileName and formatWord. The caller
// supplies the kind; the name is split at each ";" and joined again with the same separator, so
// "/d/a.dcm;;/d/b.dcm" becomes three parts, the middle one empty, and comes back with both
// semicolons.
TEST(VolumeSourceText, ASourceBecomesTheJoinedNameAndFormatWordItCameFrom)
{
    // The suffix is lowered for the word but not in the name: "/d/Scan.VGI" gives "vgi" and keeps
    // its capitals. "/d/v" has no suffix, so its word "raw" comes from the kind, and a kind that
    // is no volume gives an empty word.
    const struct {
        const char* name;
        QString file;
        FileKind kind;
        QStringList files;
        QString word;
    } cases[] = {
        {"one DICOM file", "/d/a.dcm", FileKind::Dicom, {"/d/a.dcm"}, "dcm"},
        {"a series", "/d/a.dcm;/d/b.dcm", FileKind::DicomSeries, {"/d/a.dcm", "/d/b.dcm"}, "dcm-seq"},
        // Empty parts stay, so the name comes back as it was.
        {"an empty part", "/d/a.dcm;;/d/b.dcm", FileKind::DicomSeries, {"/d/a.dcm", "", "/d/b.dcm"}, "dcm-seq"},
        {"a header", "/d/v.MHD", FileKind::MetaImage, {"/d/v.MHD"}, "mhd"},
        {"raw voxels", "/d/v", FileKind::Raw, {"/d/v"}, "raw"},
        {"an importer's file", "/d/Scan.VGI", FileKind::ImporterVolume, {"/d/Scan.VGI"}, "vgi"},
        {"no volume", "/d/p.qvn", FileKind::ContainerProject, {"/d/p.qvn"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VolumeSource source = VolumeSourceText::fromFileName(c.file, c.kind);
        EXPECT_EQ(source.files, c.files);
        EXPECT_EQ(VolumeSourceText::fileName(source), c.file);
        EXPECT_EQ(VolumeSourceText::formatWord(source), c.word);
    }
    // Unlike the files member, presentFiles leaves out empty parts, whether it is given a joined
    // name or a source.
    EXPECT_EQ(VolumeSourceText::presentFiles("/d/a.dcm;;/d/b.dcm"), (QStringList{"/d/a.dcm", "/d/b.dcm"}));
    EXPECT_EQ(VolumeSourceText::presentFiles(VolumeSourceText::fromFileName(";/d/b.dcm", FileKind::DicomSeries)),
              QStringList{"/d/b.dcm"});
}

// Only the first ";" divides a word from its options: "vgi;Files=/d/A.raw;x" keeps its second
// semicolon inside the options. The leading word picks the kind regardless of case, yet its
// spelling has to survive: "dcm-single;" comes back as "dcm-single", although a Dicom source made
// from a plain file name gives "dcm".
TEST(VolumeSourceText, WordsWithOptionsComeBackByteForByte)
{
    const struct {
        QString word;
        FileKind kind;
        QString options;
    } cases[] = {
        {"raw;16 16 16 4 0 0 1 1 1", FileKind::Raw, "16 16 16 4 0 0 1 1 1"},
        {"RAW;Big Endian", FileKind::Raw, "Big Endian"},
        {"vgi;Files=/d/A.raw;x", FileKind::ImporterVolume, "Files=/d/A.raw;x"},
        {"dcm-single;", FileKind::Dicom, ""},
        {"dcm+tif;x", FileKind::Dicom, "x"},
        {"dcm-seq;", FileKind::DicomSeries, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_TRUE(VolumeSourceText::isCompleteFormatWord(c.word));
        // The file name is the same in each row, so the kind has to come from the word: "raw;16 16
        // 16 4 0 0 1 1 1" is Raw in spite of the .vgi suffix.
        const VolumeSource source = VolumeSourceText::fromFormatWord("/d/v.vgi", c.word);
        EXPECT_EQ(source.kind, c.kind);
        EXPECT_EQ(source.options, c.options);
        const QString again = VolumeSourceText::formatWord(source);
        // A word with nothing after ";" reads as the word alone.
        EXPECT_EQ(again, c.options.isEmpty() ? c.word.section(';', 0, 0) : c.word);
    }
    // It is the ";" that makes a word complete, even with nothing after it: "dcm-seq;" passes
    // above and "dcm-seq" does not.
    EXPECT_FALSE(VolumeSourceText::isCompleteFormatWord("dcm-seq"));

    // The raw dialog's answer, put into a source found to be raw.
    VolumeSource raw = VolumeSourceText::fromFileName("/d/v", FileKind::Raw);
    // Only the part after "raw;" is stored, as options. The reader word stays empty, and
    // formatWord builds the full word again from the kind and the options.
    VolumeSourceText::takeRawWord(raw, "raw;8 8 8 2");
    EXPECT_EQ(raw.options, "8 8 8 2");
    EXPECT_TRUE(raw.readerWord.isEmpty());
    EXPECT_EQ(VolumeSourceText::formatWord(raw), "raw;8 8 8 2");
}

TEST(VolumeSourceText, FilesChosenTogetherAreASeriesUnlessTheirJoinedNameIsAFile)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString a = dir.filePath("a.dcm"), b = dir.filePath("b.dcm");
    // Neither file has been created, so a series does not depend on its parts being on disk.
    VolumeSource source = VolumeSourceText::dicomFiles({a, b});
    EXPECT_EQ(source.kind, FileKind::DicomSeries);
    EXPECT_EQ(source.files, (QStringList{a, b}));
    EXPECT_EQ(VolumeSourceText::fileName(source), a + ";" + b);
    EXPECT_EQ(VolumeSourceText::formatWord(source), "dcm-seq");
    EXPECT_TRUE(KRV_ResourceManager::isFileList(a + ";" + b));

    // A list of one is a plain DICOM file, not a series with a single member.
    source = VolumeSourceText::dicomFiles({a});
    EXPECT_EQ(source.kind, FileKind::Dicom);
    EXPECT_EQ(VolumeSourceText::formatWord(source), "dcm");

    // A file named like a joined list is that one file.
    const QString odd = dir.filePath("x.dcm;y.dcm");
    // Opening for writing creates the file; it stays empty because only its existence counts here.
    QFile file(odd);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Joined with ";" the two entries spell exactly the path just created, which is why the second
    // has no directory.
    source = VolumeSourceText::dicomFiles({dir.filePath("x.dcm"), "y.dcm"});
    EXPECT_EQ(source.kind, FileKind::Dicom);
    EXPECT_EQ(source.files, QStringList{odd});
    EXPECT_FALSE(KRV_ResourceManager::isFileList(odd));
    EXPECT_EQ(VolumeSourceText::files(odd), QStringList{odd});
}

// The hint is followed only where the source allows it. A single header hinted as a mask becomes a
// mask, while a series with the same hint becomes an image. An importer file with an unknown
// suffix and a project give a null pointer whatever the image hint says.
TEST(VolumeSourceText, TheResourceManagerMakesAVolumeResourceOnlyForAVolume)
{
    KRV_ResourceManager manager(nullptr, nullptr);
    const struct {
        const char* name;
        VolumeSource source;
        KrvResourceType hint;
        KrvResourceType made;  // None: no resource
    } cases[] = {
        {"series", VolumeSourceText::fromFileName("/d/a.dcm;/d/b.dcm", FileKind::DicomSeries), KrvResourceType::Image,
         KrvResourceType::Image},
        {"series as mask", VolumeSourceText::fromFileName("/d/a.dcm;/d/b.dcm", FileKind::DicomSeries),
         KrvResourceType::Mask, KrvResourceType::Image},
        {"header", VolumeSourceText::fromFileName("/d/v.mhd", FileKind::MetaImage), KrvResourceType::Image,
         KrvResourceType::Image},
        {"header as mask", VolumeSourceText::fromFileName("/d/v.mhd", FileKind::MetaImage), KrvResourceType::Mask,
         KrvResourceType::Mask},
        {"unknown importer", VolumeSourceText::fromFileName("/d/notes.xyz", FileKind::ImporterVolume),
         KrvResourceType::Image, KrvResourceType::None},
        {"project", VolumeSourceText::fromFileName("/d/a.qvn", FileKind::ContainerProject), KrvResourceType::Image,
         KrvResourceType::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KRV_Resource> made(manager.createResourceForSource(c.source, c.hint));
        // Null is read as None, so rows that expect no resource go through the same comparison.
        EXPECT_EQ(made ? made->typeId() : KrvResourceType::None, c.made);
        // release() gives up ownership before the manager gets the pointer, so the unique_ptr does
        // not delete the resource as well.
        if (made)
            manager.discardUnheldResource(made.release());
    }
}
