/*
 * Reads and writes BMP pictures. ReadBmpHeader checks the 14-byte file header, parses the DIB
 * header and colour map through ReadDibHeader and ReadDibColourTable, stores what it learnt in the
 * decode context's BmpState, and leaves the cursor at the pixel data. ReadBmpPixels must follow
 * and relies on that state and cursor: uncompressed and bit-field Windows pixels are converted to
 * 24 bits in one call, while run-length and OS/2 pixels are copied row by row into a palette
 * picture. WriteBmp writes a 40-byte Windows header with 24-bit pixels, or quantises first for
 * smaller depths.
 */
#include "codecs/bmp.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "codecs/palette.h"
#include "core/outstream.h"
#include "core/quantise.h"
#include "core/decode_context.h"
#include "core/filemem.h"
#include "core/report.h"
#include "base/text.h"

namespace {

// What phase 1 learnt for phase 2: a decode context's reader state.
struct BmpState : ReaderState {
    // Set only by a 12-byte header; such files skip the Windows converter in ReadBmpPixels.
    bool os2 = false;
    // True when the file gave a negative height, meaning its rows are stored top row first.
    bool topDown = false;
    uint32_t compression = 0;
    // Filled only for BMP_BITFIELDS; otherwise all zero.
    uint32_t masks[3] = {0, 0, 0};
    int width = 0;
    int height = 0;
    int depth = 0;
    // The colour map, red, green, blue triples.
    uint8_t palette[256 * 3] = {};
    // For depths up to 8, the entries actually present in the file, which can be fewer than the
    // header claims.
    int paletteCount = 0;
};

// Only called after compressions above BMP_BITFIELDS are rejected, so the default branch serves
// bit fields.
const char* CompressionText(uint32_t c) {
    switch (c) {
        case BMP_RGB: return ", No Compression";
        case BMP_RLE8: return ", Compression = RLE8";
        case BMP_RLE4: return ", Compression = RLE4";
        default: return ", Compression = BitFields";
    }
}

// Byte source of the RLE decoders: the next byte, or 0xFFFF at the end of the data.
int NextByte(FileCursorState& cursor) {
    // 0xFFFF cannot be a byte value, so callers can tell the end of the data from any real byte.
    if (cursor.cur >= cursor.end) return 0xFFFF;
    return *cursor.cur++;
}

// Must equal the sentinel returned by NextByte.
constexpr int kEnd = 0xFFFF;

}  // namespace

// These overloads decode from the global FileCursor.
int DecodeRle8Row(uint8_t* buffer, int width) { return DecodeRle8Row(FileCursor, buffer, width); }

int DecodeRle4Row(uint8_t* buffer, int n, int width) { return DecodeRle4Row(FileCursor, buffer, n, width); }

// Decodes one RLE8 row into `buffer`. Pixels past `width` are counted but not stored. Returns 0 at
// an end-of-line marker, or at end-of-bitmap if the row is exactly full; -1 when the data runs
// out. For example, 03 05 00 00 stores three 5s and returns 0.
int DecodeRle8Row(FileCursorState& cursor, uint8_t* buffer, int width) {
    int i = 0;
    for (;;) {
        // A count of kEnd at the end of the data is nonzero, so the value read next is also kEnd
        // and the row fails.
        int count = NextByte(cursor);
        if (count != 0) {
            int value = NextByte(cursor);
            if (value == kEnd) return -1;
            for (int k = 0; k < count; ++k, ++i)
                if (i < width) buffer[i] = static_cast<uint8_t>(value);
            continue;
        }
        int escape = NextByte(cursor);
        if (escape == 0) return 0;
        // End-of-bitmap is accepted only as the end of a complete row.
        if (escape == 1) return i == width ? 0 : -1;
        if (escape == 2) {
            // A delta's two offset bytes are read and dropped; the position in the row does not
            // change.
            NextByte(cursor);  // a delta moves nothing here
            NextByte(cursor);
            continue;
        }
        if (escape == kEnd) return -1;
        // Absolute mode: `escape` literal bytes follow.
        for (int k = 0; k < escape; ++k, ++i) {
            int value = NextByte(cursor);
            if (value == kEnd) return -1;
            if (i < width) buffer[i] = static_cast<uint8_t>(value);
        }
        // Literal runs are padded to an even number of bytes.
        if (escape & 1) NextByte(cursor);
    }
}

