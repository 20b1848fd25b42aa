// The library side of the movie writer: frames in, MPEG program stream out through an
// OutStream, with the encoder's own figures for every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "movie/movie.h"

// What the encoder says about one coded frame.
struct MovieFrameStats {
    int64_t frame = 0;      // in display order, from 0
    char type = '?';        // 'I', 'P' or 'B'
    int bytes = 0;          // size of the coded frame
    double quantiser = 0;   // the frame's quantiser
    int planes = 0;         // planes with a PSNR figure (0: the encoder gave none)
    double psnr[3] = {};    // Y, U, V in dB
};

class MovieEncoder {
public:
    // A movie of width x height pixels, coded at that size padded to multiples of 16.
    MovieEncoder(OutStream& out, int width, int height);
    ~MovieEncoder();
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    // Each step returns false with the reason in *error.
    bool Open(std::string* error);
    // Frame number `index`; a frame of another size is resized to the movie's.
    bool Add(const MovieFrame& frame, int64_t index, std::string* error);
    // Codes what the encoder holds back and ends the stream.
    bool Finish(std::string* error);

    int CodedWidth() const { return codedWidth_; }
    int CodedHeight() const { return codedHeight_; }
    // Figures of the frames coded so far, in display order.
    std::vector<MovieFrameStats> Stats() const;

private:
    struct Library;
    bool Drain(std::string* error);
    bool Fit(const MovieFrame& frame, std::string* error);
    void RecordStats();

    OutStream& out_;
    int width_;
    int height_;
    int codedWidth_;
    int codedHeight_;
    std::unique_ptr<Library> lib_;
    std::vector<MovieFrameStats> stats_;
};

// The figures as "Stats.txt" holds them: a heading line, then one line a frame.
std::string MovieStatsText(const std::vector<MovieFrameStats>& stats, int codedWidth, int codedHeight);
