#include "ops/perspective.h"

#include <cmath>
#include <cstring>

#include "ops/preview.h"

const char* const kParallelogramLabel = "Parallelogram Correction:";
const char* const kTrapezoidLabel = "Trapezoidal Correction:";

namespace {

inline void PutPixel(uint8_t* d, const uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

void FillRun(uint8_t* d, long long count, const uint8_t* bgr) {
    for (long long i = 0; i < count; ++i, d += 3) PutPixel(d, bgr);
}

// The shift of line `i` of `lines` when the canvas grew by `grown`: the line's share of
// the growth, counted from the first line for a positive factor, from the last otherwise.
inline long long Shift(long long grown, int i, int lines, double factor) {
    return factor > 0 ? grown * i / lines : grown * (lines - i) / lines;
}

// The part of the canvas side that line `i` of `lines` loses on each side:
// trunc((1 - l) / 2 x extent).
long long TrapezoidOffset(double factor, int i, int lines, int extent) {
    const double l = factor > 0 ? 1 - factor * i / lines : 1 + factor * (lines - i) / lines;
    return TruncNear((1 - l) / 2 * extent);
}

// True when every line keeps at least one pixel; else the first offending offset.
bool TrapezoidOffsetsFit(double factor, int lines, int extent, TrapezoidFault* fault) {
    for (int i = 0; i < lines; ++i) {
        const long long t = TrapezoidOffset(factor, i, lines, extent);
        // 2t = extent would leave the line no pixels (and divide by zero); beyond it the
        // offsets cross.
        if (t < 0 || 2 * t >= extent) {
            fault->offset = t;
            fault->extent = extent;
            return false;
        }
    }
    return true;
}

}  // namespace

bool CorrectionCanvasSize(int W, int H, double factor, bool alongVertical, int* w, int* h) {
    const double grow = 1 + std::fabs(factor);
    const long long nw = alongVertical ? TruncNear(W * grow) : W;
    const long long nh = alongVertical ? H : TruncNear(H * grow);
    if (!PictureSideFits(nw) || !PictureSideFits(nh)) return false;
    *w = static_cast<int>(nw);
    *h = static_cast<int>(nh);
    return true;
}

void ParallelogramCorrect(CDib& image, double factor, bool alongVertical, const RgbColour& background,
                          OpProgress progress) {
    int Wn = 0, Hn = 0;
    if (!CorrectionCanvasSize(image.width, image.height, factor, alongVertical, &Wn, &Hn)) throw kDibAllocFailure;
    CDib holder;
    const CDib& src = Source24(image, holder);
    const int W = src.width, H = src.height;
    const uint8_t bg[3] = {background.blue, background.green, background.red};
    CDib out;
    out.Create(Wn, Hn, 24);
    TenthsProgress report(progress, kParallelogramLabel);
    if (alongVertical) {
        for (int y = 0; y < H; ++y) {
            report.Step(H, y);
            const long long s = Shift(Wn - W, y, H, factor);
            uint8_t* d = out.Row(y);
            FillRun(d, s, bg);
            std::memcpy(d + 3 * s, src.Row(y), static_cast<size_t>(W) * 3);
            FillRun(d + 3 * (s + W), Wn - W - s, bg);
        }
    } else {
        out.FillBGR(bg);
        for (int x = 0; x < W; ++x) {
            report.Step(W, x);
            const long long s = Shift(Hn - H, x, W, factor);
            for (int r = 0; r < H; ++r) PutPixel(out.Row(static_cast<int>(s + r)) + 3 * x, src.Row(r) + 3 * x);
        }
    }
    image.Swap(out);
}

int TrapezoidCorrect(CDib& image, double factor, bool alongVertical, const RgbColour& background,
                     OpProgress progress, TrapezoidFault* fault) {
    int Wn = 0, Hn = 0;
    if (!CorrectionCanvasSize(image.width, image.height, factor, alongVertical, &Wn, &Hn)) throw kDibAllocFailure;
    const int W = image.width, H = image.height;
    // Checked before any pixel is written: a failure leaves the picture as it was rather
    // than a canvas written in part.
    if (alongVertical ? !TrapezoidOffsetsFit(factor, H, Wn, fault) : !TrapezoidOffsetsFit(factor, W, Hn, fault))
        return -1;
    CDib holder;
    const CDib& src = Source24(image, holder);
    const uint8_t bg[3] = {background.blue, background.green, background.red};
    CDib out;
    out.Create(Wn, Hn, 24);
    out.FillBGR(bg);
    TenthsProgress report(progress, kTrapezoidLabel);
    // Source line j of the widened line goes to t + trunc(j / q), q = n / (n - 2t): that is
    // j (n - 2t) / n, exact in integers. Later j overwrite earlier ones at the same place.
    if (alongVertical) {
        for (int y = 0; y < H; ++y) {
            report.Step(H, y);
            const long long t = TrapezoidOffset(factor, y, H, Wn);
            const long long kept = Wn - 2 * t;
            const uint8_t* s = src.Row(static_cast<int>(static_cast<long long>(y) * H / Hn));
            uint8_t* d = out.Row(y);
            for (long long j = 0; j < Wn; ++j) PutPixel(d + 3 * (t + j * kept / Wn), s + 3 * (j * W / Wn));
        }
    } else {
        for (int x = 0; x < W; ++x) {
            report.Step(W, x);
            const long long t = TrapezoidOffset(factor, x, W, Hn);
            const long long kept = Hn - 2 * t;
            for (long long j = 0; j < Hn; ++j)
                PutPixel(out.Row(static_cast<int>(t + j * kept / Hn)) + 3 * x,
                         src.Row(static_cast<int>(j * H / Hn)) + 3 * x);
        }
    }
    image.Swap(out);
    return 0;
}

void SphericalCorrect(CDib& image, double factor, bool fine, const RgbColour& background, OpProgress progress) {
    CDib holder;
    const CDib& src = Source24(image, holder);
    const int W = src.width, H = src.height;
    const double k = factor / (fine ? 1000000.0 : 100000.0);
    const int cx = W / 2, cy = H / 2;
    const uint8_t bg[3] = {background.blue, background.green, background.red};
    CDib out;
    out.Create(W, H, 24);
    TenthsProgress report(progress, kParallelogramLabel);
    for (int y = 0; y < H; ++y) {
        report.Step(H, y);
        const double dy = y - cy;
        const double uy = 1 + k * dy * dy;
        uint8_t* d = out.Row(y);
        for (int x = 0; x < W; ++x, d += 3) {
            const double dx = x - cx;
            const double u = (1 + k * dx * dx) * uy;
            const long long sx = cx + TruncNear(dx * u), sy = cy + TruncNear(dy * u);
            if (sx >= 0 && sx < W && sy >= 0 && sy < H) PutPixel(d, src.Row(static_cast<int>(sy)) + 3 * sx);
            else PutPixel(d, bg);
        }
    }
    image.Swap(out);
}

namespace {

// One correction as a pull from the source: where canvas pixel (X, Y) of the full-size
// result comes from, the same place the corrections above put it.
struct CorrectionPull {
    PerspectiveKind kind;
    double factor;
    bool flag;
    int W, H, Wn, Hn;
};

// The last source line j of a trapezoid line that lands on place m of the `kept` places:
// the corrections write j at trunc(j kept / n), later j over earlier ones.
inline long long LastLineAt(long long m, long long kept, long long n) { return ((m + 1) * n + kept - 1) / kept - 1; }

bool PullSource(const CorrectionPull& c, int X, int Y, long long* sx, long long* sy) {
    *sx = X;
    *sy = Y;
    switch (c.kind) {
        case PERSPECTIVE_PARALLELOGRAM:
            if (c.flag) *sx = X - Shift(c.Wn - c.W, Y, c.H, c.factor);
            else *sy = Y - Shift(c.Hn - c.H, X, c.W, c.factor);
            break;
        case PERSPECTIVE_TRAPEZOID: {
            const int line = c.flag ? Y : X, lines = c.flag ? c.H : c.W, n = c.flag ? c.Wn : c.Hn;
            const long long t = TrapezoidOffset(c.factor, line, lines, n), kept = n - 2 * t;
            const long long place = (c.flag ? X : Y) - t;
            if (place < 0 || place >= kept) return false;
            const long long j = LastLineAt(place, kept, n);
            if (c.flag) {
                *sx = j * c.W / c.Wn;
                *sy = static_cast<long long>(Y) * c.H / c.Hn;
            } else {
                *sy = j * c.H / c.Hn;
            }
            break;
        }
        case PERSPECTIVE_SPHERICAL: {
            const double k = c.factor / (c.flag ? 1000000.0 : 100000.0);
            const int cx = c.W / 2, cy = c.H / 2;
            const double dx = X - cx, dy = Y - cy;
            const double u = (1 + k * dx * dx) * (1 + k * dy * dy);
            *sx = cx + TruncNear(dx * u);
            *sy = cy + TruncNear(dy * u);
            break;
        }
    }
    return *sx >= 0 && *sx < c.W && *sy >= 0 && *sy < c.H;
}

}  // namespace

void PerspectivePreview(CPreview& preview, const CDib& picture, PerspectiveKind kind, double factor, bool flag,
                        const RgbColour& background, bool guideLines) {
    CDib holder;
    const CDib& src = Source24(picture, holder);
    CorrectionPull c{kind, factor, flag, src.width, src.height, src.width, src.height};
    TrapezoidFault fault;
    const bool corrected =
        (kind == PERSPECTIVE_SPHERICAL || CorrectionCanvasSize(c.W, c.H, factor, flag, &c.Wn, &c.Hn)) &&
        (kind != PERSPECTIVE_TRAPEZOID ||
         TrapezoidOffsetsFit(factor, flag ? c.H : c.W, flag ? c.Wn : c.Hn, &fault));
    // A factor the picture cannot take shows the picture as it is; OK says why.
    if (!corrected) {
        preview.Build(src);
        if (guideLines) preview.DrawGuideLines();
        return;
    }
    // The corrected canvas reduced into the box: each preview pixel is the canvas pixel
    // its nearest-neighbour sampling picks, pulled from the full-size picture.
    preview.box = PreviewBoxSize(WindowsScaling);
    const PreviewSize size = PreviewImageSize(c.Wn, c.Hn, preview.box);
    const uint8_t bg[3] = {background.blue, background.green, background.red};
    CDib& image = preview.image;
    image.Create(size.width, size.height, 24);
    for (int y = 0; y < size.height; ++y) {
        const int Y = static_cast<int>(static_cast<long long>(y) * c.Hn / size.height);
        uint8_t* d = image.Row(y);
        for (int x = 0; x < size.width; ++x, d += 3) {
            const int X = static_cast<int>(static_cast<long long>(x) * c.Wn / size.width);
            long long sx = 0, sy = 0;
            PutPixel(d, PullSource(c, X, Y, &sx, &sy) ? src.Row(static_cast<int>(sy)) + 3 * sx : bg);
        }
    }
    if (guideLines) preview.DrawGuideLines();
}
