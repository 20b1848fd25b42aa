// Loads picture files into the current image through the real loading pipeline, once
// each, as a user's Open would. Used by the load benchmark to time the engine natively.
//
//   lumora_bench_load FILE...              each file once
//   lumora_bench_load --repeat N FILE      the file once, then N times more, as stepping
//                                          through a folder of pictures of one size does;
//                                          prints the median seconds of those N loads
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/current_image.h"
#include "core/loader.h"
#include "open/open.h"
#include "platform/native/host_native.h"

namespace {

int RepeatedLoads(int times, const std::string& path) {
    if (times < 1 || LoadImageFile(path) < 0) return 1;
    std::vector<double> seconds;
    for (int i = 0; i < times; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (LoadImageFile(path) < 0) return 1;
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::fprintf(stderr, "repeated %dx%d %.6f\n", CurrentImage.dib.width, CurrentImage.dib.height,
                 seconds[seconds.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    NativeHostEcho = true;
    if (argc == 4 && std::string(argv[1]) == "--repeat") return RepeatedLoads(std::atoi(argv[2]), argv[3]);
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        std::string path = argv[i];
        if (LoadImageFile(path) < 0) ++failures;
    }
    if (argc > 1)
        std::fprintf(stderr, "%dx%d\n", CurrentImage.dib.width, CurrentImage.dib.height);
    return failures ? 1 : 0;
}
