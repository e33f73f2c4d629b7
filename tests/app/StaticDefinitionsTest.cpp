/*
 * Pins constants and small lookups that other code depends on: event type numbers, tree attribute
 * keys, splash screen colours, folder names and the DICOM transfer syntax tables. The tests are
 * independent of each other and compare against literal values, so a deliberate change to one of
 * these definitions has to be made here too.
 */
#include "app/DicomDefinitions.h"
#include "app/services/PresetStyles.h"
#include "app/ProgramEventTypes.h"
#include "app/services/TreeItemAttributes.h"

#include <QEvent>

#include <gtest/gtest.h>

#include <set>

TEST(StaticDefinitionsTest, EventTypesAreDistinctProgramTypes)
{
    const std::set<int> types{RenderRequestEventType,   SceneMousePressEventType,       SceneMouseReleaseEventType,
                              SceneMouseMoveEventType,  SceneMouseDoubleClickEventType, SceneSliceEventType};
    // A set drops duplicates, so six entries prove that no two of the six event types share a
    // number.
    EXPECT_EQ(types.size(), 6u);
    for (int type : types) {
        EXPECT_GE(type, int(QEvent::User));
        EXPECT_LE(type, int(QEvent::MaxUser));
    }
    // Qt hands out further types without clashing with ours.
    EXPECT_EQ(types.count(QEvent::registerEventType()), 0u);
}

TEST(StaticDefinitionsTest, KeysAndStylesHaveTheirValues)
{
    // Only the prefix is checked for all six keys; TW_ATT_CLIP alone is compared in full.
    for (const QString* key : {&TW_ATT_NAME, &TW_ATT_COLOR, &TW_ATT_TRANS, &TW_ATT_VIS, &TW_ATT_CLIP, &TW_ATT_SIZE})
        EXPECT_TRUE(key->startsWith(QLatin1String("TW_ATT_")));
    EXPECT_EQ(TW_ATT_CLIP, QStringLiteral("TW_ATT_CLIP"));
    EXPECT_EQ(krv::InvalidNumberStyleSheet.size(), 46);
    EXPECT_EQ(krv::SplashScreenTextColor, QColor(132, 130, 119));
    EXPECT_EQ(krv::SplashScreenMessageColor, QColor(64, 62, 55));
    EXPECT_EQ(dcm::StoragePassiveTempFolder.size(), 17);
    EXPECT_EQ(dcm::StorageTempFolder, QStringLiteral("/krvScpTmp"));
    // A DICOM file starts with a 128-byte preamble, here all zero bytes.
    EXPECT_EQ(dcm::emptyDicomPreamble(), QByteArray(128, '\0'));
}

TEST(StaticDefinitionsTest, TransferSyntaxesAndTheNamesOfUnsupportedOnes)
{
    // The count and both ends are pinned, so an entry added, removed or placed at either end shows
    // up here.
    EXPECT_EQ(dcm::loadableTransferSyntaxes().size(), 29);
    EXPECT_EQ(dcm::loadableTransferSyntaxes().first(), QByteArray("1.2.840.10008.1.2"));
    EXPECT_EQ(dcm::loadableTransferSyntaxes().last(), QByteArray("1.2.840.10008.1.2.4.93"));
    EXPECT_TRUE(dcm::isLoadableTransferSyntax("1.2.840.10008.1.2.4.70"));
    EXPECT_FALSE(dcm::isLoadableTransferSyntax("1.2.840.10008.1.2.4.100"));
    EXPECT_FALSE(dcm::isLoadableTransferSyntax(""));

    struct Case {
        const char* uid;
        const char* name;
    };
    // A missing UID and an unlisted one get different names: "unspecified" for the empty text,
    // "unknown" for 1.2.3.4.5.
    for (const Case& c : {Case{"1.2.840.10008.1.2.4.100", "MPEG2MainProfile@MainLevel"},
                          Case{"1.2.840.10008.1.2.4.102", "MPEG-4_AVC/H.264_High_Profile_/_Level_4.1"},
                          Case{"1.2.840.10008.1.2.4.103", "MPEG-4_AVC/H.264_BD-compatible_High_Profile_/_Level_4.1"},
                          Case{"", "unspecified"}, Case{"1.2.3.4.5", "unknown"}})
        EXPECT_EQ(dcm::unsupportedTransferSyntaxName(c.uid), QString::fromLatin1(c.name)) << c.uid;
}

