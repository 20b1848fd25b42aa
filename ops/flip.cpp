#include "ops/flip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>


namespace {

const char* const kRotatingLabel = "Rotating Image:";

// Writes the `width` pixels of 3 bytes at `from` into `to` in reverse order; the two rows
// do not overlap.
void ReversePixels(uint8_t* to, const uint8_t* from, int width) {
    const uint8_t* s = from + static_cast<size_t>(width - 1) * 3;
    for (int x = 0; x < width; ++x, to += 3, s -= 3) std::memcpy(to, s, 3);
}

// Mirrors one row in place: a 24-bit row through a copy of itself (two sequential
// passes), other depths pixel by pixel.
void MirrorRow(uint8_t* row, int width, int bytesPerPixel, std::vector<uint8_t>& spare) {
    if (bytesPerPixel == 3) {
        std::memcpy(spare.data(), row, static_cast<size_t>(width) * 3);
        ReversePixels(row, spare.data(), width);
        return;
    }
    uint8_t* l = row;
    uint8_t* r = row + static_cast<size_t>(width - 1) * bytesPerPixel;
    for (; l < r; l += bytesPerPixel, r -= bytesPerPixel) std::swap_ranges(l, l + bytesPerPixel, r);
}

// Side in pixels of the square tiles the transposition copies one at a time: a tile's
// source rows and destination rows (32 x 96 bytes each) stay in the first-level cache
// while it is copied, and the destination rows are written front to back.
constexpr int kTile = 32;

// Copies `n` pixels of a source column (`s`, stepping `step` bytes) into consecutive
// pixels of a row (`d`). With `wide`, all but the last move as 4-byte words whose fourth
// byte lands on the next pixel, written right after; the caller allows it only where the
// fourth source byte lies inside the picture's block.
inline void ColumnIntoRow(uint8_t* d, const uint8_t* s, std::ptrdiff_t step, int n, bool wide) {
    int k = 0;
    if (wide) {
        for (; k + 1 < n; ++k, s += step, d += 3) {
            uint32_t pixel;
            std::memcpy(&pixel, s, 4);
            std::memcpy(d, &pixel, 4);
        }
    }
    for (; k < n; ++k, s += step, d += 3) std::memcpy(d, s, 3);
}

// out (x = j, y = i) = src (x = i, y = j) for every pixel, with the destination rows
// (mirrorRows) or columns (mirrorColumns) taken in reverse: the transposition and the two
// quarter turns it composes with a mirror.
void TransposeInto(const CDib& src, CDib& out, bool mirrorRows, bool mirrorColumns, OpProgress progress) {
    const int W = src.width, H = src.height;  // out is H x W
    const auto stride = static_cast<std::ptrdiff_t>(src.rowBytes);
    // Where the tile of source rows j0 .. j0 + n - 1 begins in source column i, and in
    // destination row i. With mirrored columns the rows are read downwards, so that the
    // destination pixels are still written left to right.
    auto from = [&](int i, int j0, int n) {
        return src.Row(mirrorColumns ? j0 + n - 1 : j0) + static_cast<size_t>(i) * 3;
    };
    auto to = [&](int i, int j0, int n) {
        return out.Row(mirrorRows ? W - 1 - i : i) + static_cast<size_t>(mirrorColumns ? H - j0 - n : j0) * 3;
    };
    TenthsProgress report(progress, kRotatingLabel);
    for (int i0 = 0; i0 < W; i0 += kTile) {
        report.Step(W, i0);
        const int iEnd = std::min(W, i0 + kTile);
        for (int j0 = 0; j0 < H; j0 += kTile) {
            const int n = std::min(kTile, H - j0);
            // The next tile's source and destination lines are asked for now: a walk down
            // a column defeats the processor's own read-ahead, and waiting on each line
            // is most of the time otherwise.
            if (j0 + kTile < H) {
                const int next = std::min(kTile, H - j0 - kTile);
                for (int k = 0; k < next; ++k) {
                    const uint8_t* line = src.Row(j0 + kTile + k) + static_cast<size_t>(i0) * 3;
                    __builtin_prefetch(line);
                    __builtin_prefetch(line + 64);
                }
                for (int i = i0; i < iEnd; ++i) {
                    uint8_t* line = to(i, j0 + kTile, next);
                    __builtin_prefetch(line, 1);
                    __builtin_prefetch(line + 64, 1);
                }
            }
            for (int i = i0; i < iEnd; ++i)
                ColumnIntoRow(to(i, j0, n), from(i, j0, n), mirrorColumns ? -stride : stride, n, i + 1 < W);
        }
    }
}

void TurnQuarter(CDib& image, bool mirrorRows, bool mirrorColumns, OpProgress progress) {
    if (image.Empty()) return;
    CDib holder;
    const CDib& src = Source24(image, holder);
    CDib out;
    out.Create(src.height, src.width, 24);
    TransposeInto(src, out, mirrorRows, mirrorColumns, progress);
    image.Swap(out);
}

}  // namespace

int FlipHorizontal(CDib& image) {
    if (image.Empty()) return 0;
    if (image.bitsPerPixel < 8) {
        try {
            CDib holder;
            Source24(image, holder);
            image.Swap(holder);
        } catch (const char*) {
            return -1;
        }
    }
    const int bytesPerPixel = image.bitsPerPixel / 8;
    std::vector<uint8_t> spare(image.rowBytes);
    for (int y = 0; y < image.height; ++y) MirrorRow(image.Row(y), image.width, bytesPerPixel, spare);
    image.Touch();
    return 0;
}

int FlipVertical(CDib& image) {
    image.FlipRows();
    return 0;
}

void TransposeDib(CDib& image, OpProgress progress) { TurnQuarter(image, false, false, progress); }
void Rotate90Dib(CDib& image, OpProgress progress) { TurnQuarter(image, true, false, progress); }
void Rotate270Dib(CDib& image, OpProgress progress) { TurnQuarter(image, false, true, progress); }

void Rotate180Dib(CDib& image) {
    if (image.Empty()) return;
    if (image.bitsPerPixel != 24) {
        CDib holder;
        Source24(image, holder);
        image.Swap(holder);
    }
    // Row i and row height - 1 - i exchange places, each mirrored (through a copy of
    // row i); an odd middle row is only mirrored.
    const int W = image.width;
    std::vector<uint8_t> spare(image.rowBytes);
    for (int i = 0, j = image.height - 1; i <= j; ++i, --j) {
        uint8_t* a = image.Row(i);
        if (i == j) {
            MirrorRow(a, W, 3, spare);
            break;
        }
        std::memcpy(spare.data(), a, static_cast<size_t>(W) * 3);
        ReversePixels(a, image.Row(j), W);
        ReversePixels(image.Row(j), spare.data(), W);
    }
    image.Touch();
}
