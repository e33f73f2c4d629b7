/*
 * Reads a video file back into RGB images with FFmpeg and supplies the pictures and the measure by
 * which tests compare them. decodeVideo opens the container, picks the video stream and feeds its
 * packets to the decoder; each frame that comes out goes through appendFrame, which converts it
 * and adds it to the result in the decoder's output order. testPicture depends only on its size
 * and index, so a test can draw a picture again and hold it against the decoded frame with psnr.
 */
#include "VideoDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

void appendFrame(AVFrame* frame, DecodedVideo& out)
{
    // swscale writes whole vector blocks past the end of a line, so it
    // draws into a frame of FFmpeg's own alignment and padding; a QImage's
    // lines are only 4-byte aligned, and its last one ends the allocation.
    AVFrame* rgb = av_frame_alloc();
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = frame->width;
    rgb->height = frame->height;
    SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    // A frame that fails at one of these steps is left out, so a caller notices it by the frame
    // count.
    if (sws && av_frame_get_buffer(rgb, 0) == 0 &&
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, rgb->data, rgb->linesize) == frame->height) {
        QImage image(frame->width, frame->height, QImage::Format_RGB888);
        // Copied line by line because the two strides differ: a line has 3 * width bytes of
        // pixels, and each buffer adds padding of its own after them.
        for (int y = 0; y < frame->height; ++y)
            std::memcpy(image.scanLine(y), rgb->data[0] + std::ptrdiff_t(y) * rgb->linesize[0],
                        std::size_t(3 * frame->width));
        out.frames.append(image);
    }
    sws_freeContext(sws);
    av_frame_free(&rgb);
}

}  // namespace

DecodedVideo decodeVideo(const QString& path)
{
    DecodedVideo out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return out;
    avformat_find_stream_info(format, nullptr);
    out.containerName = QString::fromLatin1(format->iformat->name);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return out;
    }
    const AVCodecParameters* par = format->streams[index]->codecpar;
    out.codecName = QString::fromLatin1(avcodec_get_name(par->codec_id));
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(ctx, par);
    avcodec_open2(ctx, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may give no frame or several, so after each send the decoder is emptied until it
    // has nothing more to hand out.
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            appendFrame(frame, out);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(ctx, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended. It then releases the frames it
    // held back for reordering, which would otherwise be missing at the end.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    out.ok = true;
    return out;
}

double psnr(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    // Pictures of different sizes score 0, which fails a minimum such as 30.
    if (x.size() != y.size())
        return 0;
    double sum = 0;
    for (int r = 0; r < x.height(); ++r) {
        const uchar* p = x.constScanLine(r);
        const uchar* q = y.constScanLine(r);
        for (int i = 0; i < 3 * x.width(); ++i) {
            const double d = double(p[i]) - q[i];
            sum += d * d;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    // Equal pictures have no error to divide by, so 99 stands for a perfect match. A mean squared
    // error of 65 gives 10 * log10(65025 / 65), about 30 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

QImage testPicture(int width, int height, int index)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The block's centre moves 7 pixels per index and wraps at the width: at width 328,
            // index 47 puts it at 329 % 328 = 1.
            const bool block = std::abs(x - (index * 7) % width) < width / 6 && std::abs(y - height / 2) < height / 6;
            line[x] = block ? qRgb(230, 40, 30) : qRgb(255 * x / width, 255 * y / height, (60 + 17 * index) % 256);
        }
    }
    return image;
}
