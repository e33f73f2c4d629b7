#include "app/services/ColorManager.h"

#include "AppTestEnvironment.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Records what receivers see when the annotation colour changes.
class ColorReceiver : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    QColor storedSeen;
    QVariant settingSeen;

public slots:
    void updateAnnotationColor()
    {
        ++calls;
        storedSeen = ColorManager::getStoredAnnotationColor();
        settingSeen = QSettings().value(QStringLiteral("ui/annotation_color_r"));
    }
};

// One test, because the manager is created once per process and its sequence
// only grows.
TEST(ColorManagerTest, ColoursVariantsSequenceAndPersistence)
{
    apptest::clearSettings();
    EXPECT_EQ(ColorManager::getAnnotationColor(), QColor(255, 255, 0));
    EXPECT_EQ(ColorManager::getLighterAnnotationColor(), QColor(255, 255, 100));
    EXPECT_EQ(ColorManager::getDarkerAnnotationColor(), QColor(155, 155, 0));

    EXPECT_EQ(ColorManager::getNextIndexedColor(), QColor(255, 255, 204));
    EXPECT_EQ(ColorManager::getNextIndexedColor(), QColor(185, 30, 5));
    EXPECT_EQ(ColorManager::getColorIndex(), 2);
    EXPECT_EQ(ColorManager::getColorIndex(), 2);

    ColorReceiver receiver;
    ColorManager::connectAnnotationColorChanged(&receiver, SLOT(updateAnnotationColor()));

    ColorManager::setTemporaryAnnotationColor(QColor(10, 20, 30));
    EXPECT_EQ(ColorManager::getAnnotationColor(), QColor(10, 20, 30));
    EXPECT_EQ(ColorManager::getStoredAnnotationColor(), QColor(255, 255, 0));
    EXPECT_EQ(ColorManager::getLighterAnnotationColor(), QColor(255, 255, 100));
    EXPECT_EQ(receiver.calls, 0);
    ColorManager::clearTemporaryAnnotationColor();
    EXPECT_EQ(ColorManager::getAnnotationColor(), QColor(255, 255, 0));

    // Receivers run before the settings are written.
    ColorManager::setAnnotationColor(QColor(50, 60, 70));
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.storedSeen, QColor(50, 60, 70));
    EXPECT_FALSE(receiver.settingSeen.isValid());
    QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("ui/annotation_color_r")).toInt(), 50);
    EXPECT_EQ(settings.value(QStringLiteral("ui/annotation_color_g")).toInt(), 60);
    EXPECT_EQ(settings.value(QStringLiteral("ui/annotation_color_b")).toInt(), 70);
    EXPECT_EQ(ColorManager::getDarkerAnnotationColor(), QColor(0, 0, 0));
    EXPECT_EQ(ColorManager::getLighterAnnotationColor(), QColor(150, 160, 170));
}

TEST(ColorManagerTest, IndexedColoursLeaveThePresetTableAbove12)
{
    EXPECT_FALSE(ColorManager::getIndexedColor(-1).isValid());
    EXPECT_EQ(ColorManager::getIndexedColor(0), QColor(255, 255, 204));
    EXPECT_EQ(ColorManager::getIndexedColor(12), QColor(90, 10, 135));
    struct Case {
        int index, hue, saturation, value;
    };
    for (const Case& c : {Case{13, 278, 163, 83}, Case{17, 6, 223, 203}}) {
        const QColor color = ColorManager::getIndexedColor(c.index);
        EXPECT_EQ(color.hsvHue(), c.hue) << c.index;
        EXPECT_EQ(color.hsvSaturation(), c.saturation) << c.index;
        EXPECT_EQ(color.value(), c.value) << c.index;
        EXPECT_EQ(color.alpha(), 255);
    }
    for (int index : {100, 1000, 2147483647}) {
        const QColor color = ColorManager::getIndexedColor(index);
        EXPECT_TRUE(color.isValid()) << index;
        EXPECT_GE(color.hsvSaturation(), 70);
        EXPECT_GE(color.value(), 30);
    }
}

}  // namespace

#include "ColorManagerTest.moc"
