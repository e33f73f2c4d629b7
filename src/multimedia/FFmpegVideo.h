#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class QImage;

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVFrame;
struct AVOutputFormat;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace FFmpeg {

// A frame rate as numerator and denominator (FFmpeg's AVRational layout).
struct Rational {
    int32_t num = 0;
    int32_t den = 1;
    double value() const { return den == 0 ? 0.0 : double(num) / den; }
    bool operator==(const Rational& o) const { return num == o.num && den == o.den; }
};

struct Configuration {
    int32_t width = 1920;
    int32_t height = 1080;
    Rational frameRate{25, 1};
    int32_t container = 0;  // 0 AVI, 1 MPEG transport stream
    int32_t codec = 0;      // 0 MPEG-1 video, 1 MPEG-2 video

    QString fileExtension() const;  // ".ts" or ".avi"
};

// One video file written picture by picture. Used by one thread at a time.
class Video {
public:
    class Error : public std::exception {
        Q_DECLARE_TR_FUNCTIONS(FFmpeg::Video::Error)
    public:
        Error(int code, const QString& message);
        int code() const { return m_code; }
        QString message() const { return m_message; }
        const char* what() const noexcept override { return m_utf8.c_str(); }

    private:
        int m_code;
        QString m_message;
        std::string m_utf8;
    };

    // The largest side each codec's encoder accepts; larger sizes are refused
    // before anything is allocated.
    static int maximumSide(int codec);

    Video(const QString& path, const Configuration& configuration);
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    void open();
    void encodeFrame(const QImage& picture);
    // Hands out the pictures the encoder still holds and writes the trailer;
    // the destructor does the same when it was not called.
    void finish();

    const Configuration& configuration() const { return m_configuration; }

private:
    void addStream(int codecId);
    AVFrame* allocateFrame(int pixelFormat);
    void convert(const QImage& picture);
    void sendAndWrite(const AVFrame* frame);
    void release();
    [[noreturn]] void fail(int code, const QString& message);

    Configuration m_configuration;
    QString m_path;
    AVStream* m_stream = nullptr;
    AVCodecContext* m_codecContext = nullptr;
    AVFrame* m_frame = nullptr;
    AVFrame* m_bgrFrame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    const AVOutputFormat* m_outputFormat = nullptr;
    AVFormatContext* m_formatContext = nullptr;
    const AVCodec* m_encoder = nullptr;
    AVDictionary* m_options = nullptr;
    int64_t m_nextPts = 0;
};

// The frame rates the encoder of the codec number accepts, ascending by value;
// throws Video::Error code 3 when FFmpeg has no such encoder.
std::vector<Rational> supportedFrameRates(int codec);

}  // namespace FFmpeg
