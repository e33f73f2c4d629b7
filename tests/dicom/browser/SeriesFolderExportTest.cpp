/*
 * Checks how DICOM series are copied into one folder per series, first through the plain functions
 * and then through a browser. The early tests write small files into a temporary source folder,
 * export them from a map of series key to file list, and compare both the returned lists and the
 * bytes on disk. Repeated exports into the same target matter most, because the outcome for a file
 * depends on what an earlier run left there. The last fixture scans a real folder and scripts the
 * file dialog and message boxes, so that an export runs from a patient selection to its closing
 * summary without a user.
 */
#include <chrono>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSettings>
#include <QTreeView>

#include <gtest/gtest.h>

#include "app/services/MessageBoxPresenter.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/DicomBrowser.h"
#include "dicom/browser/DicomBrowserBase.h"
#include "dicom/browser/SeriesFolderExport.h"
#include "support/DicomBrowserFolder.h"
#include "support/EventLoopWait.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"
#include "tasks/KRV_TaskManager.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"
#include "../QtPrinters.h"

namespace {

using namespace std::chrono_literals;
namespace fx = vorl::test::dicom;

// The expected names show two treatments: colons and slashes vanish, while other characters
// outside letters, digits, dot, underscore and minus become one underscore. The check for an
// empty, "." or ".." name has to come after the dropping, since "/.." turns into ".." only then.
// "..." passes because it is an ordinary folder name to the file system.
TEST(SeriesExportFolderName, KeepsOnlySafeCharactersAndNamesNoParent)
{
    struct Case {
        const char* key;
        const char* folder;
    };
    const Case cases[] = {
        {"1.2.840.10008.5.1", "1.2.840.10008.5.1"},
        {"1.2:3/4", "1.234"},  // colons and slashes dropped, as before
        {"a b\\c*?", "a_b_c__"},
        {"S_1-x", "S_1-x"},
        {"", "series"},
        {".", "series"},
        {"..", "series"},
        {"/..", "series"},  // ".." once the slash is gone
        {":", "series"},
        {"...", "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(krv::exportFolderName(QString::fromUtf8(c.key)), c.folder) << c.key;
    // The u-umlaut takes two bytes in UTF-8 but is one QString character, so a single underscore
    // replaces it. Non-ASCII letters do not count as letters here.
    EXPECT_EQ(krv::exportFolderName(QString::fromUtf8("M\xc3\xbcller")), "M_ller");

    // The browsers' own sub-folders follow the same rule.
    vorl::test::TempDir dir;
    const QDir base(QString::fromStdString(dir.path()));
    EXPECT_EQ(DicomBrowserBase::makeSubDirectory("..", base).absolutePath(), base.absoluteFilePath("series"));
}

class SeriesExport : public ::testing::Test {
protected:
    // Writes below the source folder and returns the full path. A sub-folder in the name must
    // exist already, or the open fails. WriteOnly truncates, so calling this again with the same
    // name changes the content of an existing source, which the overwrite test relies on. The file
    // is flushed and closed when f goes out of scope, before the caller exports it.
    QString makeFile(const QString& name, const QByteArray& content)
    {
        const QString path = source + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Source and target are siblings in the temporary folder, so a listing of the target shows
    // nothing but what an export created.
    void SetUp() override
    {
        source = QString::fromStdString(dir.path()) + "/source";
        target = QString::fromStdString(dir.path()) + "/target";
        QDir().mkpath(source);
        QDir().mkpath(target);
    }

    vorl::test::TempDir dir;
    QString source;
    QString target;
};

TEST_F(SeriesExport, OneFolderPerSeriesWithCopiesAndNoOverwriting)
{
    // QMap iterates in key order, which makes the order of the expected result lists predictable
    // whatever the order of insertion.
    QMap<QString, QStringList> bySeries;
    bySeries["1.2.3"] = QStringList{makeFile("a.dcm", "A"), makeFile("b.dcm", "B")};
    bySeries["1.2.4"] = QStringList{makeFile("c.dcm", "C")};
    bySeries["1.2.5"] = QStringList();  // no files: no folder
    const auto first = krv::exportSeriesFolders(bySeries, target);
    EXPECT_TRUE(first.allCopied);
    EXPECT_EQ(first.exported,
              QStringList({target + "/1.2.3/a.dcm", target + "/1.2.3/b.dcm", target + "/1.2.4/c.dcm"}));
    EXPECT_EQ(QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"1.2.3", "1.2.4"}));
    QFile copy(target + "/1.2.3/b.dcm");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "B");

    // Again into the same place: the same bytes already there are no
    // failure, a file that differs is kept unless replacing was chosen, and
    // a missing source fails alone.
    makeFile("c.dcm", "changed");
    // The series now holds a changed source and one that does not exist. The missing one turns
    // allCopied false, yet "1.2.6", which comes later in the map, is still exported.
    bySeries["1.2.4"] << source + "/missing.dcm";
    bySeries["1.2.6"] = QStringList{makeFile("d.dcm", "D")};
    // This asks beforehand which targets hold other bytes than their source. The identical a.dcm
    // and b.dcm, the new d.dcm and the missing source are not listed.
    EXPECT_EQ(krv::differingExportTargets(bySeries, target), QStringList{target + "/1.2.4/c.dcm"});
    const auto second = krv::exportSeriesFolders(bySeries, target);
    EXPECT_FALSE(second.allCopied);
    EXPECT_EQ(second.exported, QStringList({target + "/1.2.6/d.dcm"}));
    EXPECT_EQ(second.unchanged, QStringList({target + "/1.2.3/a.dcm", target + "/1.2.3/b.dcm"}));
    EXPECT_EQ(second.kept, QStringList{target + "/1.2.4/c.dcm"});
    // An unreadable file yields a marker instead of an empty array, so a missing copy cannot pass
    // for an empty one.
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    EXPECT_EQ(read(target + "/1.2.4/c.dcm"), "C");
    EXPECT_EQ(krv::exportSummary(second, target),
              QString("1 files exported to %1. 2 files were there already. 1 files that differ were kept as they "
                      "were.").arg(target));

    // Takes missing.dcm off again, so that with replacing switched on nothing is left that could
    // fail. Of the four remaining files c.dcm is rewritten, and a, b and d are the three unchanged
    // ones.
    bySeries["1.2.4"].removeLast();
    const auto replaced = krv::exportSeriesFolders(bySeries, target, true);
    EXPECT_TRUE(replaced.allCopied);
    EXPECT_EQ(replaced.exported, QStringList{target + "/1.2.4/c.dcm"});
    EXPECT_EQ(replaced.unchanged.size(), 3);
    EXPECT_TRUE(replaced.kept.isEmpty());
    EXPECT_EQ(read(target + "/1.2.4/c.dcm"), "changed");
    // A replacement must not leave a partial file beside the finished one.
    EXPECT_FALSE(QFile::exists(target + "/1.2.4/c.dcm.part"));
    EXPECT_TRUE(krv::differingExportTargets(bySeries, target).isEmpty());
}

TEST_F(SeriesExport, SameNamesFromSeveralFoldersOfOneSeriesAreAllKept)
{
    // makeFile() does not create folders, so these have to exist first.
    for (const char* sub : {"a", "b", "c", "d"})
        QDir(source).mkpath(sub);
    const QString first = makeFile("a/x.dcm", "1");
    QMap<QString, QStringList> bySeries;
    // Five entries compete for few names. a/x.dcm takes x.dcm. b/x.dcm has other bytes and must
    // move aside, but x_2.dcm is the proper name of a later source, so it becomes x_3.dcm. The
    // repeated first entry and d/x.dcm hold the bytes of x.dcm already and need no new file. That
    // makes three files on disk and two entries reported as unchanged.
    bySeries["1.2.3"] = QStringList{first, makeFile("b/x.dcm", "2"), makeFile("c/x_2.dcm", "3"), first,
                                    makeFile("d/x.dcm", "1")};
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    const QString folder = target + "/1.2.3/";
    const auto result = krv::exportSeriesFolders(bySeries, target);
    EXPECT_TRUE(result.allCopied);
    EXPECT_TRUE(result.kept.isEmpty());
    EXPECT_EQ(result.unchanged, QStringList({folder + "x.dcm", folder + "x.dcm"}));  // the same bytes again
    EXPECT_EQ(result.exported, QStringList({folder + "x.dcm", folder + "x_3.dcm", folder + "x_2.dcm"}));
    EXPECT_EQ(read(folder + "x.dcm"), "1");
    EXPECT_EQ(read(folder + "x_3.dcm"), "2");
    EXPECT_EQ(read(folder + "x_2.dcm"), "3");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);

