// Loads a picture through the real loading pipeline, runs one operation on it and writes
// the result as a binary PPM (P6), the work the reference tools do in the resize and
// rotation benchmark. Prints the operation's own seconds to stderr.
//
//   lumora_bench_ops resize-bilinear WIDTH HEIGHT in.bmp out.ppm
//   lumora_bench_ops resize-nearest  WIDTH HEIGHT in.bmp out.ppm
//   lumora_bench_ops rotate90 in.bmp out.ppm
//   lumora_bench_ops filter ENTRY in.bmp out.ppm   (an entry of the filter table)
//   lumora_bench_ops crop X Y WIDTH HEIGHT in.bmp out.ppm
//   lumora_bench_ops twirl P1 P2 in.bmp out.ppm   (the mapping effect, as its dialog's OK)
//   lumora_bench_ops lossless-rotate90 in.jpg out.jpg   (the file read, turned without
//                                                        decoding and written; no load)
//   lumora_bench_ops border PERCENT in.bmp out.ppm      (the plain border, grey 100)
//   lumora_bench_ops pad A B in.bmp out.ppm             (padding to A : B on white)
//   lumora_bench_ops mosaic CELL in.bmp out.ppm
//   lumora_bench_ops print-layout HORZRES VERTRES DPI MARGIN_MM in.jpg out.ppm
//                                                       (the printed page image, no label)
//   lumora_bench_ops edits in.bmp [ROUNDS]   (the reordering and per-pixel edits and a
//                                             memcpy of the same frame, alternately;
//                                             prints each median and its ratio to the copy)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/current_image.h"
#include "core/loader.h"
#include "open/open.h"
#include "platform/native/host_native.h"
#include "libcodecs/jpeg_transform.h"
#include "core/bigalloc.h"
#include "ops/border.h"
#include "ops/colour.h"
#include "ops/crop.h"
#include "ops/distort.h"
#include "edit/filters.h"
#include "ops/flip.h"
#include "ops/mosaic.h"
#include "ops/resize.h"
#include "view/print_layout.h"

#include "bench/write_ppm.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: lumora_bench_ops resize-bilinear|resize-nearest WIDTH HEIGHT in.bmp out.ppm\n"
                 "       lumora_bench_ops rotate90 in.bmp out.ppm\n"
                 "       lumora_bench_ops filter ENTRY in.bmp out.ppm\n"
                 "       lumora_bench_ops crop X Y WIDTH HEIGHT in.bmp out.ppm\n"
                 "       lumora_bench_ops twirl P1 P2 in.bmp out.ppm\n"
                 "       lumora_bench_ops lossless-rotate90 in.jpg out.jpg\n"
                 "       lumora_bench_ops border PERCENT in.bmp out.ppm\n"
                 "       lumora_bench_ops pad A B in.bmp out.ppm\n"
                 "       lumora_bench_ops mosaic CELL in.bmp out.ppm\n"
                 "       lumora_bench_ops edits in.bmp [ROUNDS]\n"
                 "       lumora_bench_ops print-layout HORZRES VERTRES DPI MARGIN_MM in.jpg out.ppm\n");
    return 2;
}

// The whole file through the lossless transform, as the menu command runs it before the
// reload.
int LosslessRotate(const char* in, const char* out) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(in, "rb");
    if (f == nullptr) return 1;
    uint8_t chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> result;
    std::string error;
    if (!TransformJpeg(bytes.data(), bytes.size(), LOSSLESS_ROTATE_90, nullptr, false, &result, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "lossless-rotate90 %zu %.6f\n", result.size(), seconds);
    FILE* o = std::fopen(out, "wb");
    if (o == nullptr) return 1;
    const bool ok = std::fwrite(result.data(), 1, result.size(), o) == result.size();
    return std::fclose(o) == 0 && ok ? 0 : 1;
}

// The retouching operations: `op` and its numbers, then in.bmp and out.ppm. Each entry
// of the table is one operation; a new one is one more row.
struct RetouchOp {
    const char* name;
    int numbers;
    int (*run)(CDib& dib, const std::vector<double>& n);
};
const RetouchOp kRetouchOps[] = {
    {"border", 1,
     [](CDib& dib, const std::vector<double>& n) {
         BorderParams p;
         p.widthPercent = n[0];
         return AddBorder(dib, p);
     }},
    {"pad", 2,
     [](CDib& dib, const std::vector<double>& n) {
         return PadToAspect(dib, static_cast<int>(n[0]), static_cast<int>(n[1]), false, 0xFFFFFF) < 0 ? -1 : 0;
     }},
    {"mosaic", 1, [](CDib& dib, const std::vector<double>& n) { return MosaicImage(dib, static_cast<int>(n[0]), nullptr); }},
};

