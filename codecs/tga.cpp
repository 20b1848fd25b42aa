/*
 * Reads Targa pictures in two phases and writes them in one pass. ReadTgaHeader checks the 18-byte
 * header through CheckImageType and ReadIdAndMap, stores the layout and palette in the TgaState
 * held by the decode context, and leaves the cursor on the pixel data. ReadTgaPixels must come
 * after it, because it starts from that cursor and that state. DecodeRow turns each stored row
 * into indices or blue, green, red bytes: raw stretches are copied in bulk, and other pixels go
 * through NextRlePixel or ReadPixelBytes, whose packet counters in TgaState run on from one row to
 * the next. WriteTga reduces colours when needed and writes the header, the map and the rows, top
 * row first.
 */
#include "codecs/tga.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/text.h"
#include "core/decode_context.h"
#include "core/filemem.h"
#include "core/outstream.h"
#include "core/quantise.h"
#include "core/report.h"

namespace {

// Used both for the size check when reading and for the header array when writing, so
// WriteTgaHeader's offsets fall inside what ReadTgaHeader reads.
constexpr size_t kHeaderSize = 18;
const char* const kInvalid = "Screen file has invalid parameters in TARGA header ";
const char* const kBadMap = "Screen file has invalid COLOURMAP in TARGA header ";

// What DecodeRow produces: MAPPED and GREY give one byte a pixel, an index; RGB gives three bytes
// a pixel, blue, green, red.
enum TgaMode { TGA_MAPPED, TGA_GREY, TGA_RGB };

// What phase 1 learnt for phase 2, and the run-length state, which runs on across rows:
// a decode context's reader state.
struct TgaState : ReaderState {
    TgaMode mode = TGA_RGB;
    // Set when the image type had 8 added, types 9 to 11.
    bool rle = false;
    // From bit 0x20 of the descriptor: rows are stored top row first; otherwise the first stored
    // row is the bottom one.
    bool topFirst = false;
    // Bytes a stored pixel takes, 1 to 4. It is 2 only for true colour, which DecodeRow converts
    // pixel by pixel.
    int bytesPerPixel = 0;
    int width = 0;
    int height = 0;
    // Pixels still to repeat `current` from a run packet. A packet byte of 0x82 sets it to 2, so
    // with the pixel read after that byte the packet gives three pixels.
    int repeat = 0;
    // Pixels still to read from a raw packet after the one read with its packet byte. A packet
    // byte of 0x02 sets it to 2, again three pixels in all.
    int raw = 0;
    // Bytes of the last pixel read: the value a run repeats, and the value kept when the data runs
    // out.
    uint8_t current[4] = {0, 0, 0, 0};
    // The colour map (or the grey ramp), red, green, blue triples.
    uint8_t palette[256 * 3] = {};
};

// The 5-bit to 8-bit table of 16-bit pixels.
struct FiveBitTable {
    uint8_t v[32];
    FiveBitTable() {
        // Integer division: 0 gives 0, 16 gives 131, 31 gives 255.
        for (int i = 0; i < 32; ++i) v[i] = static_cast<uint8_t>(i * 255 / 31);
    }
};
const FiveBitTable kFiveBits;

// The image type (run-length flag taken off), checked against the depth and map type.
int CheckImageType(DecodeContext& decode, TgaState& tga, int type, int mapType, int bytesPerPixel, ImageFacts& facts) {
    // Type 1 is colour-mapped and needs one-byte pixels and a map. Type 2 is true colour of 2 to 4
    // bytes, and type 3 is grey of one byte. Anything else is refused, including 0 and run-length
    // types above 11 once reduced.
    if (type == 1) {
        if (bytesPerPixel != 1 || mapType != 1) {
            decode.ReportFileError(kInvalid);
            return -1;
        }
        tga.mode = TGA_MAPPED;
        facts.formatNote += ", Colormapped Colour";
    } else if (type == 2) {
        if (bytesPerPixel < 2 || bytesPerPixel > 4) {
            decode.ReportFileError(FormatText("Screen file has invalid pixel size %d in TARGA header", bytesPerPixel));
            return -1;
        }
        tga.mode = TGA_RGB;
        facts.formatNote += ", RGB Colour";
    } else if (type == 3) {
        if (bytesPerPixel != 1) {
            decode.ReportFileError(kInvalid);
            return -1;
        }
        tga.mode = TGA_GREY;
        facts.formatNote += ", Greyscale Image";
    } else {
        decode.ReportFileError(kInvalid);
        return -1;
    }
    return 0;
}

// The ID field and the colour map that follow the header; the reader ends on the pixels.
int ReadIdAndMap(DecodeContext& decode, TgaState& tga, ByteReader& r, int idLength, int mapType, int firstEntry, int mapLength, int entrySize) {
    // With no map, a grey image gets the ramp in which index i is (i, i, i). A header that
    // declares a map (map type 1) but gives no entries is refused.
    if (mapLength == 0) {
        if (tga.mode == TGA_GREY)
            for (int i = 0; i < 256; ++i) std::memset(tga.palette + 3 * i, i, 3);
        if (mapType == 1) {
            decode.ReportFileError(kInvalid);
            return -1;
        }
        // The ID field comes before the map in the file, so it is skipped first.
        if (!r.Skip(static_cast<size_t>(idLength))) {
            decode.ReportFileError("Screen file is too short for TARGA ID field ");
            return -1;
        }
        return 0;
    }
    // The palette holds 256 entries filled from index 0, so a longer map, or one starting at
    // another entry, cannot be placed.
    if (mapLength > 256 || firstEntry != 0) {
        decode.ReportFileError(kBadMap);
        return -1;
    }
    if (entrySize != 24) {
        decode.ReportFileError("Screen file Presently only handles 24-bit BGR format in TARGA header ");
        return -1;
    }
    if (!r.Skip(static_cast<size_t>(idLength))) {
        decode.ReportFileError("Screen file is too short for TARGA ID field ");
        return -1;
    }
    // Checked once for all entries, 3 bytes each, so the loop below reads without further checks.
    if (!r.Has(static_cast<size_t>(mapLength) * 3)) {
        decode.ReportFileError("Screen file is too short for TARGA colour map ");
        return -1;
    }
    for (int i = 0; i < mapLength; ++i) {
        // The file stores entries as blue, green, red; the palette keeps them as red, green, blue.
        const uint8_t blue = r.U8(), green = r.U8(), red = r.U8();
        tga.palette[3 * i + 0] = red;
        tga.palette[3 * i + 1] = green;
        tga.palette[3 * i + 2] = blue;
    }
    return 0;
}

}  // namespace