// Decodes one RLE4 row as packed nibbles. `n` bounds the nibbles stored (ReadBmpPixels passes the
// 8-bit row length for this width), and the buffer is cleared first so unwritten nibbles read as
// 0.
int DecodeRle4Row(FileCursorState& cursor, uint8_t* buffer, int n, int width) {
    std::memset(buffer, 0, static_cast<size_t>(n));
    int i = 0;
    const auto put = [&](int nibble) {
        if (i < n) {
            // An even index writes the high nibble and clears the low one; the following odd index
            // ORs in the low nibble.
            if (i & 1) buffer[i / 2] = static_cast<uint8_t>(buffer[i / 2] | nibble);
            else buffer[i / 2] = static_cast<uint8_t>(nibble << 4);
        }
        ++i;
    };
    for (;;) {
        int count = NextByte(cursor);
        if (count != 0) {
            int value = NextByte(cursor);
            if (value == kEnd) return -1;
            // An encoded run alternates the value's high and low nibbles. For example, count 3
            // with value 0x12 gives 1, 2, 1.
            for (int k = 0; k < count; ++k) put((k & 1) ? value & 0x0F : value >> 4);
            continue;
        }
        int escape = NextByte(cursor);
        if (escape == 0) return 0;
        if (escape == 1) {
            // The marker ends a complete row: all n pixels, or the picture's own width
            // when the encoder did not pad the last row to n (as most encoders do not).
            if (i == n || i >= width) return 0;
            continue;  // an early end-of-bitmap marker is passed over
        }
        if (escape == 2) {
            NextByte(cursor);
            NextByte(cursor);
            continue;
        }
        if (escape == kEnd) return -1;
        // `escape` literal nibbles are packed two per byte. With escape 3, two bytes are read and
        // the fourth nibble is dropped by `left`.
        const int bytes = (escape + 1) / 2;
        int left = escape;
        for (int k = 0; k < bytes; ++k) {
            int value = NextByte(cursor);
            if (value == kEnd) return -1;
            if (left-- > 0) put(value >> 4);
            if (left-- > 0) put(value & 0x0F);
        }
        // The literal bytes themselves are padded to an even count.
        if (bytes & 1) NextByte(cursor);
    }
}

namespace {

// The depth, planes, size and compression of a DIB header, checked as the reader
// supports them; the facts get the stored size and depth and the compression's note.
int CheckDibHeader(DecodeContext& decode, ImageFacts& facts, DibHeaderFields& d) {
    const int bits = d.bits;
    const bool depthKnown = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    // OS/2 headers only describe palette pictures and 24 bits.
    if (!depthKnown || (d.os2 && (bits == 16 || bits == 32))) {
        decode.ReportFileError(FormatText("%d bits per pixel are not supported in file ", bits));
        return -1;
    }
    // Depths of 24 and 32 carry no colour map, so ReadDibColourTable leaves the count at 0.
    if (bits == 24 || bits == 32) d.entrySize = 0;
    if (d.planes != 1) {
        decode.ReportFileError(FormatText("Wrong number of planes %d in file ", d.planes));
        return -1;
    }
    facts.storedBitsPerPixel = static_cast<uint32_t>(bits);
    facts.storedHeight = static_cast<uint32_t>(d.height);
    facts.storedWidth = static_cast<uint32_t>(d.width);
    // This rejection comes before the note is added, so CompressionText only sees supported
    // values.
    if (d.compression > BMP_BITFIELDS) {
        decode.ReportFileError(FormatText("Compression type <%u> in BMP in file not yet supported", d.compression));
        return -1;
    }
    facts.formatNote += CompressionText(d.compression);
    // Run lengths are only defined for their own depth; anything else would decode rows
    // of one layout into a picture of another.
    if ((d.compression == BMP_RLE8 && bits != 8) || (d.compression == BMP_RLE4 && bits != 4)) {
        decode.ReportFileError(FormatText("Compression type <%u> in BMP in file not yet supported", d.compression));
        return -1;
    }
    // The 65535 limit keeps the size within the 16-bit outputs of ReadBmpHeader.
    if (d.width < 1 || d.height < 1 || d.width > 65535 || d.height > 65535) {
        decode.ReportFileError(FormatText("Image size %lld x %lld not supported in file ", static_cast<long long>(d.width),
                                   static_cast<long long>(d.height)));
        return -1;
    }
    return 0;
}

}  // namespace

