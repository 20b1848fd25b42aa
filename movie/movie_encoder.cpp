#include "movie/movie_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "base/text.h"
#include "core/outstream.h"

namespace {

constexpr int kFramesPerSecond = 25;
// A fixed quantiser: the movie keeps the pictures' detail whatever their size, where a
// fixed bit rate would starve large frames.
constexpr int kQuantiser = 3;
constexpr int kGroupOfPictures = 12;
constexpr int kBFrames = 2;
// The video buffer the stream declares (the largest the program stream's players take).
constexpr int kBufferBits = 1835008;
constexpr int kMaxRate = 9800000;
constexpr int kIoBufferBytes = 64 * 1024;
// Rows of the working pictures are this many bytes apart at least, for the converters.
constexpr int kRowAlign = 64;

int RoundUp(int v, int to) { return (v + to - 1) / to * to; }

std::string LibraryError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The muxer's writes go to the save dispatch's stream.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
int WriteToStream(void* opaque, const uint8_t* data, int bytes) {
#else
int WriteToStream(void* opaque, uint8_t* data, int bytes) {
#endif
    auto* out = static_cast<OutStream*>(opaque);
    return out->Write(data, static_cast<size_t>(bytes)) ? bytes : AVERROR(EIO);
}

struct AlignedFree {
    void operator()(uint8_t* p) const { av_free(p); }
};
using AlignedBuffer = std::unique_ptr<uint8_t, AlignedFree>;

// Copies h rows of w pixels (24 bits; `first` is the top row, `stride` from one row to the
// next, negative for a bottom-up picture) into a W x H picture, repeating the last column
// and the last row into the padding.
void PadInto(const uint8_t* first, ptrdiff_t stride, int w, int h, uint8_t* into, int intoStride, int W, int H) {
    const size_t rowBytes = static_cast<size_t>(w) * 3;
    for (int y = 0; y < H; ++y) {
        uint8_t* d = into + static_cast<ptrdiff_t>(y) * intoStride;
        if (y >= h) {
            std::memcpy(d, into + static_cast<ptrdiff_t>(h - 1) * intoStride, static_cast<size_t>(W) * 3);
            continue;
        }
        std::memcpy(d, first + stride * y, rowBytes);
        const uint8_t* last = d + rowBytes - 3;
        for (uint8_t* p = d + rowBytes; p < d + static_cast<size_t>(W) * 3; p += 3) std::memcpy(p, last, 3);
    }
}

// The program stream declares the video buffer the encoder was set up with; the encoder
// states it among its side data, which newer libraries hand to the stream themselves.
bool CopyBufferFacts(const AVCodecContext* codec, AVStream* stream) {
#if LIBAVCODEC_VERSION_INT < AV_VERSION_INT(60, 31, 100)
    for (int i = 0; i < codec->nb_coded_side_data; ++i) {
        const AVPacketSideData& side = codec->coded_side_data[i];
        uint8_t* data = av_stream_new_side_data(stream, side.type, side.size);
        if (data == nullptr) return false;
        std::memcpy(data, side.data, side.size);
    }
#else
    (void)codec;
    (void)stream;
#endif
    return true;
}

}  // namespace

struct MovieEncoder::Library {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* resize = nullptr;
    SwsContext* convert = nullptr;
    AlignedBuffer resized;  // a frame of another size, at the movie's size
    AlignedBuffer padded;   // the frame at the coded size, top row first
    int resizedStride = 0;
    int paddedStride = 0;
    bool headerWritten = false;