void TgaPixel16(uint16_t word, uint8_t* bgr) {
    bgr[0] = kFiveBits.v[word & 31];
    bgr[1] = kFiveBits.v[(word >> 5) & 31];
    bgr[2] = kFiveBits.v[(word >> 10) & 31];
}

int ReadTgaHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    FileCursorState& cursor = decode.cursor;
    TgaState& tga = decode.State<TgaState>();
    // Clears whatever an earlier decode left in this context's state, packet counters included.
    tga = TgaState();
    if (cursor.size < kHeaderSize) {
        decode.ReportFileError("File is too short for TARGA header ");
        return -1;
    }
    ByteReader r(cursor.start, cursor.end);
    // Fields are read in file order: ID length, map type, image type, first map entry, map length
    // and entry size, then, after the 4-byte origin, width, height, pixel depth and descriptor.
    const int idLength = r.U8(), mapType = r.U8();
    int type = r.U8();
    const int firstEntry = r.U16(), mapLength = r.U16(), entrySize = r.U8();
    r.Skip(4);  // origin
    const int w = r.U16(), h = r.U16();
    int bits = r.U8();
    const int descriptor = r.U8();
    // 15-bit pixels take two bytes, like 16-bit ones, and are read the same way.
    if (bits == 15) bits = 16;
    // Depths must be whole bytes from 8 to 32, and the descriptor's top two bits must be clear.
    if (mapType > 1 || bits < 8 || bits > 32 || bits % 8 != 0 || descriptor > 63) {
        decode.ReportFileError(kInvalid);
        return -1;
    }
    facts.formatNote = "Targa";
    // Adding 8 marks run-length coding. Type 10 becomes run-length true colour (type 2), and 9 to
    // 11 map onto 1 to 3; higher values fail in CheckImageType.
    if (type >= 9) {
        facts.formatNote += ", RLE runbyte encoded";
        tga.rle = true;
        type -= 8;
    }
    tga.bytesPerPixel = bits / 8;
    if (CheckImageType(decode, tga, type, mapType, tga.bytesPerPixel, facts) < 0) return -1;
    if (ReadIdAndMap(decode, tga, r, idLength, mapType, firstEntry, mapLength, entrySize) < 0) return -1;
    // Checked only after the map, so faults in the type or the map are reported before a zero
    // size.
    if (w == 0 || h == 0) {
        decode.ReportFileError(FormatText("Image size %d x %d not supported in file ", w, h));
        return -1;
    }
    tga.width = w;
    tga.height = h;
    tga.topFirst = (descriptor & 0x20) != 0;
    facts.storedBitsPerPixel = static_cast<uint32_t>(bits);
    facts.storedWidth = static_cast<uint32_t>(w);
    facts.storedHeight = static_cast<uint32_t>(h);
    // Phase 2 starts here, after the ID field and the map.
    cursor.cur = r.p;
    *height = static_cast<uint16_t>(h);
    *width = static_cast<uint16_t>(w);
    *depth = static_cast<uint16_t>(tga.mode == TGA_RGB ? 24 : 8);
    return 0;
}