    // Again: every file finds its own copy.
    EXPECT_TRUE(krv::differingExportTargets(bySeries, target).isEmpty());
    // Replacing is switched on to show that the renaming is repeatable: if b/x.dcm were now
    // matched with x.dcm, it would overwrite the content "1" with "2". All five entries must find
    // their earlier target instead.
    const auto again = krv::exportSeriesFolders(bySeries, target, true);
    EXPECT_TRUE(again.allCopied);
    EXPECT_TRUE(again.exported.isEmpty());
    EXPECT_EQ(again.unchanged.size(), 5);
    EXPECT_EQ(read(folder + "x.dcm"), "1");
}

TEST_F(SeriesExport, HostileSeriesKeysAndPlantedLinksStayInsideTheTarget)
{
    const QString outside = QString::fromStdString(dir.path()) + "/outside";
    QDir().mkpath(outside);
    // A link standing where a series folder would go.
    ASSERT_EQ(symlink(outside.toUtf8().constData(), (target + "/1.2.9").toUtf8().constData()), 0);

    // The key ".." becomes "series", and "../../etc" loses its slashes and becomes "....etc", one
    // odd but ordinary folder name. "1.2.9" is a harmless name, so there the folder on disk has to
    // be examined, not the key.
    QMap<QString, QStringList> bySeries;
    bySeries[".."] = QStringList{makeFile("up.dcm", "U")};
    bySeries["../../etc"] = QStringList{makeFile("etc.dcm", "E")};
    bySeries["1.2.9"] = QStringList{makeFile("linked.dcm", "L")};
    const auto result = krv::exportSeriesFolders(bySeries, target);
    EXPECT_FALSE(result.allCopied);  // the linked folder was refused
    EXPECT_TRUE(QFile::exists(target + "/series/up.dcm"));
    EXPECT_TRUE(QFile::exists(target + "/....etc/etc.dcm"));
    EXPECT_TRUE(QDir(outside).entryList(QDir::Files).isEmpty());
    // This is where up.dcm would land if ".." were used as a folder name below the target.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path()) + "/up.dcm"));
    // canonicalFilePath() resolves links, so a copy written through a link would show its real
    // place. The slash added to the prefix keeps a sibling whose name merely begins like the
    // target from matching.
    for (const QString& path : result.exported)
        EXPECT_TRUE(QFileInfo(path).canonicalFilePath().startsWith(QFileInfo(target).canonicalFilePath() + "/"))
            << path.toStdString();
}

