// Opens a collage script as the program does (every picture it names loaded through the
// loading pipeline, each fitted, scaled and turned onto the sheet) without showing the
// sheet dialog, and writes the sheet as a binary PPM (P6). Prints the seconds of the
// whole run, loads included, to stderr.
//
//   lumora_bench_collage script.clg out.ppm
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/native/host_native.h"
#include "sheets/collage.h"

namespace {

bool WritePpm(const char* path, const CDib& dib) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", dib.width, dib.height);
    std::vector<uint8_t> row(static_cast<size_t>(dib.width) * 3);
    bool ok = true;
    for (int y = dib.height - 1; y >= 0 && ok; --y) {
        const uint8_t* p = dib.Row(y);
        for (int x = 0; x < dib.width; ++x, p += 3) {
            row[3 * x + 0] = p[2];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[0];
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumora_bench_collage script.clg out.ppm\n");
        return 2;
    }
    NativeHostEcho = true;
    const auto start = std::chrono::steady_clock::now();
    if (RunCollageScript(argv[1]) < 0) return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const CDib& sheet = collageStyle.sheet;
    std::fprintf(stderr, "collage %dx%d %.6f\n", sheet.width, sheet.height, seconds);
    return WritePpm(argv[2], sheet) ? 0 : 1;
}
