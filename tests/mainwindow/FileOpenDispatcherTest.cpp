// The choices of the file dispatcher, with loaders that only record what
// they were asked.
#include "mainwindow/FileOpenDispatcher.h"
#include "resources/VolumeSourceText.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

QString kindName(krv::FileKind kind)
{
    switch (kind) {
    case krv::FileKind::Dicom: return "dicom";
    case krv::FileKind::DicomSeries: return "series";
    case krv::FileKind::MetaImage: return "mhd";
    case krv::FileKind::Raw: return "raw";
    case krv::FileKind::ImporterVolume: return "importer";
    default: return "other";
    }
}

// Stands in for the window's loaders. Whatever the dispatcher asks to close, open, remember or
// report is appended to one list, so a comparison with that list checks the order as well as the
// choice. The refusal check and the options question stay out of it: the first has its own list,
// the second leaves no record.
struct FakeLoaders : FileOpenLoaders {
    QStringList calls;
    // A file without an entry here is answered with None, so "noext" ends up raw while
    // "dicomfile", listed as Dicom, opens as DICOM.
    QMap<QString, krv::DicomLook> probes;
    bool refuseClose = false;
    // The first and last are set by a test to make files fail or options be cancelled; checked is
    // filled by the fake, with the kind the dispatcher had settled on by then.
    QStringList unopenable, checked, cancelOptions;

    // True means the file is refused. The name is noted before the answer, so refused files show
    // up in checked too.
    bool refuseBeforeClose(krv::VolumeSource& source) override
    {
        const QString fileName = krv::VolumeSourceText::fileName(source);
        checked << fileName + " [" + kindName(source.kind) + "]";
        return unopenable.contains(fileName);
    }

    // Noted even when the close is refused, so "close" in the list means that closing was asked
    // for, not that it happened.
    bool closeCase() override
    {
        calls << "close";
        return !refuseClose;
    }
    krv::DicomLook lookAt(const QString& fileName) override
    {
        return probes.value(fileName, krv::DicomLook::None);
    }
    bool isDatasetImporterSuffix(const QString& s) override
    {
        // The comparison is case-sensitive and mhd is missing on purpose of the table: v.mhd still
        // opens as [mhd], so that kind does not depend on this answer.
        return QStringList{"vgi", "vol", "vti", "png"}.contains(s);
    }
    // Only lower-case ply is accepted. The m.PLY case therefore passes only if the suffix is
    // lowered before the question, and the m.stl cases show that stl counts as a mesh without it.
    bool isMeshImporterSuffix(const QString& s) override { return s == "ply"; }
    void openXmlProject(const QString& f) override { calls << "xml " + f; }
    void openContainerProject(const QString& f) override { calls << "qvn " + f; }
    void openProjectArchive(const QString& f) override { calls << "archive " + f; }
    void openDataset(const krv::VolumeSource& source) override
    {
        calls << "dataset " + krv::VolumeSourceText::fileName(source) + " [" + kindName(source.kind) + "]";
    }
    void importMeshes(const QStringList& f, bool closeFirst) override
    {
        // The fake adds " new" for closeFirst and no "close" entry. A mesh import into a new
        // project thus leaves one line, as closing is handed over to the importer with the flag.
        calls << QString("meshes %1%2").arg(f.join(',')).arg(closeFirst ? " new" : "");
    }
    void showFileError(const QString& text) override { calls << "error " + text; }
    void showUnsupportedFormat() override { calls << "unsupported"; }
    void addRecentFileOnceOpened(const QString& f) override { calls << "recent " + f; }
    // False stands for a cancelled question and ends the open; files not in cancelOptions go
    // ahead.
    bool askOptionsBeforeClose(krv::VolumeSource& source) override
    {
        return !cancelOptions.contains(krv::VolumeSourceText::fileName(source));
    }
};

struct ListCase {
    QStringList files;
    int types;
    QStringList calls;
};

}  // namespace

TEST(FileOpenDispatcher, ListsGoByTypeMaskSuffixAndContent)
{
    using namespace fileopen;
    const int all = ProjectFiles | ImageFiles | MeshFiles;
    // An open that goes through reads close, recent, loader, in that order. An empty list of files
    // or a mask of 0 does nothing at all, not even an error.
    const ListCase cases[] = {
        {{}, all, {}},
        {{"a.mhd"}, 0, {}},
        {{"Scan.QVNM"}, all, {"close", "recent Scan.QVNM", "xml Scan.QVNM"}},
        {{"p.qvn"}, ProjectFiles, {"close", "recent p.qvn", "qvn p.qvn"}},
        {{"v.MHD"}, ImageFiles, {"close", "recent v.MHD", "dataset v.MHD [mhd]"}},
        {{"v.vti"}, all, {"close", "recent v.vti", "dataset v.vti [importer]"}},
        // A ".dcm" or suffix-less file is probed: DICOM or raw.
        {{"ct.dcm"}, all, {"close", "recent ct.dcm", "dataset ct.dcm [dicom]"}},
        {{"noext"}, all, {"close", "recent noext", "dataset noext [raw]"}},
        {{"dicomfile"}, all, {"close", "recent dicomfile", "dataset dicomfile [dicom]"}},
        {{"archive.dcm"}, all, {"close", "recent archive.dcm", "archive archive.dcm"}},
        // The mesh bit: into the open project, or as a new one with projects.
        {{"m.stl", "n.stl"}, MeshFiles, {"meshes m.stl,n.stl"}},
        {{"m.PLY"}, all, {"meshes m.PLY new"}},
        {{"m.stl"}, ImageFiles, {"unsupported"}},
        {{"notes.xyz"}, all, {"unsupported"}},
        {{"v.mhd"}, MeshFiles, {"error This file type is not supported."}},
    };
    for (const ListCase& c : cases) {
        // New loaders for each case, so that the recorded calls belong to this list of files
        // alone.
        FakeLoaders loaders;
        // "noext" is left out, so its probe finds nothing and the raw case of the table is
        // reached.
        loaders.probes = {{"ct.dcm", krv::DicomLook::Dicom}, {"dicomfile", krv::DicomLook::Dicom},
                          {"archive.dcm", krv::DicomLook::ProjectArchive}};
        openFileList(loaders, c.files, c.types);
        EXPECT_EQ(loaders.calls, c.calls) << qPrintable(c.files.join(','));
    }
}

