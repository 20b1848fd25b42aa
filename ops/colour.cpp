/*
 * Point operations on 24-bit pictures, each changing the pixels in place row by row through Row
 * and calling Touch once after a change, or returning -1 with the picture left as it was when
 * Usable fails. EachPixel runs the per-pixel operations. LookupTable builds a 256-entry map that
 * ApplyTable applies, and ContrastImage and AutoContrast reach it through ApplyLookup.
 * AutoContrast reads the brightness counts that CHist::Count fills. DrawFull and DrawSmall scale
 * their bars by the largest counts Count stored, so Count has to run before either drawing.
 */
#include "ops/colour.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/numeric.h"
#include "ops/resize.h"

namespace {

bool Usable(const CDib& image) { return !image.Empty() && image.bitsPerPixel == 24; }

// Takes a long long so that out-of-range sums clamp instead of wrapping: 250 + 100 gives 255, and
// 10 - 30 gives 0.
uint8_t Clamp255(long long v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Runs `f(bgr)` on every pixel.
template <typename F>
int EachPixel(CDib& image, F f) {
    if (!Usable(image)) return -1;
    for (int y = 0; y < image.height; ++y) {
        uint8_t* p = image.Row(y);
        for (int x = 0; x < image.width; ++x, p += 3) f(p);
    }
    image.Touch();
    return 0;
}

constexpr double kHalfPi = 1.570796326794895;

}  // namespace

int NegativeImage(CDib& image) {
    if (!Usable(image)) return -1;
    // 255 - v is every bit of v inverted: eight bytes at a time, then the row's rest.
    const size_t bytes = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        uint8_t* p = image.Row(y);
        size_t i = 0;
        // memcpy moves the word without needing aligned rows; a 5-pixel row of 15 bytes takes one
        // word for bytes 0..7 and the byte loop for bytes 8..14.
        for (; i + 8 <= bytes; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            word = ~word;
            std::memcpy(p + i, &word, 8);
        }
        for (; i < bytes; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
    }
    image.Touch();
    return 0;
}

int GreyscaleImage(CDib& image) {
    if (!Usable(image)) return -1;
    // The weighted channels come from tables: a pixel then costs three lookups, two
    // additions and one division by a constant, where three multiplications more would
    // hold up the one unit that multiplies.
    uint32_t weighted[3][256];  // blue x 114, green x 587, red x 299
    for (uint32_t v = 0; v < 256; ++v) {
        weighted[0][v] = v * 114;
        weighted[1][v] = v * 587;
        weighted[2][v] = v * 299;
    }
    for (int y = 0; y < image.height; ++y) {
        uint8_t* p = image.Row(y);
        for (int x = 0; x < image.width; ++x, p += 3) {
            // The weights sum to 1000, so the largest sum is 255000, well within uint32_t, and the
            // quotient stays in 0..255: white 255, 255, 255 stays 255.
            const uint32_t v = (weighted[0][p[0]] + weighted[1][p[1]] + weighted[2][p[2]]) / 1000u;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
        }
    }
    image.Touch();
    return 0;
}

namespace {

// Every pixel's bytes (blue, green, red) become its bytes at `from` (new byte k = old byte
// from[k]), a whole row at a time.
template <int B, int G, int R>
int ReorderChannels(CDib& image) {
    if (!Usable(image)) return -1;
    for (int y = 0; y < image.height; ++y) {
        uint8_t* p = image.Row(y);
        for (int x = 0; x < image.width; ++x, p += 3) {
            // All three sources are read before any write, because a write can overwrite a byte
            // still to be read; for <2, 0, 1> byte 0 takes old byte 2 and byte 2 takes old byte 1.
            const uint8_t b = p[B], g = p[G], r = p[R];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    image.Touch();
    return 0;
}

}  // namespace

int SwapChannels(CDib& image, int operation) {
    // Stored blue, green, red: byte 0 is blue, 2 is red.
    switch (operation) {
        case SWAP_RED_BLUE: return ReorderChannels<2, 1, 0>(image);
        case SWAP_RED_GREEN: return ReorderChannels<0, 2, 1>(image);
        case SWAP_GREEN_BLUE: return ReorderChannels<1, 0, 2>(image);
        case ROTATE_COLOURS: return ReorderChannels<2, 0, 1>(image);  // new R = old G, G = old B, B = old R
        default: return -1;
    }
}

int MonochromeImage(CDib& image, int level) {
    return EachPixel(image, [level](uint8_t* p) {
        // The average truncates and must be strictly above level: with level 127 an average of 127
        // gives black and 128 gives white.
        const uint8_t v = (p[0] + p[1] + p[2]) / 3 > level ? 255 : 0;
        p[0] = p[1] = p[2] = v;
    });
}

int AdjustRgb(CDib& image, int dr, int dg, int db) {
    return EachPixel(image, [=](uint8_t* p) {
        // Byte 0 is blue, so db goes there and dr goes to byte 2; each sum is taken in int before
        // clamping.
        p[0] = Clamp255(p[0] + db);
        p[1] = Clamp255(p[1] + dg);
        p[2] = Clamp255(p[2] + dr);
    });
}

void LookupTable(double factor, int low, uint8_t table[256]) {
    // Example: factor 2 and low 10 map 10 to 0, 100 to 180, 200 to 380 clamped to 255, and 5 to
    // -10 clamped to 0.
    for (int i = 0; i < 256; ++i) table[i] = Clamp255(TruncNear((i - low) * factor));
}

int ApplyTable(CDib& image, const uint8_t table[256], unsigned mask) {
    return EachPixel(image, [table, mask](uint8_t* p) {
        for (int c = 0; c < 3; ++c)
            if (mask & (1u << c)) p[c] = table[p[c]];
    });
}

int ApplyLookup(CDib& image, double factor, int low) {
    uint8_t table[256];
    LookupTable(factor, low, table);
    return ApplyTable(image, table);
}

// k = 0 gives factor 1 and changes nothing; k = 80 gives about 2.718, sending 100 to 271, clamped
// to 255; k = -80 gives about 0.368, sending 255 to 93.
int ContrastImage(CDib& image, int k) { return ApplyLookup(image, std::exp(k / 80.0), 0); }

int AutoContrast(CDib& image) {
    if (!Usable(image)) return -1;
    CHist hist;
    hist.Count(image);
    uint64_t cum[256];
    uint64_t running = 0;
    for (int i = 0; i < 256; ++i) cum[i] = running += hist.bright[i];
    // t is 0.5 % of the pixels: 10000 pixels give 50, so low is the first brightness with more
    // than 50 pixels at or below it, and high stops at the first value from the top whose
    // cumulative count is under 9950.
    const uint64_t total = cum[255], t = total / 200;
    int low = 256;
    for (int i = 0; i < 256; ++i)
        if (cum[i] > t) {
            low = i;
            break;
        }
    int high = 255;
    while (high > 0 && cum[high] >= total - t) --high;
    // A picture without a spread (high not above low) has nothing to stretch.
    if (high <= low) return 0;
    // Example: low 20 and high 220 give factor 1.275, sending 20 to 0, 120 to 127 and 220 to 255.
    return ApplyLookup(image, 255.0 / (high - low), low);
}

void GammaTable(char function, int powerPercent, const int controls[kGammaControls], uint8_t table[256]) {
    const double p = powerPercent / 100.0, h = p / 2;
    for (int i = 0; i < 256; ++i) {
        double v = 0;
        switch (function) {
            // With powerPercent 200 (h = 1), i = 255 reaches the sine of pi / 2, so 255 maps to
            // 255.
            case 'S': v = 255 * std::sin(i * h / 255 * kHalfPi); break;
            case 'T': v = 255 * std::tan(i * h / 511 * kHalfPi); break;
            case 's': v = 255 * 1.1547 * std::sin(i * h / 255 * kHalfPi / 1.5); break;
            case 'u': {
                // Linear interpolation between neighbouring controls: i = 40 gives k = 2 and r =
                // 8, halfway between controls[2] and controls[3]; i = 255 uses controls[15] and
                // controls[16], the last of the 17. powerPercent plays no part here.
                const int k = i / 16, r = i % 16;
                v = controls[k] * (16 - r) / 16.0 + controls[k + 1] * r / 16.0;
                break;
            }
            // Any other letter, 'P' included, takes the power curve: p = 2 sends 128 to about
            // 64.25, stored as 64.
            default: v = 255 * std::pow(i / 255.0, p); break;
        }
        table[i] = Clamp255(TruncNear(v));
    }
}

void AdjustHslPixel(uint8_t* px, int hue, double saturationFactor, double lightFactor) {
    // The model's r is the blue byte and its b the red byte, both ways.
    double r = px[0] / 256.0, g = px[1] / 256.0, b = px[2] / 256.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double L = (mx + mn) / 2, S = 0, H = 0;
    const double delta = mx - mn;
    // A grey (delta 0) or black pixel keeps S = 0, so m1 equals m2 below and only the lightness
    // factor can change it.
    if (L > 0 && delta > 0) {
        S = L <= 0.5 ? delta / (mx + mn) : delta / (2 - mx - mn);
        const double rr = (mx - r) / delta, gg = (mx - g) / delta, bb = (mx - b) / delta;
        if (r == mx) H = g == mn ? 5 + bb : 1 - gg;
        else if (g == mx) H = b == mn ? 1 + rr : 3 - bb;
        else H = r == mn ? 3 + gg : 5 - rr;
        H /= 6;
    }
    H += hue / 100.0;
    S *= saturationFactor;
    L *= lightFactor;
    H -= std::floor(H);  // into 0..1: a negative H becomes 1 + its fraction
    S = std::clamp(S, 0.0, 1.0);
    L = std::clamp(L, 0.0, 1.0);
    const double m2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    if (m2 <= 0) {
        px[0] = px[1] = px[2] = 0;
        return;
    }
    const double m1 = 2 * L - m2;
    const double h6 = 6 * H;
    // H lies in 0..1, so h6 lies in 0..6; the % 6 puts an H that rounds to exactly 1 into sector
    // 0, where d is 0 and the colour matches H = 0.
    const int sector = static_cast<int>(h6) % 6;
    const double d = (m2 - m1) * (h6 - std::floor(h6));
    switch (sector) {
        case 0: r = m2, g = m1 + d, b = m1; break;
        case 1: r = m2 - d, g = m2, b = m1; break;
        case 2: r = m1, g = m2, b = m1 + d; break;
        case 3: r = m1, g = m2 - d, b = m2; break;
        case 4: r = m1 + d, g = m1, b = m2; break;
        default: r = m2, g = m1, b = m2 - d; break;
    }
    // Because the bytes are read divided by 256 and written times 255, a grey of 128 reads as 0.5
    // and is written back as 127.
    px[0] = Clamp255(static_cast<long long>(r * 255));
    px[1] = Clamp255(static_cast<long long>(g * 255));
    px[2] = Clamp255(static_cast<long long>(b * 255));
}

int AdjustHsl(CDib& image, int hue, int saturation, int value) {
    return EachPixel(image, [=](uint8_t* px) { AdjustHslPixel(px, hue, saturation / 100.0, value / 100.0); });
}

// ------------------------------------------------------------ the histogram

void CHist::Count(const CDib& image) {
    *this = CHist();
    if (!Usable(image)) return;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.Row(y);
        for (int x = 0; x < image.width; ++x, p += 3) {
            ++blue[p[0]];
            ++green[p[1]];
            ++red[p[2]];
            // Brightness takes red, green, blue, so the bytes are passed in the reverse of their
            // storage order.
            ++bright[Brightness(p[2], p[1], p[0])];
        }
    }
    for (int i = 0; i < 256; ++i) {
        largestColour = std::max({largestColour, red[i], green[i], blue[i]});
        largestBright = std::max(largestBright, bright[i]);
    }
}

namespace {

constexpr int kDrawingWidth = 300;
constexpr int kFullHeight = 500;
constexpr int kSmallHeight = 170;
constexpr uint8_t kBackground = 0x30;

// A bar of `height` pixels at column x standing on `baseline` (rows from the bottom: the
// storage order of the drawing).
void Bar(CDib& d, int x, int baseline, long long height, const uint8_t bgr[3]) {
    if (x < 0 || x >= d.width) return;
    for (long long y = baseline; y < baseline + height && y < d.height; ++y) {
        uint8_t* p = d.Row(static_cast<int>(y)) + 3 * x;
        p[0] = bgr[0];
        p[1] = bgr[1];
        p[2] = bgr[2];
    }
}

void Start(CDib& d, int height) {
    d.Create(kDrawingWidth, height, 24);
    d.Fill(kBackground, kBackground, kBackground);
}

// The drawing at another scaling: made at 100 % and resized.
void Scale(CDib& d, int percent) {
    if (percent == 100 || percent <= 0) return;
    ResizeRequest request;
    request.useSize = 1;
    // Example: 50 % turns 300 x 500 into 150 x 250, and the max keeps 1 % of 170 rows at 1.
    request.width = std::max(1, d.width * percent / 100);
    request.height = std::max(1, d.height * percent / 100);
    request.xScale = request.yScale = percent / 100.0;
    ResizeImage(d, request, false, nullptr);
}

}  // namespace

void CHist::DrawFull(int scalingPercent) {
    Start(drawing, kFullHeight);
    const uint8_t redBgr[3] = {0, 0, 255}, greenBgr[3] = {0, 255, 0}, blueBgr[3] = {255, 0, 0};
    const uint8_t white[3] = {255, 255, 255};
    for (int j = 0; j < 256; ++j) {
        if (largestColour > 0) {
            // Counts are scaled in 64-bit arithmetic so that the largest reaches 90 rows: a count
            // of 500 with largestColour 1000 gives 45. Baselines 110 apart keep the 90-row graphs
            // clear of each other.
            Bar(drawing, j + 22, 20, red[j] * 90LL / largestColour, redBgr);
            Bar(drawing, j + 22, 130, green[j] * 90LL / largestColour, greenBgr);
            Bar(drawing, j + 22, 240, blue[j] * 90LL / largestColour, blueBgr);
        }
        if (largestBright > 0) Bar(drawing, j + 23, 350, bright[j] * 130LL / largestBright, white);
    }
    Scale(drawing, scalingPercent);
}

void CHist::DrawSmall(int scalingPercent) {
    Start(drawing, kSmallHeight);
    const uint8_t white[3] = {255, 255, 255};
    if (largestBright > 0)
        for (int i = 0; i < 256; ++i) Bar(drawing, i + 20, 20, bright[i] * 130LL / largestBright, white);
    Scale(drawing, scalingPercent);
}
