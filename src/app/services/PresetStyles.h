#pragma once

#include <QColor>
#include <QString>

// Colours and style sheets that widgets of several folders share.
namespace krv {

// Splash screen: pen of its fixed lines of text, and its status message.
extern const QColor SplashScreenTextColor;
extern const QColor SplashScreenMessageColor;
// Default colour of the HTML text items of graphics scenes.
extern const QColor GraphicsTextDefaultColor;
// Marks a numeric input field whose text is not a valid positive number.
extern const QString InvalidNumberStyleSheet;

}  // namespace krv
