// ZSoft PCX pictures (.PCX): the reader's two phases over the file in memory. Read are
// 1 bit (one plane), 4 bits (one plane, or four 1-bit planes), 8 bits with the 256-colour
// palette at the end of the file, and 24 bits (three 8-bit planes).
#pragma once

#include <cstdint>

#include "core/decode_context.h"
#include "core/filemem.h"
#include "core/formats.h"

// Phase 1 over the context's cursor: checks the 128-byte header, reads the palette into
// the context's reader state and places the cursor after the header. 0, or -1 after
// reporting.
int ReadPcxHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth);
// Phase 2: decodes the run-length rows into `picture`. 0, or -1 after reporting.
int ReadPcxPixels(DecodeContext& decode, CDib& picture, ImageFacts& facts);

// One scanline of all planes from `in`, each plane line `bytesPerLine` bytes long:
// one plane goes straight into `out`, several planes into `planes` (planeCount buffers
// of bytesPerLine bytes). A run that passes the last plane is cut there. The end of the
// data ends the line early and leaves the rest as it was.
void DecodePcxLine(ByteReader& in, uint8_t* out, uint8_t* const* planes, int planeCount, int bytesPerLine);