// -1 when `op` is none of them; else the exit code.
int RunRetouchOp(const std::string& op, int argc, char** argv) {
    for (const RetouchOp& r : kRetouchOps) {
        if (op != r.name) continue;
        if (argc != 4 + r.numbers) return Usage();
        std::vector<double> numbers;
        for (int i = 0; i < r.numbers; ++i) numbers.push_back(std::atof(argv[2 + i]));
        if (LoadImageFile(std::string(argv[2 + r.numbers])) < 0) return 1;
        CDib& dib = CurrentImage.dib;
        const auto start = std::chrono::steady_clock::now();
        try {
            if (r.run(dib, numbers) < 0) return 1;
        } catch (const char* text) {
            std::fprintf(stderr, "%s\n", text);
            return 1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%s %dx%d %.6f\n", op.c_str(), dib.width, dib.height, seconds);
        return WritePpm(argv[3 + r.numbers], dib) ? 0 : 1;
    }
    return -1;
}

// The page image Print lays out: the picture scaled between the margins, centred on white.
int RunPrintLayout(int argc, char** argv) {
    if (argc != 8) return Usage();
    const PageMetrics page{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[4])};
    if (LoadImageFile(std::string(argv[6])) < 0) return 1;
    const CDib& picture = CurrentImage.dib;
    const auto start = std::chrono::steady_clock::now();
    PrintLayout layout;
    CDib pageImage;
    try {
        if (LayoutPrintPage(page, picture.width, picture.height, std::atoi(argv[5]), 0, 0, &layout) < 0 ||
            ComposePrintPage(picture, layout, &pageImage) < 0)
            return 1;
    } catch (const char* text) {
        std::fprintf(stderr, "%s\n", text);
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "print-layout %dx%d %.6f picture %dx%d at %d,%d\n", pageImage.width, pageImage.height, seconds,
                 layout.imageWidth, layout.imageHeight, layout.x0, layout.y0);
    return WritePpm(argv[7], pageImage) ? 0 : 1;
}

// The edits that only reorder or recolour pixels, timed against one memcpy of the frame.
struct FrameEdit {
    const char* name;
    void (*run)(CDib& dib);
};
const FrameEdit kFrameEdits[] = {
    {"flip horizontal", [](CDib& d) { FlipHorizontal(d); }},
    {"flip vertical", [](CDib& d) { FlipVertical(d); }},
    {"rotate 90", [](CDib& d) { Rotate90Dib(d, nullptr); }},
    {"rotate 180", [](CDib& d) { Rotate180Dib(d); }},
    {"rotate 270", [](CDib& d) { Rotate270Dib(d, nullptr); }},
    {"transpose", [](CDib& d) { TransposeDib(d, nullptr); }},
    {"negative", [](CDib& d) { NegativeImage(d); }},
    {"greyscale", [](CDib& d) { GreyscaleImage(d); }},
    {"swap red and blue", [](CDib& d) { SwapChannels(d, SWAP_RED_BLUE); }},
    {"swap red and green", [](CDib& d) { SwapChannels(d, SWAP_RED_GREEN); }},
    {"swap green and blue", [](CDib& d) { SwapChannels(d, SWAP_GREEN_BLUE); }},
    {"rotate colours", [](CDib& d) { SwapChannels(d, ROTATE_COLOURS); }},
};