// The dialog's export of a selection from a scanned local folder.
class SelectionExport : public ::testing::Test {
protected:
    // Settings are cleared first because an export remembers its folder there, and a leftover
    // value would change where the dialog starts. The scan runs in the background, so the
    // selection waits until the browser is no longer busy. The dialog backend records the start
    // folder of each request and returns the scripted answer, with an empty answer meaning cancel.
    void SetUp() override
    {
        QSettings().clear();
        qRegisterMetaType<KRV_Task*>();
        root = QString::fromStdString(dir.path()) + "/collection";
        ASSERT_EQ(fx::writeBrowserFolder(root.toStdString(), plan), "");
        browser.setTaskManager(&tasks);
        browser.setDirectory(QDir(root));
        ASSERT_TRUE(browser.scanDirectory(1, false));
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [this]() { return !browser.isBusy(); }));
        selectRow(0);
        previous = KRV_FileDialog::setBackend([this](const KRV_FileDialog::Request& request) {
            asked << request.directory;
            return answer.isEmpty() ? QStringList() : QStringList{answer};
        });
    }
    // The backend captures this fixture, so it must be taken out before the fixture is destroyed.
    void TearDown() override
    {
        KRV_FileDialog::setBackend(previous);
        QSettings().clear();
    }

    // Replaces the previous selection rather than adding to it, and moves the current index along,
    // so selection and current row agree.
    void selectRow(int row)
    {
        QTreeView* view = browser.patientTreeView();
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->setCurrentIndex(view->model()->index(row, 0));
    }
    // Finds the row by its key, because row numbers may change after a refresh. An unknown key
    // leaves the selection as it was, so a caller has to check the result.
    void selectPatient(const QString& key)
    {
        const QAbstractItemModel* model = browser.patientTreeView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(DcmPatientListModel::KeyRole).toString() == key)
                selectRow(row);
    }

    // Members are destroyed in reverse order: the browser goes before the task manager it points
    // to, and the temporary folder goes last.
    vorl::test::TempDir dir;
    QString root;
    std::vector<fx::BrowserFolderSeries> plan;
    KRV_TaskManager tasks;
    DicomBrowser browser;
    KRV_FileDialog::Backend previous;
    QString answer;
    QStringList asked;
};

