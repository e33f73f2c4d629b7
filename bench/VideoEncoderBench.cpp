// Encoding 1080p MPEG-2 through FFmpeg::Video against a minimal libavcodec
// loop with the same codec, bit rate, GOP, B-frames and swscale input. Both
// outputs are decoded and compared before the ratio is reported.
#include "multimedia/FFmpegVideo.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Builds all test pictures first, then lets two encoders work on the same images: the plain loop
// keeps its packets in memory, the other side writes a file. Both results go through one decoding
// and hashing routine, which yields a picture count and a digest for each. The ratio is set only
// after both counts equal the number of input frames and the digests agree in each round. Decoding
// lies outside the timed spans, so only encoding is measured.
constexpr int W = 1920, H = 1080;

// Each channel is a gradient that shifts with i, so successive frames differ and the encoder has
// motion to follow. The mask wraps values at 256: for i = 1, x = 254, y = 0 red is 257 & 255 = 1,
// green is 2 and blue is 255.
QImage frameAt(int i)
{
    QImage image(W, H, QImage::Format_RGB888);
    for (int y = 0; y < H; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < W; ++x) {
            p[3 * x] = uchar((x + 3 * i) & 255);
            p[3 * x + 1] = uchar((y + 2 * i) & 255);
            p[3 * x + 2] = uchar(((x ^ y) + i) & 255);
        }
    }
    return image;
}

// Hash of every decoded picture of a packet sequence.
QByteArray hashOf(AVCodecContext* dec, AVPacket* pkt, AVFrame* frame, QCryptographicHash& hash, int& count)
{
    // A null packet puts the decoder into draining mode. One packet may yield no picture or
    // several, so the loop below receives until the decoder has none left to give.
    avcodec_send_packet(dec, pkt);
    while (avcodec_receive_frame(dec, frame) == 0) {
        for (int plane = 0; plane < 3; ++plane) {
            // Planes 1 and 2 hold chroma at half size in both directions: 960 x 540 for a 1920 x
            // 1080 picture.
            const int h = plane ? frame->height / 2 : frame->height;
            const int w = plane ? frame->width / 2 : frame->width;
            // Rows are hashed one at a time because linesize may exceed the width; padding bytes
            // would give equal pictures different hashes.
            for (int y = 0; y < h; ++y)
                hash.addData(reinterpret_cast<const char*>(frame->data[plane] + y * frame->linesize[plane]), w);
        }
        ++count;
        av_frame_unref(frame);
    }
    // The results leave through hash and count; the returned array is empty.
    return {};
}

struct Decoded {
    QByteArray hash;
    int frames = 0;
};

// A file that cannot be opened gives zero frames and an empty hash, which fails the caller's count
// check.
Decoded decodeFile(const QString& path)
{
    Decoded out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return out;
    avformat_find_stream_info(fmt, nullptr);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, fmt->streams[0]->codecpar);
    avcodec_open2(dec, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    while (av_read_frame(fmt, pkt) >= 0) {
        hashOf(dec, pkt, frame, hash, out.frames);
        av_packet_unref(pkt);
    }
    // With B-frames the decoder holds pictures back for reordering; without this drain the last
    // ones would be missing from count and hash.
    hashOf(dec, nullptr, frame, hash, out.frames);
    out.hash = hash.result();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return out;
}