// Processor seconds of this process (less disturbed by other work than the wall clock)
// and wall seconds, of one call.
template <typename F>
std::pair<double, double> Timed(F f) {
    timespec c0, c1;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    const auto w0 = std::chrono::steady_clock::now();
    f();
    const auto w1 = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    return {(c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) * 1e-9, std::chrono::duration<double>(w1 - w0).count()};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each round copies the frame once (into memory touched before) and runs every edit once.
int TimeFrameEdits(const char* in, int rounds) {
    if (LoadImageFile(std::string(in)) < 0) return 1;
    CDib& dib = CurrentImage.dib;
    auto* copy = static_cast<uint8_t*>(AllocateBlock(dib.imageSize));
    if (copy == nullptr) return 1;
    std::memset(copy, 1, dib.imageSize);
    constexpr size_t kEdits = sizeof kFrameEdits / sizeof kFrameEdits[0];
    std::vector<double> copyCpu, copyWall, cpu[kEdits], wall[kEdits];
    for (int r = 0; r < rounds; ++r) {
        const auto c = Timed([&] { std::memcpy(copy, dib.bits, dib.imageSize); });
        copyCpu.push_back(c.first);
        copyWall.push_back(c.second);
        for (size_t k = 0; k < kEdits; ++k) {
            const auto t = Timed([&] { kFrameEdits[k].run(dib); });
            cpu[k].push_back(t.first);
            wall[k].push_back(t.second);
        }
    }
    std::free(copy);
    const double mc = Median(copyCpu), mw = Median(copyWall);
    std::printf("%dx%d frame (%u bytes), median of %d; ratio = edit / memcpy\n", dib.width, dib.height, dib.imageSize,
                rounds);
    std::printf("  %-22s %10s %8s %10s %8s\n", "", "cpu ms", "ratio", "wall ms", "ratio");
    std::printf("  %-22s %10.2f %8s %10.2f %8s\n", "memcpy", mc * 1e3, "1.00", mw * 1e3, "1.00");
    for (size_t k = 0; k < kEdits; ++k) {
        const double ec = Median(cpu[k]), ew = Median(wall[k]);
        std::printf("  %-22s %10.2f %8.2f %10.2f %8.2f\n", kFrameEdits[k].name, ec * 1e3, ec / mc, ew * 1e3, ew / mw);
    }
    return copyCpu.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    NativeHostEcho = true;
    if (argc < 2) return Usage();
    const std::string op = argv[1];
    if (op == "lossless-rotate90") return argc == 4 ? LosslessRotate(argv[2], argv[3]) : Usage();
    if (op == "edits" && (argc == 3 || argc == 4)) return TimeFrameEdits(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 9);
    if (const int retouched = RunRetouchOp(op, argc, argv); retouched >= 0) return retouched;
    if (op == "print-layout") return RunPrintLayout(argc, argv);
    const bool crop = op == "crop";
    if (crop && argc != 8) return Usage();
    CropRect region;
    if (crop) {
        region = CropRect{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
        argv += 4;
        argc -= 4;
    }
    const bool resize = op == "resize-bilinear" || op == "resize-nearest";
    const bool filter = op == "filter";
    const bool twirl = op == "twirl";
    if (!((resize || twirl) && argc == 6) && !((op == "rotate90" || crop) && argc == 4) && !(filter && argc == 5))
        return Usage();
    std::string in = argv[resize || twirl ? 4 : filter ? 3 : 2];
    const char* out = argv[resize || twirl ? 5 : filter ? 4 : 3];
    if (filter && SelectFilter(std::atoi(argv[2])) < 0) return Usage();
    if (LoadImageFile(in) < 0) return 1;

    CDib& dib = CurrentImage.dib;
    const auto start = std::chrono::steady_clock::now();
    try {
        if (resize) {
            // The request the resize dialog makes: the typed size, with its factors.
            ResizeRequest request;
            request.width = std::atoi(argv[2]);
            request.height = std::atoi(argv[3]);
            request.xScale = static_cast<double>(request.width) / dib.width;
            request.yScale = static_cast<double>(request.height) / dib.height;
            request.useSize = 1;
            if (ResizeImage(dib, request, op == "resize-bilinear", nullptr) < 0) return 1;
        } else if (filter) {
            if (ApplySelectedFilter(dib, nullptr) < 0) return 1;
        } else if (crop) {
            if (CropImage(dib, region, nullptr) < 0) return 1;
        } else if (twirl) {
            DistortParams params;
            params.effect = DISTORT_TWIRL;
            params.p1 = std::atof(argv[2]);
            params.p2 = std::atof(argv[3]);
            DistortImage(dib, params, false, nullptr);
        } else {
            Rotate90Dib(dib, nullptr);
        }
    } catch (const char* text) {
        std::fprintf(stderr, "%s\n", text);
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%s %dx%d %.6f\n", op.c_str(), dib.width, dib.height, seconds);
    return WritePpm(out, dib) ? 0 : 1;
}
