#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSize>
#include <QString>

#include <functional>

namespace krv {

// A codec and a container of the video export, by their table keys.
struct VideoExportFormat {
    qint32 codec = 0;
    qint32 container = 0;

    bool operator==(const VideoExportFormat& o) const { return codec == o.codec && container == o.container; }
    bool operator!=(const VideoExportFormat& o) const { return !(*this == o); }
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::VideoExportFormat)

struct VideoCodecInfo {
    QString displayName;
    QString identifier;
    QList<double> frameRates;
    std::function<QSize(int width, int height)> frameSize;
};

struct VideoContainerInfo {
    QString displayName;
    QString identifier;
    QString fileSuffix;
};

// Frame rates in frames per second that the export may offer.
extern const QList<double> standardVideoFrameRates;
extern const QMap<int, VideoCodecInfo> videoCodecTable;
extern const QMap<int, VideoContainerInfo> videoContainerTable;
extern const QString videoFormatDisplayTemplate;  // "%1 (%2)": container, codec
extern const QString videoFormatKeyTemplate;      // "%1:%2": container, codec identifiers

// Each dimension at least 8 and rounded up to a multiple of 8.
QSize alignedVideoFrameSize(int width, int height);

// The four combinations the export dialog offers, in their order.
QList<krv::VideoExportFormat> availableVideoFormats();
QString videoFormatDisplayName(const krv::VideoExportFormat& format);
QString videoFormatFileSuffix(const krv::VideoExportFormat& format);
// "container:codec" as stored in the settings, and back; unknown parts read as key 0.
QString videoFormatKey(const krv::VideoExportFormat& format);
krv::VideoExportFormat parseVideoFormat(const QString& key);
QSize videoFrameSizeFor(const krv::VideoExportFormat& format, int width, int height);

// The encoder's frame rates as (numerator, denominator), ascending by value;
// throws FFmpeg::Video::Error (code 3) when FFmpeg has no encoder for the codec.
QList<QPair<int, int>> encoderFrameRates(int codec);
// The standard frame rates the codec's encoder supports, ascending; empty
// when there is no encoder.
QList<double> supportedVideoFrameRates(int codec);