// The header length selects the layout: 12 means OS/2, with 16-bit size fields and 3-byte colour
// entries; 40, 64, 108 or 124 means Windows, with signed 32-bit sizes and 4-byte entries. `r` must
// be positioned at the DIB header.
int ReadDibHeader(DecodeContext& decode, ByteReader& r, ImageFacts& facts, DibHeaderFields* dib) {
    DibHeaderFields& d = *dib;
    d = DibHeaderFields();
    d.headerLength = r.U32();
    if (!r.ok) {
        decode.ReportFileError("File is truncated ");
        return -1;
    }
    if (d.headerLength == 12) {
        d.os2 = true;
        d.width = r.U16();
        d.height = r.U16();
        d.planes = r.U16();
        d.bits = r.U16();
        facts.formatNote = "OS/2 Bitmap";
        d.entrySize = 3;
    } else if (d.headerLength == 40 || d.headerLength == 64 || d.headerLength == 108 || d.headerLength == 124) {
        d.width = r.I32();
        d.height = r.I32();
        d.planes = r.U16();
        d.bits = r.U16();
        d.compression = r.U32();
        // Passes over the image size and the two resolutions.
        r.Skip(12);
        d.coloursUsed = r.I32();
        // Passes over the count of important colours.
        r.Skip(4);
        // Bit-field masks sit at header offsets 40, 44, 48 for every Windows header.
        if (d.compression == BMP_BITFIELDS) {
            d.masks[0] = r.U32();
            d.masks[1] = r.U32();
            d.masks[2] = r.U32();
        }
        // A negative width is taken as positive. Only a negative height has a meaning, which is
        // top-down rows.
        if (d.width < 0) d.width = -d.width;
        if (d.height < 0) {
            d.height = -d.height;
            d.topDown = true;
        }
        facts.formatNote = "Windows Bitmap";
        d.entrySize = 4;
    } else {
        decode.ReportFileError("Invalid BMP file. Bad header length in file ");
        return -1;
    }
    // The reader's ok flag stays false after any short read, so one check here covers every field.
    if (!r.ok) {
        decode.ReportFileError("File is truncated ");
        return -1;
    }
    return CheckDibHeader(decode, facts, d);
}