namespace {

// The next pixel's bytes into tga.current; at the end of the data the pixel before
// stays.
void ReadPixelBytes(TgaState& tga, ByteReader& in) {
    const size_t n = static_cast<size_t>(tga.bytesPerPixel);
    // With too few bytes for a whole pixel, the rest are dropped so later calls find the data
    // empty. `current` keeps the previous pixel, which then fills the places still to come.
    if (!in.Has(n)) {
        in.Skip(in.Remaining());
        return;
    }
    std::memcpy(tga.current, in.p, n);
    in.Skip(n);
}

// Moves `current` to the next pixel of the run-length stream. A pending repeat reuses it, and a
// pending raw pixel reads the next bytes. Otherwise a packet byte is read: high bit set for a run,
// with the low 7 bits as the repeats to follow, or clear for a raw packet, with the low 7 bits as
// the raw pixels to follow. The packet's first pixel is read after that byte. At the end of the
// data nothing changes.
void NextRlePixel(TgaState& tga, ByteReader& in) {
    if (tga.repeat > 0) {
        --tga.repeat;
        return;
    }
    if (!in.Has(1)) return;
    if (tga.raw > 0) {
        --tga.raw;
    } else {
        const uint8_t b = in.U8();
        if (b & 0x80) {
            tga.repeat = b & 0x7F;
            tga.raw = 0;
        } else {
            tga.raw = b & 0x7F;
        }
    }
    ReadPixelBytes(tga, in);
}

// Pixels stored one after the other (the rest of a raw packet, or an uncompressed row)
// copied straight from the data, as far as the packet, the row and the data go: the
// number copied. Not for 16 bits, whose pixels are converted one by one.
int CopyRawPixels(TgaState& tga, ByteReader& in, uint8_t* row, int x) {
    // `out` is what one pixel takes in the row: 3 bytes for true colour, 1 index otherwise.
    const size_t size = static_cast<size_t>(tga.bytesPerPixel), out = tga.mode == TGA_RGB ? 3 : 1;
    const size_t packet = tga.rle ? static_cast<size_t>(tga.raw) : static_cast<size_t>(tga.width);
    // Bounded by the packet (the whole row when not run-length), by the room left in the row and
    // by the whole pixels left in the data. For 24-bit pixels with 10 bytes left, that is 3
    // pixels.
    const size_t n = std::min({packet, static_cast<size_t>(tga.width - x), in.Remaining() / size});
    if (n == 0) return 0;
    uint8_t* to = row + out * static_cast<size_t>(x);
    // With the same size in and out (24-bit, or one-byte indices), one copy does it. 32-bit pixels
    // are copied one at a time and lose their fourth byte.
    if (size == out) std::memcpy(to, in.p, n * size);
    else
        for (size_t k = 0; k < n; ++k) std::memcpy(to + out * k, in.p + size * k, out);
    // The last pixel copied becomes `current`, which is the pixel kept if the data ends within the
    // row.
    std::memcpy(tga.current, in.p + size * (n - 1), size);
    in.Skip(n * size);
    if (tga.rle) tga.raw -= static_cast<int>(n);
    return static_cast<int>(n);
}

// One row of the file into `row`: an index a pixel, or blue, green, red.
void DecodeRow(TgaState& tga, ByteReader& in, uint8_t* row) {
    const int w = tga.width;
    // Uncompressed one-byte pixels are the row itself. With less than a whole row left, the data
    // is dropped and the buffer keeps what the previous row left there.
    if (tga.mode != TGA_RGB && !tga.rle) {
        if (in.Has(static_cast<size_t>(w))) {
            std::memcpy(row, in.p, static_cast<size_t>(w));
            in.Skip(static_cast<size_t>(w));
        } else {
            in.Skip(in.Remaining());
        }
        return;
    }
    for (int x = 0; x < w;) {
        // The bulk copy applies when no run is pending: always without run-length coding, and with
        // it only inside a raw packet. 16-bit pixels always take the per-pixel path because they
        // need converting.
        if (tga.bytesPerPixel != 2 && (!tga.rle || (tga.repeat == 0 && tga.raw > 0))) {
            const int n = CopyRawPixels(tga, in, row, x);
            x += n;
            // Zero copied means less than a whole pixel is left, and the path below then keeps
            // `current` for this place.
            if (n > 0) continue;
        }
        if (tga.rle) NextRlePixel(tga, in);
        else ReadPixelBytes(tga, in);
        if (tga.mode != TGA_RGB) {
            row[x] = tga.current[0];
        } else if (tga.bytesPerPixel == 2) {
            // The first stored byte holds the low bits.
            TgaPixel16(static_cast<uint16_t>(tga.current[0] | tga.current[1] << 8), row + 3 * x);
        } else {
            std::memcpy(row + 3 * x, tga.current, 3);
        }
        ++x;
    }
}

}  // namespace

