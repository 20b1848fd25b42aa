#include "core/packed_dib.h"

#include <cstring>

namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

bool DepthIsReadable(int depth, uint32_t compression) {
    switch (depth) {
        case 1:
        case 4:
        case 8:
        case 24: return compression == kRgb;
        case 16:
        case 32: return compression == kRgb || compression == kBitFields;
        default: return false;
    }
}

}  // namespace

int CheckPackedDib(const uint8_t* block, uint64_t size, PackedDibLayout* layout) {
    if (block == nullptr || size < sizeof(DibHeader)) return -1;
    DibHeader header;
    std::memcpy(&header, block, sizeof header);
    if (header.biSize < sizeof(DibHeader) || header.biSize > size) return -1;
    const int depth = header.biBitCount;
    if (!DepthIsReadable(depth, header.biCompression)) return -1;
    // Bit-field masks lie after a 40-byte header or inside one of 52 bytes or more: a
    // header in between would have them straddle its end (and the block's).
    if (header.biCompression == kBitFields && header.biSize != sizeof(DibHeader) && header.biSize < 52) return -1;
    const int64_t width = header.biWidth;
    const int64_t height = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    if (width < 1 || width > kMaxDibSide || height < 1 || height > kMaxDibSide) return -1;

    uint64_t entries = header.biClrUsed;
    if (entries == 0 && depth <= 8) entries = uint64_t{1} << depth;
    uint64_t offset = uint64_t{header.biSize} + 4 * entries;
    // A 40-byte header keeps its three bit-field masks after it; larger headers hold them.
    if (header.biCompression == kBitFields && header.biSize == sizeof(DibHeader)) offset += 12;
    const uint64_t pixelBytes = DibRowBytes(static_cast<uint64_t>(width), static_cast<uint64_t>(depth)) *
                                static_cast<uint64_t>(height);
    if (offset > size || pixelBytes > size - offset) return -1;

    layout->width = static_cast<int>(width);
    layout->height = static_cast<int>(height);
    layout->topDown = header.biHeight < 0;
    layout->pixelOffset = offset;
    layout->pixelBytes = pixelBytes;
    return 0;
}

int PictureFromPackedDib(const uint8_t* block, uint64_t size, CDib* picture) {
    PackedDibLayout layout;
    if (CheckPackedDib(block, size, &layout) < 0) return -1;
    // Built apart, so that a failure leaves the picture as it was.
    CDib pasted;
    if (pasted.ConvertTo24(block, block + layout.pixelOffset, layout.pixelBytes) < 0) return -1;
    if (layout.topDown) pasted.FlipRows();
    picture->Swap(pasted);
    picture->Touch();
    return 0;
}
