#include "ops/resize.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const char* const kResizeProgressLabel = "Resizing Image:";

namespace {

// The per-column facts of one resize, computed once instead of once per row.
struct ColumnTables {
    std::unique_ptr<uint32_t[]> nearest;  // byte offset of the sampled source column
    std::unique_ptr<uint32_t[]> left;     // byte offset of c
    std::unique_ptr<uint32_t[]> right;    // byte offset of c + 1 (c itself at the last column)
    std::unique_ptr<uint8_t[]> fx;        // horizontal weight in percent
    // The leading columns whose right neighbour directly follows the left one and whose
    // eight bytes from the left one lie inside the source row: blended eight bytes at once.
    int wide = 0;
};

// trunc(k x step + 100 x origin), at least 0: the hundredths of a source position.
long long SourceHundredths(int k, double step, double origin) {
    const double at = static_cast<double>(k) * step;
    if (origin == 0.0) return TruncNear(at);
    const long long shifted = TruncNear(at + 100.0 * origin);
    return shifted < 0 ? 0 : shifted;
}

bool BuildColumnTables(ColumnTables& t, int W, int nw, double xScale, double originX, bool interpolate) {
    t.nearest.reset(new (std::nothrow) uint32_t[nw]);
    if (!t.nearest) return false;
    for (int j = 0; j < nw; ++j)
        t.nearest[j] = static_cast<uint32_t>(static_cast<uint64_t>(j) * W / nw * 3);
    if (!interpolate) return true;
    t.left.reset(new (std::nothrow) uint32_t[nw]);
    t.right.reset(new (std::nothrow) uint32_t[nw]);
    t.fx.reset(new (std::nothrow) uint8_t[nw]);
    if (!t.left || !t.right || !t.fx) return false;
    const double sx = 100.0 / xScale;
    for (int j = 0; j < nw; ++j) {
        // c = trunc(3j x sx / 300) and fx = trunc(j x sx) mod 100 are the hundreds and the
        // rest of one truncation, taken together so that the near-integer rule can never
        // move one without the other.
        const long long hundredths = SourceHundredths(j, sx, originX);
        long long c = hundredths / 100;
        if (c > W - 1) c = W - 1;
        const long long c1 = c + 1 <= W - 1 ? c + 1 : c;
        t.left[j] = static_cast<uint32_t>(c * 3);
        t.right[j] = static_cast<uint32_t>(c1 * 3);
        t.fx[j] = static_cast<uint8_t>(hundredths % 100);
    }
    // Left offsets never decrease, so the columns that fail either test come last.
    const uint32_t rowBytes = static_cast<uint32_t>(W) * 3;
    t.wide = 0;
    while (t.wide < nw && t.right[t.wide] == t.left[t.wide] + 3 && t.left[t.wide] + 8 <= rowBytes) ++t.wide;
    return true;
}

void SampleRow(const uint8_t* src, const uint32_t* columns, int nw, uint8_t* dst) {
    for (int j = 0; j < nw; ++j, dst += 3) {
        const uint8_t* p = src + columns[j];
        dst[0] = p[0];
        dst[1] = p[1];
        dst[2] = p[2];
    }
}

// A x (100 - fx) + B x fx per component: the horizontal half of the blend. Splitting the
// four-neighbour formula this way gives exactly its integer result, because
// (A(100-fx)(100-fy) + B fx(100-fy) + C(100-fx)fy + D fx fy) / 10000
//   = ((A(100-fx) + B fx)(100-fy) + (C(100-fx) + D fx)fy) / 10000,
// and lets neighbouring destination rows share a blended source row.
#if defined(__SSE2__)
// The multipliers of one weight: (100 - fx) for the left pixel's three bytes, fx for the
// right one's, 0 for the two bytes after them.
struct BlendWeights {
    __m128i of[100];
    BlendWeights() {
        for (int fx = 0; fx < 100; ++fx) {
            const short a = static_cast<short>(100 - fx), b = static_cast<short>(fx);
            of[fx] = _mm_setr_epi16(a, a, a, b, b, b, 0, 0);
        }
    }
};
#endif

void BlendRowHorizontally(const uint8_t* src, const ColumnTables& t, int nw, uint16_t* out) {
    int j = 0;
#if defined(__SSE2__)
    // Left and right pixel in one load, both weighted in one multiply (255 x 100 fits 16
    // bits), the right half added onto the left. The store writes four values: the fourth
    // is the next column's first, written again by it, so the last column is left below.
    static const BlendWeights weights;
    const __m128i zero = _mm_setzero_si128();
    const int wide = t.wide < nw ? t.wide : nw - 1;
    for (; j < wide; ++j) {
        __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + t.left[j]));
        pixels = _mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), weights.of[t.fx[j]]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * j), _mm_add_epi16(pixels, _mm_srli_si128(pixels, 6)));
    }