int ReadTgaPixels(DecodeContext& decode, CDib& picture, ImageFacts&) {
    TgaState& tga = decode.State<TgaState>();
    picture.SetPalette(tga.palette);
    // Zeroed once and reused for every row, so places DecodeRow leaves unwritten keep the bytes of
    // the row before, or zero in the first row.
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[picture.rowBytes]());
    if (!row) {
        decode.ReportFileError(FormatText("Not enough memory: %d bytes for line buffer in Targa file ",
                                   static_cast<int>(picture.rowBytes)));
        return -1;
    }
    ByteReader in(decode.cursor.cur, decode.cursor.end);
    // Packet counters start at zero for each image, then run on across its rows.
    tga.repeat = tga.raw = 0;
    for (int r = 0; r < tga.height; ++r) {
        DecodeRow(tga, in, row.get());
        // Top-first files are reversed: with 100 rows, file row 0 goes to Row(99). This matches
        // the writer, which writes Row(height - 1) first under the top-first flag.
        std::memcpy(picture.Row(tga.topFirst ? tga.height - 1 - r : r), row.get(), picture.rowBytes);
        // Progress in tenths, r * 10 / height: 0 to 9 during the loop, then 10 after it.
        decode.ShowLoadProgress(static_cast<int>(static_cast<int64_t>(r) * 10 / tga.height));
    }
    // Records where the pixel data ended.
    decode.cursor.cur = in.p;
    decode.ShowLoadProgress(10);
    return 0;
}

