// The movie writer calls FFmpeg's functions by their own names; this file defines each of
// them as a forwarder to the function of the same name in the library opened at run time.
// The forwarders are compiled with hidden visibility, so the libraries' own calls among
// themselves never land here.
#include "movie/movie_libraries.h"

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace {

// Stringifies its argument; reached through LUMORA_SONAME, so a version macro is expanded to its
// number before # applies.
#define LUMORA_TEXT(x) #x
// Builds the file name from the major version in the headers: "avutil" with a major of 58 gives
// "libavutil.so.58". The opened library thus matches the one the code was compiled against.
#define LUMORA_SONAME(name, major) "lib" name ".so." LUMORA_TEXT(major)

// Indexes both kNames and Handles::library; kLibraries is their count.
enum Library { UTIL, SCALE, CODEC, FORMAT, kLibraries };

// In the order their dependencies need: each library's own needs are opened by the system.
const char* const kNames[kLibraries] = {
    LUMORA_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    LUMORA_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    LUMORA_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    LUMORA_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};

struct Handles {
    // Null for a library that failed to open, and for every library after it.
    void* library[kLibraries] = {};
    std::string error;  // empty when every library is open
};

// Opens the libraries once per process. The outcome is kept even when it is a failure, so later
// calls never retry. Opening stops at the first library that will not open and leaves the later
// handles null. RTLD_NOW resolves each library's symbols at open time, so a missing dependency
// shows up here rather than in the middle of a movie. RTLD_LOCAL keeps their symbols out of the
// global scope, so they are reached only through dlsym on these handles.
const Handles& Opened() {
    static Handles handles;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < kLibraries; ++i) {
            handles.library[i] = dlopen(kNames[i], RTLD_NOW | RTLD_LOCAL);
            if (handles.library[i] != nullptr) continue;
            // dlerror may give null; the message then names the library alone.
            const char* why = dlerror();
            handles.error = std::string("Can't load the MPEG library ") + kNames[i] + (why ? std::string(": ") + why : "");
            return;
        }
    });
    return handles;
}

// A function the writer calls only after LoadMovieLibraries succeeded.
void* Symbol(Library library, const char* name) {
    const Handles& handles = Opened();
    // A null handle is never passed on, because dlsym with a null handle searches the default
    // scope on glibc and could find the forwarder itself.
    return handles.library[library] != nullptr ? dlsym(handles.library[library], name) : nullptr;
}

// The names the writer calls, each checked by LoadMovieLibraries before the first movie.
const struct {
    // Picks which handle the name is looked up in; every forwarder below has an entry here,
    // including the one kept only for older libavcodec.
    Library library;
    const char* name;
} kFunctions[] = {
    {UTIL, "av_malloc"}, {UTIL, "av_free"}, {UTIL, "av_freep"}, {UTIL, "av_strerror"},
    {UTIL, "av_log_set_callback"}, {UTIL, "av_log_format_line2"}, {UTIL, "av_get_picture_type_char"},
    {UTIL, "av_frame_alloc"}, {UTIL, "av_frame_free"}, {UTIL, "av_frame_get_buffer"},
    {UTIL, "av_frame_make_writable"}, {SCALE, "sws_getContext"}, {SCALE, "sws_getCachedContext"},
    {SCALE, "sws_scale"}, {SCALE, "sws_freeContext"}, {CODEC, "avcodec_find_encoder"},
    {CODEC, "avcodec_alloc_context3"}, {CODEC, "avcodec_open2"}, {CODEC, "avcodec_free_context"},
    {CODEC, "avcodec_send_frame"}, {CODEC, "avcodec_receive_packet"}, {CODEC, "avcodec_parameters_from_context"},
    {CODEC, "av_packet_alloc"}, {CODEC, "av_packet_free"}, {CODEC, "av_packet_rescale_ts"},
    {CODEC, "av_packet_get_side_data"}, {FORMAT, "avformat_alloc_output_context2"},
    {FORMAT, "avformat_new_stream"}, {FORMAT, "avformat_write_header"}, {FORMAT, "avformat_free_context"},
    {FORMAT, "av_interleaved_write_frame"}, {FORMAT, "av_write_trailer"}, {FORMAT, "avio_alloc_context"},
    {FORMAT, "avio_context_free"}, {FORMAT, "avio_flush"},
#if LIBAVCODEC_VERSION_INT < AV_VERSION_INT(60, 31, 100)
    {FORMAT, "av_stream_new_side_data"},
#endif
};

}  // namespace

// Must succeed before any forwarder is called. Each forwarder binds its pointer on its first call
// and keeps it, so a null bound once would stay null. A failure from Opened is reported first.
// Then each name is checked in table order, and the first missing one ends the check. A second
// call repeats the lookups but never reopens a library.
bool LoadMovieLibraries(std::string* error) {
    const Handles& handles = Opened();
    if (!handles.error.empty()) {
        *error = handles.error;
        return false;
    }
    for (const auto& f : kFunctions) {
        if (Symbol(f.library, f.name) == nullptr) {
            *error = std::string("The MPEG library ") + kNames[f.library] + " has no " + f.name;
            return false;
        }
    }
    return true;
}

