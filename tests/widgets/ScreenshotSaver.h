#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>

namespace widgettest {

// With QV_SCREENSHOT_DIR set, the grab is also written there as a PNG.
inline void saveScreenshot(const QPixmap& picture, const QString& name)
{
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace widgettest
