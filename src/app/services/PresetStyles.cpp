#include "app/services/PresetStyles.h"

namespace krv {

const QColor SplashScreenTextColor(132, 130, 119);
const QColor SplashScreenMessageColor(64, 62, 55);
const QColor GraphicsTextDefaultColor(Qt::white);
const QString InvalidNumberStyleSheet = QStringLiteral("QLineEdit{color:orange; background-color:red;}");

}  // namespace krv
