#include "codecs/pcx.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/text.h"
#include "core/decode_context.h"
#include "core/filemem.h"

namespace {

constexpr size_t kHeaderSize = 128;
// The 256-colour palette: a marker byte, then 256 red, green, blue triples.
constexpr size_t kPaletteBlock = 1 + 768;
constexpr uint8_t kPaletteMarker = 0x0C;
const char* const kNotZsoft = "Screen file is not a valid ZSoft file ";
const char* const kNoLineBuffer = "Not enough memory: %d bytes for line buffer in PCX file ";

// What phase 1 learnt for phase 2: a decode context's reader state.
struct PcxState : ReaderState {
    int width = 0;
    int height = 0;
    int bitsPerPlane = 0;
    int planes = 0;
    int bytesPerLine = 0;
    // The run-length data: from the end of the header to the palette block (8 bits) or
    // to the end of the file.
    const uint8_t* dataStart = nullptr;
    const uint8_t* dataEnd = nullptr;
    // The colour map, red, green, blue triples.
    uint8_t palette[256 * 3] = {};
};

// The layouts we decode: bits per plane x planes.
bool LayoutKnown(int bits, int planes) {
    return (planes == 1 && (bits == 1 || bits == 4 || bits == 8)) || (planes == 3 && bits == 8) ||
           (planes == 4 && bits == 1);
}

// Bytes one plane line must hold for `width` pixels.
int64_t BytesNeeded(int width, int bits) { return (static_cast<int64_t>(width) * bits + 7) / 8; }

// The 256-colour palette at the end of the file. The marker can only be there when the
// file is long enough to hold the header and the whole block after it.
int ReadTrailingPalette(DecodeContext& decode, PcxState& pcx) {
    const FileCursorState& cursor = decode.cursor;
    const bool fits = cursor.size >= kHeaderSize + kPaletteBlock;
    ByteReader r(fits ? cursor.end - kPaletteBlock : cursor.end, cursor.end);
    const uint8_t marker = r.U8();
    if (!fits || marker != kPaletteMarker) {
        decode.ReportFileError(FormatText("File not a 256 colour PCX file. C = <%0x>, should be <0x0c>", marker));
        return -1;
    }
    for (uint8_t& b : pcx.palette) b = r.U8();
    pcx.dataEnd = cursor.end - kPaletteBlock;
    return 0;
}

}  // namespace

int ReadPcxHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    FileCursorState& cursor = decode.cursor;
    PcxState& pcx = decode.State<PcxState>();
    pcx = PcxState();
    if (cursor.size < kHeaderSize) {
        decode.ReportFileError("File is too short for PCX header ");
        return -1;
    }
    ByteReader r(cursor.start, cursor.end);
    if (r.U8() != 10) {
        decode.ReportFileError(kNotZsoft);
        return -1;
    }
    r.Skip(2);
    const int bits = r.U8();
    const int xMin = r.U16(), yMin = r.U16(), xMax = r.U16(), yMax = r.U16();
    r.Skip(4);  // resolution
    uint8_t headerMap[48];
    for (uint8_t& b : headerMap) b = r.U8();
    r.Skip(1);
    const int planes = r.U8();
    const int bytesPerLine = r.U16();
    const int w = xMax - xMin + 1, h = yMax - yMin + 1;
    // Extents and layout must describe rows we can decode: anything else would leave
    // pixels undefined or write past the line buffers.
    const bool extentsOk = w >= 1 && h >= 1 && w <= kMaxDibSide && h <= kMaxDibSide;
    if (!extentsOk || !LayoutKnown(bits, planes)) {
        decode.ReportFileError(kNotZsoft);
        return -1;
    }
    pcx.width = w;
    pcx.height = h;
    pcx.bitsPerPlane = bits;
    pcx.planes = planes;
    pcx.bytesPerLine = bytesPerLine;
    pcx.dataStart = cursor.start + kHeaderSize;
    pcx.dataEnd = cursor.end;

    const int imageBits = bits * planes;
    if (imageBits == 8 && ReadTrailingPalette(decode, pcx) < 0) return -1;
    if (imageBits == 4) std::memcpy(pcx.palette, headerMap, sizeof headerMap);
    if (imageBits == 1) std::memset(pcx.palette + 3, 255, 3);
    // Plane lines too short for the width would leave pixels undefined.
    if (bytesPerLine < BytesNeeded(w, bits)) {
        decode.ReportFileError(kNotZsoft);
        return -1;
    }

    facts.formatNote = "PCX\n";
    facts.storedBitsPerPixel = static_cast<uint32_t>(imageBits);
    facts.storedWidth = static_cast<uint32_t>(w);
    facts.storedHeight = static_cast<uint32_t>(h);
    cursor.cur = pcx.dataStart;
    *height = static_cast<uint16_t>(h);
    *width = static_cast<uint16_t>(w);
    *depth = static_cast<uint16_t>(imageBits);
    return 0;
}

