#pragma once

#include <QImage>
#include <QString>
#include <QVector>

// What a video file holds, read back with libavformat/libavcodec.
struct DecodedVideo {
    QString containerName;  // libavformat's short name, e.g. "avi", "mpegts"
    QString codecName;      // e.g. "mpeg1video"
    QVector<QImage> frames;  // RGB888
    bool ok = false;
};

DecodedVideo decodeVideo(const QString& path);
double psnr(const QImage& a, const QImage& b);
// A picture with smooth gradients and a moving block, different per index.
QImage testPicture(int width, int height, int index);
