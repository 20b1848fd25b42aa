/*
 * Reads the first image of an icon or cursor file held in memory, and writes single-image icons.
 * ParseIconImage checks the 6-byte directory and the first 16-byte entry, then ParseIconBitmap
 * reads the DIB header and colour table through the bitmap reader's helpers and records where the
 * pixels start. Phase 1 (ReadIconFile) keeps that image as an IconState in the decode context, and
 * phase 2 (ReadIconPixels) turns it into a 24-bit picture. A file that begins with "BM" is handed
 * to the bitmap reader in both phases. Writing makes the picture true colour, resamples it square
 * and reduces its colours, then writes the headers, colour table, bitmap and mask in that order.
 */
#include "codecs/icon.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/text.h"
#include "codecs/bmp.h"
#include "core/decode_context.h"
#include "core/filemem.h"
#include "core/outstream.h"
#include "core/quantise.h"
#include "core/report.h"

namespace {

// The texts of one kind of file.
struct IconTexts {
    const char* tooShort;
    const char* invalid;
    const char* entryShort;  // with the entry's number
    const char* headerShort;
    const char* paletteShort;
};

// Message texts for icons. Any other kind, animated cursor frames included, gets the cursor texts
// through TextsFor.
const IconTexts kIcoTexts = {"File is too short for ICON header ", "Screen file is not a valid ICON file ",
                             "File is too short for ICON header[%d]",
                             "File is too short for ICON BITMAPINFOHEADER heade ", "File is too short for ICON palette "};
const IconTexts kCurTexts = {"File is too short for Cursor header ", "Screen file is not a valid Cursor file ",
                             "File is too short for Cursor header[%d]",
                             "File is too short for Cursor BITMAPINFOHEADER header ",
                             "File is too short for ICON palette "};

const IconTexts& TextsFor(IconKind kind) { return kind == ICON_KIND_ICO ? kIcoTexts : kCurTexts; }

// The directory is reserved, type and count (three 16-bit fields). Each entry that follows is 16
// bytes.
constexpr size_t kDirectoryBytes = 6;
constexpr size_t kEntryBytes = 16;
// An entry's size byte holds up to 255, and 0 means 256: no image is larger.
constexpr int kMaxIconSide = 256;

// What phase 1 found for phase 2: a decode context's reader state. A file that is a
// bitmap is read as one: the context then holds the bitmap reader's state instead.
struct IconState : ReaderState {
    // Holds pointers into the file's memory, so it is only good while that memory is held.
    IconImage image;
};

// How many colour-table entries the image has: an icon's entry gives it (0 means 256), a
// cursor's depth does. The table never holds more than the depth can index, nor more than
// the header says are used: the pixels start right after it.
int TableEntries(IconKind kind, int entryColours, const DibHeaderFields& d) {
    // For example, a cursor of 2 bits starts at 16, is cut to 1 << 2 = 4, and is cut further only
    // if coloursUsed is between 1 and 3.
    if (d.bits > 8) return 0;
    int n;
    if (kind == ICON_KIND_ICO) n = entryColours == 0 ? 256 : entryColours;
    else n = d.bits == 1 ? 2 : d.bits == 8 ? 256 : 16;
    n = std::min(n, 1 << d.bits);
    if (d.coloursUsed > 0 && d.coloursUsed < n) n = d.coloursUsed;
    return n;
}

// The DIB header, colour table and pixel bytes of the image at `at`.
int ParseIconBitmap(DecodeContext& decode, const uint8_t* at, const uint8_t* end, IconKind kind, int entryColours, IconImage* image,
                    std::string* error) {
    const IconTexts& texts = TextsFor(kind);
    const size_t left = static_cast<size_t>(end - at);
    // Images stored as PNG, and headers shorter than a BITMAPINFOHEADER, are not read.
    static const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
    // The first four bytes are the header length. A low 24-bit value under 40 (for example a
    // 12-byte OS/2 header) or a nonzero top byte is refused here. A PNG signature is refused too.
    // With fewer than 4 bytes left, only the length check below applies.
    if (left >= 4 && (std::memcmp(at, kPng, 4) == 0 || (at[0] | at[1] << 8 | at[2] << 16) < 40 || at[3] != 0)) {
        *error = texts.invalid;
        return -1;
    }
    if (left < 40) {
        *error = texts.headerShort;
        return -1;
    }
    ByteReader r(at, end);
    ImageFacts scratch;
    DibHeaderFields d;
    // ReadDibHeader reports its own faults and leaves `error` empty, so the caller does not report
    // a second time.
    if (ReadDibHeader(decode, r, scratch, &d) < 0) return -1;  // reported with the bitmap's own text
    // The DIB height covers both the colour bitmap and the mask, so half of it is the image. A
    // stored height of 0 or 1 gives no rows and is refused.
    if (d.compression != BMP_RGB || d.width > kMaxIconSide || d.height / 2 < 1 || d.height / 2 > kMaxIconSide) {
        *error = texts.invalid;
        return -1;
    }
    // A longer header (with masks, colour space) must be there whole too.
    if (d.headerLength > left) {
        *error = texts.headerShort;
        return -1;
    }
    const int entries = TableEntries(kind, entryColours, d);
    const uint8_t* table = at + d.headerLength;
    // The check is done in 64 bits so that a large count cannot wrap. Each entry takes 4 bytes,
    // since the 12-byte OS/2 form was already refused.
    if (static_cast<uint64_t>(end - table) < 4ull * static_cast<uint64_t>(entries)) {
        *error = texts.paletteShort;
        return -1;
    }
    // This makes ReadDibColourTable read exactly the entries counted here, not the count the
    // header gives.
    d.coloursUsed = entries;
    if (d.bits <= 8 && ReadDibColourTable(decode, table, end, d, image->palette, &image->paletteCount) < 0) return -1;
    if (d.bits == 1) {
        // Two-colour images are always black and white, whatever their table says.
        static const uint8_t kBlackWhite[6] = {0, 0, 0, 255, 255, 255};
        std::memcpy(image->palette, kBlackWhite, sizeof kBlackWhite);
        image->paletteCount = 2;
    } else if (d.bits > 8) {
        image->paletteCount = 0;
    }
    image->width = static_cast<int>(d.width);
    image->height = static_cast<int>(d.height / 2);
    image->bits = d.bits;
    image->topDown = d.topDown;
    // The colour bitmap follows the table directly. The AND mask after it is never located.
    image->pixels = table + 4 * entries;
    const uint64_t bitmap = DibRowBytes(static_cast<uint64_t>(image->width), static_cast<uint64_t>(d.bits)) *
                            static_cast<uint64_t>(image->height);
    // A truncated file yields fewer bytes than the full bitmap. IconImageTo24 then leaves the
    // missing rows black.
    image->available = std::min<uint64_t>(bitmap, static_cast<uint64_t>(end - image->pixels));
    return 0;
}

// Byte 2 of a directory entry is its colour count, where 0 means 256.
uint8_t EntryColours(const uint8_t* entry) { return entry[2]; }

}  // namespace

