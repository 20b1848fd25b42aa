/*
 * Local retouching of 24-bit pictures. MosaicImage converts the picture, clips the area and copies
 * each cell's first pixel over the cell, one row at a time. The pupil setting passes to and from
 * eight hex digits through ParsePupilText and PupilText. EyeCircleInPicture turns a rectangle
 * dragged on an enlarged cut-out into a circle in picture coordinates counted from the top.
 * CorrectRedEye and SmoothEyeBox reach that circle's pixels through TopRowPixel, which converts to
 * the bottom-up storage rows.
 */
#include "ops/mosaic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/numeric.h"
#include "ops/op_support.h"

int MosaicImage(CDib& image, int cellSize, const CropRect* area) {
    if (image.Empty()) return -1;
    if (image.bitsPerPixel != 24) {
        CDib holder;
        CDib converted(Source24(image, holder));
        image.Swap(converted);
    }
    const int cell = kMosaicCellRange.Clamp(cellSize);
    const int w = image.width, h = image.height;
    int x0 = 0, x1 = w, y0 = 0, y1 = h;  // columns x0..x1 - 1, storage rows y0..y1 - 1
    if (area != nullptr && area->width > 0 && area->height > 0) {
        // The sums are taken in 64 bits so that a large left plus width cannot overflow before the
        // clip.
        const int left = std::max(area->left, 0), right = std::min<long long>(1LL * area->left + area->width, w);
        const int top = std::max(area->top, 0), bottom = std::min<long long>(1LL * area->top + area->height, h);
        // top counts from the top and storage rows from the bottom: h = 100, top 10 and height 20
        // give bottom 30 and storage rows 70..89.
        if (left < right && top < bottom) x0 = left, x1 = right, y0 = h - bottom, y1 = h - top;
    }
    std::vector<uint8_t> line(static_cast<size_t>(x1 - x0) * 3);
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = image.Row(y) + static_cast<size_t>(x0) * 3;
        // At the first row of each band, the line buffer takes each cell's leftmost pixel (cell 16
        // sends x = 37 to 32); the band's other rows copy the same line.
        if ((y - y0) % cell == 0) {
            for (int x = 0; x < x1 - x0; ++x) {
                const uint8_t* from = row + static_cast<size_t>(x - x % cell) * 3;
                std::copy(from, from + 3, &line[static_cast<size_t>(x) * 3]);
            }
        }
        std::copy(line.begin(), line.end(), row);
    }
    image.Touch();
    return 0;
}

bool ParsePupilText(const std::string& text, PupilSetting* setting) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (a == b) {
        *setting = PupilSetting{{36, 0, 0}, 80};
        return true;
    }
    // After trimming, only exactly eight characters pass; the setting is written only once all
    // eight are checked, so a failed parse leaves it unchanged.
    if (b - a != 8) return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const int hi = HexDigitValue(text[a + 2 * i]), lo = HexDigitValue(text[a + 2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[i] = hi * 16 + lo;
    }
    setting->colour = RgbColour{static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2])};
    setting->sensitivity = v[3];
    return true;
}

std::string PupilText(const PupilSetting& setting) {
    char text[16];
    // The mask keeps the sensitivity to two digits, so the text is always eight characters and
    // fits in the 16 bytes.
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", setting.colour.red, setting.colour.green,
                  setting.colour.blue, setting.sensitivity & 0xFF);
    return text;
}

EyeCircle EyeCircleInPicture(int x0, int y0, int x1, int y1, int cropWidth, int cutWidth, int left, int top) {
    EyeCircle c;
    if (cropWidth <= 0 || cutWidth <= 0) return c;
    const double k = static_cast<double>(cutWidth) / cropWidth;
    // Halving happens in integers before the division by k: x0 = 10 and x1 = 31 on a 100-pixel
    // area shown 200 wide give k = 2, radius 10 / 2 = 5 and centre column left + 20 / 2 = left +
    // 10.
    c.radius = static_cast<int>(TruncNear((std::abs(x0 - x1) / 2) / k));
    c.cx = left + static_cast<int>(TruncNear((std::abs(x0 + x1) / 2) / k));
    c.cy = top + static_cast<int>(TruncNear((std::abs(y0 + y1) / 2) / k));
    return c;
}

namespace {

struct Box {
    int x0, x1, y0, y1;  // inclusive, rows from the top
};

// The circle's square box clipped to the picture; empty (x0 > x1) when it misses.
Box CircleBox(const EyeCircle& c, int w, int h) {
    // A negative radius counts as 0, giving the box of the centre pixel alone.
    const int r = std::max(c.radius, 0);
    return Box{std::max(c.cx - r, 0), std::min(c.cx + r, w - 1), std::max(c.cy - r, 0), std::min(c.cy + r, h - 1)};
}

uint8_t* TopRowPixel(CDib& image, int x, int yTop) {
    return image.Row(image.height - 1 - yTop) + static_cast<size_t>(x) * 3;
}

}  // namespace

int CorrectRedEye(CDib& image, const CDib& untouched, const EyeCircle& circle, const PupilSetting& pupil) {
    if (untouched.Empty() || untouched.bitsPerPixel != 24) return -1;
    image.Assign(untouched);
    const Box box = CircleBox(circle, image.width, image.height);
    const long long r2 = 1LL * circle.radius * circle.radius;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const long long dx = x - circle.cx, dy = y - circle.cy;
            if (dx * dx + dy * dy > r2) continue;
            uint8_t* p = TopRowPixel(image, x, y);
            if (p[0] < pupil.sensitivity || p[1] < pupil.sensitivity || p[2] < pupil.sensitivity) {
                p[0] = pupil.colour.blue;
                p[1] = pupil.colour.green;
                p[2] = pupil.colour.red;
            }
        }
    image.Touch();
    return 0;
}

int SmoothEyeBox(CDib& image, const EyeCircle& circle) {
    if (image.Empty() || image.bitsPerPixel != 24) return -1;
    const int w = image.width, h = image.height;
    Box box = CircleBox(circle, w, h);
    // Clipping to 1..w - 2 and 1..h - 2 keeps every 3 x 3 neighbourhood inside the picture; a
    // picture under 3 pixels wide or high leaves the box empty.
    box = Box{std::max(box.x0 - 1, 1), std::min(box.x1 + 1, w - 2), std::max(box.y0 - 1, 1), std::min(box.y1 + 1, h - 2)};
    if (box.x0 > box.x1 || box.y0 > box.y1) return 0;
    const int bw = box.x1 - box.x0 + 1;
    // Results go to a separate buffer so that every mean reads only values from before the pass.
    std::vector<uint8_t> out(static_cast<size_t>(bw) * (box.y1 - box.y0 + 1) * 3);
    size_t o = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += TopRowPixel(image, x + dx, y + dy)[ch];
                // The sum is at most 9 x 255 = 2295, and the division truncates.
                out[o++] = static_cast<uint8_t>(sum / 9);
            }
    o = 0;
    for (int y = box.y0; y <= box.y1; ++y, o += static_cast<size_t>(bw) * 3)
        std::copy(&out[o], &out[o] + static_cast<size_t>(bw) * 3, TopRowPixel(image, box.x0, y));
    image.Touch();
    return 0;
}
