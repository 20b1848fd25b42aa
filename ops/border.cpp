#include "ops/border.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ops/colour.h"

namespace {

uint8_t* PixelAt(CDib& image, int x, int y) { return image.Row(y) + static_cast<size_t>(x) * 3; }

// The picture as 24 bits in `work`: a copy of a picture of another depth, so that the
// picture itself stays as it was until the result replaces it.
bool Into24(CDib& image, CDib& work) {
    if (image.Empty()) return false;
    if (image.bitsPerPixel == 24) return true;
    CDib holder;
    const CDib& src = Source24(image, holder);
    work.Assign(src);
    return true;
}

// A pixel at blend weight k of n: (C x (n - k) + P x k) / n per channel, or with greyscale
// its own saturation times k / n. `from` is the pixel's untouched value.
void Blend(uint8_t* px, const uint8_t* from, const RgbColour& c, int k, int n, bool greyscale) {
    if (greyscale) {
        px[0] = from[0], px[1] = from[1], px[2] = from[2];
        AdjustHslPixel(px, 0, static_cast<double>(k) / n, 1.0);
        return;
    }
    px[0] = static_cast<uint8_t>((c.blue * (n - k) + from[0] * k) / n);
    px[1] = static_cast<uint8_t>((c.green * (n - k) + from[1] * k) / n);
    px[2] = static_cast<uint8_t>((c.red * (n - k) + from[2] * k) / n);
}

void FillSpan(CDib& image, int y, int x0, int x1, const uint8_t* bgr) {
    uint8_t* p = PixelAt(image, x0, y);
    for (int x = x0; x < x1; ++x, p += 3) p[0] = bgr[0], p[1] = bgr[1], p[2] = bgr[2];
}

// A canvas d wider on every side, or an allocation failure when a side would not fit.
void CreateCanvas(CDib& canvas, const CDib& picture, int d) {
    const long long w = picture.width + 2LL * d, h = picture.height + 2LL * d;
    if (!PictureSideFits(w) || !PictureSideFits(h)) throw kDibAllocFailure;
    canvas.Create(static_cast<int>(w), static_cast<int>(h), 24);
}

void PlainBorder(CDib& image, int d, const RgbColour& c) {
    CDib canvas;
    CreateCanvas(canvas, image, d);
    canvas.Fill(c.red, c.green, c.blue);
    canvas.PasteRows(d, d, image.bits, image.width, image.height);
    image.Swap(canvas);
}

// Ring e (0 outermost) takes C x e / d. Rows e and H' - 1 - e over columns e..W' - 1 - e,
// then columns e and W' - 1 - e over rows e..H' - 1 - e; the picture goes in the middle.
void ShadedBorder(CDib& image, int d, const RgbColour& c) {
    CDib canvas;
    CreateCanvas(canvas, image, d);
    const int w = canvas.width, h = canvas.height;
    for (int e = 0; e < d; ++e) {
        const uint8_t bgr[3] = {static_cast<uint8_t>(c.blue * e / d), static_cast<uint8_t>(c.green * e / d),
                                static_cast<uint8_t>(c.red * e / d)};
        FillSpan(canvas, e, e, w - e, bgr);
        FillSpan(canvas, h - 1 - e, e, w - e, bgr);
        for (int y = e; y <= h - 1 - e; ++y) {
            FillSpan(canvas, y, e, e + 1, bgr);
            FillSpan(canvas, y, w - 1 - e, w - e, bgr);
        }
    }
    canvas.PasteRows(d, d, image.bits, image.width, image.height);
    image.Swap(canvas);
}

// Every pixel whose distance to the nearest edge, i, is below d blends toward the colour
// with weight i / d. A ring whose rows or columns meet in the middle is blended once, and
// rings that would lie beyond the middle of a narrow picture do not exist.
void FadeBorder(CDib& image, int d, const RgbColour& c, bool greyscale) {
    const int w = image.width, h = image.height;
    for (int y = 0; y < h; ++y) {
        const int rowRing = std::min(y, h - 1 - y);
        // Rows beyond every ring have rings only in their first and last d columns.
        const int skipFrom = rowRing < d ? w : std::min(d, w), skipTo = std::max(skipFrom, w - d);
        for (int x = 0; x < w; ++x) {
            if (x == skipFrom) x = skipTo;
            if (x >= w) break;
            const int ring = std::min({rowRing, x, w - 1 - x});
            if (ring >= d) continue;
            uint8_t* p = PixelAt(image, x, y);
            const uint8_t from[3] = {p[0], p[1], p[2]};
            Blend(p, from, c, ring, d, greyscale);
        }
    }
}

// ------------------------------------------------------------ the ovals

struct Oval {
    int cx = 0, cy = 0;
    float rx = 0, ry = 0;
    std::vector<long long> halfWidth;  // per storage row, -1 where the oval does not reach
    std::vector<std::pair<int, int>> quadrant;  // boundary points with x <= cx, y <= cy
};

bool Inside(long long v, int size) { return v >= 0 && v < size; }

// Rows the oval crosses outside the picture are left out (a stretched oval may reach far
// beyond it), and so are boundary points none of whose mirror images lies in the picture.
void RecordPoint(Oval& oval, float x, float y, int width, int height) {
    const long long ix = static_cast<long long>(x), iy = static_cast<long long>(y);
    for (long long row : {oval.cy + iy, oval.cy - iy})
        if (Inside(row, height)) oval.halfWidth[row] = std::max(oval.halfWidth[row], ix);
    const bool column = Inside(oval.cx - ix, width) || Inside(oval.cx + ix, width);
    const bool row = Inside(oval.cy - iy, height) || Inside(oval.cy + iy, height);
    if (column && row)
        oval.quadrant.emplace_back(static_cast<int>(oval.cx - ix), static_cast<int>(oval.cy - iy));
}

// The midpoint ellipse algorithm in single precision, two regions.
void TraceOval(Oval& oval, int width, int height) {
    const float rx2 = oval.rx * oval.rx, ry2 = oval.ry * oval.ry;
    float x = 0, y = std::trunc(oval.ry);
    float dx = 0, dy = 2 * rx2 * y;
    float d1 = ry2 - rx2 * oval.ry + 0.25f * rx2;
    while (dx < dy && x <= oval.rx + 1) {
        RecordPoint(oval, x, y, width, height);
        x += 1;
        dx += 2 * ry2;
        if (d1 < 0) {
            d1 += dx + ry2;
        } else {
            y -= 1;
            dy -= 2 * rx2;
            d1 += dx - dy + ry2;
        }
    }
    float d2 = ry2 * (x + 0.5f) * (x + 0.5f) + rx2 * (y - 1) * (y - 1) - rx2 * ry2;
    while (y >= 0) {
        RecordPoint(oval, x, y, width, height);
        y -= 1;
        dy -= 2 * rx2;
        if (d2 > 0) {
            d2 += rx2 - dy;
        } else {
            x += 1;
            dx += 2 * ry2;
            d2 += dx - dy + rx2;
        }
    }
}

// A line from the oval (weight 0: the colour) toward the picture's own pixels (weight n),
// stepped along its longer axis with the other coordinate in 16.16 fixed point rounded to
// the nearest pixel. Pixels outside the picture are skipped.
void BlendLine(CDib& image, const CDib& untouched, int x0, int y0, int x1, int y1, const RgbColour& c,
               bool greyscale) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const int major0 = alongX ? x0 : y0, majorStep = (alongX ? dx : dy) < 0 ? -1 : 1;
    const long long minor0 = static_cast<long long>(alongX ? y0 : x0) * 65536;
    const long long minorStep = static_cast<long long>(alongX ? dy : dx) * 65536 / n;
    // Only the steps whose major coordinate lies in the picture can touch it.
    const int majorSize = alongX ? image.width : image.height;
    int first = 0, last = n - 1;
    if (majorStep > 0) {
        first = std::max(first, -major0);
        last = std::min(last, majorSize - 1 - major0);
    } else {
        first = std::max(first, major0 - (majorSize - 1));
        last = std::min(last, major0);
    }
    for (int k = first; k <= last; ++k) {
        const int major = major0 + k * majorStep;
        const int minor = static_cast<int>((minor0 + k * minorStep + 32768) >> 16);
        const int x = alongX ? major : minor, y = alongX ? minor : major;
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        Blend(PixelAt(image, x, y), untouched.Row(y) + static_cast<size_t>(x) * 3, c, k, n, greyscale);
    }
}