// The map's length is colours-used, or 2^bits when that is 0 or less. Entries are stored as blue,
// green, red (plus a reserved byte for 4-byte entries) and are written to `palette` as red, green,
// blue.
int ReadDibColourTable(DecodeContext& decode, const uint8_t* at, const uint8_t* end, DibHeaderFields& d,
                       uint8_t* palette, int* paletteCount) {
    int& count = *paletteCount;
    count = 0;
    std::memset(palette, 0, 256 * 3);
    if (d.entrySize != 0) {
        if (d.coloursUsed > 256) {
            decode.ReportFileError(FormatText("Unsupported BMP colormap format in file. biClrUsed = %ld",
                                       static_cast<long>(d.coloursUsed)));
            return -1;
        }
        int64_t used = d.coloursUsed <= 0 ? (int64_t{1} << d.bits) : d.coloursUsed;
        count = static_cast<int>(used & 0xFFFF);
    }
    // Depths above 8 without bit fields have no map to read.
    if (d.bits > 8 && d.compression != BMP_BITFIELDS) return 0;
    if (count > 256) {
        decode.ReportFileError("Unsupported BMP colormap format in file ");
        return -1;
    }
    // A colour map cut short by the end of the file keeps only the entries present;
    // indices beyond them show black.
    ByteReader map(at, end);
    int present = 0;
    // Stops at the claimed count or at the first entry the data cannot fully hold.
    while (present < count && d.entrySize > 0 && map.Has(static_cast<size_t>(d.entrySize))) {
        uint8_t blue = map.U8(), green = map.U8(), red = map.U8();
        if (d.entrySize == 4) map.U8();
        palette[3 * present + 0] = red;
        palette[3 * present + 1] = green;
        palette[3 * present + 2] = blue;
        ++present;
    }
    // For palette depths, the count becomes the entries actually read, so ConvertWindowsPixels
    // builds a table of that size.
    if (d.bits <= 8) count = present;
    return 0;
}

int ReadBmpHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    FileCursorState& cursor = decode.cursor;
    ByteReader r(cursor.start, cursor.end);
    if (r.U8() != 'B' || r.U8() != 'M') {
        decode.ReportFileError("Is this a genuine *.BMP file? ");
        return -1;
    }
    const uint32_t fileSize = r.U32();
    r.Skip(4);
    const uint32_t pixelOffset = r.U32();
    // A file that claims more bytes than it holds is rejected before any further parsing.
    if (!r.ok || fileSize > cursor.size) {
        decode.ReportFileError("File is truncated ");
        return -1;
    }
    BmpState& bmp = decode.State<BmpState>();
    // Resets the state so nothing from an earlier file carries into phase 2.
    bmp = BmpState();
    DibHeaderFields d;
    if (ReadDibHeader(decode, r, facts, &d) < 0) return -1;
    // The colour map follows the 14-byte file header and the DIB header; the start is clamped to
    // the end of the file.
    const uint8_t* table = cursor.start + std::min<uint64_t>(cursor.size, 14ull + d.headerLength);
    if (ReadDibColourTable(decode, table, cursor.end, d, bmp.palette, &bmp.paletteCount) < 0) return -1;
    if (pixelOffset > cursor.size) {
        decode.ReportFileError("File is truncated ");
        return -1;
    }
    // Phase 2 reads the pixels from here.
    cursor.cur = cursor.start + pixelOffset;
    bmp.os2 = d.os2;
    bmp.topDown = d.topDown;
    bmp.compression = d.compression;
    std::memcpy(bmp.masks, d.masks, sizeof bmp.masks);
    bmp.width = static_cast<int>(d.width);
    bmp.height = static_cast<int>(d.height);
    bmp.depth = d.bits;
    *height = static_cast<uint16_t>(d.height);
    *width = static_cast<uint16_t>(d.width);
    *depth = static_cast<uint16_t>(d.bits);
    return 0;
}

