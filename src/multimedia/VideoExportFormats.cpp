/*
 * Answers from constant tables which codec and container pairs the video export offers, with their
 * names, setting keys, extensions, frame sizes and frame rates. Codec and container numbers are
 * the keys of the tables and the link between the functions. Frame rates also depend on FFmpeg, as
 * the table's list is cut down to what the encoder reports. Stereo formats get their keys and
 * names from arrays indexed by the enum value.
 */
#include "multimedia/VideoExportFormats.h"

#include "multimedia/FFmpegVideo.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// Defined in the order they depend on each other.
const QList<double> standardVideoFrameRates{23.976, 24, 25, 29.97, 30, 50, 59.9401, 60, 120};

// The ids are part of the setting keys: after a change of an id, keys stored earlier would read as
// number 0.
const QMap<int, VideoCodecInfo> videoCodecTable{
    {0, {QStringLiteral("MPEG 1"), QStringLiteral("mpeg1"), standardVideoFrameRates, alignedVideoFrameSize}},
    {1, {QStringLiteral("MPEG 2"), QStringLiteral("mpeg2"), standardVideoFrameRates, alignedVideoFrameSize}},
};

const QMap<int, VideoContainerInfo> videoContainerTable{
    {0, {QStringLiteral("AVI"), QStringLiteral("avi"), QStringLiteral("avi")}},
    {1, {QStringLiteral("MPEG-TS"), QStringLiteral("mpegts"), QStringLiteral("ts")}},
};

namespace {

// Each pair is codec first, then container: {1, 0} is MPEG 2 in AVI.
const QVector<krv::VideoExportFormat> offeredFormats{{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// Values stored in settings travel as QVariant before any dialog exists.
const int formatMetaType = qRegisterMetaType<krv::VideoExportFormat>("krv::VideoExportFormat");
const int stereoMetaType = qRegisterMetaType<krv::StereoExportFormat>("krv::StereoExportFormat");

// Indexed by the value of StereoExportFormat, as are the English names below, so both must keep
// the order of the enum. The texts serve as keys and as translation sources, so a changed text
// also loses its translation.
const char* const stereoKeys[] = {
    QT_TRANSLATE_NOOP("StereoExportFormat", "Deactivated"),
    QT_TRANSLATE_NOOP("StereoExportFormat", "On-Top-Of-Each-Other"),
    QT_TRANSLATE_NOOP("StereoExportFormat", "Side-By-Side"),
    QT_TRANSLATE_NOOP("StereoExportFormat", "Interlaced"),
    QT_TRANSLATE_NOOP("StereoExportFormat", "Red-Blue-Anaglyph"),
    QT_TRANSLATE_NOOP("StereoExportFormat", "Red-Cyan-Anaglyph"),
    QT_TRANSLATE_NOOP("StereoExportFormat", "Green-Magenta-Anaglyph"),
};
// The English names, for when no catalogue is loaded.
const char* const stereoEnglishNames[] = {"Inactive",          "Stacked",           "Side-by-Side",
                                          "Interlaced",        "Red Blue Anaglyph", "Red Cyan Anaglyph",
                                          "Green Magenta Anaglyph"};

int alignedSide(int value)
{
    // 1080 stays 1080, 1081 becomes 1088, and zero or a negative side becomes 8. The upper bound
    // is the largest multiple of 8 that fits an int.
    const long long v = std::max(value, 8);
    // In 64 bits, so values near INT_MAX do not overflow.
    return int(std::min<long long>((v + 7) / 8 * 8, 0x7FFFFFF8));
}

bool validStereo(krv::StereoExportFormat format)
{
    // An enum value cast from a number can lie outside the named ones; this check guards the array
    // lookups.
    return int(format) >= 0 && int(format) <= 6;
}

}  // namespace

QSize alignedVideoFrameSize(int width, int height)
{
    return QSize(alignedSide(width), alignedSide(height));
}

QVector<krv::VideoExportFormat> videoExportFormats()
{
    return offeredFormats;
}

krv::VideoExportFormat defaultVideoExportFormat()
{
    // Read from the configuration's own defaults so that the two cannot drift apart.
    const FFmpeg::Configuration defaults;
    return {defaults.codec, defaults.container};
}

QString videoExportFormatName(const krv::VideoExportFormat& format)
{
    return QStringLiteral("%1 (%2)").arg(videoContainerTable.value(format.container).name,
                                         videoCodecTable.value(format.codec).name);
}

QString videoExportFormatKey(const krv::VideoExportFormat& format)
{
    // An unknown number finds an empty table entry and leaves its part of the key empty. Codec 1
    // in container 1 gives "mpegts:mpeg2".
    return QStringLiteral("%1:%2").arg(videoContainerTable.value(format.container).id,
                                       videoCodecTable.value(format.codec).id);
}

krv::VideoExportFormat videoExportFormatFromKey(const QString& key)
{
    krv::VideoExportFormat format;
    const QStringList parts = key.split(QLatin1Char(':'));
    // Without exactly one colon the text is no key, and the format keeps codec 0 and container 0.
    if (parts.size() != 2)
        return format;
    for (auto it = videoContainerTable.cbegin(); it != videoContainerTable.cend(); ++it)
        if (it->id == parts[0])
            format.container = it.key();
    // Each part is matched on its own and with case: "mpegts:MPEG2" gives container 1 but codec 0.
    for (auto it = videoCodecTable.cbegin(); it != videoCodecTable.cend(); ++it)
        if (it->id == parts[1])
            format.codec = it.key();
    return format;
}

QString videoExportFormatExtension(const krv::VideoExportFormat& format)
{
    return videoContainerTable.value(format.container).extension;
}

QList<double> videoExportFrameRates(const krv::VideoExportFormat& format)
{
    QList<double> result;
    try {
        const QList<double> common = videoCodecTable.value(format.codec).frameRates;
        for (const FFmpeg::Rational& rate : FFmpeg::supportedFrameRates(format.codec)) {
            const double value = rate.value();
            const auto match = std::find_if(common.cbegin(), common.cend(),
                                            [value](double x) { return std::abs(x - value) < 1e-4; });
            // Appends the table's rounded value, not the encoder's fraction;
            // VideoWriter::setFrameRate finds the fraction again. An unknown codec has no common
            // rates, so the result stays empty.
            if (match != common.cend())
                result.append(*match);
        }
    } catch (const FFmpeg::Video::Error&) {
        return {};
    }
    return result;
}

double defaultVideoFrameRate()
{
    return FFmpeg::Configuration().frameRate.value();
}

QSize videoExportFrameSize(const krv::VideoExportFormat& format, int width, int height)
{
    // Looked up with constFind because value() would return an entry with an empty size rule for
    // an unknown codec, and calling an empty std::function throws.
    const auto it = videoCodecTable.constFind(format.codec);
    return it == videoCodecTable.cend() ? alignedVideoFrameSize(width, height) : it->frameSizeRule(width, height);
}

QString stereoExportFormatKey(krv::StereoExportFormat format)
{
    return validStereo(format) ? QString::fromLatin1(stereoKeys[int(format)]) : QString();
}

QString stereoExportFormatName(krv::StereoExportFormat format)
{
    if (!validStereo(format))
        return {};
    const char* key = stereoKeys[int(format)];
    const QString translated = QCoreApplication::translate("StereoExportFormat", key);
    // translate returns the key itself when it finds no translation, so "Deactivated" is then
    // shown as "Inactive".
    return translated == QLatin1String(key) ? QString::fromLatin1(stereoEnglishNames[int(format)]) : translated;
}