void SoftRing(CDib& image, const Oval& oval, int ringWidth, const RgbColour& c, bool greyscale) {
    if (ringWidth <= 0) return;
    const CDib untouched(image);
    const int maxX = image.width - 1, maxY = image.height - 1;
    for (const auto& point : oval.quadrant) {
        const int a = std::clamp(point.first, 0, maxX), b = std::clamp(point.second, 0, maxY);
        int f = a, g = b + ringWidth;
        if (a != oval.cx) {
            const double theta = std::atan(static_cast<double>(oval.cy - b) / (oval.cx - a));
            f = a + static_cast<int>(ringWidth * std::cos(theta));
            g = b + static_cast<int>(ringWidth * std::sin(theta));
        }
        // This quadrant's three lines, then the same mirrored through the centre.
        for (int mirror = 0; mirror < 4; ++mirror) {
            const bool mx = mirror & 1, my = mirror & 2;
            auto X = [&](int v) { return mx ? 2 * oval.cx - v : v; };
            auto Y = [&](int v) { return my ? 2 * oval.cy - v : v; };
            // A mirrored start that is not positive, or beyond the picture, draws nothing.
            if (mirror != 0 && (X(a) <= 0 || Y(b) <= 0)) continue;
            if (X(a) > maxX || Y(b) > maxY) continue;
            BlendLine(image, untouched, X(a), Y(b), X(f), Y(g), c, greyscale);
            BlendLine(image, untouched, X(a - 1), Y(b), X(f), Y(g), c, greyscale);
            BlendLine(image, untouched, X(a), Y(b), X(f), Y(g - 1), c, greyscale);
        }
    }
}

