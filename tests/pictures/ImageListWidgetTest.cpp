/*
 * Drives the image strip as a user would: tiles are added through a file dialog, laid out in
 * columns, deleted and made read-only. The fixture points the static picture store at its own
 * record and resources and swaps the file dialog for a callback, so a test sets the chosen files
 * and then calls the widget. Results are checked twice, in the widget's tiles and in the record's
 * list of images, because the two may differ on purpose. Shared hooks are put back afterwards, as
 * they outlive a single test.
 */
#include "pictures/ImageLabel.h"
#include "pictures/ImageListWidget.h"

#include "PictureBytes.h"

#include "pictures/TextureImageDatabase.h"

#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/KRV_TaskManager.h"
#include "trees/QLabelButton.h"
#include "widgets/KRV_FileDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextureImageDatabase::setResourceManager(&resources);
        TextureImageDatabase::setCaseRecord(&record);
        // The callback stands in for the dialog: it keeps the filter it was given and returns
        // whatever the test put in chosen. setBackend hands back the previous backend, which
        // TearDown needs to restore.
        previous = KRV_FileDialog::setBackend([this](const KRV_FileDialog::Request& request) {
            filters = request.filter;
            return chosen;
        });
    }
    void TearDown() override
    {
        // The installed callback captures this fixture, and the store points at its members, so
        // both are undone here while those members still exist.
        KRV_FileDialog::setBackend(previous);
        TextureImageDatabase::cleanUp();
    }
    QString writePicture(const QString& name, const QImage& picture)
    {
        const QString path = dir.filePath(name);
        picture.save(path);
        return path;
    }
    int projectImages()
    {
        return static_cast<int>(kernel::getDescriptionImageList(record.getImages())->getEntries()->getChildCount());
    }

    KRV_TaskManager tasks;
    // Takes the address of tasks, so tasks has to be declared first: members are built in
    // declaration order and destroyed in reverse.
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::MedicalCaseRecord record;
    QTemporaryDir dir;
    QStringList chosen;
    QString filters;
    KRV_FileDialog::Backend previous;
};

}  // namespace

TEST_F(ImageListTest, ColumnsFollowTheWidthAndOnlyAChangeRebuildsTheGrid)
{
    ImageListWidget list;
    for (int i = 0; i < 5; ++i)
        list.addImageLabel(picturetest::patternImage(10, 10), QStringLiteral("p%1").arg(i));
    struct Case {
        // The widths sit on both sides of each step: a second column fits from 216, a third from
        // 299 and a fourth from 382, which makes 83 pixels for each further column.
        int width, columns;
    } cases[] = {{126, 1}, {215, 1}, {216, 2}, {298, 2}, {299, 3}, {381, 3}, {382, 4}};
    for (const Case& c : cases) {
        list.resize(c.width, 400);
        // The list is never shown, and Qt holds back the resize event of a hidden widget, so the
        // layout is asked for directly.
        list.layoutImages(false);
        EXPECT_EQ(list.columnCount(), c.columns) << c.width;
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        // The fifth tile has index 4 and shows that the grid fills row by row: with 3 columns it
        // belongs in row 4 / 3 = 1 and column 4 % 3 = 1.
        list.grid()->getItemPosition(list.grid()->indexOf(list.tiles()[4]), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, 4 / c.columns) << c.width;
        EXPECT_EQ(column, 4 % c.columns) << c.width;
    }
}

