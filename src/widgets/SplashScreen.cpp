/*
 * Paints a borderless start window: a background picture, an HTML message, the version and notice
 * lines, and a title fitted to the banner. The constructor chooses between two backgrounds by the
 * width of the title. setMessage stores the HTML and repaints at once, so progress shows even
 * while the caller keeps the event loop busy. All text sits at fixed pixel positions, which ties
 * the drawing code to the layout of the pictures.
 */
#include "widgets/SplashScreen.h"

#include "app/services/BuildInfo.h"
#include "app/services/PresetStyles.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QTextDocument>

namespace krv {

namespace {
QFont sansFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
}  // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_titleFont(sansFont(11))
    , m_messageFont(sansFont(11))
    , m_lineFont(sansFont(9))
{
    setObjectName(QStringLiteral("SplashScreen"));
    // Has to precede the measurement below, since bold text is wider and the width decides the
    // background.
    m_titleFont.setWeight(75);
    const int width = QFontMetrics(m_titleFont).horizontalAdvance(bannerTitle());
    setBackground(width >= wideBannerWidth ? QStringLiteral(":/images/splashscreenWideBanner.png")
                                           : QStringLiteral(":/images/splashscreen.png"));
}

// On failure the window keeps its size and paints no picture, but the path is remembered all the
// same.
bool SplashScreen::setBackground(const QString& path)
{
    m_backgroundPath = path;
    if (!m_background.load(path)) {
        m_background = QPixmap();
        return false;
    }
    setFixedSize(m_background.size());
    return true;
}

// The class name should be one that messageStyleSheet defines. The text goes in unescaped, so
// markup inside it takes effect.
QString SplashScreen::spanText(const QString& text, const QString& className)
{
    return QStringLiteral("<span class=\"") + className + QStringLiteral("\">") + text + QStringLiteral("</span>");
}

QString SplashScreen::successText(const QString& text)
{
    return spanText(text, QStringLiteral("success"));
}

QString SplashScreen::warningText(const QString& text)
{
    return spanText(text, QStringLiteral("warning"));
}

QString SplashScreen::bannerTitle()
{
    return QCoreApplication::translate("Application", buildinfo::bannerTitleWord) + QLatin1Char(' ')
           + QString::fromUtf8(buildinfo::titleVersion);
}

QString SplashScreen::versionText()
{
    return QCoreApplication::translate("krv::SplashScreen", "Version %1.%2.%3 (rev. %4)")
        .arg(buildinfo::versionMajor)
        .arg(buildinfo::versionMinor)
        .arg(buildinfo::versionPatch)
        .arg(QString::fromUtf8(buildinfo::revision));
}

QString SplashScreen::noticeText()
{
    return QCoreApplication::translate("krv::SplashScreen",
                                       "This is edition isn't a certificated medicine product (CE / FDA).");
}

QString SplashScreen::messageStyleSheet(int pixelSize, const QColor& color)
{
    return QStringLiteral("* {font-size:%1px; color:%2; font-family:Arial,Helvetica}\n").arg(pixelSize).arg(color.name())
           + QStringLiteral(".error   {font-weight:bold;color:firebrick}\n"
                            ".warning {font-weight:normal;color:saddlebrown}\n"
                            ".success {font-weight:bold;color:darkgreen}\n"
                            "p {margin:3px 0 0 0}\n");
}

// Centres the title in a field 149 pixels wide from x 390, or 119 wide from x 420. In the narrow
// case a width of 99 gives 10 + 420 = 430. The y value is a baseline: an ascent of 10 gives 78 - 3
// = 75.
QPoint SplashScreen::bannerPosition(int titleWidth, int ascent)
{
    const int x = titleWidth >= wideBannerWidth ? (149 - titleWidth) / 2 + 390 : (119 - titleWidth) / 2 + 420;
    return {x, 78 - (16 - ascent) / 2};
}

void SplashScreen::setMessage(const QString& html)
{
    m_message = html;
    refresh();
}

// repaint() draws immediately instead of queuing, and processEvents() lets the window system catch
// up. Other pending events run here too, so a waiting click can close the window inside this call.
void SplashScreen::refresh()
{
    repaint();
    QCoreApplication::processEvents();
}

bool SplashScreen::event(QEvent* event)
{
    switch (event->type()) {
    // Painted here in full and reported as handled, so the event never reaches a paintEvent.
    case QEvent::Paint: {
        QPainter painter(this);
        if (!m_background.isNull())
            painter.drawPixmap(0, 0, m_background);
        drawContents(painter);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        close();
        return true;
    default:
        return QWidget::event(event);
    }
}

void SplashScreen::drawContents(QPainter& painter)
{
    drawMessage(painter, QRect(238, 83, 306, 160), m_message, SplashScreenMessageColor, m_messageFont.pixelSize());

    painter.setPen(SplashScreenTextColor);
    painter.setFont(m_lineFont);
    painter.drawText(245, 253, versionText());
    painter.drawText(245, 271, noticeText());

    // Long translations shrink the title until it fits the banner; the
    // vertical place keeps the full-size ascent so the baseline stays put.
    const QString title = bannerTitle();
    QFont font = m_titleFont;
    int width = QFontMetrics(font).horizontalAdvance(title);
    const int ascent = QFontMetrics(font).ascent();
    // The lower bound of 1 ends the loop for a title that never fits, as a pixel size of 0 is not
    // valid.
    while (width > 150 && font.pixelSize() > 1) {
        font.setPixelSize(font.pixelSize() - 1);
        width = QFontMetrics(font).horizontalAdvance(title);
    }
    painter.setFont(font);
    painter.drawText(bannerPosition(width, ascent), title);
}

void SplashScreen::drawMessage(QPainter& painter, const QRect& rect, const QString& html, const QColor& color,
                               int pixelSize)
{
    painter.save();
    painter.translate(rect.x() + 1, rect.y() + 1);
    // Set after the translation, so the rectangle starts at 0, 0. A message taller than the field
    // is cut off and does not run into the lines below.
    painter.setClipRect(QRect(0, 0, rect.width(), rect.height()), Qt::ReplaceClip);
    QTextDocument document;
    // Must be set before setHtml, because a default style sheet applies only to HTML inserted
    // after it.
    document.setDefaultStyleSheet(messageStyleSheet(pixelSize, color));
    document.setTextWidth(rect.width());
    document.setHtml(QStringLiteral("<body>") + html + QStringLiteral("</body>"));
    document.setDocumentMargin(6);
    document.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    // Gives back the origin and clip, without which drawContents would draw its lines shifted and
    // cut off.
    painter.restore();
}

}  // namespace krv

#include "moc_SplashScreen.cpp"
