/*
 * Tests the picture annotation from loading to the finished result. Pictures enter through
 * takeLoadedImage or through the load button with a replaced file dialog, the size boxes rescale
 * them, and two clicks supply the points. Apply and results() need both the points and a usable
 * picture, so the tests take one of these away and expect nothing to be handed over. Message boxes
 * are modal, so their answers are arranged before the step that opens them.
 */
#include <chrono>
#include <cstdlib>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "AnnotateTestSupport.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"
#include "tools/annotate/AnnotationImageTool.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

using namespace annotatetest;

namespace {

// The colours vary from pixel to pixel, so a wrongly scaled or mixed-up picture does not compare
// equal by chance, as a plain one could.
QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 128));
    return image;
}

struct ImagePanel {
    // The order matters: the widget's initializer calls the tool, so the tool must be built first,
    // and it is destroyed last.
    AnnotationImageTool tool;
    std::unique_ptr<ToolWidget> widget{tool.createWidget(nullptr)};
    AnnotationImageToolParameterWidget& panel() { return static_cast<AnnotationImageToolParameterWidget&>(*widget); }
    QSpinBox* width() { return child<QSpinBox>(*widget, "spinBoxImageWidth"); }
    QSpinBox* height() { return child<QSpinBox>(*widget, "spinBoxImageHeight"); }
    QPushButton* apply() { return child<QPushButton>(*widget, "pushButtonApply"); }
    void placeBoth()
    {
        const double poi[3] = {1, 2, 3}, at[3] = {4, 5, 6};
        tool.clickPlaced(1, poi, true);
        tool.clickPlaced(2, at, true);
    }
};

TEST(AnnotationImage, SizeBoxesKeepTheAspectInSixtyFourBitsAndWithinTheLimits)
{
    struct Case {
        bool keep;
        bool heightBox;
        int typed;
        QSize expected;
    };
    // Starting from 400 x 300, a width of 200 gives 300 * 200 / 400 = 150, and a height of 100
    // gives 400 * 100 / 300 = 133. Without the aspect ratio the other side stays as it was.
    const Case cases[] = {
        {true, false, 200, {200, 150}},
        {true, true, 100, {133, 100}},
        {false, false, 50, {50, 300}},
        // The boxes allow 999999999: no overflow, the proportions stay, the
        // area stays within the pixel limit.
        {true, false, 999999999, boundedPictureSize(999999999, 749999999, true)},
        {true, true, 999999999, boundedPictureSize(1333333332, 999999999, true)},
        {false, true, 999999999, {400, 16384}},
    };
    for (const Case& c : cases) {
        ImagePanel p;
        p.panel().takeLoadedImage(QStringLiteral("/pictures/p.png"), gradient(400, 300));
        EXPECT_EQ(p.width()->value(), 400);
        EXPECT_EQ(p.height()->value(), 300);
        // The check box is set before the number is typed, because the typed value decides at once
        // whether the other side follows.
        child<QCheckBox>(*p.widget, "checkBoxAspectRatio")->setChecked(c.keep);
        (c.heightBox ? p.height() : p.width())->setValue(c.typed);
        EXPECT_EQ(QSize(p.width()->value(), p.height()->value()), c.expected) << c.typed;
        EXPECT_EQ(p.tool.getImage().size(), c.expected);
        EXPECT_LE(qint64(c.expected.width()) * c.expected.height(), maxAnnotationPicturePixels);
    }
    const QSize kept = boundedPictureSize(999999999, 749999999, true);
    EXPECT_NEAR(double(kept.width()) / kept.height(), 4.0 / 3.0, 0.01);
    // The longer side is capped at 16384, and the other would shrink to nothing in proportion, so
    // it is held at 1. Zero and negative sides are also raised to 1.
    EXPECT_EQ(boundedPictureSize(999999999, 1, true), QSize(16384, 1));
    EXPECT_EQ(boundedPictureSize(0, -5, false), QSize(1, 1));
    // 300 * 999999999 is about 3e11, far beyond 32 bits, although the quotient 749999999 fits in
    // an int again.
    EXPECT_EQ(proportionalSide(300, 999999999, 400), 749999999);
}