int ParseIconImage(DecodeContext& decode, const uint8_t* start, const uint8_t* end, IconKind kind, IconImage* image, std::string* error) {
    const IconTexts& texts = TextsFor(kind);
    *image = IconImage();
    error->clear();
    // A null start or an empty or reversed range counts as size 0 and fails the check below.
    const size_t size = start != nullptr && end > start ? static_cast<size_t>(end - start) : 0;
    if (size < kDirectoryBytes + kEntryBytes) {
        *error = texts.tooShort;
        return -1;
    }
    ByteReader r(start, end);
    const uint16_t reserved = r.U16(), type = r.U16(), count = r.U16();
    // A count of 0 is refused, because at least the first entry is read.
    if ((reserved != 0 && type != 1) || count == 0) {
        *error = texts.invalid;
        return -1;
    }
    // Every entry in the directory must lie inside the file, even though only the first is used.
    // For example, with count 3 and a 40-byte file, entry 1 needs 38 bytes and passes, while entry
    // 2 needs 54 bytes and is reported as "[2]".
    for (int i = 1; i < count; ++i) {
        if (size < kDirectoryBytes + kEntryBytes * static_cast<size_t>(i + 1)) {
            *error = FormatText(texts.entryShort, i);
            return -1;
        }
    }
    const uint8_t* entry = start + kDirectoryBytes;
    // Entry bytes 4 to 15 are read here: two 16-bit fields taken as the hot spot, then the size,
    // then the image's offset from the file start.
    ByteReader fields(entry + 4, entry + kEntryBytes);
    image->hotSpotX = fields.U16();
    image->hotSpotY = fields.U16();
    fields.U32();  // the data size: the file's own end bounds the image
    const uint32_t offset = fields.U32();
    image->imageCount = count;
    // The offset only has to land inside the file. ParseIconBitmap checks how much remains after
    // it.
    if (offset >= size) {
        *error = texts.headerShort;
        return -1;
    }
    return ParseIconBitmap(decode, start + offset, end, kind, EntryColours(entry), image, error);
}

