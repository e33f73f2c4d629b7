/*
 * Encodes a sequence of equally sized pictures as MPEG-1 or MPEG-2 video through FFmpeg. open sets
 * up container, encoder and frames and writes the header; encodeFrame converts each picture to the
 * encoder's pixel format and writes the packets that come out; finish drains the encoder and
 * writes the trailer. Errors during these steps go through fail, which releases everything before
 * throwing, so a failed video cannot be continued.
 */
#include "multimedia/FFmpegVideo.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace FFmpeg {

QString Configuration::fileExtension() const
{
    return container == 1 ? QStringLiteral(".ts") : QStringLiteral(".avi");
}

Video::Error::Error(int code, const QString& message)
    : m_code(code), m_message(message), m_utf8(message.toUtf8().toStdString())
{
}

// A requested side of 4096 is too large for MPEG-1, while 4095 is rounded down to 4094 by the
// constructor and passes.
int Video::maximumSide(int codec)
{
    // The sequence header holds 12 bits per side for MPEG-1, 14 with the
    // MPEG-2 extension.
    return codec == 1 ? 16383 : 4095;
}

namespace {

AVCodecID codecIdOf(int codec)
{
    return codec == 1 ? AV_CODEC_ID_MPEG2VIDEO : AV_CODEC_ID_MPEG1VIDEO;
}

}  // namespace

Video::Video(const QString& path, const Configuration& configuration) : m_configuration(configuration), m_path(path)
{
    // Even sides, as 4:2:0 chroma needs (current FFmpeg registers its codecs itself).
    m_configuration.width &= ~1;
    // Clearing the lowest bit turns 641 into 640, and 1 into 0, which open refuses.
    m_configuration.height &= ~1;
}

Video::~Video()
{
    // An exception leaving a destructor would end the program, so errors are dropped here; a
    // caller that wants to know about them calls finish itself.
    try {
        finish();
    } catch (const Error&) {
        // Already released; nothing more can be written.
    }
}

// Never returns, so callers need no cleanup or return after it. Since release clears the format
// context, a later finish does nothing and a later encodeFrame throws.
void Video::fail(int code, const QString& message)
{
    release();
    throw Error(code, message);
}

// Works from any stage of open and may run twice: the FFmpeg calls accept null, and the pointers
// are null afterwards. The file is closed before its format context is freed, because freeing does
// not close it. The stream belongs to that context and is only forgotten.
void Video::release()
{
    avcodec_free_context(&m_codecContext);
    av_frame_free(&m_frame);
    av_frame_free(&m_bgrFrame);
    av_packet_free(&m_packet);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    if (m_formatContext) {
        if (m_formatContext->pb)
            avio_closep(&m_formatContext->pb);
        avformat_free_context(m_formatContext);
        m_formatContext = nullptr;
    }
    av_dict_free(&m_options);
    m_stream = nullptr;
    m_outputFormat = nullptr;
    m_encoder = nullptr;
}