namespace {

// Windows files without run lengths: one conversion of the whole pixel block.
int ConvertWindowsPixels(DecodeContext& decode, const BmpState& bmp, CDib& dib) {
    const FileCursorState& cursor = decode.cursor;
    // A clean source header: the picture's size and depth, the masks, and only the
    // palette entries the file really holds.
    uint8_t source[sizeof(DibHeader) + 12 + 256 * 4] = {};
    DibHeader hdr{};
    hdr.biSize = sizeof(DibHeader);
    hdr.biWidth = bmp.width;
    hdr.biHeight = bmp.height;
    hdr.biPlanes = 1;
    hdr.biBitCount = static_cast<uint16_t>(bmp.depth);
    uint8_t* after = source + sizeof(DibHeader);
    if (bmp.depth <= 8) {
        hdr.biClrUsed = static_cast<uint32_t>(bmp.paletteCount);
        for (int i = 0; i < bmp.paletteCount; ++i) {
            after[4 * i + 0] = bmp.palette[3 * i + 2];
            after[4 * i + 1] = bmp.palette[3 * i + 1];
            after[4 * i + 2] = bmp.palette[3 * i + 0];
        }
        // With no entry at all the table stays zero: every index shows black.
    } else if (bmp.compression == BMP_BITFIELDS) {
        hdr.biCompression = BMP_BITFIELDS;
        std::memcpy(after, bmp.masks, 12);
    }
    std::memcpy(source, &hdr, sizeof hdr);
    const uint64_t available = static_cast<uint64_t>(cursor.end - cursor.cur);
    dib.alphaMode = 0;
    if (dib.ConvertTo24(source, cursor.cur, available, decode.Progress()) < 0) return -1;
    // Rows stored top first are flipped so the result has the same row order as bottom-up files.
    if (bmp.topDown) dib.FlipRows();
    decode.ShowLoadProgress(10);
    return 0;
}

}  // namespace

// Needs ReadBmpHeader's state and cursor position. Pixels outside the uncompressed Windows case
// are written at their own depth into `dib`, whose palette is set from the file.
int ReadBmpPixels(DecodeContext& decode, CDib& dib, ImageFacts&) {
    const BmpState& bmp = decode.State<BmpState>();
    FileCursorState& cursor = decode.cursor;
    if (!bmp.os2 && (bmp.compression == BMP_RGB || bmp.compression == BMP_BITFIELDS))
        return ConvertWindowsPixels(decode, bmp, dib);

    dib.SetPalette(bmp.palette);
    std::memset(dib.bits, 0, dib.imageSize);  // rows the file does not hold stay black
    // OS/2 files at 8 or 24 bits are copied as one block, cut short at the end of the file.
    if (bmp.os2 && bmp.depth >= 8) {
        const uint64_t available = static_cast<uint64_t>(cursor.end - cursor.cur);
        std::memcpy(dib.bits, cursor.cur, static_cast<size_t>(std::min<uint64_t>(available, dib.imageSize)));
        decode.ShowLoadProgress(10);
        return 0;
    }
    // The extra 1024 bytes leave room beyond the picture's width for the row copies below, which
    // move dib.rowBytes bytes.
    const size_t bufferSize = static_cast<size_t>(bmp.width) + 1024;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    if (!buffer) {
        decode.ReportFileError(FormatText("Not enough memory: %d bytes for line buffer in BMP file ", static_cast<int>(bufferSize)));
        return -1;
    }
    std::memset(buffer.get(), 0, bufferSize);
    const int rle4Pixels = static_cast<int>(DibRowBytes(static_cast<uint64_t>(bmp.width), 8));
    // `line` counts down from the last row and is only used in error messages; decoded rows go to
    // dib.Row(row) in stored order.
    int line = bmp.height - 1;
    for (int row = 0; row < bmp.height; ++row, --line) {
        if (bmp.compression == BMP_RLE8) {
            if (DecodeRle8Row(cursor, buffer.get(), bmp.width) < 0) {
                decode.ReportFileError(FormatText("BMP RLE8 read failed in line %d in file ", line));
                return -1;
            }
        } else if (bmp.compression == BMP_RLE4) {
            if (DecodeRle4Row(cursor, buffer.get(), rle4Pixels, bmp.width) < 0) {
                decode.ReportFileError(FormatText("BMP RLE4 read failed in line %d in file due to early EOF ", line));
                return -1;
            }
        } else {
            // OS/2 below 8 bits: one stored row; a short file leaves the remaining rows black.
            const uint64_t available = static_cast<uint64_t>(cursor.end - cursor.cur);
            // The end of the data ends the loop; the remaining rows keep the black set above.
            if (available == 0) break;
            const size_t n = static_cast<size_t>(std::min<uint64_t>(available, dib.rowBytes));
            std::memset(buffer.get(), 0, dib.rowBytes);
            std::memcpy(buffer.get(), cursor.cur, n);
            cursor.cur += n;
        }
        std::memcpy(dib.Row(row), buffer.get(), dib.rowBytes);
        // Progress runs from 0 to 10 over the rows.
        decode.ShowLoadProgress(static_cast<int>(static_cast<int64_t>(row) * 10 / bmp.height));
    }
    decode.ShowLoadProgress(10);
    return 0;
}