#endif
    for (out += 3 * j; j < nw; ++j, out += 3) {
        const uint8_t* a = src + t.left[j];
        const uint8_t* b = src + t.right[j];
        const unsigned wb = t.fx[j];
        const unsigned wa = 100 - wb;
        out[0] = static_cast<uint16_t>(a[0] * wa + b[0] * wb);
        out[1] = static_cast<uint16_t>(a[1] * wa + b[1] * wb);
        out[2] = static_cast<uint16_t>(a[2] * wa + b[2] * wb);
    }
}

void BlendRowsVertically(const uint16_t* upper, const uint16_t* lower, size_t count, unsigned fy, uint8_t* dst) {
    const uint32_t wLower = 100 - fy;  // row r
    const uint32_t wUpper = fy;        // row r + 1
    for (size_t k = 0; k < count; ++k)
        dst[k] = static_cast<uint8_t>((lower[k] * wLower + upper[k] * wUpper) / 10000);
}

// Two horizontally blended source rows, kept while consecutive destination rows need them.
class BlendedRows {
public:
    bool Allocate(size_t count) {
        for (auto& slot : slots_) {
            slot.data.reset(new (std::nothrow) uint16_t[count]);
            if (!slot.data) return false;
        }
        return true;
    }
    // Source row `row` blended horizontally, without evicting row `keep`.
    const uint16_t* Get(const CDib& src, const ColumnTables& t, int nw, int row, int keep) {
        for (auto& slot : slots_)
            if (slot.row == row) return slot.data.get();
        Slot& slot = slots_[0].row == keep ? slots_[1] : slots_[0];
        BlendRowHorizontally(src.Row(row), t, nw, slot.data.get());
        slot.row = row;
        return slot.data.get();
    }

private:
    struct Slot {
        std::unique_ptr<uint16_t[]> data;
        int row = -1;
    };
    Slot slots_[2];
};

}  // namespace

int ResizeTargetSize(int W, int H, const ResizeRequest& rq, int* w, int* h) {
    const bool moved = rq.originX != 0.0 || rq.originY != 0.0;
    if (!(rq.xScale > 0) || !(rq.yScale > 0) || (rq.xScale == 1.0 && rq.yScale == 1.0 && !moved)) return 0;
    long long nw, nh;
    if (rq.useSize) {
        if (rq.width == 0 || rq.height == 0) return 0;
        nw = rq.width;
        nh = rq.height;
    } else {
        nw = TruncNear(W * rq.xScale);
        nh = TruncNear(H * rq.yScale);
    }
    if (!PictureSideFits(nw) || !PictureSideFits(nh)) return -1;
    *w = static_cast<int>(nw);
    *h = static_cast<int>(nh);
    return 1;
}

int ResizeImage(CDib& image, const ResizeRequest& rq, bool interpolate, OpProgress progress) {
    if (image.Empty()) return 0;
    const int W = image.width, H = image.height;
    int nw = 0, nh = 0;
    const int size = ResizeTargetSize(W, H, rq, &nw, &nh);
    if (size <= 0) return size;

    CDib holder;
    const CDib& src = Source24(image, holder);
    ColumnTables columns;
    BlendedRows blended;
    const size_t rowValues = static_cast<size_t>(nw) * 3;
    if (!BuildColumnTables(columns, W, nw, rq.xScale, rq.originX, interpolate)) return -1;
    if (interpolate && !blended.Allocate(rowValues)) return -1;
    CDib out;
    out.Create(nw, nh, 24);

    const double sy = 100.0 / rq.yScale;
    SecondsProgress report(progress, kResizeProgressLabel);
    for (int i = 0; i < nh; ++i) {
        report.Step(nh, i);
        uint8_t* dst = out.Row(i);
        // r = trunc(i / yScale) and fy = trunc(i x sy) mod 100, from one truncation as for
        // the columns.
        const long long hundredths = SourceHundredths(i, sy, rq.originY);
        const long long r = hundredths / 100;
        if (interpolate && 1 < r && r < H - 1) {
            const unsigned fy = static_cast<unsigned>(hundredths % 100);
            const int row = static_cast<int>(r);
            const uint16_t* lower = blended.Get(src, columns, nw, row, row + 1);
            const uint16_t* upper = blended.Get(src, columns, nw, row + 1, row);
            BlendRowsVertically(upper, lower, rowValues, fy, dst);
        } else {
            const int row = static_cast<int>(static_cast<uint64_t>(i) * H / nh);
            SampleRow(src.Row(row), columns.nearest.get(), nw, dst);
        }
    }
    image.Swap(out);
    return 0;
}