void Video::open()
{
    // The extension serves only to choose the container; the file opened below is m_path as given,
    // without it.
    const QByteArray fileName = (m_path + m_configuration.fileExtension()).toUtf8();
    avformat_alloc_output_context2(&m_formatContext, nullptr, nullptr, fileName.constData());
    if (!m_formatContext)
        fail(3, Error::tr("Invalid format name"));
    m_outputFormat = m_formatContext->oformat;
    if (m_outputFormat->video_codec == AV_CODEC_ID_NONE)
        fail(3, Error::tr("Codec doesn't support video streams"));
    // The message names the nearest permitted size: 5000 x 3000 in MPEG-1 reads (5000, 3000) !=
    // (4095, 3000).
    const int limit = maximumSide(m_configuration.codec);
    if (m_configuration.width <= 0 || m_configuration.height <= 0 || m_configuration.width > limit
        || m_configuration.height > limit)
        fail(4, Error::tr("Invalid image size")
                    + QStringLiteral(" (%1, %2) != (%3, %4)")
                          .arg(m_configuration.width)
                          .arg(m_configuration.height)
                          .arg(std::clamp(m_configuration.width, 2, limit))
                          .arg(std::clamp(m_configuration.height, 2, limit)));
    addStream(codecIdOf(m_configuration.codec));

    AVDictionary* options = nullptr;
    // avcodec_open2 replaces the dictionary with the entries it did not use, so it gets a copy and
    // m_options stays whole for the header. The copy is freed before the result is tested, so a
    // failure does not leak it.
    av_dict_copy(&options, m_options, 0);
    const int opened = avcodec_open2(m_codecContext, m_encoder, &options);
    av_dict_free(&options);
    if (opened < 0)
        fail(2, Error::tr("Stream creation failed"));

    m_frame = allocateFrame(m_codecContext->pix_fmt);
    m_bgrFrame = allocateFrame(AV_PIX_FMT_BGR24);
    m_packet = av_packet_alloc();
    if (!m_packet)
        fail(4, Error::tr("Failed to get buffer"));

    // Has to follow avcodec_open2, which completes the parameters the muxer needs for the header.
    if (avcodec_parameters_from_context(m_stream->codecpar, m_codecContext) < 0)
        fail(3, Error::tr("Copying codec parameters failed"));
    // Opened this late so that the failures above leave the path untouched.
    if (avio_open(&m_formatContext->pb, m_path.toUtf8().constData(), AVIO_FLAG_WRITE) < 0)
        fail(7, Error::tr("Failed to open file for writing"));
    if (avformat_write_header(m_formatContext, &m_options) < 0)
        fail(7, Error::tr("Failed to write video header"));
}

