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
#include "bench/write_ppm.h"
#include "sheets/collage.h"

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
