// How close the batch's resize comes to a careful one, with and without the reduced JPEG
// decode of /ShrinkOnLoad, before any JPEG encoding adds its own error. For each photo it
// fits the picture into 800 x 600 as `/ResizeTo=800*600` does and prints PSNRs between:
//   P   the plain path: full decode, then the program's bilinear resize;
//   S   the shrunk path: reduced decode, then the same resize with the reduced pixels'
//       centres as the batch takes them (S0: taking each reduced pixel for the first
//       full-size pixel of its block instead);
//   T   a careful reference: the full decode filtered in floating point by a triangle as
//       wide as two output pixels, centred where P samples (no aliasing, no shift);
//   B   the full decode averaged over the reduced decode's blocks (what the reduced decode
//       approximates).
//
//   lumora_bench_shrinkcheck PHOTO.jpg...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/current_image.h"
#include "libcodecs/jpeg.h"
#include "open/open.h"
#include "ops/resize.h"
#include "platform/native/host_native.h"

namespace {

struct Plane {
    int w = 0, h = 0;
    std::vector<double> v;  // three values a pixel, storage rows
    double& At(int x, int y, int c) { return v[(static_cast<size_t>(y) * w + x) * 3 + c]; }
    double At(int x, int y, int c) const { return v[(static_cast<size_t>(y) * w + x) * 3 + c]; }
};

Plane FromDib(const CDib& d) {
    Plane m{d.width, d.height, {}};
    m.v.resize(static_cast<size_t>(m.w) * m.h * 3);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w * 3; ++x) m.v[static_cast<size_t>(y) * m.w * 3 + x] = d.Row(y)[x];
    return m;
}

double Psnr(const Plane& a, const Plane& b) {
    double squares = 0;
    for (size_t i = 0; i < a.v.size(); ++i) {
        const double d = std::clamp(a.v[i], 0.0, 255.0) - std::clamp(b.v[i], 0.0, 255.0);
        squares += d * d;
    }
    return 10 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.v.size())));
}

// Normalised triangle weights of `radius` source pixels around j / scale, clamped at the edges.
using Taps = std::vector<std::vector<std::pair<int, double>>>;
Taps TriangleTaps(int n, int N, double scale, double radius) {
    Taps taps(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double centre = j / scale;
        double sum = 0;
        for (int t = static_cast<int>(std::floor(centre - radius)); t <= static_cast<int>(std::ceil(centre + radius)); ++t) {
            const double k = 1 - std::fabs(t - centre) / radius;
            if (k <= 0) continue;
            taps[j].push_back({std::clamp(t, 0, N - 1), k});
            sum += k;
        }
        for (auto& tap : taps[j]) tap.second /= sum;
    }
    return taps;
}

Plane Triangle(const Plane& a, int nw, int nh, double scale) {
    const Taps tx = TriangleTaps(nw, a.w, scale, 1 / scale), ty = TriangleTaps(nh, a.h, scale, 1 / scale);
    Plane across{nw, a.h, std::vector<double>(static_cast<size_t>(nw) * a.h * 3)};
    for (int y = 0; y < a.h; ++y)
        for (int j = 0; j < nw; ++j)
            for (const auto& tap : tx[j])
                for (int c = 0; c < 3; ++c) across.At(j, y, c) += tap.second * a.At(tap.first, y, c);
    Plane m{nw, nh, std::vector<double>(static_cast<size_t>(nw) * nh * 3)};
    for (int i = 0; i < nh; ++i)
        for (const auto& tap : ty[i])
            for (int j = 0; j < nw; ++j)
                for (int c = 0; c < 3; ++c) m.At(j, i, c) += tap.second * across.At(j, tap.first, c);
    return m;
}

Plane BlockMeans(const Plane& a, int d, int w, int h) {
    Plane m{w, h, std::vector<double>(static_cast<size_t>(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int k = 0; k < d * d; ++k)
                    sum += a.At(std::min(x * d + k % d, a.w - 1), std::min(y * d + k / d, a.h - 1), c);
                m.At(x, y, c) = sum / (d * d);
            }
    return m;
}

int targetWidth = 0, targetHeight = 0;
bool Target(int, int, int* w, int* h) {
    *w = targetWidth;
    *h = targetHeight;
    return true;
}

ResizeRequest Fit(int w, int h, double origin) {
    ResizeRequest r;
    r.xScale = r.yScale = std::min(800.0 / w, 600.0 / h);
    r.originX = r.originY = origin;
    return r;
}

int Check(const std::string& path) {
    if (LoadImageFile(path) < 0) return 1;
    const Plane full = FromDib(CurrentImage.dib);
    ResizeImage(CurrentImage.dib, Fit(full.w, full.h, 0), true, nullptr);
    const Plane plain = FromDib(CurrentImage.dib);
    targetWidth = plain.w;
    targetHeight = plain.h;
    JpegReducedDecodeTarget = Target;
    const int loaded = LoadImageFile(path);
    JpegReducedDecodeTarget = nullptr;
    if (loaded < 0) return 1;
    const CDib reducedDib(CurrentImage.dib);
    const Plane reduced = FromDib(reducedDib);
    const int d = (full.w + reduced.w - 1) / reduced.w;
    ResizeImage(CurrentImage.dib, Fit(reduced.w, reduced.h, -(d - 1) / (2.0 * d)), true, nullptr);
    const Plane shrunk = FromDib(CurrentImage.dib);
    CDib uncentred(reducedDib);
    ResizeImage(uncentred, Fit(reduced.w, reduced.h, 0), true, nullptr);
    const Plane shrunk0 = FromDib(uncentred);
    const Plane careful = Triangle(full, plain.w, plain.h, std::min(800.0 / full.w, 600.0 / full.h));
    std::printf("%s: %dx%d -> %dx%d, reduced decode 1/%d\n", path.c_str(), full.w, full.h, plain.w, plain.h, d);
    std::printf("  reduced decode vs B %6.2f dB\n", Psnr(reduced, BlockMeans(full, d, reduced.w, reduced.h)));
    std::printf("  P vs S  %6.2f dB   P vs S0 %6.2f dB\n", Psnr(plain, shrunk), Psnr(plain, shrunk0));
    std::printf("  T vs P  %6.2f dB   T vs S  %6.2f dB   T vs S0 %6.2f dB\n", Psnr(careful, plain), Psnr(careful, shrunk),
                Psnr(careful, shrunk0));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int failures = 0;
    for (int i = 1; i < argc; ++i) failures += Check(argv[i]);
    return failures == 0 ? 0 : 1;
}
