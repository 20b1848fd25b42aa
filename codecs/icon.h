// Windows icons (.ICO) and cursors (.CUR): the first image of the file, read from the
// file in memory, and the writer of single-image icons of 16 or 256 colours. The image
// parser is shared with the animated cursor reader, whose frames are icon files.
#pragma once

#include <cstdint>
#include <string>

#include "core/decode_context.h"
#include "core/dib.h"
#include "core/formats.h"

enum IconKind { ICON_KIND_ICO, ICON_KIND_CUR, ICON_KIND_ANI_FRAME };

// The first image of an icon or cursor file, as the parser found it.
struct IconImage {
    int width = 0;   // the colour bitmap's size (its DIB header's height counts the mask too)
    int height = 0;
    int bits = 0;    // 1, 4, 8, 16, 24 or 32
    int imageCount = 0;
    bool topDown = false;
    uint16_t hotSpotX = 0;  // a cursor entry's two 16-bit fields
    uint16_t hotSpotY = 0;
    const uint8_t* pixels = nullptr;  // the colour bitmap, bottom row first
    uint64_t available = 0;           // its bytes present, at most the bitmap's size
    uint8_t palette[256 * 3] = {};    // its colour table, red, green, blue triples
    int paletteCount = 0;
};

// Parses an icon or cursor file held at [start, end): the directory, the first entry,
// its DIB header and colour table (into the image's palette). The images of ICON_KIND_CUR
// and ICON_KIND_ANI_FRAME take their colour count from their depth, an icon's from its
// entry. 0, or -1 with the text of the first fault in `error`; a fault of the DIB header
// is reported through `decode` instead.
int ParseIconImage(DecodeContext& decode, const uint8_t* start, const uint8_t* end, IconKind kind, IconImage* image, std::string* error);
// Makes `picture` a 24-bit copy of the parsed image; rows the file does not hold are black.
// Throws kDibAllocFailure when the picture cannot be had.
int IconImageTo24(const IconImage& image, CDib& picture);

// Phase 1 for icons and cursors over the context's cursor (a file beginning with "BM" is
// read as a bitmap). 0, or -1 after reporting.
int ReadIcoHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth);
int ReadCurHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth);
// Phase 2 for both: the colour bitmap becomes the picture (24 bits); the mask is not read.
int ReadIconPixels(DecodeContext& decode, CDib& picture, ImageFacts& facts);

// The icon size a picture is written at: `chosen` when it is 16, 32, 48, 64 or 128; for
// any other choice (the best fit) the picture's own size when it is square and one of those,
// else 32.
int IconSizeFor(int chosen, int pictureWidth, int pictureHeight);
// A 24-bit s x s copy of `source` by nearest neighbour: pixel (x, y) from the top-left
// takes the source's (x * W / s, y * H / s); the aspect is not kept. Throws
// kDibAllocFailure when the copy cannot be had.
void ResampleForIcon(const CDib& source, int s, CDib& into);
// Writes `picture` as an icon file of one image, options.iconSize square (see IconSizeFor)
// with options.iconColours (256, anything else 16) colours through colour reduction, and
// an all-opaque mask. `picture` becomes 24 bits. 0, or -1 after reporting.
int WriteIco(OutStream& out, CDib& picture, const WriteOptions& options);
