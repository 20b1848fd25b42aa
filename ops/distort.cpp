/*
 * Maps every output pixel to a source pixel and copies that pixel. DistortImage takes a 24-bit
 * view of the picture through Source24 and lets MakeMapping derive the effect's constants once for
 * the size. It then asks MapPoint for each pixel's source, clamps the source into the allowed
 * range and writes into a new picture, which is swapped in at the end. DistortPreview rebuilds the
 * preview and runs the same path at the preview's size with toEdge set.
 */
#include "ops/distort.h"

#include <algorithm>
#include <cmath>

#include "ops/preview.h"

const char* const kDistortLabel = "Rotating Image:";

namespace {

constexpr double kTwoPi = 6.28318530717958;

// The effect's values derived once for a picture of W x H.
struct Mapping {
    int effect;
    int cx, cy;
    double twist = 0, radius = 0;  // twirl and sphere
    double frequency = 0, amplitude = 0;  // ripple
    double lensPower = 0;  // sphere: 1 - 1 / n
    bool identity = false;
};

Mapping MakeMapping(const DistortParams& p, int W, int H) {
    Mapping m;
    m.effect = p.effect;
    m.cx = W / 2;
    m.cy = H / 2;
    const int M = std::min(W, H);
    switch (p.effect) {
        case DISTORT_TWIRL:
            // p1 = 30 gives a twist of 3 radians at the centre, falling to 0 at the radius.
            m.twist = p.p1 / 10;
            m.radius = M * p.p2 / 100;
            break;
        case DISTORT_RIPPLE:
            // The sine's period is 1 / f pixels: p1 = 20 on 200 rows gives f = 0.01, one wave
            // every 100 pixels.
            m.frequency = p.p1 / (10.0 * H);
            m.amplitude = p.p2 * p.amplitudeScale / 10;
            break;
        default: {
            const double n = p.p1 / 20;
            m.identity = n == 0;
            // n = 0 is kept apart because 1 / n would divide by zero; p1 = 40 gives n = 2 and
            // lensPower 0.5.
            m.lensPower = m.identity ? 0 : 1 - 1 / n;
            m.radius = M * p.p2 / 100;
            break;
        }
    }
    return m;
}

// The source of output pixel (x, y); (x, y) itself where the effect leaves it.
void MapPoint(const Mapping& m, int x, int y, long long* sx, long long* sy) {
    *sx = x;
    *sy = y;
    if (m.effect == DISTORT_RIPPLE) {
        *sx = TruncNear(x + m.amplitude * std::sin(kTwoPi * y * m.frequency));
        *sy = TruncNear(y + m.amplitude * std::sin(kTwoPi * x * m.frequency));
        return;
    }
    if (m.identity) return;
    const double dx = x - m.cx, dy = y - m.cy;
    const double r = std::sqrt(dx * dx + dy * dy);
    // Pixels on or beyond the radius keep their place, so a radius of 0 changes nothing.
    if (r >= m.radius) return;
    if (m.effect == DISTORT_TWIRL) {
        const double theta = std::atan2(dy, dx) + m.twist * (m.radius - r) / m.radius;
        *sx = m.cx + TruncNear(r * std::cos(theta));
        *sy = m.cy + TruncNear(r * std::sin(theta));
        return;
    }
    const double g = m.radius * m.radius - r * r;
    const double z = std::sqrt(g);
    const double ax = std::asin(dx / std::sqrt(dx * dx + g));
    const double ay = std::asin(dy / std::sqrt(dy * dy + g));
    *sx = m.cx - TruncNear(z * std::tan(m.lensPower * ax));
    *sy = m.cy - TruncNear(z * std::tan(m.lensPower * ay));
}

}  // namespace

void DistortImage(CDib& image, const DistortParams& params, bool toEdge, OpProgress progress) {
    CDib holder;
    const CDib& src = Source24(image, holder);
    const int W = src.width, H = src.height;
    const Mapping m = MakeMapping(params, W, H);
    // The picture's own run keeps off its last column and row; a picture one pixel wide or
    // high has no other to take.
    const long long lastX = toEdge ? W - 1 : std::max(W - 2, 0);
    const long long lastY = toEdge ? H - 1 : std::max(H - 2, 0);
    CDib out;
    out.Create(W, H, 24);
    TenthsProgress report(progress, kDistortLabel);
    for (int y = 0; y < H; ++y) {
        report.Step(H, y);
        uint8_t* d = out.Row(y);
        for (int x = 0; x < W; ++x, d += 3) {
            long long sx = 0, sy = 0;
            MapPoint(m, x, y, &sx, &sy);
            sx = std::clamp(sx, 0LL, lastX);
            sy = std::clamp(sy, 0LL, lastY);
            const uint8_t* s = src.Row(static_cast<int>(sy)) + 3 * sx;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    image.Swap(out);
}

void DistortPreview(CPreview& preview, const CDib& picture, const DistortParams& params) {
    preview.Build(picture);
    DistortParams own = params;
    // The caller's scale belongs to the full picture; in the preview's own pixels the amplitude
    // needs no scaling.
    own.amplitudeScale = 1.0;
    DistortImage(preview.image, own, true, nullptr);
}