int IconImageTo24(const IconImage& image, CDib& picture) {
    // A clean source header: the image's size and depth and the entries read.
    uint8_t source[sizeof(DibHeader) + 256 * 4] = {};
    DibHeader hdr{};
    hdr.biSize = sizeof(DibHeader);
    hdr.biWidth = image.width;
    hdr.biHeight = image.height;
    hdr.biPlanes = 1;
    hdr.biBitCount = static_cast<uint16_t>(image.bits);
    if (image.bits <= 8) {
        hdr.biClrUsed = static_cast<uint32_t>(image.paletteCount);
        uint8_t* table = source + sizeof(DibHeader);
        for (int i = 0; i < image.paletteCount; ++i) {
            // The palette's red, green, blue triples are turned around into the table's blue,
            // green, red order. The fourth byte stays 0.
            table[4 * i + 0] = image.palette[3 * i + 2];
            table[4 * i + 1] = image.palette[3 * i + 1];
            table[4 * i + 2] = image.palette[3 * i + 0];
        }
        // With no entry at all every index shows black.
        if (image.paletteCount == 0) hdr.biClrUsed = 1;
    }
    std::memcpy(source, &hdr, sizeof hdr);
    picture.alphaMode = 0;
    // Rows are read bottom first, as a DIB stores them. Only `available` bytes are read from the
    // file.
    if (picture.ConvertTo24(source, image.pixels, image.available) < 0) return -1;
    // A top-down image comes out upside down from the conversion, so its rows are flipped back.
    if (image.topDown) picture.FlipRows();
    return 0;
}

namespace {

int ReadIconFile(DecodeContext& decode, IconKind kind, ImageFacts& facts, uint16_t* height, uint16_t* width,
                 uint16_t* depth) {
    const IconTexts& texts = TextsFor(kind);
    const FileCursorState& cursor = decode.cursor;
    // The size is checked before the first two bytes are looked at for "BM".
    if (cursor.size < kDirectoryBytes + kEntryBytes) {
        decode.ReportFileError(texts.tooShort);
        return -1;
    }
    // No IconState is set on this path, so phase 2 finds none and goes to the bitmap reader.
    if (cursor.start[0] == 'B' && cursor.start[1] == 'M') return ReadBmpHeader(decode, facts, height, width, depth);
    IconState& icon = decode.State<IconState>();
    // Resetting the state means a failed parse leaves `pixels` null, which phase 2 refuses.
    icon = IconState();
    std::string error;
    if (ParseIconImage(decode, cursor.start, cursor.end, kind, &icon.image, &error) < 0) {
        if (!error.empty()) decode.ReportFileError(error);
        return -1;
    }
    const IconImage& image = icon.image;
    if (kind == ICON_KIND_ICO) {
        // For example, three entries give "ICON containing 3 icons".
        facts.formatNote = FormatText("ICON containing %d %s", image.imageCount, image.imageCount == 1 ? "icon" : "icons");
    } else {
        facts.formatNote = FormatText("Cursor with a hot spot at %d, %d", image.hotSpotX, image.hotSpotY);
        facts.hasHotSpot = true;
        facts.hotSpotX = image.hotSpotX;
        facts.hotSpotY = image.hotSpotY;
    }
    facts.storedWidth = static_cast<uint32_t>(image.width);
    facts.storedHeight = static_cast<uint32_t>(image.height);
    facts.storedBitsPerPixel = static_cast<uint32_t>(image.bits);
    *width = static_cast<uint16_t>(image.width);
    *height = static_cast<uint16_t>(image.height);
    *depth = static_cast<uint16_t>(image.bits);
    return 0;
}

}  // namespace

int ReadIcoHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    return ReadIconFile(decode, ICON_KIND_ICO, facts, height, width, depth);
}

int ReadCurHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    return ReadIconFile(decode, ICON_KIND_CUR, facts, height, width, depth);
}

int ReadIconPixels(DecodeContext& decode, CDib& picture, ImageFacts& facts) {
    const IconState* icon = decode.Kept<IconState>();
    // No IconState means phase 1 took the bitmap path.
    if (icon == nullptr) return ReadBmpPixels(decode, picture, facts);  // a bitmap file
    if (icon->image.pixels == nullptr) return -1;
    const int result = IconImageTo24(icon->image, picture);
    decode.ShowLoadProgress(10);
    return result;
}

// ---------------------------------------------------------------- writing

int IconSizeFor(int chosen, int pictureWidth, int pictureHeight) {
    const auto known = [](int s) { return s == 16 || s == 32 || s == 48 || s == 64 || s == 128; };
    // For example, with a chosen size of 0, a 48 x 48 picture gives 48 and a 100 x 50 picture
    // gives 32.
    if (known(chosen)) return chosen;
    if (pictureWidth == pictureHeight && known(pictureWidth)) return pictureWidth;
    return 32;
}

void ResampleForIcon(const CDib& source, int s, CDib& into) {
    into.Create(s, s, 24);
    // Clearing the buffer zeroes the padding at the end of each row, which the loop below never
    // writes.
    std::memset(into.bits, 0, into.imageSize);
    const uint64_t w = source.width, h = source.height;
    // Rows are counted from the top; the blocks store them from the bottom.
    for (int y = 0; y < s; ++y) {
        // For example, with h = 100 and s = 32, output row y = 31 samples row 96 from the top,
        // which is stored row 100 - 1 - 96 = 3. Three bytes per pixel assumes a 24-bit source,
        // which WriteIco makes sure of.
        const uint64_t sy = static_cast<uint64_t>(y) * h / static_cast<uint64_t>(s);
        const uint8_t* from = source.Row(static_cast<int>(h - 1 - sy));
        uint8_t* to = into.Row(s - 1 - y);
        for (int x = 0; x < s; ++x) {
            const uint64_t sx = static_cast<uint64_t>(x) * w / static_cast<uint64_t>(s);
            std::memcpy(to + 3 * x, from + 3 * sx, 3);
        }
    }
}

