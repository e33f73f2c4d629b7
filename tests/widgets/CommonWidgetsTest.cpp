/*
 * Exercises the shared Qt widgets: colour chooser, file dialogs, sorting and tree views, preview
 * scene, forced mouse buttons and modifiers, and enum models for combo boxes. Modal dialogs block
 * their caller, so the tests queue a reaction in ModalAnswer before the call that opens the
 * dialog, and check the copied results after it returns. Other file dialog tests replace the
 * dialog with a backend that records the request and returns a prepared answer. That backend and
 * the marks on temporary folders outlive a single call, so a test puts them back before it ends.
 * Views and scenes are driven by synthetic events, with signal spies counting what comes out.
 */
#include "WidgetTestEnvironment.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"
#include "widgets/ColorWidget.h"
#include "widgets/CustomizableSortFilterProxyModel.h"
#include "widgets/ForcedKeyHandler.h"
#include "widgets/GraphicsPixmapItemBuilder.h"
#include "widgets/KRV_ColorDialog.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"
#include "widgets/QGraphicsSceneWithMouseSignals.h"
#include "widgets/QTreeViewWithMouseSignals.h"
#include "widgets/SurfaceColorModes.h"
#include "app/services/ProgramTemporaryFolders.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <gtest/gtest.h>

TEST(ColorChooser, SwatchAndDialog)
{
    ColorWidget swatch;
    EXPECT_EQ(swatch.color(), QColor(0, 0, 0, 255));
    EXPECT_EQ(swatch.toolTip(), QStringLiteral("r=0, g=0, b=0"));
    // Setting the colour from code emits nothing: after both setColor calls and one accepted
    // dialog the count is exactly 1.
    QSignalSpy changed(&swatch, &ColorWidget::valueChanged);
    swatch.setColor(QColor());
    EXPECT_EQ(swatch.toolTip(), QStringLiteral("Invalid Color"));
    EXPECT_EQ(changed.count(), 0);
    swatch.setColor(QColor(10, 20, 30));

    vorl::test::ModalAnswer answers;
    QString windowTitle, barTitle;
    bool embedded = false;
    // Runs inside the nested event loop of the dialog that the click below opens, so it must be
    // queued first. Findings are copied into locals because the checks follow after the dialog has
    // closed.
    answers.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<KRV_ColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        windowTitle = dialog->windowTitle();
        barTitle = dialog->title();
        embedded = dialog->colorDialog()->testOption(QColorDialog::DontUseNativeDialog)
                   && dialog->colorDialog()->window() == dialog;
        dialog->colorDialog()->setCurrentColor(QColor(200, 100, 50));
        dialog->colorDialog()->accept();
    });
    QTest::mouseClick(&swatch, Qt::RightButton);
    EXPECT_TRUE(embedded) << "never the platform's own chooser window";
    EXPECT_EQ(windowTitle, QStringLiteral("Choose Color ..."));
    EXPECT_EQ(barTitle, QStringLiteral("Choose Color"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(swatch.color(), QColor(200, 100, 50));

    // The same colour again still announces; a cancel announces nothing.
    answers.then([](QWidget* modal) { static_cast<KRV_ColorDialog*>(modal)->colorDialog()->accept(); });
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 2);
    // Escape goes to the outer dialog, not to the embedded colour chooser, and must still count as
    // a cancel.
    answers.then([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QTest::mouseClick(&swatch, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(swatch.color(), QColor(200, 100, 50));

    // A cancelled static call reports itself through an invalid colour, so callers have to test
    // isValid before using the result.
    answers.then([](QWidget* modal) { static_cast<KRV_ColorDialog*>(modal)->colorDialog()->reject(); });
    EXPECT_FALSE(KRV_ColorDialog::getColor(Qt::red, nullptr, QString()).isValid());
}

TEST(FileDialog, SaveLocationLeavesOnlyTheProgramsOwnTemporaryFolders)
{
    const QString temp = QDir::tempPath();
    const QString docs = QStringLiteral("/home/someone/Documents");
    vorl::test::TempDir folder;
    const QString userDir = QString::fromStdString(folder.path());
    // This folder lies below the temporary folder just as the project path in the table does. What
    // sets it apart is the mark given on the next line, not its location.
    QTemporaryDir own(temp + QStringLiteral("/own-XXXXXX"));
    krv::markProgramTemporaryFolder(own.path());
    struct Case {
        QString proposed;
        QString expected;
    };
    // For a path inside the marked folder just the last name survives, without its .qvn suffix and
    // subfolders: series/case becomes case in the documents folder. The marked folder itself
    // yields the bare documents folder. The row with an x appended to the folder's path guards
    // against a plain prefix comparison, since that sibling belongs to someone else and must stay.
    const Case cases[] = {
        // A user's data and projects below the temporary folder stay where they are.
        {temp + QStringLiteral("/project/case.qvn"), temp + QStringLiteral("/project/case.qvn")},
        {userDir, userDir},
        {userDir + QStringLiteral("/case1"), userDir + QStringLiteral("/case1")},
        // The program's own folder goes with it.
        {own.filePath(QStringLiteral("case.qvn")), docs + QStringLiteral("/case")},
        {own.filePath(QStringLiteral("series/case")), docs + QStringLiteral("/case")},
        {own.path(), docs},
        {own.path() + QStringLiteral("x/case.qvn"), own.path() + QStringLiteral("x/case.qvn")},
        {QStringLiteral("/data/case.qvn"), QStringLiteral("/data/case.qvn")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRV_FileDialog::saveLocation(c.proposed, docs), c.expected) << c.proposed.toStdString();
    // Without a documents folder there is nowhere to move the proposal, so it is returned
    // unchanged, suffix included.
    EXPECT_EQ(KRV_FileDialog::saveLocation(own.filePath(QStringLiteral("a.qvn")), QString()),
              own.filePath(QStringLiteral("a.qvn")));
    // A folder that cannot be written to is no proposal (root writes anywhere).
    if (::geteuid() != 0) {
        QTemporaryDir locked(QDir::currentPath() + QStringLiteral("/locked-XXXXXX"));
        // The owner keeps the right to list and enter the folder but not to create files in it.
        ASSERT_TRUE(QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_EQ(KRV_FileDialog::saveLocation(locked.filePath(QStringLiteral("case1")), docs),
                  docs + QStringLiteral("/case1"));
        // Write permission comes back before the QTemporaryDir leaves scope and removes its
        // folder.
        QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QStringList seen;
    // Takes the place of the dialog and keeps the directory it would have opened in. The returned
    // previous backend has to be restored, as the lambda refers to locals of this test.
    const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& r) {
        seen << r.directory;
        EXPECT_EQ(r.kind, KRV_FileDialog::Kind::SaveFileName);
        return QStringList{QStringLiteral("/chosen.qvn")};
    });
    EXPECT_EQ(KRV_FileDialog::getSaveFileName(nullptr, QString(), own.filePath(QStringLiteral("x/case.qvn"))),
              QStringLiteral("/chosen.qvn"));
    EXPECT_EQ(KRV_FileDialog::getSaveFileName(nullptr, QString(), userDir + QStringLiteral("/case1")),
              QStringLiteral("/chosen.qvn"));
    ASSERT_EQ(seen.size(), 2);
    // The fallback folder used by getSaveFileName depends on the machine, so the check is just
    // that the proposal has left the program's own folder.
    EXPECT_FALSE(seen.first().startsWith(own.path())) << seen.first().toStdString();
    EXPECT_EQ(seen.last(), userDir + QStringLiteral("/case1")) << "the data's own folder is proposed";
    KRV_FileDialog::setBackend(previous);
    krv::unmarkProgramTemporaryFolder(own.path());
    // With the mark removed the very same path is an ordinary location again and is kept.
    EXPECT_EQ(KRV_FileDialog::saveLocation(own.filePath(QStringLiteral("case.qvn")), docs),
              own.filePath(QStringLiteral("case.qvn")));
}

TEST(FileDialog, ASaveNameWithoutASuffixTakesTheChosenFiltersSuffix)
{
    const QString projects = QStringLiteral("Projects (*.qvn);;Archives (*.dcm)");
    // Each row gives a typed name, the chosen filter and the name expected back. The first pattern
    // of the filter supplies the suffix, so the JPG filter adds .jpg and not .jpeg, and patterns
    // that match everything add nothing. The same name blobs1.qvn with the Archives filter shows
    // the role of others: it stays when the dialog also offers *.qvn, and becomes blobs1.qvn.dcm
    // when it does not.
    struct Case {
        const char* file;
        const char* filter;
        const char* expected;
        const char* others = "";  // the dialog's other filters
    } cases[] = {
        {"/d/blobs1", "Projects (*.qvn)", "/d/blobs1.qvn"},
        {"/d/blobs1", "JPG (*.jpg, *.jpeg)", "/d/blobs1.jpg"},
        {"/d/blobs1.qvn", "Archives (*.dcm)", "/d/blobs1.qvn", "Projects (*.qvn);;Archives (*.dcm)"},
        {"/d/blobs1.qvn", "Archives (*.dcm)", "/d/blobs1.qvn.dcm"},
        {"/d/table.csv", "Text file (*.txt)", "/d/table.csv"},
        {"/d/noext", "All Files (*)", "/d/noext"},
        {"/d/noext", "All files (*.*)", "/d/noext"},
        {"/d/noext", "Pictures (*.png *.tif)", "/d/noext.png"},
        {"/d/noext", "no patterns", "/d/noext"},
        {"", "Projects (*.qvn)", ""},
        // Text after a dot that is no file type is part of the name.
        {"/d/case1.saved1", "Projects (*.qvn)", "/d/case1.saved1.qvn"},
        {"/d/scan.2", "Projects (*.qvn)", "/d/scan.2.qvn"},
        {"/d/liver.v2", "STL (*.stl)", "/d/liver.v2.stl"},
        {"/d/lung.left", "Mask MetaImage (*.mhd)", "/d/lung.left.mhd"},
        {"/d/Dr.Smith", "CSV file (*.csv)", "/d/Dr.Smith.csv"},
        {"/d/case1.saved1", "All Files (*)", "/d/case1.saved1"},
        // A suffix the filter has, in any case, or of a known type stays:
        // the caller refuses a wrong type with its reason.
        {"/d/BLOBS.QVN", "Projects (*.qvn)", "/d/BLOBS.QVN"},
        {"/d/case.stl", "Projects (*.qvn)", "/d/case.stl"},
        {"/d/scan.nii.gz", "NIfTI (*.nii.gz)", "/d/scan.nii.gz"},
        {"/d/scan.v2", "NIfTI (*.nii.gz)", "/d/scan.v2.nii.gz"},
        // A suffix of another filter the dialog offered is typed too.
        {"/d/knee.qvnm", "Projects (*.qvn)", "/d/knee.qvnm", "Projects (*.qvn);;Projects (*.qvnm)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRV_FileDialog::withFilterSuffix(QString::fromUtf8(c.file), QString::fromUtf8(c.filter),
                                                   QString::fromUtf8(c.others)),
                  QString::fromUtf8(c.expected))
            << c.file << " with " << c.filter;

    // Through the dialog: the chosen filter, else the first.
    QString answer, chosenFilter;
    // Plays the user's choice of filter by writing through the request's pointer, as QFileDialog
    // does with its selected filter. An empty chosenFilter stands for a dialog that reported none,
    // and then the first filter, Projects, decides.
    const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& r) {
        if (r.selectedFilter)
            *r.selectedFilter = chosenFilter;
        return QStringList{answer};
    });
    answer = QStringLiteral("/d/noext2");
    EXPECT_EQ(KRV_FileDialog::getSaveFileName(nullptr, QString(), QString(), projects), "/d/noext2.qvn");
    chosenFilter = QStringLiteral("Archives (*.dcm)");
    QString selected;
    EXPECT_EQ(KRV_FileDialog::getSaveFileName(nullptr, QString(), QString(), projects, &selected), "/d/noext2.dcm");
    EXPECT_EQ(selected, chosenFilter);
    answer = QStringLiteral("/d/case1.saved1");
    // No selectedFilter is passed here, yet the suffix follows the Archives choice, so the request
    // carries a pointer even when the caller gives none.
    EXPECT_EQ(KRV_FileDialog::getSaveFileName(nullptr, QString(), QString(), projects), "/d/case1.saved1.dcm");
    // The chosen filter is still Archives, so this name would end in .qvn.dcm if the dialog's
    // other filter were not considered.
    answer = QStringLiteral("/d/blobs1.qvn");
    EXPECT_EQ(KRV_FileDialog::getSaveFileName(nullptr, QString(), QString(), projects), "/d/blobs1.qvn")
        << "a suffix of the dialog's other type";
    // An empty answer is a cancel and must stay empty; a suffix added to it would look like a
    // chosen file.
    answer.clear();
    EXPECT_EQ(KRV_FileDialog::getSaveFileName(nullptr, QString(), QString(), projects), QString());
    KRV_FileDialog::setBackend(previous);

    // Qt's own dialog, typed into as a user does.
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/file-dialog-XXXXXX"));
    const QString dir = folder.path();
    vorl::test::ModalAnswer answers;
    answers.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The children are found by the object names that Qt's own dialog gives them, which works
        // because the call below rules out the native dialog.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        // As a user picks the type from its list.
        QTest::keyClick(types, Qt::Key_Down);
        // Row 1 is the Archives filter, which is why the typed name comes back with .dcm.
        ASSERT_EQ(types->currentIndex(), 1);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("typed"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Blocks until the queued answer presses Return. The previous backend must be back in place by
    // now, or no dialog would open.
    const QString typed =
        KRV_FileDialog::getSaveFileName(nullptr, QString(), dir, projects, nullptr, QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(typed.toStdString(), (dir + QStringLiteral("/typed.dcm")).toStdString());
}

// Qt's save dialog reads a typed name holding double quotes as a list of
// names: "a "x" b.qvn" came back as x.qvn, and the question whether to
// replace it was asked of that file. Such a name is refused in the dialog,
// which stays open; every other character is taken as typed.
TEST(FileDialog, ASaveNameWithDoubleQuotesIsRefusedAndTheDialogStaysOpen)
{
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/file-dialog-XXXXXX"));
    const QString dir = folder.path();
    // The name the list of names would have taken, so a question about it shows.
    vorl::test::writeFile((dir + QStringLiteral("/x.qvn")).toStdString(), "other project");
    // The two names differ in the double quotes alone. The apostrophe, dollar sign, ampersand,
    // hash and brackets appear in both, so accepting the second shows that these characters pass.
    const QString quoted = dir + QStringLiteral("/Odd n'ame \"x\" $HOME & #1 [v].qvn");
    const QString plain = dir + QStringLiteral("/Odd n'ame x $HOME & #1 [v].qvn");
    // Return once the answer is over: the refusal is a modal box of its own.
    const auto typeAndEnter = [](QWidget* modal, const QString& name) {
        auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // Typed into: a line edit without focus takes the name of a file the
        // dialog selects for what was typed.
        QApplication::setActiveWindow(modal);
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        edit->setText(name);
        // Pressing Return directly would open the refusal box while this answer is still running,
        // and the next answer could not take its turn. The zero timer fires once control is back
        // in the event loop, and naming the edit as context drops the call if the edit is
        // destroyed first.
        QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
    };
    QString refusal;
    vorl::test::ModalAnswer answers;
    // The three answers meet the modal windows in order: the file dialog, the refusal box above
    // it, and the same dialog again after the box closes.
    answers.then([&](QWidget* modal) { typeAndEnter(modal, quoted); })
        .then([&](QWidget* modal) {
            auto* box = qobject_cast<KRV_MessageBox*>(modal);
            ASSERT_NE(box, nullptr) << modal->metaObject()->className() << ": no question of another file";
            refusal = box->text();
            box->button(QDialogButtonBox::Ok)->click();
        })
        .then([&](QWidget* modal) {
            ASSERT_NE(qobject_cast<QFileDialog*>(modal), nullptr) << "the dialog stays open for another name";
            // The refused text stays in the edit, so the user can correct it instead of typing it
            // again.
            EXPECT_EQ(modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), quoted);
            typeAndEnter(modal, plain);
        });
    const QString chosen = KRV_FileDialog::getSaveFileName(nullptr, QString(), dir, QStringLiteral("Projects (*.qvn)"),
                                                           nullptr, QFileDialog::DontUseNativeDialog);
    // Exactly three windows were answered, so no further box appeared, such as a question about
    // replacing x.qvn.
    EXPECT_EQ(answers.answered(), 3);
    EXPECT_TRUE(refusal.contains(quoted) && refusal.contains(QStringLiteral("double quotes")))
        << refusal.toStdString();
    EXPECT_EQ(chosen.toStdString(), plain.toStdString());
}

TEST(FileDialog, DirectoriesOnlyAndFilters)
{
    QFileDialog::Options options;
    // Returning an empty list acts as a cancel; the test is interested in the options that arrive.
    const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& r) {
        options = r.options;
        return QStringList();
    });
    KRV_FileDialog::getExistingDirectory(nullptr, QString(), QString(), QFileDialog::DontResolveSymlinks);
    // The call adds ShowDirsOnly to the caller's options and must not replace them, hence the
    // check on both flags.
    EXPECT_TRUE(options.testFlag(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(options.testFlag(QFileDialog::DontResolveSymlinks));
    KRV_FileDialog::setBackend(previous);

    EXPECT_EQ(KRV_FileDialog::allFilesFilter(), QStringLiteral("All Files (*)"));
    EXPECT_EQ(KRV_FileDialog::imageFilters(),
              (QStringList{"PNG (*.png)", "BMP (*.bmp)", "JPG (*.jpg, *.jpeg)", "GIF (*.gif)", "TIF (*.tif, *.tiff)"}));
    // The texts keep their comma; what the dialog gets lists the files.
    vorl::test::TempDir folder;
    for (const char* name : {"a.jpg", "b.jpeg", "c.tif", "d.tiff", "e.png"})
        vorl::test::writeFile(folder.file(name), "x");
    // Lists the folder with the patterns between the first parenthesis and the next closing one,
    // split at spaces. With the comma left in, the JPG filter would yield the pattern "*.jpg," and
    // miss a.jpg, which is what the expected lists reveal.
    const auto listed = [&](const QString& filter) {
        const QString patterns = filter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        return QDir(QString::fromStdString(folder.path()))
            .entryList(patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts), QDir::Files);
    };
    EXPECT_EQ(listed(KRV_FileDialog::usableFilter(QStringLiteral("JPG (*.jpg, *.jpeg)"))),
              (QStringList{"a.jpg", "b.jpeg"}));
    EXPECT_EQ(listed(KRV_FileDialog::usableFilter(QStringLiteral("TIF (*.tif, *.tiff)"))),
              (QStringList{"c.tif", "d.tiff"}));
    // Commas are replaced inside the parentheses and not in the label before them, and each filter
    // between double semicolons is treated by itself.
    EXPECT_EQ(KRV_FileDialog::usableFilter(QStringLiteral("A, B (*.a,*.b);;C (*.c)")),
              QStringLiteral("A, B (*.a *.b);;C (*.c)"));
}

namespace {

// The start of a PNG file whose header claims a picture of w x h pixels.
std::string pngClaiming(std::uint32_t w, std::uint32_t h)
{
    // Holds the chunk type and its data together, because the PNG checksum covers both.
    std::string chunk = "IHDR";
    // PNG stores numbers with the highest byte first, so the shift runs from 24 down to 0.
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk += char((v >> shift) & 0xff);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    chunk += std::string("\x08\x06\0\0\0", 5);
    // Computes the CRC-32 that PNG requires, one bit at a time. The checksum has to be right so
    // that a reader gets as far as the claimed size instead of rejecting a damaged header.
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : chunk) {
        crc ^= c;
        // 0u - (crc & 1u) is a mask of all ones when the lowest bit is set and zero otherwise, so
        // the polynomial is applied just for set bits.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    // Twelve bytes: the eight of the signature and four for the data length. That length is 13,
    // two sizes of four bytes plus five more, and does not count the chunk type.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12);
    png += chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        png += char((crc >> shift) & 0xff);
    return png + std::string(64, '\0');
}

}  // namespace

TEST(FileDialog, OpenImage)
{
    vorl::test::TempDir folder;
    const QString picture = QString::fromStdString(folder.file("p.png"));
    QImage(7, 5, QImage::Format_RGB32).save(picture);
    const QString text = QString::fromStdString(folder.file("t.png"));
    vorl::test::writeFile(text.toStdString(), "not a picture");
    const QString huge = QString::fromStdString(folder.file("huge.png"));
    // The file has 97 bytes, but at four bytes a pixel the claimed picture would need 40 GB. It
    // has to end in the same refusal as the text file and not in an attempt to hold it.
    vorl::test::writeFile(huge.toStdString(), pngClaiming(100000, 100000));

    QString answer;
    QString filters;
    const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& r) {
        filters = r.filter;
        EXPECT_EQ(r.caption, QStringLiteral("Open Image"));
        // An empty answer turns into an empty list, which is how a cancel reaches the caller.
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    });
    answer = picture;
    auto [path, image] = KRV_FileDialog::getOpenImage();
    EXPECT_EQ(path, picture);
    EXPECT_EQ(image.size(), QSize(7, 5));
    EXPECT_TRUE(filters.startsWith(QStringLiteral("All Files (*);;PNG (*.png)")));

    vorl::test::ModalAnswer answers(3000);
    for (const QString& bad : {text, huge}) {
        answer = bad;
        // Declared inside the loop so that the second file cannot pass on the texts left by the
        // first.
        QString title, message;
        answers.then([&](QWidget* modal) {
            auto* box = qobject_cast<KRV_MessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->title();
            message = box->text();
            box->button(QDialogButtonBox::Ok)->click();
        });
        std::tie(path, image) = KRV_FileDialog::getOpenImage();
        // A failed load clears the path along with the picture, so a caller may test either of
        // them.
        EXPECT_TRUE(path.isEmpty());
        EXPECT_TRUE(image.isNull());
        EXPECT_EQ(title, QStringLiteral("Invalid image"));
        EXPECT_EQ(message, QStringLiteral("The loaded file is invalid, not an image or could not be loaded."));
    }
    answer.clear();
    // A cancel and a bad file both return an empty path. The number of answered boxes tells them
    // apart, since a cancel must not open one.
    const int before = answers.answered();
    std::tie(path, image) = KRV_FileDialog::getOpenImage();
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(answers.answered(), before) << "a cancel shows no message";
    KRV_FileDialog::setBackend(previous);
}