// ---------------------------------------------------------------- writing

bool WriteBmpPalette(OutStream& out, int count, const uint8_t* rgb) {
    for (int i = 0; i < count; ++i) {
        const uint8_t entry[4] = {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i + 0], 0};
        if (!out.Write(entry, 4)) return false;
    }
    return true;
}

// Depths below 24 write the quantised image, and the Release guard frees it on every return.
int WriteBmp(OutStream& out, CDib& picture, const WriteOptions& options) {
    const CDib* source = &picture;
    int depth = 24;
    if (options.depth < 24) {
        if (QuantiseImage(options.depth, picture) == nullptr) {
            ReportWriteError("Can't write BMP file due to dither fail ");
            return -1;
        }
        source = &quantisedImage;
        depth = quantisedImage.bitsPerPixel;
    }
    struct Release {
        bool active;
        ~Release() {
            if (active) ReleaseQuantisedImage();
        }
    } release{source == &quantisedImage};

    // Depths of 1, 4 and 8 get a full table of 2, 16 or 256 entries; any other depth gets none.
    const uint32_t colours = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 256 : 0;
    // 54 is the 14-byte file header plus the 40-byte info header. At 8 bits, for example, the
    // pixels start at 54 + 1024 = 1078.
    const uint32_t offset = 54 + 4 * colours;
    const uint64_t rowBytes = DibRowBytes(source->width, static_cast<uint64_t>(depth));
    const uint64_t fileSize = rowBytes * source->height + offset;
    out.Write("BM", 2);
    out.U32(static_cast<uint32_t>(fileSize));
    out.U16(0);
    out.U16(0);
    if (!out.U32(offset)) {
        ReportWriteError("Can't write BMP file header ");
        return -1;
    }
    out.U32(40);
    out.U32(source->width);
    // A positive height declares the rows bottom-up, matching the order in which they are written
    // below.
    out.U32(source->height);
    out.U16(1);
    out.U16(static_cast<uint16_t>(depth));
    for (int i = 0; i < 4; ++i) out.U32(0);  // compression, image size, resolutions
    out.U32(colours);
    if (!out.U32(0)) {
        ReportWriteError("Can't write BMP DIB header ");
        return -1;
    }
    if (colours > 0) {
        uint8_t rgb[256 * 3];
        // The source table holds 4-byte blue, green, red entries; they become red, green, blue
        // triples for WriteBmpPalette, which reverses the order again.
        const uint8_t* table = source->ColourTable();
        for (uint32_t i = 0; i < colours; ++i) {
            rgb[3 * i + 0] = table[4 * i + 2];
            rgb[3 * i + 1] = table[4 * i + 1];
            rgb[3 * i + 2] = table[4 * i + 0];
        }
        WriteBmpPalette(out, static_cast<int>(colours), rgb);
    }
    // Rows go out with their padding zeroed, whatever the buffer held there.
    const size_t used = static_cast<size_t>((static_cast<uint64_t>(source->width) * depth + 7) / 8);
    // At 4 bits and width 10, for example, 5 bytes are used and the row is padded to 8.
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    for (int r = 0; r < source->height && out.Ok(); ++r) {
        std::memcpy(row.data(), source->Row(r), used);
        out.Write(row.data(), row.size());
    }
    return 0;
}