TEST(AnnotationImage, ResultCarriesThePreviewedPictureAndTheRecordFields)
{
    ImagePanel p;
    // isVisibleTo is needed because the panel itself is never shown, and isVisible would be false
    // for its children in any case.
    EXPECT_FALSE(child<QSpinBox>(*p.widget, "spinBoxImageWidth")->isVisibleTo(p.widget.get()));
    p.placeBoth();
    EXPECT_FALSE(p.apply()->isEnabled());  // no picture yet
    EXPECT_TRUE(p.tool.results().isEmpty());
    p.panel().takeLoadedImage(QStringLiteral("/pictures/p.png"), gradient(400, 300));
    EXPECT_TRUE(p.width()->isVisibleTo(p.widget.get()));
    EXPECT_TRUE(p.apply()->isEnabled());
    p.width()->setValue(200);
    child<QPlainTextEdit>(*p.widget, "plainTextEdit")->setPlainText("Scan");
    child<QRadioButton>(*p.widget, "radioButtonTextUpper")->click();
    child<QCheckBox>(*p.widget, "checkBoxConnectingLine")->setChecked(false);

    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))  // a picture to look at
        p.widget->grab().save(QString::fromLocal8Bit(dir) + "/picture_panel.png");
    const QList<ToolResult> results = p.tool.results();
    ASSERT_EQ(results.size(), 1);
    ASSERT_NE(results[0].as<AnnotationResult>(), nullptr);
    const AnnotationResult handed = *results[0].as<AnnotationResult>();
    const AnnotationsData& d = handed.record;
    EXPECT_EQ(d.type, Image);
    EXPECT_EQ(d.displayType, DisplayImage);
    // The record turns the click order round: the second click, where the picture sits, is the
    // start, and the first click, the point of interest, is the end.
    EXPECT_EQ(d.startPoint, (P{{4, 5, 6}}));
    EXPECT_EQ(d.endPoint, (P{{1, 2, 3}}));
    // Follows from the connecting line being switched off above.
    EXPECT_EQ(d.lineType, LinePointOnly);
    EXPECT_EQ(d.imageTextPosition, TextAboveImage);
    EXPECT_EQ(d.imagePath, "/pictures/p.png");
    EXPECT_EQ(d.imageWidth, 200);
    EXPECT_EQ(d.imageHeight, 150);
    EXPECT_EQ(d.name, "Image");
    EXPECT_TRUE(d.nameFromText);
    EXPECT_EQ(d.textSize, 12);
    // The picture handed over is the one the views show, not the file read again.
    EXPECT_EQ(handed.picture, p.tool.getImage());
    // Comparing pixel by pixel fixes the scaling method too: a smooth transformation would give
    // other colours and fail here.
    EXPECT_EQ(handed.picture, gradient(400, 300).scaled(200, 150, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    child<QRadioButton>(*p.widget, "radioButtonTextLower")->click();
    EXPECT_EQ(onlyRecord(p.tool).imageTextPosition, TextBelowImage);
}

TEST(AnnotationImage, UnreadableEmptyAndOversizedPicturesPlaceNothing)
{
    vorl::test::TempDir folder;
    const QString text = QString::fromStdString(folder.file("t.png"));
    vorl::test::writeFile(text.toStdString(), "not a picture");
    const QString truncated = QString::fromStdString(folder.file("cut.png"));
    {
        const QString whole = QString::fromStdString(folder.file("whole.png"));
        gradient(64, 64).save(whole);
        QFile f(whole);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Half of a real PNG still begins like a picture, so this covers a failure during reading,
        // while the text file is wrong from its first byte.
        vorl::test::writeFile(truncated.toStdString(), f.read(f.size() / 2).toStdString());
    }
    QString answer;
    // The lambda holds answer by reference, so assigning it in the loop selects the file the next
    // dialog returns. The earlier backend is put back after the loop.
    const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request&) { return QStringList{answer}; });
    vorl::test::ModalAnswer answers(3000);
    for (const QString& bad : {text, truncated}) {
        ImagePanel p;
        p.placeBoth();
        // A good picture is loaded first to show that a failed load clears it, path included, and
        // does not leave the old one ready to apply.
        p.panel().takeLoadedImage(QStringLiteral("/pictures/ok.png"), gradient(10, 10));
        EXPECT_TRUE(p.apply()->isEnabled());
        answer = bad;
        // Must come before the click on the load button, which does not return until the message
        // has been answered.
        answers.click(QDialogButtonBox::Ok);
        child<QPushButton>(*p.widget, "pushButtonLoad")->click();
        EXPECT_TRUE(p.tool.getImage().isNull()) << bad.toStdString();
        EXPECT_TRUE(p.tool.getImagePath().isEmpty());
        EXPECT_FALSE(p.apply()->isEnabled());
        EXPECT_TRUE(p.tool.results().isEmpty());
    }
    KRV_FileDialog::setBackend(previous);

    {
        ImagePanel p;
        p.placeBoth();
        // A QImage without width and height is null, so it counts as no picture even though a path
        // came with it.
        p.panel().takeLoadedImage(QStringLiteral("/pictures/empty.png"), QImage(0, 0, QImage::Format_RGB32));
        EXPECT_TRUE(p.tool.getImage().isNull());
        EXPECT_FALSE(p.apply()->isEnabled());
    }
    // A 16384 x 16384 picture is refused at once, with a message.
    ImagePanel p;
    p.placeBoth();
    // One bit per pixel keeps this at 32 MiB, where 32 bits per pixel would need 1 GiB. The
    // refusal concerns the number of pixels, not the memory used.
    QImage huge(16384, 16384, QImage::Format_Mono);
    ASSERT_FALSE(huge.isNull());
    QString title;
    answers.then([&](QWidget* modal) {
        auto* box = qobject_cast<KRV_MessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->title();
        box->button(QDialogButtonBox::Ok)->click();
    });
    // The clock starts after the picture has been allocated, so the limit covers the refusal and
    // its message. Scaling or converting the picture first would risk exceeding it.
    const auto start = std::chrono::steady_clock::now();
    p.panel().takeLoadedImage(QStringLiteral("/pictures/huge.png"), huge);
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(title, "Picture too large");
    EXPECT_TRUE(p.tool.getImage().isNull());
    EXPECT_FALSE(p.apply()->isEnabled());
    EXPECT_LT(spent.count(), 200);  // the message is answered within 10 ms
}

}  // namespace