// Each forwarder binds its function on its first call.
#define LUMORA_FORWARD(library, result, name, parameters, arguments)                                  \
    result name parameters {                                                                         \
        static const auto bound = reinterpret_cast<decltype(&name)>(Symbol(library, #name));        \
        return bound arguments;                                                                      \
    }

// Each forwarder defines the library function with the signature from its header, so the movie
// code's calls link to these definitions. decltype(&name) takes the pointer type from the header's
// declaration, so a forwarder whose parameters disagree with the header fails to compile. The
// function-local static is initialised once, thread-safely, on the first call. The two
// avio_alloc_context versions follow the const write callback in libavformat 61, as WriteToStream
// does.
LUMORA_FORWARD(UTIL, void*, av_malloc, (size_t size), (size))
LUMORA_FORWARD(UTIL, void, av_free, (void* ptr), (ptr))
LUMORA_FORWARD(UTIL, void, av_freep, (void* ptr), (ptr))
LUMORA_FORWARD(UTIL, int, av_strerror, (int errnum, char* errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size))
LUMORA_FORWARD(UTIL, void, av_log_set_callback, (void (*callback)(void*, int, const char*, va_list)), (callback))
LUMORA_FORWARD(UTIL, int, av_log_format_line2,
               (void* ptr, int level, const char* fmt, va_list vl, char* line, int line_size, int* print_prefix),
               (ptr, level, fmt, vl, line, line_size, print_prefix))
LUMORA_FORWARD(UTIL, char, av_get_picture_type_char, (enum AVPictureType pict_type), (pict_type))
LUMORA_FORWARD(UTIL, AVFrame*, av_frame_alloc, (void), ())
LUMORA_FORWARD(UTIL, void, av_frame_free, (AVFrame** frame), (frame))
LUMORA_FORWARD(UTIL, int, av_frame_get_buffer, (AVFrame* frame, int align), (frame, align))
LUMORA_FORWARD(UTIL, int, av_frame_make_writable, (AVFrame* frame), (frame))

LUMORA_FORWARD(SCALE, SwsContext*, sws_getContext,
               (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat,
                int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param),
               (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
LUMORA_FORWARD(SCALE, SwsContext*, sws_getCachedContext,
               (SwsContext* context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
                const double* param),
               (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
LUMORA_FORWARD(SCALE, int, sws_scale,
               (SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH,
                uint8_t* const dst[], const int dstStride[]),
               (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))
LUMORA_FORWARD(SCALE, void, sws_freeContext, (SwsContext* swsContext), (swsContext))

LUMORA_FORWARD(CODEC, const AVCodec*, avcodec_find_encoder, (enum AVCodecID id), (id))
LUMORA_FORWARD(CODEC, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
LUMORA_FORWARD(CODEC, int, avcodec_open2, (AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options),
               (avctx, codec, options))
LUMORA_FORWARD(CODEC, void, avcodec_free_context, (AVCodecContext** avctx), (avctx))
LUMORA_FORWARD(CODEC, int, avcodec_send_frame, (AVCodecContext* avctx, const AVFrame* frame), (avctx, frame))
LUMORA_FORWARD(CODEC, int, avcodec_receive_packet, (AVCodecContext* avctx, AVPacket* avpkt), (avctx, avpkt))
LUMORA_FORWARD(CODEC, int, avcodec_parameters_from_context, (AVCodecParameters* par, const AVCodecContext* codec),
               (par, codec))
LUMORA_FORWARD(CODEC, AVPacket*, av_packet_alloc, (void), ())
LUMORA_FORWARD(CODEC, void, av_packet_free, (AVPacket** pkt), (pkt))
LUMORA_FORWARD(CODEC, void, av_packet_rescale_ts, (AVPacket* pkt, AVRational tb_src, AVRational tb_dst),
               (pkt, tb_src, tb_dst))
LUMORA_FORWARD(CODEC, uint8_t*, av_packet_get_side_data,
               (const AVPacket* pkt, enum AVPacketSideDataType type, size_t* size), (pkt, type, size))

LUMORA_FORWARD(FORMAT, int, avformat_alloc_output_context2,
               (AVFormatContext** ctx, const AVOutputFormat* oformat, const char* format_name, const char* filename),
               (ctx, oformat, format_name, filename))
LUMORA_FORWARD(FORMAT, AVStream*, avformat_new_stream, (AVFormatContext* s, const AVCodec* c), (s, c))
LUMORA_FORWARD(FORMAT, int, avformat_write_header, (AVFormatContext* s, AVDictionary** options), (s, options))
LUMORA_FORWARD(FORMAT, void, avformat_free_context, (AVFormatContext* s), (s))
LUMORA_FORWARD(FORMAT, int, av_interleaved_write_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt))
LUMORA_FORWARD(FORMAT, int, av_write_trailer, (AVFormatContext* s), (s))
#if LIBAVCODEC_VERSION_INT < AV_VERSION_INT(60, 31, 100)
LUMORA_FORWARD(FORMAT, uint8_t*, av_stream_new_side_data,
               (AVStream* stream, enum AVPacketSideDataType type, size_t size), (stream, type, size))
#endif
#if LIBAVFORMAT_VERSION_MAJOR >= 61
LUMORA_FORWARD(FORMAT, AVIOContext*, avio_alloc_context,
               (unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
                int (*read_packet)(void*, uint8_t*, int), int (*write_packet)(void*, const uint8_t*, int),
                int64_t (*seek)(void*, int64_t, int)),
               (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
#else
LUMORA_FORWARD(FORMAT, AVIOContext*, avio_alloc_context,
               (unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
                int (*read_packet)(void*, uint8_t*, int), int (*write_packet)(void*, uint8_t*, int),
                int64_t (*seek)(void*, int64_t, int)),
               (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
#endif
LUMORA_FORWARD(FORMAT, void, avio_context_free, (AVIOContext** s), (s))
LUMORA_FORWARD(FORMAT, void, avio_flush, (AVIOContext* s), (s))