namespace {

// SampleRow into 32-bit pixels: four bytes are read at once where the row holds them
// (`limit` is the row's pixel bytes), and the fourth byte written is 0.
void SampleRowWide(const uint8_t* src, const uint32_t* columns, int nw, uint32_t limit, uint8_t* dst) {
    for (int j = 0; j < nw; ++j, dst += 4) {
        const uint8_t* p = src + columns[j];
        if (columns[j] + 4 <= limit) {
            std::memcpy(dst, p, 4);
        } else {
            dst[0] = p[0];
            dst[1] = p[1];
            dst[2] = p[2];
        }
        dst[3] = 0;
    }
}

}  // namespace

void SampleInto(const CDib& src, CDib& dest) {
    const int w = dest.width, h = dest.height;
    std::vector<uint32_t> columns(static_cast<size_t>(w));
    for (int j = 0; j < w; ++j)
        columns[j] = static_cast<uint32_t>(static_cast<uint64_t>(j) * src.width / w * 3);
    const uint32_t limit = static_cast<uint32_t>(src.width) * 3;
    for (int i = 0; i < h; ++i) {
        const uint8_t* row = src.Row(static_cast<int>(static_cast<int64_t>(i) * src.height / h));
        if (dest.bitsPerPixel == 32) SampleRowWide(row, columns.data(), w, limit, dest.Row(i));
        else SampleRow(row, columns.data(), w, dest.Row(i));
    }
}

// What each destination row takes, and which destination rows each source row completes.
struct StreamedResize::Tables {
    ColumnTables columns;
    int nw = 0;
    std::vector<std::vector<int>> blendsAt;   // per source row r: the rows blending r and r + 1
    std::vector<std::vector<int>> samplesAt;  // per source row: the rows sampling it
    std::vector<unsigned> fy;                 // per destination row
    std::vector<bool> blended;                // per source row: needed blended horizontally
    // The last two blended source rows (a blend takes a row and the one fed before it).
    std::vector<uint16_t> rows[2];
    int rowOf[2] = {-1, -1};
    const uint16_t* Blended(int row) const { return rowOf[0] == row ? rows[0].data() : rows[1].data(); }
};

StreamedResize::StreamedResize() = default;
StreamedResize::~StreamedResize() = default;

int StreamedResize::Begin(int W, int H, const ResizeRequest& rq, int* w, int* h) {
    int nw = 0, nh = 0;
    const int size = ResizeTargetSize(W, H, rq, &nw, &nh);
    if (size <= 0) return size;
    try {
        t_ = std::make_unique<Tables>();
        if (!BuildColumnTables(t_->columns, W, nw, rq.xScale, rq.originX, true)) return -1;
        t_->nw = nw;
        t_->blendsAt.resize(static_cast<size_t>(H));
        t_->samplesAt.resize(static_cast<size_t>(H));
        t_->blended.assign(static_cast<size_t>(H), false);
        t_->fy.resize(static_cast<size_t>(nh));
        for (auto& slot : t_->rows) slot.resize(static_cast<size_t>(nw) * 3);
        const double sy = 100.0 / rq.yScale;
        for (int i = 0; i < nh; ++i) {
            const long long hundredths = SourceHundredths(i, sy, rq.originY);
            const long long r = hundredths / 100;
            if (1 < r && r < H - 1) {
                t_->fy[i] = static_cast<unsigned>(hundredths % 100);
                t_->blendsAt[r].push_back(i);
                t_->blended[r] = t_->blended[r + 1] = true;
            } else {
                t_->samplesAt[static_cast<size_t>(static_cast<uint64_t>(i) * H / nh)].push_back(i);
            }
        }
    } catch (const std::bad_alloc&) {
        t_.reset();
        return -1;
    }
    *w = nw;
    *h = nh;
    return 1;
}

void StreamedResize::Feed(int row, const uint8_t* pixels, CDib& out) {
    Tables& t = *t_;
    const size_t values = static_cast<size_t>(t.nw) * 3;
    if (t.blended[row]) {
        // Into the slot that does not hold row + 1, which a blend at this row still needs.
        const int slot = t.rowOf[0] == row + 1 ? 1 : 0;
        BlendRowHorizontally(pixels, t.columns, t.nw, t.rows[slot].data());
        t.rowOf[slot] = row;
    }
    // Rows come from the top: row + 1 came just before, so each blend with it is complete.
    for (int i : t.blendsAt[row])
        BlendRowsVertically(t.Blended(row + 1), t.Blended(row), values, t.fy[i], out.Row(i));
    for (int i : t.samplesAt[row]) SampleRow(pixels, t.columns.nearest.get(), t.nw, out.Row(i));
}
