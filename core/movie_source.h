// What a movie writer pulls its frames from: the file list of a batch run (loaded one by
// one, sheets/) or the animation in the frame table. The writer sits below both, so it
// is handed this interface and never calls up into them.
#pragma once

#include <cstdint>

class MovieFrameSource {
public:
    virtual ~MovieFrameSource() = default;
    virtual int Count() const = 0;
    // Every frame is handed over at this size.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Frame `index` (from 0) as 24-bit rows, bottom row first, `*rowBytes` apart (padded to
    // four bytes), valid until the next call; null when the frame cannot be had (the writer
    // then ends with "No more PNG frames available").
    virtual const uint8_t* Frame(int index, uint32_t* rowBytes) = 0;
};

// The file list's frames while a batch run writes them as one movie (the current file type
// is then FT_LIST); null at any other time.
extern MovieFrameSource* listMovieFrames;