// ---------------------------------------------------------------- writing

namespace {

// Little-endian: 256 becomes 0x00, 0x01.
void PutLe16(uint8_t* at, int v) {
    at[0] = static_cast<uint8_t>(v & 0xFF);
    at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// The header, and for a colour-mapped file its 256-entry map (blue, green, red; entries
// the reduced picture does not have are black).
bool WriteTgaHeader(OutStream& out, const CDib& source, bool mapped) {
    uint8_t header[kHeaderSize] = {};
    // These are the offsets ReadTgaHeader reads: 1 map type, 2 image type (1 mapped, 2 true
    // colour, both uncompressed), 5 map length, 7 map entry bits, 12 width, 14 height, 16 pixel
    // bits. ID length and first map entry stay 0.
    if (mapped) {
        header[1] = 1;
        header[2] = 1;
        PutLe16(header + 5, 256);
        header[7] = 24;
        header[16] = 8;
    } else {
        header[2] = 2;
        header[16] = 24;
    }
    PutLe16(header + 12, source.width);
    PutLe16(header + 14, source.height);
    // Top row first, which is why WriteTga writes Row(height - 1) first.
    header[17] = 0x20;
    if (!out.Write(header, sizeof header)) return false;
    if (!mapped) return true;
    uint8_t map[256 * 3] = {};
    // At most 256 entries are taken; the rest of the map stays zero.
    const uint32_t entries = std::min<uint32_t>(source.Header()->biClrUsed, 256);
    const uint8_t* table = source.ColourTable();
    // Each colour table entry takes 4 bytes, and its first three are written.
    for (uint32_t i = 0; i < entries; ++i) std::memcpy(map + 3 * i, table + 4 * i, 3);
    return out.Write(map, sizeof map);
}

}  // namespace

int WriteTga(OutStream& out, CDib& picture, const WriteOptions& options) {
    // Sized for a true-colour row of three bytes a pixel. The mapped path hands it to
    // UnpackIndices and writes w bytes of what that returns.
    const size_t lineBytes = static_cast<size_t>(picture.width) * 3;
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[lineBytes]);
    if (!work) {
        ReportWriteError(FormatText("Not enough memory: %d bytes for line buffer in TARGA file ",
                                    static_cast<int>(lineBytes)));
        return -1;
    }
    // Any depth below 24 gives a colour-mapped file.
    const bool mapped = options.depth < 24;
    if (mapped && QuantiseImage(options.depth, picture) == nullptr) {
        ReportWriteError("Can't write Targa file due to dither fail ");
        return -1;
    }
    // Releases the reduced image on every return once the reduction has succeeded, the failure
    // returns included.
    struct Release {
        bool active;
        ~Release() {
            if (active) ReleaseQuantisedImage();
        }
    } release{mapped};
    const CDib& source = mapped ? quantisedImage : picture;
    if (!WriteTgaHeader(out, source, mapped)) {
        ReportWriteError("Can't write Targa file header ");
        return -1;
    }
    const int w = source.width;
    for (int y = 0; y < source.height; ++y) {
        // Rows go out top first, as the header's 0x20 flag says.
        const uint8_t* row = source.Row(source.height - 1 - y);
        // Mapped rows are unpacked to one byte a pixel, matching the 8-bit depth in the header.
        // True-colour rows are written as width * 3 bytes of the source row.
        const bool ok = mapped ? out.Write(UnpackIndices(row, source.bitsPerPixel, w, work.get()), static_cast<size_t>(w))
                               : out.Write(row, lineBytes);
        if (!ok) {
            ReportWriteError("Can't write Targa file data ");
            return -1;
        }
    }
    return 0;
}
