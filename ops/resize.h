// Resize: scales a picture to a new width and height by nearest-neighbour sampling or by
// bilinear interpolation with weights in whole percent. Used by the "Resize" command and
// by batch runs, thumbnails, collages, icons, animation frames, printing and red eye.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/dib.h"
#include "ops/op_support.h"

// What to resize to: the two factors, or an explicit size when useSize is non-zero.
struct ResizeRequest {
    double yScale = 1.0;  // new height / old height
    double xScale = 1.0;  // new width / old width
    int32_t width = 1;
    int32_t height = 1;
    int32_t useSize = 0;
    // Where destination pixel 0 samples the source, in source pixels (interpolation only;
    // 0 everywhere but in a picture decoded at a reduced scale, whose pixel k stands for
    // the centre of a block of full-size pixels, not for its first one).
    double originX = 0.0;
    double originY = 0.0;
};

// Progress label of the resize.
extern const char* const kResizeProgressLabel;  // "Resizing Image:"

// The size a request asks for: 1 with the size in *w, *h; 0 when there is nothing to do
// (a factor not above 0, both factors 1.0 with the origin at 0, or an explicit width or
// height of 0); -1 when a side would lie outside 1..65535.
int ResizeTargetSize(int pictureWidth, int pictureHeight, const ResizeRequest& request, int* w, int* h);

// Replaces `image` by its resized copy (24 bits; a picture of another depth is converted
// first). Returns 0 when done or when there is nothing to do; -1, leaving the picture as
// it was, when the new size is outside 1..65535 or the work rows cannot be allocated.
// The new picture itself failing to be allocated throws kDibAllocFailure, the picture
// again left as it was. `progress` (may be null) gets "Resizing Image:" about once a second.
//
// Destination row i (storage order) comes from source row r = trunc(i / yScale). With
// interpolation and 1 < r < H - 1 each pixel blends the four neighbours (c, r), (c+1, r),
// (c, r+1), (c+1, r+1) with c = trunc(3j x sx / 300), fx = trunc(j x sx) mod 100,
// fy = trunc(i x sy) mod 100, sx = 100 / xScale, sy = 100 / yScale; c is clamped to the
// last column (an explicit size may disagree with the factors), and c + 1 beyond it means
// c. Every other row is sampled: source row i x H / nh, column j x W / nw. A non-zero
// origin adds 100 x origin to j x sx and i x sy before the truncations (a negative sum
// counts as 0).
int ResizeImage(CDib& image, const ResizeRequest& request, bool interpolate, OpProgress progress);

// Fills `dest` (24 or 32 bits, already of its own size w x h) from `src` (24 bits) without
// blending: dest (j, i) = src (j x W / w, i x H / h), rows in storage order; a 32-bit
// pixel's fourth byte is 0. The picture drawn shrunk on the screen, as the window's
// stretch mode draws it, made once (32 bits: the screen's own layout, drawn by plain copies).
void SampleInto(const CDib& src, CDib& dest);

// ResizeImage done on the source rows as a decoder hands them over, from the top of the
// picture down (storage rows H - 1 to 0), so that the whole source is never held: every
// destination row is written as soon as the rows it needs have come, with the bytes
// ResizeImage gives. Interpolation only; one source row is kept per pending blend.
class StreamedResize {
public:
    StreamedResize();
    ~StreamedResize();
    StreamedResize(const StreamedResize&) = delete;
    StreamedResize& operator=(const StreamedResize&) = delete;
    // The size as ResizeTargetSize gives it (1, 0 or -1), with its tables made; -1 also
    // when they cannot be allocated.
    int Begin(int width, int height, const ResizeRequest& request, int* w, int* h);
    // Source storage row `row` (24 bits, width of Begin's); `out` is the destination
    // picture (24 bits, the size Begin gave).
    void Feed(int row, const uint8_t* pixels, CDib& out);

private:
    struct Tables;
    std::unique_ptr<Tables> t_;
};