// Every pixel of a row the oval misses, or beside the row's span, takes the colour (with
// greyscale: its own grey).
void PaintOutside(CDib& image, const Oval& oval, const RgbColour& c, bool greyscale) {
    const uint8_t bgr[3] = {c.blue, c.green, c.red};
    const long long w = image.width;
    for (int y = 0; y < image.height; ++y) {
        const long long half = oval.halfWidth[y];
        long long left = w, right = w;  // the painted columns: 0..left-1 and right+1..w-1
        if (half >= 0) {
            left = std::clamp<long long>(oval.cx - half, 0, w);
            right = std::clamp<long long>(oval.cx + half, left - 1, w - 1);
        }
        for (const auto& run : {std::make_pair(0LL, left), std::make_pair(right + 1, w)}) {
            if (run.first >= run.second) continue;
            if (!greyscale) {
                FillSpan(image, y, static_cast<int>(run.first), static_cast<int>(run.second), bgr);
                continue;
            }
            for (long long x = run.first; x < run.second; ++x)
                AdjustHslPixel(PixelAt(image, static_cast<int>(x), y), 0, 0.0, 1.0);
        }
    }
}

void OvalBorder(CDib& image, int d, const BorderParams& p) {
    Oval oval;
    const int w = image.width, h = image.height;
    const double s = kOvalAspectRange.Clamp(p.ovalAspect);
    oval.cx = w / 2 + p.offsetX;
    oval.cy = h / 2 + p.offsetY;
    oval.rx = static_cast<float>(std::max(0, w / 2 - d) * s);
    oval.ry = static_cast<float>(std::max(0, h / 2 - d) / s);
    oval.halfWidth.assign(h, -1);
    TraceOval(oval, w, h);
    if (p.style == BORDER_OVAL_SOFT) {
        const int ring = static_cast<int>(TruncNear((oval.rx + oval.ry) * kBorderSoftnessRange.Clamp(p.softness) / 1000.0));
        SoftRing(image, oval, ring, p.colour, p.greyscale);
    }
    PaintOutside(image, oval, p.colour, p.greyscale);
}

}  // namespace

int BorderWidth(int pictureWidth, double percent) {
    return static_cast<int>(TruncNear(pictureWidth * kBorderPercentRange.Clamp(percent) / 100.0));
}

int AddBorder(CDib& image, const BorderParams& params) {
    CDib work;
    if (!Into24(image, work)) return -1;
    CDib& target = work.Empty() ? image : work;
    const int d = BorderWidth(target.width, params.widthPercent);
    switch (params.style) {
        case BORDER_PLAIN: PlainBorder(target, d, params.colour); break;
        case BORDER_3D: ShadedBorder(target, d, params.colour); break;
        case BORDER_FADE: FadeBorder(target, d, params.colour, params.greyscale); break;
        case BORDER_OVAL_SHARP:
        case BORDER_OVAL_SOFT: OvalBorder(target, d, params); break;
        default: return -1;
    }
    if (&target == &work) image.Swap(work);
    image.Touch();
    return 0;
}

// ------------------------------------------------------------ padding

bool PaddedSize(int width, int height, int ratioA, int ratioB, bool autoOrientation, long long* newWidth,
                long long* newHeight) {
    if (height <= 0 || width <= 0 || ratioA <= 0 || ratioB <= 0) return false;
    // Single precision on purpose: 1600 x 900 to 4 : 3 must give 1200 rows, which the
    // double quotients would make 1199.
    volatile float r = static_cast<float>(width) / static_cast<float>(height);
    volatile float t = static_cast<float>(ratioA) / static_cast<float>(ratioB);
    if (autoOrientation && r < 1) t = static_cast<float>(ratioB) / static_cast<float>(ratioA);
    if (r == t) return false;
    *newWidth = width;
    *newHeight = height;
    if (r > t) {
        volatile float side = static_cast<float>(height) * r;
        side = side / t;
        *newHeight = TruncNear(side);
    } else {
        volatile float side = static_cast<float>(width) * t;
        side = side / r;
        *newWidth = TruncNear(side);
    }
    return !(*newWidth == width && *newHeight == height);
}

int PadToAspect(CDib& image, int ratioA, int ratioB, bool autoOrientation, uint32_t rgb) {
    CDib work;
    if (!Into24(image, work)) return -1;
    const CDib& picture = work.Empty() ? image : work;
    long long w = 0, h = 0;
    if (!PaddedSize(picture.width, picture.height, ratioA, ratioB, autoOrientation, &w, &h)) return 1;
    if (!PictureSideFits(w) || !PictureSideFits(h)) throw kDibAllocFailure;
    CDib canvas;
    canvas.Create(static_cast<int>(w), static_cast<int>(h), 24);
    canvas.FillRGB(rgb);
    canvas.PasteRows(static_cast<int>((w - picture.width) / 2), static_cast<int>((h - picture.height) / 2),
                     picture.bits, picture.width, picture.height);
    image.Swap(canvas);
    return 0;
}
