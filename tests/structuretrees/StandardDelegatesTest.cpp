/*
 * Checks two item delegates, opacity marks and colour cells, against small QStandardItemModels
 * without opening a window. Mouse releases are handed straight to editorEvent and the outcome is
 * read back from the model, while painting goes into a QImage whose pixels are inspected. A
 * chooser function set on the colour delegate supplies the picked colour, so choosing and
 * cancelling both run without user input.
 */
#include "StructureTreeTestSupport.h"

#include "structuretrees/KRVStandardDelegates.h"
#include "structuretrees/OpacityIndicator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

using krv::OpacityIndicator;

using namespace structuretest;

namespace {

TEST(StandardDelegates, OpacityLevelsMarksSizesAndClicks)
{
    application();
    // 0.3305 and 0.6605 lie just above the 0.33 and 0.66 that clicks store, and already count as
    // levels 1 and 2. 1.2 and -0.1 have no level and give -1.
    struct Mark {
        float value;
        int level;
    } marks[] = {{0.2f, 0}, {0.5f, 1}, {0.9f, 2}, {1.2f, -1}, {0.3305f, 1}, {0.6605f, 2}, {-0.1f, -1}};
    for (const Mark& m : marks)
        EXPECT_EQ(OpacityIndicator::levelIndex(m.value), m.level) << m.value;

    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), 0.9f);
    KRVStandardOpacityDelegate opacity;
    QStyleOptionViewItem option;
    // The cell starts at x 100, so a click only lands in the right third if its position is taken
    // relative to the cell.
    option.rect = QRect(100, 0, 52, 16);
    option.state = QStyle::State_Enabled;
    EXPECT_EQ(opacity.sizeHint(option, model.index(0, 0)), QSize(48, 16));
    model.setData(model.index(0, 0), 1.2f);
    EXPECT_FALSE(opacity.sizeHint(option, model.index(0, 0)).isValid()) << "no level, no size";

    // A click's third of the 48-pixel symbol picks the level; left of the
    // cell nothing changes.
    struct Click {
        // Offset from the cell's left edge. Each third is 16 pixels wide, so 5, 20 and 40 fall
        // into the first, second and last.
        int x;
        float expected;
    } clicks[] = {{5, 0.33f}, {20, 0.66f}, {40, 1.0f}, {-3, 1.2f}};
    for (const Click& c : clicks) {
        // Back to a value without a level before each click, so that the click at -3 cannot pass
        // on the result of an earlier one.
        model.setData(model.index(0, 0), 1.2f);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(option.rect.left() + c.x, 8), Qt::LeftButton,
                            Qt::LeftButton, {});
        opacity.editorEvent(&release, &model, option, model.index(0, 0));
        EXPECT_FLOAT_EQ(model.data(model.index(0, 0)).toFloat(), c.expected) << c.x;
    }
}

TEST(StandardDelegates, ColourCellsCrossMissingColoursAndKeepCancelledChoices)
{
    application();
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), QColor(10, 200, 30));
    model.setData(model.index(0, 0), QColor(10, 200, 30), Qt::DecorationRole);
    model.setData(model.index(1, 0), QStringLiteral("no colour"));
    KRVStandardColorDelegate color;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 24, 20);
    option.state = QStyle::State_Enabled;
    QImage image(24, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        color.paint(&painter, option, model.index(0, 0));
        QStyleOptionViewItem second = option;
        second.rect.translate(0, 20);
        color.paint(&painter, second, model.index(1, 0));
    }
    EXPECT_EQ(QColor(image.pixel(8, 10)), QColor(10, 200, 30));
    EXPECT_LT(qGray(image.pixel(10, 30)), 128) << "the cross runs through the middle";

    // An invalid colour means the choice was cancelled: the release still counts as handled, but
    // the stored colour stays.
    color.setColorChooser([](const QColor&, const QString&) { return QColor(); });
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 8), Qt::LeftButton, Qt::LeftButton, {});
    EXPECT_TRUE(color.editorEvent(&release, &model, option, model.index(0, 0))) << "consumed";
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DecorationRole).value<QColor>(), QColor(10, 200, 30));
    color.setColorChooser([](const QColor&, const QString&) { return QColor(Qt::magenta); });
    EXPECT_TRUE(color.editorEvent(&release, &model, option, model.index(0, 0)));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DecorationRole).value<QColor>(), QColor(Qt::magenta));
}

}  // namespace