TEST(FileOpenDispatcher, TypeWordsDecideWhereTheSuffixDoesNot)
{
    struct Case {
        QString file, type;
        bool addRecent;
        QStringList calls;
    };
    // In the series rows the loader gets the whole joined name, while the recent entry is cut at
    // the first file. With addRecent false the same open runs without that entry.
    const Case cases[] = {
        // "raw" keeps a project suffix from the project branch.
        {"a.qvnm", "raw", true, {"close", "recent a.qvnm", "dataset a.qvnm [raw]"}},
        // A dataset suffix drops "raw" (its own suffix decides), keeps others.
        {"v.raw", "raw", true, {"close", "recent v.raw", "dataset v.raw [raw]"}},
        {"v.mhd", "dcm", true, {"close", "recent v.mhd", "dataset v.mhd [dicom]"}},
        {"noext", "dcm", true, {"close", "recent noext", "dataset noext [dicom]"}},
        {"noext", "raw", true, {"close", "recent noext", "dataset noext [raw]"}},
        // A series: one joined name, only its first file is remembered.
        {"s/1.ima;s/2.ima", "dcm-seq", true, {"close", "recent s/1.ima", "dataset s/1.ima;s/2.ima [series]"}},
        {"s/1.ima;s/2.ima", "dcm-seq", false, {"close", "dataset s/1.ima;s/2.ima [series]"}},
        // Unknown types are refused, and not remembered.
        {"x.abc", "weird", true, {"unsupported"}},
        {"", "", true, {}},
    };
    for (const Case& c : cases) {
        FakeLoaders loaders;
        fileopen::openFile(loaders, c.file, c.type, c.addRecent);
        EXPECT_EQ(loaders.calls, c.calls) << qPrintable(c.file + " " + c.type);
    }
}

TEST(FileOpenDispatcher, AKeptCaseStopsEveryOpen)
{
    FakeLoaders loaders;
    loaders.refuseClose = true;
    fileopen::openFile(loaders, "v.mhd", QString(), true);
    fileopen::openFileList(loaders, {"p.qvn"}, fileopen::ProjectFiles);
    // One "close" for each of the two opens and nothing after it: no recent entry and no loader
    // call once the user keeps the case.
    EXPECT_EQ(loaders.calls, QStringList({"close", "close"}));
    EXPECT_EQ(loaders.checked, QStringList({"v.mhd [mhd]", "p.qvn [other]"})) << "each looked at first";
}

TEST(FileOpenDispatcher, AFileThatCannotOpenIsRefusedBeforeTheOpenCaseCloses)
{
    FakeLoaders loaders;
    loaders.unopenable = QStringList{"broken.qvn", "plan.dcm"};
    // Gives the suffix-probed file a DICOM content, so it reaches the refusal check as [dicom].
    loaders.probes["plan.dcm"] = krv::DicomLook::Dicom;
    fileopen::openFileList(loaders, {"broken.qvn"}, fileopen::ProjectFiles | fileopen::ImageFiles);
    fileopen::openFileList(loaders, {"plan.dcm"}, fileopen::ImageFiles);
    EXPECT_EQ(loaders.checked, QStringList({"broken.qvn [other]", "plan.dcm [dicom]"}));
    // Neither closed nor remembered among the recent files.
    EXPECT_TRUE(loaders.calls.isEmpty()) << qPrintable(loaders.calls.join(", "));
}

// The recent file is asked for only once the open case has closed for an
// open that starts: a cancelled options question opens nothing and
// remembers nothing.
TEST(FileOpenDispatcher, OnlyAnOpenThatStartsAsksForItsRecentFile)
{
    FakeLoaders loaders;
    loaders.cancelOptions = QStringList{"v.raw"};
    fileopen::openFile(loaders, "v.raw", "raw", true);
    // The same file goes through both entry points. The empty list afterwards shows that the
    // options are asked before the close, since a close would have been recorded.
    fileopen::openFileList(loaders, {"v.raw"}, fileopen::ImageFiles);
    EXPECT_TRUE(loaders.calls.isEmpty()) << qPrintable(loaders.calls.join(", "));
    // The same loaders are used again while their list is still empty, so the single "close" below
    // comes from v.mhd, which has no cancelled options and gets as far as the refused close.
    loaders.refuseClose = true;
    fileopen::openFile(loaders, "v.mhd", QString(), true);
    EXPECT_EQ(loaders.calls, QStringList({"close"}));
}
