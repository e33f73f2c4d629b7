/*
 * Answers questions about video export formats from two tables, one of codecs and one of
 * containers. A format is a pair of keys into them, from which names, file suffix, text key and
 * frame size are looked up. Frame rates also need FFmpeg: encoderFrameRates reads what the encoder
 * accepts, and supportedVideoFrameRates keeps the rates that the codec's standard list contains
 * too.
 */
#include "app/VideoExportFormats.h"

#include "app/VideoError.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cmath>

// Defined in the order they depend on each other; current FFmpeg registers
// its codecs itself, so nothing is registered here.
const QList<double> standardVideoFrameRates{23.976, 24, 25, 29.97, 30, 50, 59.9401, 60, 120};

const QMap<int, VideoCodecInfo> videoCodecTable{
    {0, {QStringLiteral("MPEG 1"), QStringLiteral("mpeg1"), standardVideoFrameRates, alignedVideoFrameSize}},
    {1, {QStringLiteral("MPEG 2"), QStringLiteral("mpeg2"), standardVideoFrameRates, alignedVideoFrameSize}},
};

const QMap<int, VideoContainerInfo> videoContainerTable{
    {0, {QStringLiteral("AVI"), QStringLiteral("avi"), QStringLiteral("avi")}},
    {1, {QStringLiteral("MPEG-TS"), QStringLiteral("mpegts"), QStringLiteral("ts")}},
};

namespace {

const QList<krv::VideoExportFormat> offeredFormats{{0, 0}, {1, 0}, {0, 1}, {1, 1}};

const int metaTypeRegistration = qRegisterMetaType<krv::VideoExportFormat>("krv::VideoExportFormat");

// Rounds up to a multiple of 8, with 8 as the least: 1080 stays, 1081 becomes (1081 + 7) / 8 * 8 =
// 1088, and 0 or a negative value gives 8. The upper limit is the largest multiple of 8 an int can
// hold.
int alignedDimension(int value)
{
    const int v = std::max(value, 8);
    // In 64 bits, so values near INT_MAX do not overflow.
    return int(std::min<long long>((static_cast<long long>(v) + 7) / 8 * 8, 0x7FFFFFF8));
}

}  // namespace

const QString videoFormatDisplayTemplate = QStringLiteral("%1 (%2)");
// Container first, then codec, as in "avi:mpeg2"; parseVideoFormat splits at the colon, so no
// identifier may contain one.
const QString videoFormatKeyTemplate = QStringLiteral("%1:%2");

QSize alignedVideoFrameSize(int width, int height)
{
    return QSize(alignedDimension(width), alignedDimension(height));
}

QList<krv::VideoExportFormat> availableVideoFormats()
{
    return offeredFormats;
}

QString videoFormatDisplayName(const krv::VideoExportFormat& format)
{
    return videoFormatDisplayTemplate.arg(videoContainerTable.value(format.container).displayName,
                                          videoCodecTable.value(format.codec).displayName);
}

QString videoFormatFileSuffix(const krv::VideoExportFormat& format)
{
    return videoContainerTable.value(format.container).fileSuffix;
}

QString videoFormatKey(const krv::VideoExportFormat& format)
{
    return videoFormatKeyTemplate.arg(videoContainerTable.value(format.container).identifier,
                                      videoCodecTable.value(format.codec).identifier);
}

// Reverses videoFormatKey: "ts:mpeg2" matches no container, because the identifier is "mpegts",
// not the suffix. A half that matches nothing leaves its member as the default constructor set it,
// while the other half still counts.
krv::VideoExportFormat parseVideoFormat(const QString& key)
{
    krv::VideoExportFormat format;
    const QStringList parts = key.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return format;
    for (auto it = videoContainerTable.cbegin(); it != videoContainerTable.cend(); ++it) {
        if (it->identifier == parts[0]) {
            format.container = it.key();
            break;
        }
    }
    for (auto it = videoCodecTable.cbegin(); it != videoCodecTable.cend(); ++it) {
        if (it->identifier == parts[1]) {
            format.codec = it.key();
            break;
        }
    }
    return format;
}

QSize videoFrameSizeFor(const krv::VideoExportFormat& format, int width, int height)
{
    const auto it = videoCodecTable.constFind(format.codec);
    // An unknown codec, or one without a size function, gives an invalid QSize.
    return it == videoCodecTable.cend() || !it->frameSize ? QSize() : it->frameSize(width, height);
}

QList<QPair<int, int>> encoderFrameRates(int codec)
{
    // Any number other than 1 asks for the MPEG-1 encoder.
    const AVCodec* encoder = avcodec_find_encoder(codec == 1 ? AV_CODEC_ID_MPEG2VIDEO : AV_CODEC_ID_MPEG1VIDEO);
    if (!encoder)
        throw FFmpeg::Video::Error::codecNotFound();
    QList<QPair<int, int>> rates;
    // FFmpeg ends this array with a 0/0 entry; a null array leaves the list empty.
    for (const AVRational* r = encoder->supported_framerates; r && (r->num != 0 || r->den != 0); ++r)
        rates.append(qMakePair(r->num, r->den));
    // Sorted by quotient, not by numerator: 24000/1001 comes before 24/1. supportedVideoFrameRates
    // keeps this order.
    std::stable_sort(rates.begin(), rates.end(), [](const QPair<int, int>& a, const QPair<int, int>& b) {
        return double(a.first) / a.second < double(b.first) / b.second;
    });
    return rates;
}

QList<double> supportedVideoFrameRates(int codec)
{
    QList<double> result;
    try {
        const QList<double> standard = videoCodecTable.value(codec).frameRates;
        for (const QPair<int, int>& rate : encoderFrameRates(codec)) {
            if (rate.second == 0)
                continue;
            const double value = double(rate.first) / rate.second;
            // The tolerance joins exact fractions to the rounded standard values: 30000/1001 is
            // about 29.97003, within 0.0001 of 29.97. The standard value is what gets returned.
            const auto match = std::find_if(standard.cbegin(), standard.cend(),
                                            [value](double r) { return std::abs(r - value) < 1e-4; });
            if (match != standard.cend())
                result.append(*match);
        }
    } catch (const FFmpeg::Video::Error&) {
        // A missing encoder looks to the caller like a codec without matching rates: an empty
        // list.
        return {};
    }
    return result;
}