// The minimal loop: BGR24 through swscale into YUV 4:2:0, send, receive.
Decoded minimalLoop(const std::vector<QImage>& frames, std::vector<std::vector<uint8_t>>& packets)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    // The cast makes the product 64-bit: 1920 * 1080 * 8 = 16,588,800 bits per second.
    c->bit_rate = int64_t(W) * H * 8;
    c->width = W;
    c->height = H;
    c->time_base = AVRational{1, 25};
    c->framerate = AVRational{25, 1};
    c->gop_size = 12;
    c->max_b_frames = 2;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    avcodec_open2(c, codec, nullptr);
    AVFrame* yuv = av_frame_alloc();
    yuv->format = c->pix_fmt;
    yuv->width = W;
    yuv->height = H;
    av_frame_get_buffer(yuv, 32);
    AVFrame* bgr = av_frame_alloc();
    bgr->format = AV_PIX_FMT_BGR24;
    bgr->width = W;
    bgr->height = H;
    av_frame_get_buffer(bgr, 32);
    SwsContext* sws =
        sws_getContext(W, H, AV_PIX_FMT_BGR24, W, H, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    AVPacket* pkt = av_packet_alloc();
    // The bytes are copied out because the unref releases the packet's data before the next
    // receive.
    auto drain = [&] {
        while (avcodec_receive_packet(c, pkt) == 0) {
            packets.emplace_back(pkt->data, pkt->data + pkt->size);
            av_packet_unref(pkt);
        }
    };
    int64_t pts = 0;
    for (const QImage& image : frames) {
        av_frame_make_writable(bgr);
        // The encoder may still hold a reference to the last picture while it reorders B-frames.
        // This call then gives yuv a fresh buffer, so that the next conversion does not overwrite
        // a waiting picture.
        av_frame_make_writable(yuv);
        for (int y = 0; y < H; ++y) {
            const uchar* s = image.constScanLine(y);
            uint8_t* d = bgr->data[0] + y * bgr->linesize[0];
            for (int x = 0; x < W; ++x) {
                // Swaps red and blue, since the image stores RGB and the frame is declared BGR24.
                d[3 * x] = s[3 * x + 2];
                d[3 * x + 1] = s[3 * x + 1];
                d[3 * x + 2] = s[3 * x];
            }
        }
        sws_scale(sws, bgr->data, bgr->linesize, 0, H, yuv->data, yuv->linesize);
        // Counted in units of time_base, 1/25 s, so frame 25 starts at one second. The values must
        // rise from frame to frame.
        yuv->pts = pts++;
        avcodec_send_frame(c, yuv);
        drain();
    }
    // A null frame ends the stream and releases the pictures still queued for B-frames; the drain
    // after it collects them.
    avcodec_send_frame(c, nullptr);
    drain();
    av_packet_free(&pkt);
    sws_freeContext(sws);
    av_frame_free(&bgr);
    av_frame_free(&yuv);
    avcodec_free_context(&c);
    // The output is in packets; the returned value stays empty.
    return {};
}

Decoded decodePackets(const std::vector<std::vector<uint8_t>>& packets)
{
    Decoded out;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_open2(dec, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const auto& bytes : packets) {
        // Allocates the payload together with the zeroed padding that libavcodec decoders require
        // behind the data.
        av_new_packet(pkt, int(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), pkt->data);
        hashOf(dec, pkt, frame, hash, out.frames);
        av_packet_unref(pkt);
    }
    hashOf(dec, nullptr, frame, hash, out.frames);
    out.hash = hash.result();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    return out;
}

void BM_Mpeg2Encode1080p(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<QImage> frames;
    // Only 25 different pictures occur, but each entry owns its pixels: 250 frames of 6,220,800
    // bytes take about 1.56 GB.
    for (int i = 0; i < count; ++i)
        frames.push_back(frameAt(i % 25));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.avi"));
    // Each side twice, alternating, the faster run counted: the first
    // encoding of a process pays for cold pages whichever side it is.
    double ours = 1e300, loop = 1e300;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            std::vector<std::vector<uint8_t>> packets;
            const auto t0 = std::chrono::steady_clock::now();
            minimalLoop(frames, packets);
            const auto t1 = std::chrono::steady_clock::now();
            {
                // The enclosing block destroys the video before t2 is taken, so closing it counts
                // as encoding time, just as the plain loop's cleanup does, and it is over before
                // the file is decoded.
                FFmpeg::Configuration configuration;
                configuration.codec = 1;
                FFmpeg::Video video(path, configuration);
                video.open();
                for (const QImage& f : frames)
                    video.encodeFrame(f);
            }
            const auto t2 = std::chrono::steady_clock::now();
            loop = std::min(loop, std::chrono::duration<double>(t1 - t0).count());
            ours = std::min(ours, std::chrono::duration<double>(t2 - t1).count());
            const Decoded a = decodeFile(path);
            const Decoded b = decodePackets(packets);
            if (a.frames != count || b.frames != count || a.hash != b.hash) {
                state.SkipWithError("the two encodings decode to different pictures");
                return;
            }
        }
    }
    state.counters["ours_s"] = ours;
    state.counters["loop_s"] = loop;
    // Below 1 means that FFmpeg::Video was faster than the plain loop.
    state.counters["ratio"] = ours / loop;
}

}  // namespace

BENCHMARK(BM_Mpeg2Encode1080p)->Arg(250)->Iterations(1)->Unit(benchmark::kSecond);