TEST_F(SelectionExport, PatientIntoTheScannedFolderShowsTheCopiesAndSaysWhatItDid)
{
    const QString patient = browser.selectedPatients().value(0);
    const auto bySeries = browser.filesOfSelectedPatientsBySeries();
    ASSERT_FALSE(bySeries.isEmpty());
    int fileCount = 0;
    for (const auto& files : bySeries)
        fileCount += files.size();
    const int before = browser.directoryStore()->series().size();

    answer.clear();  // cancelled: nothing happens
    EXPECT_TRUE(krv::exportSelectionToDirectory(&browser, true, nullptr).isEmpty());
    // With no earlier export in the settings, the dialog starts in the scanned folder. Cancelling
    // stores no other start folder.
    EXPECT_EQ(asked, QStringList({QDir(root).absolutePath()}));

    // The target lies inside the scanned folder on purpose, so the refresh after the export comes
    // across the copies.
    answer = root + "/exported";
    QDir().mkpath(answer);
    std::vector<krv::MessageBoxRequest> boxes;
    int reply = QDialogButtonBox::No;
    // Questions get the current value of reply, and other boxes get Ok. Since reply is captured by
    // reference, the cases below can change the answer without a new presenter.
    const auto presenter = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
        boxes.push_back(r);
        return r.iconType == "Question" ? reply : int(QDialogButtonBox::Ok);
    });
    const QStringList copies = krv::exportSelectionToDirectory(&browser, true, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Export");
    EXPECT_EQ(boxes[0].text, QString("%1 files exported to %2.").arg(fileCount).arg(answer));
    EXPECT_EQ(copies.size(), fileCount);
    EXPECT_EQ(QDir(answer).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), bySeries.size());
    EXPECT_EQ(QSettings().value("dicom/lastExportPath").toString(), answer);
    // The copies are the same series, found again under the scanned folder.
    EXPECT_EQ(browser.directoryStore()->series().size(), before);
    for (const QString& copy : copies)
        EXPECT_FALSE(browser.directoryStore()->seriesKeyForFile(copy).isEmpty()) << copy.toStdString();

    // The refresh may reorder the patients; the same one is exported again:
    // the copies already there are no failure, and nothing is asked.
    // The copies now belong to the patient too, each its own target.
    selectPatient(patient);
    ASSERT_EQ(browser.selectedPatients(), QStringList{patient});
    int nowCount = 0;
    for (const auto& files : browser.filesOfSelectedPatientsBySeries())
        nowCount += files.size();
    // Each original now has its copy in the same series, which doubles the count: 3 files, for
    // example, would become 6.
    EXPECT_EQ(nowCount, 2 * fileCount);
    boxes.clear();
    const QStringList again = krv::exportSelectionToDirectory(&browser, true, nullptr);
    EXPECT_TRUE(again.isEmpty()) << again.join(" ").toStdString();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].iconType, "Info");
    EXPECT_EQ(boxes[0].text, QString("0 files exported to %1. %2 files were there already.").arg(answer).arg(nowCount));
    EXPECT_EQ(asked.last(), answer);  // starts where the last export went

    // A copy changed since: asked first, kept on No, replaced on Yes.
    const QString changed = copies.first();
    {
        // The inner scope closes the file, so the new bytes are on disk before the next export
        // compares them.
        QFile f(changed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("changed");
    }
    struct Case {
        int reply;
        const char* summary;
        QByteArray content;
    };
    // The order matters: No leaves the difference in place for the Yes case, while Yes removes it.
    // With 3 originals and 3 copies, one original meets a differing target and the other 5 entries
    // are there already, hence nowCount - 1 in both summaries. The changed copy, being its own
    // target, is among those 5. Empty content means that the original bytes must be back.
    const Case cases[] = {
        {QDialogButtonBox::No, "0 files exported to %1. %2 files were there already. 1 files that differ were kept "
                               "as they were.", "changed"},
        {QDialogButtonBox::Yes, "1 files exported to %1. %2 files were there already.", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        selectPatient(patient);
        boxes.clear();
        reply = c.reply;
        krv::exportSelectionToDirectory(&browser, true, nullptr);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].iconType, "Question");
        EXPECT_EQ(boxes[0].text, "Replace these files of the export?\n" + changed);
        EXPECT_EQ(boxes[1].text, QString(c.summary).arg(answer).arg(nowCount - 1));
        QFile f(changed);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (!c.content.isEmpty())
            EXPECT_EQ(f.readAll(), c.content);
        else
            EXPECT_NE(f.readAll(), "changed");
    }
    // The presenter refers to local variables of this test, so it has to be replaced before they
    // go out of scope.
    krv::MessageBoxPresenter::setPresenter(presenter);
}

}  // namespace
