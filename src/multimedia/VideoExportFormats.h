#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>

namespace krv {

// A codec and a container of the video export, by their table numbers
// (those of FFmpeg::Configuration).
struct VideoExportFormat {
    qint32 codec = 0;
    qint32 container = 0;

    bool operator==(const VideoExportFormat& o) const { return codec == o.codec && container == o.container; }
    bool operator!=(const VideoExportFormat& o) const { return !(*this == o); }
};

enum class StereoExportFormat {
    Deactivated = 0,
    OnTopOfEachOther = 1,
    SideBySide = 2,
    Interlaced = 3,
    RedBlueAnaglyph = 4,
    RedCyanAnaglyph = 5,
    GreenMagentaAnaglyph = 6,
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::VideoExportFormat)
Q_DECLARE_METATYPE(krv::StereoExportFormat)

struct VideoCodecInfo {
    QString name;  // shown to the user
    QString id;    // used in setting keys
    QList<double> frameRates;
    std::function<QSize(int width, int height)> frameSizeRule;
};

struct VideoContainerInfo {
    QString name;
    QString id;
    QString extension;  // without the dot
};

// Frame rates in frames per second that the export may offer.
extern const QList<double> standardVideoFrameRates;
extern const QMap<int, VideoCodecInfo> videoCodecTable;
extern const QMap<int, VideoContainerInfo> videoContainerTable;

// Each side at least 8 and rounded up to a multiple of 8.
QSize alignedVideoFrameSize(int width, int height);

QVector<krv::VideoExportFormat> videoExportFormats();
krv::VideoExportFormat defaultVideoExportFormat();
QString videoExportFormatName(const krv::VideoExportFormat& format);  // "AVI (MPEG 1)"
QString videoExportFormatKey(const krv::VideoExportFormat& format);   // "avi:mpeg1"
// The reverse of the key; an unknown part reads as number 0.
krv::VideoExportFormat videoExportFormatFromKey(const QString& key);
QString videoExportFormatExtension(const krv::VideoExportFormat& format);
// The codec's common rates that its encoder accepts, in the encoder's
// ascending order; empty when FFmpeg lacks the encoder.
QList<double> videoExportFrameRates(const krv::VideoExportFormat& format);
double defaultVideoFrameRate();
// The codec's size rule; an unknown codec gets the common rule of both.
QSize videoExportFrameSize(const krv::VideoExportFormat& format, int width, int height);

QString stereoExportFormatName(krv::StereoExportFormat format);
QString stereoExportFormatKey(krv::StereoExportFormat format);
