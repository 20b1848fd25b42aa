// The MPEG movie writer: a sequence of 24-bit pictures becomes MPEG-2 video in an MPEG
// program stream, 25 frames a second, written through the save dispatch's output stream.
// The frames come from a source below which this layer sits: the animation's frame table,
// the current picture alone, or a run over a list of files.
#pragma once

#include <cstdint>
#include <string>

#include "core/dib.h"
#include "core/formats.h"

class OutStream;

// One frame as a source hands it over: 24-bit rows (blue, green, red), bottom row first,
// `rowBytes` apart. Null rows: the source has no such frame.
struct MovieFrame {
    const uint8_t* rows = nullptr;
    int width = 0;
    int height = 0;
    uint32_t rowBytes = 0;
};

class MovieFrameSource {
public:
    virtual ~MovieFrameSource() = default;
    virtual int Count() const = 0;
    // The movie's size: the first frame's. Frames of another size are resized to it.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Frame `index` (from 0). Its rows stay valid until the next call.
    virtual MovieFrame Frame(int index) = 0;
};

// The frames of the animation in the frame table.
class AnimationMovieFrames : public MovieFrameSource {
public:
    AnimationMovieFrames();
    int Count() const override { return count_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    MovieFrame Frame(int index) override;

private:
    int count_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// One picture as a movie of one frame.
class StillMovieFrame : public MovieFrameSource {
public:
    explicit StillMovieFrame(const CDib& picture) : picture_(picture) {}
    int Count() const override { return 1; }
    int Width() const override { return picture_.width; }
    int Height() const override { return picture_.height; }
    MovieFrame Frame(int index) override;

private:
    const CDib& picture_;
};

// Encodes every frame of `frames` into `out`. Before each frame it shows "Writing MPEG
// Frame n of m, Time t" through `showProgress` (may be null), lets pending messages
// through, and stops when Escape has left the movie-writing state. With AllowMPEGStats on,
// a finished movie also leaves the encoder's figures for each frame in "Stats.txt" in the
// current directory. 0; -1 when stopped, or after reporting a failure (caption
// "Write MPEG").
int EncodeMovie(OutStream& out, MovieFrameSource& frames, void (*showProgress)(const std::string& text));

// The time shown in the progress title: "h hr, m min" from an hour on, "m min, s sec"
// from a minute on, else seconds with tenths.
std::string MovieElapsedText(int64_t milliseconds);

// A run over a list of files that writes its files as one movie sets this while it calls
// the save dispatch; the writer then takes its frames from there.
extern MovieFrameSource* movieListFrames;

// The MPEG row's writer: the list's frames when a run has set them, the animation's when
// the current file is an animation whose frames are what the user sees, else the
// current picture as a movie of one frame.
int WriteMpeg(OutStream& out, CDib& picture, const WriteOptions& options);