// Fills in m_encoder, m_stream and m_codecContext but does not open the encoder: these settings
// must be in place before open does that. The bit rate is per second, so 1920 x 1080 gives 16 588
// 800 bits per second at any frame rate.
void Video::addStream(int codecId)
{
    m_encoder = avcodec_find_encoder(AVCodecID(codecId));
    if (!m_encoder)
        fail(1, Error::tr("Failed to find encoder for ") + QString::fromUtf8(avcodec_get_name(AVCodecID(codecId))));
    m_stream = avformat_new_stream(m_formatContext, nullptr);
    if (!m_stream)
        fail(2, Error::tr("Failed to create stream"));
    m_stream->id = int(m_formatContext->nb_streams) - 1;
    m_codecContext = avcodec_alloc_context3(m_encoder);
    if (!m_codecContext)
        fail(2, Error::tr("Failed to create stream"));
    if (m_encoder->type != AVMEDIA_TYPE_VIDEO)
        fail(3, Error::tr("Stream other than video requested"));

    AVCodecContext* c = m_codecContext;
    c->codec_id = AVCodecID(codecId);
    // In 64 bits: 8 bits per pixel overflows 32 bits from about 16 000 x 16 000.
    c->bit_rate = int64_t(m_configuration.width) * m_configuration.height * 8;
    c->width = m_configuration.width;
    c->height = m_configuration.height;
    // The time base is the inverse of the frame rate, so one tick is one picture: 30000/1001
    // pictures per second give ticks of 1001/30000 s.
    m_stream->time_base = AVRational{m_configuration.frameRate.den, m_configuration.frameRate.num};
    c->time_base = m_stream->time_base;
    c->framerate = AVRational{m_configuration.frameRate.num, m_configuration.frameRate.den};
    // At 25 pictures per second this puts an intra picture about every half second.
    c->gop_size = 12;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    if (c->codec_id == AV_CODEC_ID_MPEG2VIDEO)
        c->max_b_frames = 2;
    if (c->codec_id == AV_CODEC_ID_MPEG1VIDEO)
        c->mb_decision = 2;
    // Such containers keep the codec headers once in their own header instead of in the stream.
    if (m_outputFormat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

AVFrame* Video::allocateFrame(int pixelFormat)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        fail(4, Error::tr("Failed to get buffer"));
    frame->format = pixelFormat;
    frame->width = m_configuration.width;
    frame->height = m_configuration.height;
    if (av_frame_get_buffer(frame, 32) < 0) {
        // release knows only the members, so this local frame has to be freed before fail throws.
        av_frame_free(&frame);
        fail(4, Error::tr("Failed to get buffer"));
    }
    return frame;
}

void Video::convert(const QImage& picture)
{
    // Compared with the evened size: a video requested 641 wide takes pictures 640 wide.
    if (picture.width() != m_codecContext->width || picture.height() != m_codecContext->height)
        fail(4, Error::tr("Invalid image size")
                    + QStringLiteral(" (%1, %2) != (%3, %4)")
                          .arg(picture.width())
                          .arg(picture.height())
                          .arg(m_codecContext->width)
                          .arg(m_codecContext->height));
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // The encoder may still hold the buffer of an earlier picture; this gives the frame a new one
    // in that case instead of overwriting it.
    if (av_frame_make_writable(m_bgrFrame) < 0 || av_frame_make_writable(m_frame) < 0)
        fail(4, Error::tr("Failed to get buffer"));
    const int width = rgb.width();
    // Copied row by row because both sides pad their rows: at width 642 a row has 1926 bytes,
    // which QImage extends to 1928.
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* src = rgb.constScanLine(y);
        uint8_t* dst = m_bgrFrame->data[0] + std::ptrdiff_t(y) * m_bgrFrame->linesize[0];
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    // Created with the first picture and reused, which holds because the size check above admits
    // one size only.
    if (!m_scaler) {
        m_scaler = sws_getContext(width, rgb.height(), AV_PIX_FMT_BGR24, width, rgb.height(), m_codecContext->pix_fmt,
                                  SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_scaler)
            fail(5, Error::tr("Failed to convert pixel formats"));
    }
    sws_scale(m_scaler, m_bgrFrame->data, m_bgrFrame->linesize, 0, rgb.height(), m_frame->data, m_frame->linesize);
    // Counted in time base ticks: at 25 pictures per second, picture 50 is shown at 2 s.
    m_frame->pts = m_nextPts++;
}

// A null frame tells the encoder that no more pictures follow and makes it give out those it holds
// back.
void Video::sendAndWrite(const AVFrame* frame)
{
    if (avcodec_send_frame(m_codecContext, frame) < 0)
        fail(6, Error::tr("Failed to encode frame"));
    // One picture may yield no packet or several. EAGAIN means the encoder wants another picture
    // first, EOF that it is drained.
    for (;;) {
        const int received = avcodec_receive_packet(m_codecContext, m_packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return;
        if (received < 0)
            fail(6, Error::tr("Error receiving packets"));
        // The muxer may have changed the stream's time base in the header.
        av_packet_rescale_ts(m_packet, m_codecContext->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        const int written = av_interleaved_write_frame(m_formatContext, m_packet);
        av_packet_unref(m_packet);
        if (written < 0)
            fail(7, Error::tr("Failed to write video frame"));
    }
}

void Video::encodeFrame(const QImage& picture)
{
    // Reached before open and after any failure or finish, when there is nothing left to write to.
    if (!m_codecContext || !m_formatContext || !m_formatContext->pb)
        throw Error(7, Error::tr("Failed to open file for writing"));
    convert(picture);
    sendAndWrite(m_frame);
}

void Video::finish()
{
    // Makes a second call harmless, such as the destructor's after an explicit finish.
    if (!m_formatContext)
        return;
    if (m_codecContext && m_formatContext->pb) {
        // MPEG-2 holds back pictures for its B-frames: drain before the trailer.
        sendAndWrite(nullptr);
        const int trailer = av_write_trailer(m_formatContext);
        // Flushed before the error is tested, since a full disk may show only when the buffered
        // bytes are written.
        avio_flush(m_formatContext->pb);
        if (trailer < 0 || m_formatContext->pb->error < 0)
            fail(7, Error::tr("Failed to write video frame"));
    }
    release();
}

std::vector<Rational> supportedFrameRates(int codec)
{
    // Throws directly, as there is no Video here to release. An encoder that lists no rates gives
    // an empty vector.
    const AVCodec* encoder = avcodec_find_encoder(codecIdOf(codec));
    if (!encoder)
        throw Video::Error(3, Video::Error::tr("Codec not found"));
    std::vector<Rational> rates;
    // Deprecated in later FFmpeg versions; this is the one place that reads it.
    for (const AVRational* r = encoder->supported_framerates; r && (r->num != 0 || r->den != 0); ++r)
        rates.push_back(Rational{r->num, r->den});
    std::stable_sort(rates.begin(), rates.end(),
                     [](const Rational& a, const Rational& b) { return a.value() < b.value(); });
    return rates;
}

}  // namespace FFmpeg