TEST(ItemViews, SortRules)
{
    QStandardItemModel model;
    const QStringList names{"scan10", "Scan2", "scan1", "SCAN2"};
    for (const QString& n : names) {
        auto* item = new QStandardItem(n);
        // Stores the length of the name as a number, 6 for scan10 and 5 for the others, giving the
        // later rule a role that sorts by value.
        item->setData(n.size(), Qt::UserRole);
        model.appendRow({item, new QStandardItem(n)});
    }
    CustomizableSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // Rows are ordered by column 0 but compared through the text of column 1, as the rule names
    // its own column and role.
    proxy.setLessThan(0, SortRule(1, Qt::DisplayRole));
    proxy.sort(0);
    QStringList order;
    for (int r = 0; r < proxy.rowCount(); ++r)
        order << proxy.index(r, 0).data().toString();
    // Digits compare as numbers, so scan10 comes after both spellings of scan2; plain text order
    // would put it before them. Only the ends are checked, because Scan2 and SCAN2 tie in the
    // middle.
    EXPECT_EQ(order.first(), QStringLiteral("scan1"));
    EXPECT_EQ(order.last(), QStringLiteral("scan10"));
    const QModelIndex two = model.index(1, 0), twoUpper = model.index(3, 0);
    // Makes the protected lessThan callable, so single comparisons can be tested without sorting.
    struct Probe : CustomizableSortFilterProxyModel {
        using CustomizableSortFilterProxyModel::lessThan;
    };
    Probe probe;
    probe.setSourceModel(&model);
    probe.setLessThan(0, SortRule(1, Qt::DisplayRole));
    EXPECT_FALSE(probe.lessThan(two, twoUpper));
    EXPECT_FALSE(probe.lessThan(twoUpper, two)) << "case alone makes no order";
    probe.setLessThan(0, SortRule(0, Qt::UserRole));
    EXPECT_TRUE(probe.lessThan(model.index(1, 0), model.index(0, 0))) << "5 < 6 by value";
    // Column 7 does not exist in the model, so there is nothing to compare. Neither side may then
    // be less than the other, which keeps the order consistent for the sort.
    probe.setLessThan(0, SortRule(7, Qt::DisplayRole));
    EXPECT_FALSE(probe.lessThan(model.index(2, 0), model.index(0, 0)));
    EXPECT_FALSE(probe.lessThan(model.index(0, 0), model.index(2, 0)));
    // Another column, and indexes of different columns, sort as the base does.
    EXPECT_EQ(probe.lessThan(model.index(0, 1), model.index(2, 1)), QStringLiteral("scan10") < QStringLiteral("scan1"));
    EXPECT_EQ(probe.lessThan(model.index(0, 0), model.index(2, 1)), QStringLiteral("scan10") < QStringLiteral("scan1"));

    EXPECT_TRUE(CustomizableSortFilterProxyModel::variantLess(QVariant(2), QVariant(10.5)));
    // 2^63 is too large for a signed 64-bit integer, and -1 turned into an unsigned one would be
    // the largest value. A comparison that forces both into one of these types gets this pair
    // wrong.
    EXPECT_TRUE(CustomizableSortFilterProxyModel::variantLess(QVariant(-1), QVariant(quint64(1) << 63)));
    EXPECT_TRUE(CustomizableSortFilterProxyModel::variantLess(QVariant(QDate(2020, 1, 2)), QVariant(QDate(2021, 1, 1))));
}

