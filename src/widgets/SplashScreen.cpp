#include "widgets/SplashScreen.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QTextDocument>

namespace krv {

namespace {
const QColor fixedTextColor(132, 130, 119);
const QColor messageColor(64, 62, 55);
}  // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_background(QStringLiteral(":/images/splashscreen.png"))
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    setObjectName(QStringLiteral("SplashScreen"));
    if (m_background.isNull()) {
        m_background = QPixmap(640, 400);
        m_background.fill(QColor(230, 228, 220));
    }
    setFixedSize(m_background.size() / m_background.devicePixelRatio());
    m_versionLines << QCoreApplication::applicationName()
                   << QCoreApplication::translate("SplashScreen", "Version %1").arg(QCoreApplication::applicationVersion());
}

QString SplashScreen::successHtml(const QString& text)
{
    return QStringLiteral("<span class=\"success\">%1</span>").arg(text);
}

QString SplashScreen::warningHtml(const QString& text)
{
    return QStringLiteral("<span class=\"warning\">%1</span>").arg(text);
}

void SplashScreen::setMessage(const QString& html)
{
    m_message = html;
    refresh();
}

void SplashScreen::refresh()
{
    repaint();
    QCoreApplication::processEvents();
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_background);

    const int left = 32;
    int top = height() / 2;
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.1);
    painter.setFont(font);
    painter.setPen(fixedTextColor);
    const QFontMetrics metrics(font);
    for (const QString& line : m_versionLines) {
        painter.drawText(left, top, line);
        top += metrics.height();
    }

    QTextDocument document;
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(QStringLiteral(".success { color: #3a7d2c; } .warning { color: #b05a00; }"));
    document.setTextWidth(width() - 2 * left);
    document.setHtml(QStringLiteral("<div style=\"color: %1\">%2</div>").arg(messageColor.name(), m_message));
    painter.translate(left, top);
    document.drawContents(&painter);
}

}  // namespace krv
