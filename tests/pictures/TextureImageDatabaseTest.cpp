/*
 * Exercises the picture store, which has two sides. Textures belong to an instance, are identified
 * by a hash of their pixels and carry a use count; description images and cached bytes are reached
 * through static functions and looked up by name. The fixture ties both sides to one record and
 * one resource manager, so tests can compare the record's lists with the number of thumbnail
 * resources and notice when only one of them changes. For a name, the location is 0 when absent, 1
 * in the cache and 2 in the project, and the cache is asked first. Closing the project by setting
 * a null record empties the cache.
 */
#include "pictures/TextureImageDatabase.h"

#include "PictureBytes.h"

#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CRTexture.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/KRV_TaskManager.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <string>

using picturetest::encoded;
using picturetest::patternImage;

namespace {

class PictureStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextureImageDatabase::setResourceManager(&resources);
        TextureImageDatabase::setCaseRecord(&record);
        // The instance keeps a case record of its own, apart from the static one set above;
        // without this call addTexture would return null.
        textures.setTextureCaseRecord(&record);
    }
    // The static store points at members of this fixture, so it has to let go of them before they
    // are destroyed.
    void TearDown() override { TextureImageDatabase::cleanUp(); }

    int resourceCount() { return resources.getResources(KrvResourceType::Thumbnail).size(); }
    unsigned uses(kernel::InformationTreeNode* texture)
    {
        return kernel::getTimesOfUsage(texture)->getValue();
    }
    int textureCount()
    {
        return static_cast<int>(kernel::getTextureImageList(record.getTextureImages())->getEntries()->getChildCount());
    }
    int descriptionImageCount()
    {
        return static_cast<int>(kernel::getDescriptionImageList(record.getImages())->getEntries()->getChildCount());
    }

    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::MedicalCaseRecord record;
    TextureImageDatabase textures{&resources};
};

std::string text(kernel::ITStringAttribute* attribute)
{
    // A missing attribute becomes a readable mismatch in the test output instead of a null
    // dereference.
    return attribute ? attribute->getValue() : std::string("<none>");
}

}  // namespace

TEST_F(PictureStoreTest, SamePictureTwiceIsOneTextureCountedTwiceAndLeavesWithItsLastRelease)
{
    const QImage picture = patternImage(8, 5);
    kernel::InformationTreeNode* first = textures.addTexture("/data/skin/bone.png", picture);
    // copy() has its own pixel buffer, and path and suffix differ too, so only equal pixel content
    // can make this the same texture.
    kernel::InformationTreeNode* second = textures.addTexture("/elsewhere/other.jpg", picture.copy());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(uses(first), 2u);
    EXPECT_EQ(textureCount(), 1);
    EXPECT_EQ(resourceCount(), 1);
    const std::string hash = text(kernel::getMD5Hash(first));
    EXPECT_EQ(hash, TextureImageDatabase::pixelHash(picture));
    EXPECT_EQ(hash.size(), 32u);
    // Name, file name and directory come from the first call; the second one only raised the
    // count.
    EXPECT_EQ(text(kernel::getName(first)), "bone 1");
    EXPECT_EQ(text(kernel::getFilename(first)), "bone.png");
    EXPECT_EQ(text(kernel::getBaseDir(first)), "/data/skin");
    EXPECT_EQ(textures.textureImage(hash), picture);

    // The count goes from 2 to 1 and everything stays. The next release takes it to 0, which
    // removes the texture from the record together with its resource.
    EXPECT_TRUE(textures.releaseImage(hash));
    EXPECT_EQ(textureCount(), 1);
    EXPECT_EQ(resourceCount(), 1);
    EXPECT_TRUE(textures.releaseImage(hash));
    EXPECT_EQ(textureCount(), 0);
    EXPECT_EQ(resourceCount(), 0);
    EXPECT_EQ(textures.findTexture(hash), nullptr);
    EXPECT_TRUE(textures.textureImage(hash).isNull());
    // Gone: releasing again reports it, an empty hash is always fine.
    EXPECT_FALSE(textures.releaseImage(hash));
    EXPECT_TRUE(textures.releaseImage(std::string()));
}

TEST_F(PictureStoreTest, ReleaseAtCountZeroFromAFileChangesNothingAndRetainCounts)
{
    kernel::InformationTreeNode* texture = textures.addTexture("/t/a.png", patternImage(3, 3));
    const std::string hash = text(kernel::getMD5Hash(texture));
    // addTexture counted 1 and this makes 2; the two calls that follow leave this texture's count
    // as it is.
    textures.retainImage(hash);
    textures.retainImage(std::string());
    textures.retainImage("00000000000000000000000000000000");
    EXPECT_EQ(uses(texture), 2u);
    // Imitates a count of 0 read from a file. The value is unsigned, so taking one off would wrap
    // to a huge number; instead the release reports success and leaves count, texture and resource
    // alone.
    kernel::getTimesOfUsage(texture)->setValue(0);
    EXPECT_TRUE(textures.releaseImage(hash));
    EXPECT_EQ(uses(texture), 0u);
    EXPECT_EQ(textureCount(), 1);
    EXPECT_EQ(resourceCount(), 1);
}

