// Truevision Targa pictures (.TGA): the reader's two phases over the file in memory, and
// the writer. Read are colour-mapped (8 bits, 24-bit map entries), true colour (16, 24
// and 32 bits) and greyscale (8 bits), each raw or run-length encoded. Written are 24-bit
// true colour and 8-bit colour-mapped files, top row first.
#pragma once

#include <cstdint>

#include "core/formats.h"

// Phase 1 over the context's cursor: checks the 18-byte header, skips the ID field, reads
// the colour map into the context's reader state and places the cursor on the pixel
// data. The depth given is 8 for colour-mapped and grey files, 24 for true colour. 0, or
// -1 after reporting.
int ReadTgaHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth);
// Phase 2: fills `picture`. Run-length packets may run on across rows. A file that ends
// early keeps the rows it has. 0, or -1 after reporting.
int ReadTgaPixels(DecodeContext& decode, CDib& picture, ImageFacts& facts);

// A 16-bit pixel (5 bits each of blue, green, red from bit 0; bit 15 ignored) as blue,
// green, red bytes, each 5-bit value v scaled to v * 255 / 31.
void TgaPixel16(uint16_t word, uint8_t* bgr);

// Writes `picture` at options.depth bits: 24 as true colour, 1, 4 or 8 through colour
// reduction as an 8-bit colour-mapped file with a 256-entry map. 0, or -1 after reporting.
int WriteTga(OutStream& out, CDib& picture, const WriteOptions& options);
