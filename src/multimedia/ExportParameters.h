#pragma once

#include "multimedia/VideoExportFormats.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

// What the export dialog asks for and the export control and the snapshot
// recording read: pictures, one per chosen snapshot.
struct PictureExportParameters {
    QSize size;
    // Positions among the user's snapshots; the recording takes them in
    // ascending order.
    QList<int> snapshots;
    krv::StereoExportFormat stereo = krv::StereoExportFormat::Deactivated;
    QString name;  // without folder, e.g. "Picture"
    QString directory;
    // (path without number, count): may pictures 1..count of the path be
    // replaced? False: nothing is written.
    std::function<bool(const QString& path, int count)> confirmOverwrite;
    QString format;  // "BMP", "JPG" or "PNG"
};

// One video played through the chosen snapshots.
struct VideoExportParameters {
    QSize size;
    QList<int> snapshots;
    krv::StereoExportFormat stereo = krv::StereoExportFormat::Deactivated;
    QString name;
    QString directory;
    std::function<bool(const QString& path)> confirmOverwrite;
    krv::VideoExportFormat format;
    qint32 durationMs = 0;
    double frameRate = 0.0;
};
