// A packed device-independent bitmap that another program handed over (the clipboard's
// CF_DIB): header, colour table, masks and rows are checked against the block's size
// before any of it is read, and the picture is rebuilt as 24 bits.
#pragma once

#include <cstdint>

#include "core/dib.h"

// Where a checked block keeps its picture.
struct PackedDibLayout {
    int width = 0;
    int height = 0;            // always positive
    bool topDown = false;      // the block's rows run from the top (negative biHeight)
    uint64_t pixelOffset = 0;  // first pixel byte, after header, colour table and masks
    uint64_t pixelBytes = 0;   // rows times the padded row size
};

// 0 with `layout` filled when the `size` bytes at `block` hold a whole uncompressed or
// bit-field picture of 1, 4, 8, 16, 24 or 32 bits with sides of 1 to 65535 pixels;
// -1 for anything else (a short block, a compressed one, sides 0 or too large, a table or
// rows that would reach past the block).
int CheckPackedDib(const uint8_t* block, uint64_t size, PackedDibLayout* layout);

// Rebuilds `picture` as a 24-bit bottom-up picture from the block: 0, or -1 when the
// block fails CheckPackedDib (the picture is then left as it was). Throws
// kDibAllocFailure when the new picture cannot be held (the picture is left as it was).
int PictureFromPackedDib(const uint8_t* block, uint64_t size, CDib* picture);