void DecodePcxLine(ByteReader& in, uint8_t* out, uint8_t* const* planes, int planeCount, int bytesPerLine) {
    int i = 0, p = 0;
    while (p < planeCount) {
        if (!in.Has(1)) return;
        const uint8_t c = in.U8();
        int count = 1;
        uint8_t value = c;
        if (c >= 0xC0) {
            if (!in.Has(1)) return;
            count = c & 0x3F;
            value = in.U8();
        }
        // A run continues into the next plane; what passes the last plane is dropped.
        while (count > 0 && p < planeCount) {
            uint8_t* target = (planeCount == 1 ? out : planes[p]) + i;
            const int n = std::min(count, bytesPerLine - i);
            if (n == 1) *target = value;
            else std::memset(target, value, static_cast<size_t>(n));
            count -= n;
            i += n;
            if (i == bytesPerLine) {
                i = 0;
                ++p;
            }
        }
    }
}

namespace {

// Three 8-bit planes (red, green, blue) into blue, green, red pixels.
void InterleaveRgb(uint8_t* const* planes, uint8_t* row, int width) {
    for (int k = 0; k < width; ++k) {
        row[3 * k + 0] = planes[2][k];
        row[3 * k + 1] = planes[1][k];
        row[3 * k + 2] = planes[0][k];
    }
}

// Four 1-bit planes (plane 0 the lowest bit) into 4-bit pixels, two a byte, the even
// pixel in the high nibble.
void PackPlaneBits(uint8_t* const* planes, uint8_t* row, int width) {
    std::memset(row, 0, static_cast<size_t>(width + 1) / 2);
    for (int k = 0; k < width; ++k) {
        int v = 0;
        for (int j = 0; j < 4; ++j) v |= ((planes[j][k / 8] >> (7 - k % 8)) & 1) << j;
        row[k / 2] = static_cast<uint8_t>(row[k / 2] | (k % 2 == 0 ? v << 4 : v));
    }
}

}  // namespace

int ReadPcxPixels(DecodeContext& decode, CDib& picture, ImageFacts&) {
    const PcxState& pcx = decode.State<PcxState>();
    picture.SetPalette(pcx.palette);
    const size_t lineBytes = static_cast<size_t>(pcx.bytesPerLine);
    const size_t rowSize = std::max<size_t>(picture.rowBytes + 1, lineBytes);
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowSize]());
    if (!row) {
        decode.ReportFileError(FormatText(kNoLineBuffer, static_cast<int>(rowSize)));
        return -1;
    }
    std::unique_ptr<uint8_t[]> planeBlock;
    uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    if (pcx.planes > 1) {
        const size_t bytes = lineBytes * static_cast<size_t>(pcx.planes);
        planeBlock.reset(new (std::nothrow) uint8_t[bytes]());
        if (!planeBlock) {
            decode.ReportFileError(FormatText(kNoLineBuffer, static_cast<int>(bytes)));
            return -1;
        }
        for (int p = 0; p < pcx.planes; ++p) planes[p] = planeBlock.get() + lineBytes * static_cast<size_t>(p);
    }
    ByteReader in(pcx.dataStart, pcx.dataEnd);
    for (int y = 0; y < pcx.height; ++y) {
        DecodePcxLine(in, row.get(), planes, pcx.planes, pcx.bytesPerLine);
        if (pcx.planes == 3) InterleaveRgb(planes, row.get(), pcx.width);
        else if (pcx.planes == 4) PackPlaneBits(planes, row.get(), pcx.width);
        std::memcpy(picture.Row(pcx.height - 1 - y), row.get(), picture.rowBytes);
        decode.ShowLoadProgress(static_cast<int>(static_cast<int64_t>(y) * 10 / pcx.height));
    }
    decode.cursor.cur = in.p;
    decode.ShowLoadProgress(10);
    return 0;
}
