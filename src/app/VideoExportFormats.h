#pragma once

// The start-up names of the video format vocabulary, kept for their callers;
// the implementation is the multimedia module's.
#include "multimedia/FFmpegVideo.h"
#include "multimedia/VideoExportFormats.h"

#include <QPair>

inline QList<krv::VideoExportFormat> availableVideoFormats()
{
    return videoExportFormats().toList();
}
inline QString videoFormatDisplayName(const krv::VideoExportFormat& format)
{
    return videoExportFormatName(format);
}
inline QString videoFormatFileSuffix(const krv::VideoExportFormat& format)
{
    return videoExportFormatExtension(format);
}
inline QString videoFormatKey(const krv::VideoExportFormat& format)
{
    return videoExportFormatKey(format);
}
inline krv::VideoExportFormat parseVideoFormat(const QString& key)
{
    return videoExportFormatFromKey(key);
}
inline QSize videoFrameSizeFor(const krv::VideoExportFormat& format, int width, int height)
{
    return videoExportFrameSize(format, width, height);
}
// Throws FFmpeg::Video::Error (code 3) when FFmpeg has no encoder for the codec.
inline QList<QPair<int, int>> encoderFrameRates(int codec)
{
    QList<QPair<int, int>> rates;
    for (const FFmpeg::Rational& r : FFmpeg::supportedFrameRates(codec))
        rates.append(qMakePair(int(r.num), int(r.den)));
    return rates;
}
inline QList<double> supportedVideoFrameRates(int codec)
{
    return videoExportFrameRates({codec, 0});
}