TEST(ItemViews, TreeViewReportsTheMouse)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("row")));
    QTreeViewWithMouseSignals view;
    view.setModel(&model);
    view.resize(300, 300);
    view.show();
    // Lets the view be laid out and shown before positions inside it are used.
    QApplication::processEvents();
    QSignalSpy moved(&view, &QTreeViewWithMouseSignals::mousePositionChanged);
    QSignalSpy left(&view, &QTreeViewWithMouseSignals::treeViewLeft);
    QTest::mouseMove(view.viewport(), QPoint(20, 5));
    EXPECT_GE(moved.count(), 1) << "moves without a button are reported";
    QEvent leave(QEvent::Leave);
    // The leave event goes to the view itself, while the mouse events go to its viewport.
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(left.count(), 1);

    const QRect row = view.visualRect(model.index(0, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_TRUE(view.selectionModel()->isSelected(model.index(0, 0)));
    // The point lies far below the single row, and a click on empty space must drop the current
    // index as well as the selection.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 250));
    EXPECT_FALSE(view.selectionModel()->hasSelection());
    EXPECT_FALSE(view.selectionModel()->currentIndex().isValid());
}

TEST(PreviewScene, PictureGroupAndSignals)
{
    QPixmap wide(300, 100);
    wide.fill(Qt::white);
    GraphicsPixmapItemBuilder builder(wide);
    const QImage canvas = builder.pixmap.toImage();
    // The 300 x 100 picture is fitted to the canvas width, which makes it about 341 pixels high.
    // That leaves black bands of about 341 pixels, so rows 100 and 923 fall into the bands and row
    // 512 into the picture.
    ASSERT_EQ(canvas.size(), QSize(1024, 1024));
    EXPECT_EQ(canvas.pixelColor(512, 100), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(512, 923), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(512, 512), QColor(Qt::white));
    // Equal bands: the white band starts as far from the top as it ends from the bottom.
    int top = 0, bottom = 1023;
    while (canvas.pixelColor(512, top) == QColor(Qt::black))
        ++top;
    while (canvas.pixelColor(512, bottom) == QColor(Qt::black))
        --bottom;
    // The 683 rows left over cannot be halved evenly, so the bands may differ by one pixel.
    EXPECT_LE(std::abs(top - (1023 - bottom)), 1);

    // The group has not been added to a scene, so the caller owns it, and deleting it deletes its
    // children too.
    std::unique_ptr<QGraphicsItemGroup> plain(buildPreviewGroup(wide));
    EXPECT_EQ(plain->childItems().size(), 1);
    EXPECT_NE(qgraphicsitem_cast<QGraphicsPixmapItem*>(plain->childItems().first()), nullptr);
    builder.topText = QStringLiteral("<b>Series 3</b>");
    builder.bottomText = QStringLiteral("12 images");
    std::unique_ptr<QGraphicsItemGroup> texts(builder.build());
    // One picture plus one item for the upper and one for the lower text; the group above without
    // texts held the picture alone.
    EXPECT_EQ(texts->childItems().size(), 3);

    QGraphicsSceneWithMouseSignals scene;
    QSignalSpy wheel(&scene, &QGraphicsSceneWithMouseSignals::wheelDeltaChanged);
    QGraphicsSceneWheelEvent still(QEvent::GraphicsSceneWheel);
    still.setDelta(0);
    // Events start out accepted. Clearing the flag first makes the later check show that the scene
    // itself accepted the event, although a delta of 0 sends no signal.
    still.ignore();
    QApplication::sendEvent(&scene, &still);
    EXPECT_EQ(wheel.count(), 0);
    EXPECT_TRUE(still.isAccepted());
    QGraphicsSceneWheelEvent turn(QEvent::GraphicsSceneWheel);
    turn.setDelta(120);
    QApplication::sendEvent(&scene, &turn);
    ASSERT_EQ(wheel.count(), 1);
    EXPECT_EQ(wheel.first().first().toInt(), 120);
}

TEST(PreviewScene, MiddleButtonDragInsideTheView)
{
    QGraphicsSceneWithMouseSignals scene;
    scene.setSceneRect(0, 0, 200, 200);
    QGraphicsView view(&scene);
    view.resize(220, 220);
    // Gives the scene the view against which it judges whether a drag position is still inside.
    scene.setView(&view);
    view.show();
    QApplication::processEvents();
    QSignalSpy drag(&scene, &QGraphicsSceneWithMouseSignals::middleButtonPressedMoveDeltaChanged);
    // Builds a scene mouse event by hand. As in real Qt events, a move names no button of its own
    // and carries the held ones in buttons, while press and release name the middle button.
    const auto send = [&](QEvent::Type type, QPointF scenePos, Qt::MouseButtons buttons) {
        QGraphicsSceneMouseEvent e(type);
        e.setScenePos(scenePos);
        e.setButtons(buttons);
        e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::MiddleButton);
        QApplication::sendEvent(&scene, &e);
    };
    send(QEvent::GraphicsSceneMousePress, {100, 100}, Qt::MiddleButton);
    send(QEvent::GraphicsSceneMouseMove, {120, 100}, Qt::MiddleButton);
    EXPECT_EQ(drag.count(), 0) << "no vertical change";
    send(QEvent::GraphicsSceneMouseMove, {100, 110}, Qt::MiddleButton);
    EXPECT_EQ(drag.count(), 1);
    send(QEvent::GraphicsSceneMouseMove, {100, 5000}, Qt::MiddleButton);
    EXPECT_EQ(drag.count(), 1) << "outside the view";
    // Leaving the view suspends the reports but does not end the drag, so coming back with the
    // button held is reported again.
    send(QEvent::GraphicsSceneMouseMove, {100, 120}, Qt::MiddleButton);
    EXPECT_EQ(drag.count(), 2);
    send(QEvent::GraphicsSceneMouseRelease, {100, 120}, Qt::NoButton);
    // After the release a vertical move inside the view stays silent, because the drag is over.
    send(QEvent::GraphicsSceneMouseMove, {100, 130}, Qt::NoButton);
    EXPECT_EQ(drag.count(), 2);
}

