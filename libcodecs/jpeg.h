// JPEG files through libjpeg: the reader's two phases over the file in memory, a header
// probe, the writer, and decoding of a JPEG stream held in memory (EXIF thumbnails).
// Library errors never leave these functions: each one catches its own, releases the
// library's objects and reports "Error: <library text> in JPEG file".
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dib.h"
#include "core/formats.h"

class OutStream;

// Phase 1 over the context's cursor (its decompressor is the context's reader state):
// starts decompressing, records the format note ("JPEG, RGB
// Colour", ...), the stored depth, the comment, the EXIF and XMP blocks and the process
// code; the picture is 24 bits. 0, or -1 after reporting.
int ReadJpegHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth);
// Phase 2: the rows into `picture` (24 bits, created at the size phase 1 gave), with load
// progress in tenths. 0, or -1 after reporting. The decompressor is released either way.
int ReadJpegPixels(DecodeContext& decode, CDib& picture, ImageFacts& facts);
// How many threads the user's load may decode a large baseline JPEG with (1 or 2). With 2,
// a second decompressor skips to a row chosen so both finish together and decodes the
// rest while the first decodes the rows above it; the rows are byte for byte those of one
// decompressor. A file whose second half gives any warning (damaged or cut data) is
// decoded on one thread, as the serial decode would show it. A batch run sets 1: its
// files are compared against tools that use one thread.
extern int JpegDecodeThreads;
// Ends a decompression phase 1 began when phase 2 never ran (the picture could not be
// made); nothing when none is open.
void ReleaseJpegReader(DecodeContext& decode);
// A reduced decode for a run that only wants a smaller picture. While set, the header
// phase of the user's load (the main context) asks it for the smallest size the picture of the stored size must keep (false:
// decode whole) and decodes at the smallest of 1/2, 1/4 and 1/8 that still has that size.
extern bool (*JpegReducedDecodeTarget)(int width, int height, int* minWidth, int* minHeight);
// A run that resizes each picture right after loading it can have a JPEG's rows resized
// as they are decoded, so that the whole decoded picture is never held. While set, the
// header phase asks Begin (the decoded size, after any reduced scale; the stored size; the
// EXIF payload, may be null) for the size of the picture to create instead (false: the
// rows are stored as usual); the pixel phase then hands it every decoded row, top first,
// as storage row `row` (blue, green, red) of the decoded size. Colour files only.
class JpegRowSink {
public:
    virtual bool Begin(int width, int height, int storedWidth, int storedHeight, const uint8_t* exif,
                       size_t exifLength, int* outWidth, int* outHeight) = 0;
    virtual void Row(int row, const uint8_t* bgr, CDib& picture) = 0;

protected:
    ~JpegRowSink() = default;
};
extern JpegRowSink* JpegRowResize;

// The header alone; no state kept, nothing reported.
int ProbeJpegHeader(DecodeContext& decode, uint16_t* height, uint16_t* width, uint16_t* depth);
// Writes `picture` as a baseline JPEG at options.jpegQuality with options' comment and
// EXIF block. 0, or -1 after reporting.
int WriteJpeg(OutStream& out, CDib& picture, const WriteOptions& options);
// Decodes a whole JPEG stream held in memory (an EXIF thumbnail, at most 4096 x 4096
// pixels) into a 24-bit picture; reports nothing.
// 0, or -1 when it is no JPEG stream or fails to decode.
int DecodeJpegBytes(const uint8_t* data, size_t size, CDib& picture);