TEST_F(PictureStoreTest, DistinctPicturesOfOneBaseNameGetNumberedNamesAndNullPicturesAreRefused)
{
    kernel::InformationTreeNode* a = textures.addTexture("/x/brain.png", patternImage(4, 4));
    // The base name ends at the first dot, so "brain.tar.png" also gives "brain" and gets the next
    // number. The different width keeps it from being merged with the first picture.
    kernel::InformationTreeNode* b = textures.addTexture("/y/brain.tar.png", patternImage(5, 4));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(text(kernel::getName(a)), "brain 1");
    EXPECT_EQ(text(kernel::getName(b)), "brain 2");
    EXPECT_EQ(textures.addTexture("/x/none.png", QImage()), nullptr);
    // Qt makes a QImage of size 0 x 0 null as well, so this is refused like the one before.
    EXPECT_EQ(textures.addTexture("/x/empty.png", QImage(0, 0, QImage::Format_ARGB32)), nullptr);

    // The static record is still set, but this instance was never given one, so it can neither add
    // nor find a texture.
    TextureImageDatabase withoutRecord(&resources);
    EXPECT_EQ(withoutRecord.addTexture("/x/brain.png", patternImage(4, 4)), nullptr);
    EXPECT_EQ(withoutRecord.findTexture(text(kernel::getMD5Hash(a))), nullptr);
}

TEST_F(PictureStoreTest, DescriptionImagesAreFoundByNameAndReadBackPixelEqual)
{
    const QImage picture = patternImage(6, 4);
    kernel::InformationTreeNode* node = TextureImageDatabase::addImage("/p/brain.png", picture, "Liver");
    ASSERT_NE(node, nullptr);
    // The prefix goes into the key only, as "Liver_brain 1"; the name stays "brain 1", and that is
    // what lookups use. With an empty prefix the key is the plain name.
    EXPECT_EQ(node->getKey(), "Liver_brain 1");
    EXPECT_EQ(text(kernel::getName(node)), "brain 1");
    // Equal pixels are not merged here as they are for textures: the same picture gets a second
    // entry with the next number.
    kernel::InformationTreeNode* second = TextureImageDatabase::addImage("/q/brain.gif", picture, QString());
    EXPECT_EQ(second->getKey(), "brain 2");

    EXPECT_EQ(TextureImageDatabase::imageLocation("brain 1"), 2);
    EXPECT_EQ(TextureImageDatabase::imageSize("brain 1"), QSize(6, 4));
    QImage back;
    ASSERT_TRUE(back.loadFromData(TextureImageDatabase::imageData("brain 1"), "PNG"));
    // Equality of QImage includes the format, and the decoder may choose another one, hence the
    // conversion.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), picture);
    // The node's id leads to its resource, so after the removal the same id shows whether the
    // resource went as well.
    const long id = kernel::getDbId(node)->getValue();
    EXPECT_EQ(TextureImageDatabase::resourceImage(static_cast<int>(id)), picture);

    TextureImageDatabase::removeImage("brain 1");
    EXPECT_EQ(TextureImageDatabase::imageLocation("brain 1"), 0);
    // An absent picture has the invalid size -1 x -1, which keeps it apart from a cached one that
    // can't be decoded, whose size is 0 x 0.
    EXPECT_EQ(TextureImageDatabase::imageSize("brain 1"), QSize(-1, -1));
    EXPECT_TRUE(TextureImageDatabase::imageData("brain 1").isEmpty());
    EXPECT_TRUE(TextureImageDatabase::resourceImage(static_cast<int>(id)).isNull());
    // Only the "brain 2" entry and its resource are left of the two that were added.
    EXPECT_EQ(descriptionImageCount(), 1);
    EXPECT_EQ(resourceCount(), 1);
    TextureImageDatabase::removeImage("no such image");
    EXPECT_EQ(descriptionImageCount(), 1);
}