TEST(ForcedKeys, RewritesMouseEvents)
{
    krv::ForcedKeyHandler handler;
    QMouseEvent out(QEvent::MouseMove, QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent leftPress(QEvent::MouseButtonPress, QPointF(5, 6), Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    // With no condition and no forced modifier the handler declines, and the caller goes on with
    // the original event.
    EXPECT_FALSE(handler.translateMouseEvent(&leftPress, &out));

    bool shown = true;
    // Captures by reference, so changing shown later switches the condition without setting it
    // again.
    handler.setCondition([&shown]() { return shown; });
    handler.setMouseButton(Qt::RightButton);
    handler.setMouseButton(3);  // left and right together: ignored
    EXPECT_EQ(handler.mouseButton(), int(Qt::RightButton));
    ASSERT_TRUE(handler.translateMouseEvent(&leftPress, &out));
    EXPECT_EQ(out.button(), Qt::RightButton);
    EXPECT_EQ(out.buttons(), Qt::MouseButtons(Qt::RightButton));
    EXPECT_EQ(out.localPos(), QPointF(5, 6));
    EXPECT_EQ(out.modifiers(), Qt::NoModifier) << "Alt is not carried over";
    QMouseEvent middle(QEvent::MouseButtonPress, QPointF(), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    // The chosen button replaces the left one; a middle press keeps its button.
    ASSERT_TRUE(handler.translateMouseEvent(&middle, &out));
    EXPECT_EQ(out.button(), Qt::MiddleButton);

    shown = false;
    QSignalSpy changed(&handler, &krv::ForcedKeyHandler::modifierKeyChanged);
    // The condition is false by now, so the translation below rests on the forced modifier alone.
    handler.setForcedModifier(Qt::ShiftModifier, true);
    EXPECT_EQ(changed.count(), 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    ASSERT_TRUE(handler.translateMouseEvent(&move, &out));
    EXPECT_EQ(out.modifiers(), Qt::ShiftModifier);
    EXPECT_EQ(out.button(), Qt::RightButton) << "forced: the chosen button, also for moves";

    handler.setForcedModifier(Qt::ControlModifier, true);
    const int before = changed.count();
    // A modifier counts as active while either the gesture or the tool bar holds it, and the
    // signal reports changes of that combined state. Pressing and releasing the tool bar's Ctrl
    // changes nothing as long as the gesture holds it; the gesture's own release then gives the
    // one signal.
    handler.setToolBarModifier(Qt::ControlModifier, true);
    handler.setToolBarModifier(Qt::ControlModifier, false);
    EXPECT_EQ(changed.count(), before) << "the gesture still holds Ctrl";
    handler.setForcedModifier(Qt::ControlModifier, false);
    EXPECT_EQ(changed.count(), before + 1);
    EXPECT_FALSE(handler.isModifierActive(Qt::ControlModifier));
    // Shift was forced separately and must survive the release of Ctrl.
    EXPECT_TRUE(handler.isModifierActive(Qt::ShiftModifier));
}

TEST(EnumerationModel, ComboBoxListsAndFindsValues)
{
    QComboBox box;
    // The combo box is the parent and deletes the model, since setModel does not take ownership.
    auto* model = new ColorModeModel(&box);
    box.setModel(model);
    ASSERT_EQ(box.count(), 4);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Uniform Color"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("Multiple Colors (Vertex Colors)"));
    EXPECT_EQ(box.itemText(3), QStringLiteral("Textured (UV)"));
    EXPECT_EQ(box.findData(QVariant::fromValue(krv::ColorTextureMode::TextureUV), Qt::UserRole), 3);
    // Code that stores the mode as a plain number can look it up without converting it to the enum
    // first.
    EXPECT_EQ(box.findData(QVariant(2), Qt::UserRole), 2) << "an int finds the value too";
    box.setCurrentIndex(2);
    EXPECT_EQ(ColorModeModel::currentValue(&box), krv::ColorTextureMode::TextureTriplanar);
    EXPECT_EQ(QMetaType::typeName(qMetaTypeId<krv::ColorTextureMode>()), QByteArray("krv::ColorTextureMode"));

    // Row 4 is one past the last of the four modes. Neither it nor an invalid index may return
    // data for these roles.
    for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::UserRole, Qt::ToolTipRole}) {
        EXPECT_FALSE(model->data(model->index(4, 0), role).isValid());
        EXPECT_FALSE(model->data(QModelIndex(), role).isValid());
    }
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::ToolTipRole).isValid());

    // A plain field that flags consults when asked, so the next query already sees the change. Row
    // 1, the vertex colours, is disabled while the other rows stay selectable.
    model->vertexColorsAvailable = false;
    EXPECT_FALSE(model->flags(model->index(1, 0)).testFlag(Qt::ItemIsEnabled));
    for (int row : {0, 2, 3})
        EXPECT_TRUE(model->flags(model->index(row, 0)).testFlag(Qt::ItemIsEnabled));

    // The template serves another enum directly, without a subclass such as ColorModeModel.
    EnumClassListModel<krv::NormalMappingMode> normals;
    EXPECT_EQ(normals.rowCount(), 2);
    EXPECT_EQ(normals.index(1, 0).data().toString(), QStringLiteral("Normal mapping"));
    QComboBox unrelated;
    // The item data is a text that cannot be read as a mode, so currentValue falls back to
    // NoNormalMapping instead of returning an undefined value.
    unrelated.addItem(QStringLiteral("x"), QStringLiteral("not a mode"));
    EXPECT_EQ(EnumClassListModel<krv::NormalMappingMode>::currentValue(&unrelated),
              krv::NormalMappingMode::NoNormalMapping);
}