namespace {

// The directory and the 40-byte header of an icon of one s x s image at `depth` bits with
// `colours` table entries. False after reporting.
bool WriteIconHeaders(OutStream& out, int s, int depth, int colours) {
    // For example, with s = 32 at 4 bits the bitmap is 16 * 32 = 512 bytes and the 1-bit mask is 4
    // * 32 = 128 bytes.
    const uint32_t bitmap = static_cast<uint32_t>(DibRowBytes(static_cast<uint64_t>(s), static_cast<uint64_t>(depth)) * s);
    const uint32_t mask = static_cast<uint32_t>(DibRowBytes(static_cast<uint64_t>(s), 1) * s);
    // These are the directory fields: reserved 0, type 1 and one image.
    out.U16(0);
    out.U16(1);
    out.U16(1);
    out.U8(static_cast<uint8_t>(s));
    out.U8(static_cast<uint8_t>(s));
    // 256 colours are written as 0, as the entry's byte cannot hold 256.
    out.U8(static_cast<uint8_t>(colours < 256 ? colours : 0));
    out.U8(0);
    out.U16(depth == 4 ? 0 : 1);  // planes
    out.U16(0);                    // bit count
    // This is the image's byte size. For 16 colours at s = 32 it is 40 + 64 + 512 + 128 = 744.
    out.U32(40 + 4 * static_cast<uint32_t>(colours) + bitmap + mask);
    // The image starts right after the 6-byte directory and the 16-byte entry.
    if (!out.U32(22)) {
        ReportWriteError("Error in Saving file: ");
        return false;
    }
    out.U32(40);
    out.U32(static_cast<uint32_t>(s));
    // The header's height counts the mask rows as well as the colour rows.
    out.U32(static_cast<uint32_t>(2 * s));
    out.U16(1);
    out.U16(static_cast<uint16_t>(depth));
    out.U32(0);
    out.U32(bitmap + mask);
    // Four zero fields fill out the 40 bytes: the two resolutions, the colours used and the
    // colours important.
    for (int i = 0; i < 4; ++i) out.U32(0);
    if (!out.Ok()) {
        ReportWriteError("Can't write ICO image header ");
        return false;
    }
    return true;
}

// The reduced picture's table, colour bitmap and an all-opaque mask. False after reporting.
bool WriteIconBody(OutStream& out, const CDib& reduced, int s, int colours) {
    uint8_t rgb[256 * 3] = {};
    const uint8_t* table = reduced.ColourTable();
    // Table entries the reduced picture does not have stay zero, so WriteBmpPalette writes them as
    // black.
    const int entries = std::min<int>(colours, static_cast<int>(reduced.Header()->biClrUsed));
    for (int i = 0; i < entries; ++i) {
        rgb[3 * i + 0] = table[4 * i + 2];
        rgb[3 * i + 1] = table[4 * i + 1];
        rgb[3 * i + 2] = table[4 * i + 0];
    }
    WriteBmpPalette(out, colours, rgb);
    // Row 0 is the bottom row, so this writes bottom first as the DIB format expects.
    for (int row = 0; row < s; ++row) out.Write(reduced.Row(row), reduced.rowBytes);
    if (!out.Ok()) {
        ReportWriteError("Error in Saving file: ");
        return false;
    }
    // An AND mask of all zero bits keeps every colour pixel shown, so the image is fully opaque.
    const std::vector<uint8_t> mask(static_cast<size_t>(DibRowBytes(static_cast<uint64_t>(s), 1) * s), 0);
    if (!out.Write(mask.data(), mask.size())) {
        ReportWriteError("Can't write ICO 'AND Mask' filler ");
        return false;
    }
    return true;
}

}  // namespace

int WriteIco(OutStream& out, CDib& picture, const WriteOptions& options) {
    // Any value of iconColours other than 256 selects 16 colours at 4 bits.
    const int colours = options.iconColours == 256 ? 256 : 16;
    const int depth = colours == 256 ? 8 : 4;
    const int s = IconSizeFor(options.iconSize, picture.width, picture.height);
    CDib resized;
    CDib* source = &picture;
    try {
        // Allocation failures from here and from ResampleForIcon arrive as thrown C strings and
        // are caught below.
        if (picture.MakeTrueColour() < 0) throw kDibAllocFailure;
        if (picture.width != s || picture.height != s) {
            ResampleForIcon(picture, s, resized);
            source = &resized;
        }
    } catch (const char*) {
        ReportWriteError("Can't write ICO file due to resize fail ");
        return -1;
    }
    if (QuantiseImage(depth, *source) == nullptr) {
        ReportWriteError("Can't write ICO file due to dither fail ");
        return -1;
    }
    // From here on, the shared quantised image is released on every return, whether the write
    // succeeds or fails.
    struct Release {
        ~Release() { ReleaseQuantisedImage(); }
    } release;
    if (!WriteIconHeaders(out, s, depth, colours)) return -1;
    if (!WriteIconBody(out, quantisedImage, s, colours)) return -1;
    return 0;
}