TEST_F(PictureStoreTest, TheCacheIsAskedFirstAndEmptiedWhenTheProjectCloses)
{
    TextureImageDatabase::addImage("/p/shared.png", patternImage(6, 4), QString());
    const QByteArray cached = encoded(patternImage(3, 2));
    // The project holds a 6 x 4 picture of the same name; the 3 x 2 size below shows that the
    // cached one hides it.
    ASSERT_TRUE(TextureImageDatabase::setImageData("shared 1", cached));
    EXPECT_EQ(TextureImageDatabase::imageLocation("shared 1"), 1);
    EXPECT_EQ(TextureImageDatabase::imageData("shared 1"), cached);
    EXPECT_EQ(TextureImageDatabase::imageSize("shared 1"), QSize(3, 2));

    TextureImageDatabase::setImageData("https://example.invalid/a.png", cached);
    // Closing empties the cache and leaves no record to search, so both names are absent
    // afterwards.
    TextureImageDatabase::setCaseRecord(nullptr);
    EXPECT_EQ(TextureImageDatabase::imageLocation("https://example.invalid/a.png"), 0);
    EXPECT_EQ(TextureImageDatabase::imageLocation("shared 1"), 0);
    EXPECT_TRUE(TextureImageDatabase::imageData("shared 1").isEmpty());
    // Without a case record nothing is added or removed.
    EXPECT_EQ(TextureImageDatabase::addImage("/p/x.png", patternImage(2, 2), QString()), nullptr);
    TextureImageDatabase::setCaseRecord(&record);
    TextureImageDatabase::setCaseRecord(nullptr);
    // Called while no record is set, so the picture must still be there when the record comes
    // back. It is then found at 2 and no longer at 1, as the cached copy is gone.
    TextureImageDatabase::removeImage("shared 1");
    TextureImageDatabase::setCaseRecord(&record);
    EXPECT_EQ(TextureImageDatabase::imageLocation("shared 1"), 2);
}

TEST_F(PictureStoreTest, BadCachedBytesGiveAnEmptySizeWithoutDecodingBombs)
{
    const QByteArray png = encoded(patternImage(16, 16));
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated", png.left(png.size() / 2)},
        {"random", QByteArray("\x13\x37 not a picture at all \xff\xfe", 26)},
        {"empty", QByteArray()},
        {"bomb 30000 x 30000", picturetest::pngClaiming(30000, 30000)},
        {"zero by zero", picturetest::pngClaiming(0, 0)},
        // A logical screen 8200 wide and a first frame reaching 8200 down:
        // Qt reports the frame's extent (1 x 8200) and decodes 8200 x 8200,
        // just over the cap.
        {"GIF wider than its frame", QByteArray("GIF87a\x08\x20\x00\x00\x00\x00\x00,\x00\x00\x08\x20\x01\x00"
                                                "\x00\x00\x00\x02\x02\x44\x01\x00;",
                                                30)},
    };
    // Storing doesn't judge the bytes: each case is accepted and found at location 1, and only its
    // size comes back as 0 x 0. The time limit catches a reader that starts decoding the claimed
    // 30000 x 30000 pixels.
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(TextureImageDatabase::setImageData(c.what, c.bytes)) << c.what;
        EXPECT_EQ(TextureImageDatabase::imageLocation(c.what), 1) << c.what;
        EXPECT_EQ(TextureImageDatabase::imageSize(c.what), QSize(0, 0)) << c.what;
        EXPECT_LT(clock.elapsed(), 2000) << c.what;
    }
    // A sound GIF still decodes.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00"
                         "\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         43);
    ASSERT_TRUE(TextureImageDatabase::setImageData("gif", gif));
    EXPECT_EQ(TextureImageDatabase::imageSize("gif"), QSize(1, 1));
    // One byte over the cap is refused, and no entry is left under that name.
    EXPECT_FALSE(TextureImageDatabase::setImageData(
        "huge", QByteArray(static_cast<int>(TextureImageDatabase::maxCachedBytes()) + 1, '\0')));
    EXPECT_EQ(TextureImageDatabase::imageLocation("huge"), 0);
}

TEST(PictureStoreLifetime, ReadersAnswerAsAbsentBeforeTheStoreExists)
{
    // An earlier test in the same process may have created the store, so it is dropped first;
    // there is no fixture here to set it up again.
    TextureImageDatabase::cleanUp();
    EXPECT_FALSE(TextureImageDatabase::storeExists());
    EXPECT_EQ(TextureImageDatabase::imageLocation("x"), 0);
    EXPECT_EQ(TextureImageDatabase::imageSize("x"), QSize(-1, -1));
    EXPECT_TRUE(TextureImageDatabase::imageData("x").isEmpty());
    EXPECT_TRUE(TextureImageDatabase::resourceImage(1).isNull());
    // Asked again at the end because the readers above must not create the store as a side effect.
    EXPECT_FALSE(TextureImageDatabase::storeExists());
}
