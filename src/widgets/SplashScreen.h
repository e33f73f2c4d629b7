#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QString>

class QPainter;

namespace krv {

// Frameless start-up picture (and the about box): background picture, banner
// title, version and notice lines, and one HTML status message. Messages use
// the span helpers, whose classes "success", "warning" and "error" the
// message style sheet colours. Any key or mouse press closes it.
class SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    QString message() const { return m_message; }

    // "<span class="name">text</span>"; nothing else is added.
    static QString spanText(const QString& text, const QString& className);
    static QString successText(const QString& text);
    static QString warningText(const QString& text);

    // Translated title word and title version, as the banner shows it.
    static QString bannerTitle();
    // "Version: 1.2.3 (Revision: abcdef012345)" in English.
    static QString versionText();
    static QString noticeText();
    // The message style sheet for a pixel size and the message colour.
    static QString messageStyleSheet(int pixelSize, const QColor& color);

    // Where the banner title goes for the given width and the unshrunk
    // font's ascent: the baseline point of the text.
    static QPoint bannerPosition(int titleWidth, int ascent);
    // Widths from this up select the wide banner picture.
    static constexpr int wideBannerWidth = 120;

    QFont titleFont() const { return m_titleFont; }
    QFont lineFont() const { return m_lineFont; }
    // The picture chosen at construction (a resource path).
    QString backgroundPath() const { return m_backgroundPath; }
    // Loads the background; a picture that does not load leaves the window
    // without picture and fixed size, and the texts are still drawn.
    bool setBackground(const QString& path);

public slots:
    // Replaces the message, repaints at once and handles pending events, so
    // the text shows while start-up keeps the event loop busy. Timers and
    // other queued events may run inside this call.
    void setMessage(const QString& html);
    void refresh();

protected:
    bool event(QEvent* event) override;

private:
    void drawContents(QPainter& painter);
    static void drawMessage(QPainter& painter, const QRect& rect, const QString& html, const QColor& color,
                            int pixelSize);

    QFont m_titleFont;
    QFont m_messageFont;
    QFont m_lineFont;
    QPixmap m_background;
    QString m_backgroundPath;
    QString m_message;
};

}  // namespace krv