TEST_F(ImageListTest, AddingStoresNumberedImagesAndSkipsFilesThatAreNoPictures)
{
    const QString a = writePicture(QStringLiteral("brain.png"), picturetest::patternImage(20, 10));
    // A second directory allows two different files with the same name, brain.png.
    QTemporaryDir other;
    const QString b = other.filePath(QStringLiteral("brain.png"));
    picturetest::patternImage(12, 12).save(b);
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const QString bomb = dir.filePath(QStringLiteral("bomb.png"));
    QFile bombFile(bomb);
    ASSERT_TRUE(bombFile.open(QIODevice::WriteOnly));
    // The header claims 900 million pixels, about 3.6 GB at four bytes each, so the file has to be
    // refused without being decoded.
    bombFile.write(picturetest::pngClaiming(30000, 30000));
    bombFile.close();
    chosen = QStringList{a, text, bomb, b};

    ImageListWidget list;
    list.setNamePrefix(QStringLiteral("Liver"));
    list.addNewImage();
    EXPECT_TRUE(filters.startsWith(KRV_FileDialog::allFilesFilter()));
    // Of the four chosen files only a and b become tiles. They share a base name and are told
    // apart by a number, given in the order of choice.
    ASSERT_EQ(list.tiles().size(), 2);
    EXPECT_EQ(list.tiles()[0]->name(), "brain 1");
    EXPECT_EQ(list.tiles()[1]->name(), "brain 2");
    EXPECT_EQ(projectImages(), 2);
    // b was written as 12 x 12 and a as 20 x 10, so the size proves which file the second name
    // stands for.
    EXPECT_EQ(TextureImageDatabase::imageSize(QStringLiteral("brain 2")), QSize(12, 12));

    // An empty choice is what a cancelled dialog amounts to: nothing is added and the existing
    // tiles stay.
    chosen.clear();
    list.addNewImage();
    EXPECT_EQ(list.tiles().size(), 2);
}

TEST_F(ImageListTest, DeletingRemovesThePictureButClearingTheStripKeepsThem)
{
    TextureImageDatabase::addImage(QStringLiteral("/a/heart.png"), picturetest::patternImage(8, 8), QString());
    TextureImageDatabase::addImage(QStringLiteral("/a/lung.png"), picturetest::patternImage(9, 9), QString());
    ImageListWidget list;
    list.loadImages(&record);
    // Loading the same record again must not double the tiles.
    list.loadImages(&record);
    ASSERT_EQ(list.tiles().size(), 2);

    // The strip of a dialog that loses its project: nothing leaves the project.
    list.clearTiles();
    EXPECT_TRUE(list.tiles().isEmpty());
    EXPECT_EQ(projectImages(), 2);

    list.loadImages(&record);
    ImageLabel* first = list.tiles().first();
    // The action takes out both the tile and the project's picture; first is not used after this,
    // since its tile has left the list.
    first->deleteAction()->trigger();
    EXPECT_EQ(list.tiles().size(), 1);
    EXPECT_EQ(projectImages(), 1);
    EXPECT_EQ(TextureImageDatabase::imageLocation(QStringLiteral("heart 1")), 0);
    // Unlike clearTiles(), this also empties the project's list.
    list.removeAllImages();
    EXPECT_EQ(projectImages(), 0);
}

TEST_F(ImageListTest, ReadOnlyHidesAddingAndDeletingButNotShowing)
{
    TextureImageDatabase::addImage(QStringLiteral("/a/a-very-long-picture-name-indeed.png"),
                                   picturetest::patternImage(30, 20), QString());
    ImageListWidget list;
    list.loadImages(&record);
    // isVisible() is false for a child of a hidden window, so without show() the button checks
    // would pass whatever setReadOnly() did.
    list.show();
    list.setReadOnly(true);
    ImageLabel* tile = list.tiles().first();
    EXPECT_FALSE(list.addButton()->isVisible());
    EXPECT_FALSE(tile->deleteButton()->isVisible());
    EXPECT_FALSE(tile->deleteAction()->isVisible());
    EXPECT_TRUE(tile->showAction()->isVisible());
    EXPECT_EQ(tile->deleteAction()->text(), "Remove");
    // U+2026 is the ellipsis: the caption is shortened while the tool tip keeps the full name.
    EXPECT_TRUE(tile->caption()->text().contains(QChar(0x2026)));
    EXPECT_EQ(tile->pictureButton()->toolTip(), "a-very-long-picture-name-indeed 1");

    QImage shown;
    // viewer() gives access to a shared callback. It is restored right after the trigger because
    // the replacement refers to the local variable shown.
    const auto saved = ImageLabel::viewer();
    ImageLabel::viewer() = [&](const QImage& picture) { shown = picture; };
    tile->showAction()->trigger();
    ImageLabel::viewer() = saved;
    EXPECT_EQ(shown.size(), QSize(30, 20));
}