    ~Library() {
        // The trailer is written only by a finished movie; a stopped one is thrown away.
        sws_freeContext(resize);
        sws_freeContext(convert);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_free_context(format);
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

MovieEncoder::MovieEncoder(OutStream& out, int width, int height)
    : out_(out), width_(width), height_(height), codedWidth_(RoundUp(width, 16)), codedHeight_(RoundUp(height, 16)),
      lib_(new Library) {}

MovieEncoder::~MovieEncoder() = default;

bool MovieEncoder::Open(std::string* error) {
    Library& l = *lib_;
    int r = avformat_alloc_output_context2(&l.format, nullptr, "vob", nullptr);
    if (r < 0 || l.format == nullptr) {
        *error = "Can't set up the MPEG program stream";
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    l.codec = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (l.codec == nullptr) {
        *error = "No MPEG-2 video encoder available";
        return false;
    }
    AVCodecContext& c = *l.codec;
    c.width = codedWidth_;
    c.height = codedHeight_;
    c.time_base = AVRational{1, kFramesPerSecond};
    c.framerate = AVRational{kFramesPerSecond, 1};
    c.sample_aspect_ratio = AVRational{1, 1};
    c.pix_fmt = AV_PIX_FMT_YUV420P;
    c.gop_size = kGroupOfPictures;
    c.max_b_frames = kBFrames;
    c.flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_PSNR;
    c.global_quality = FF_QP2LAMBDA * kQuantiser;
    c.rc_buffer_size = kBufferBits;
    c.rc_max_rate = kMaxRate;
    if (l.format->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = avcodec_open2(l.codec, codec, nullptr)) < 0) {
        *error = FormatText("Can't start the MPEG encoder for %d x %d pixels", codedWidth_, codedHeight_);
        return false;
    }
    l.stream = avformat_new_stream(l.format, nullptr);
    if (l.stream == nullptr || avcodec_parameters_from_context(l.stream->codecpar, l.codec) < 0) {
        *error = "Can't set up the MPEG video stream";
        return false;
    }
    l.stream->time_base = c.time_base;
    if (!CopyBufferFacts(l.codec, l.stream)) {
        *error = "Not enough memory for the MPEG writer";
        return false;
    }
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    l.io = buffer != nullptr ? avio_alloc_context(buffer, kIoBufferBytes, 1, &out_, nullptr, WriteToStream, nullptr)
                             : nullptr;
    if (l.io == nullptr) {
        av_free(buffer);
        *error = "Not enough memory for the MPEG writer";
        return false;
    }
    l.format->pb = l.io;
    if ((r = avformat_write_header(l.format, nullptr)) < 0) {
        *error = "Can't write the MPEG stream header: " + LibraryError(r);
        return false;
    }
    l.headerWritten = true;
    l.frame = av_frame_alloc();
    l.packet = av_packet_alloc();
    l.paddedStride = RoundUp(codedWidth_ * 3, kRowAlign);
    l.padded.reset(static_cast<uint8_t*>(av_malloc(static_cast<size_t>(l.paddedStride) * codedHeight_)));
    l.convert = sws_getContext(codedWidth_, codedHeight_, AV_PIX_FMT_BGR24, codedWidth_, codedHeight_,
                               AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (l.frame == nullptr || l.packet == nullptr || !l.padded || l.convert == nullptr) {
        *error = "Not enough memory for the MPEG writer";
        return false;
    }
    l.frame->format = AV_PIX_FMT_YUV420P;
    l.frame->width = codedWidth_;
    l.frame->height = codedHeight_;
    if (av_frame_get_buffer(l.frame, 0) < 0) {
        *error = "Not enough memory for the MPEG writer";
        return false;
    }
    return true;
}

// Puts `frame` into the padded picture at the coded size, resizing it first when its size
// is not the movie's.
bool MovieEncoder::Fit(const MovieFrame& frame, std::string* error) {
    Library& l = *lib_;
    const uint8_t* top = frame.rows + static_cast<ptrdiff_t>(frame.height - 1) * frame.rowBytes;
    ptrdiff_t stride = -static_cast<ptrdiff_t>(frame.rowBytes);
    if (frame.width != width_ || frame.height != height_) {
        l.resize = sws_getCachedContext(l.resize, frame.width, frame.height, AV_PIX_FMT_BGR24, width_, height_,
                                        AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!l.resized) {
            l.resizedStride = RoundUp(width_ * 3, kRowAlign);
            l.resized.reset(static_cast<uint8_t*>(av_malloc(static_cast<size_t>(l.resizedStride) * height_)));
        }
        if (l.resize == nullptr || !l.resized) {
            *error = FormatText("Can't resize a frame of %d x %d pixels to %d x %d", frame.width, frame.height,
                                width_, height_);
            return false;
        }
        const uint8_t* source[4] = {top, nullptr, nullptr, nullptr};
        const int sourceStride[4] = {static_cast<int>(stride), 0, 0, 0};
        uint8_t* into[4] = {l.resized.get(), nullptr, nullptr, nullptr};
        const int intoStride[4] = {l.resizedStride, 0, 0, 0};
        sws_scale(l.resize, source, sourceStride, 0, frame.height, into, intoStride);
        top = l.resized.get();
        stride = l.resizedStride;
    }
    PadInto(top, stride, width_, height_, l.padded.get(), l.paddedStride, codedWidth_, codedHeight_);
    return true;
}

bool MovieEncoder::Add(const MovieFrame& frame, int64_t index, std::string* error) {
    Library& l = *lib_;
    if (frame.width < 1 || frame.height < 1 || frame.rowBytes < static_cast<uint32_t>(frame.width) * 3) {
        *error = FormatText("Frame %d has no pixels", static_cast<int>(index + 1));
        return false;
    }
    if (!Fit(frame, error)) return false;
    if (av_frame_make_writable(l.frame) < 0) {
        *error = "Not enough memory for the MPEG writer";
        return false;
    }
    const uint8_t* source[4] = {l.padded.get(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {l.paddedStride, 0, 0, 0};
    sws_scale(l.convert, source, sourceStride, 0, codedHeight_, l.frame->data, l.frame->linesize);
    l.frame->pts = index;
    l.frame->quality = l.codec->global_quality;  // the fixed quantiser is taken from each frame
    const int r = avcodec_send_frame(l.codec, l.frame);
    if (r < 0) {
        *error = "The MPEG encoder refused a frame: " + LibraryError(r);
        return false;
    }
    return Drain(error);
}

bool MovieEncoder::Drain(std::string* error) {
    Library& l = *lib_;
    for (;;) {
        int r = avcodec_receive_packet(l.codec, l.packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            *error = "MPEG encoding failed: " + LibraryError(r);
            return false;
        }
        RecordStats();
        av_packet_rescale_ts(l.packet, l.codec->time_base, l.stream->time_base);
        l.packet->stream_index = l.stream->index;
        r = av_interleaved_write_frame(l.format, l.packet);
        if (r < 0 || !out_.Ok()) {
            *error = "Can't write the MPEG file";
            return false;
        }
    }
}

bool MovieEncoder::Finish(std::string* error) {
    Library& l = *lib_;
    const int r = avcodec_send_frame(l.codec, nullptr);
    if (r < 0 && r != AVERROR_EOF) {
        *error = "MPEG encoding failed: " + LibraryError(r);
        return false;
    }
    if (!Drain(error)) return false;
    if (av_write_trailer(l.format) < 0) {
        *error = "Can't write the MPEG file";
        return false;
    }
    avio_flush(l.io);
    if (l.io->error < 0 || !out_.Ok()) {
        *error = "Can't write the MPEG file";
        return false;
    }
    return true;
}

void MovieEncoder::RecordStats() {
    const AVPacket& p = *lib_->packet;
    MovieFrameStats s;
    s.frame = p.pts;
    s.bytes = p.size;
    size_t size = 0;
    const uint8_t* data = av_packet_get_side_data(&p, AV_PKT_DATA_QUALITY_STATS, &size);
    if (data != nullptr && size >= 6) {
        s.quantiser = static_cast<double>(AV_RL32(data)) / FF_QP2LAMBDA;
        s.type = av_get_picture_type_char(static_cast<AVPictureType>(data[4]));
        const int errors = std::min<int>(data[5], 3);
        for (int i = 0; i < errors && size >= static_cast<size_t>(8 + 8 * (i + 1)); ++i) {
            const double error = static_cast<double>(AV_RL64(data + 8 + 8 * i));
            const double pixels = i == 0 ? double(codedWidth_) * codedHeight_
                                         : double(codedWidth_ / 2) * (codedHeight_ / 2);
            // A frame coded without loss has no finite figure; 99.99 dB stands for it.
            s.psnr[i] = error > 0 ? std::min(99.99, 10.0 * std::log10(255.0 * 255.0 * pixels / error)) : 99.99;
            s.planes = i + 1;
        }
    }
    stats_.push_back(s);
}

std::vector<MovieFrameStats> MovieEncoder::Stats() const {
    std::vector<MovieFrameStats> sorted = stats_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MovieFrameStats& a, const MovieFrameStats& b) { return a.frame < b.frame; });
    return sorted;
}

std::string MovieStatsText(const std::vector<MovieFrameStats>& stats, int codedWidth, int codedHeight) {
    std::string text = FormatText("MPEG-2 video, %d x %d, %d frames a second\n", codedWidth, codedHeight,
                                  kFramesPerSecond);
    text += "Frame Type  Bytes  Quantiser  PSNR Y  PSNR U  PSNR V\n";
    for (const MovieFrameStats& s : stats) {
        text += FormatText("%5lld  %c  %8d  %6.2f", static_cast<long long>(s.frame + 1), s.type, s.bytes, s.quantiser);
        for (int i = 0; i < s.planes; ++i) text += FormatText("  %6.2f", s.psnr[i]);
        text += "\n";
    }
    return text;
}
