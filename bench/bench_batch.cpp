// Runs a batch run natively, as the command line starts one, so that the engine's share
// of a run under Wine can be timed and profiled apart from Wine's.
//
//   lumora_bench_batch INPUT_SPEC OUTPUT_SPEC [OPTION...]
//       e.g. lumora_bench_batch '/in/*.jpg' '/out/*.jpg' /ResizeTo=800*600 /Quality=85
//   prints the processor seconds of the run
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/native/host_native.h"
#include "sheets/batch.h"

namespace {

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lumora_bench_batch INPUT_SPEC OUTPUT_SPEC [OPTION...]\n");
        return 2;
    }
    std::string options;
    for (int i = 3; i < argc; ++i) options += std::string(" ") + argv[i];
    std::string name;
    if (ParseBatchOptions(&name, std::string("x.jpg") + options) != 1) {
        std::fprintf(stderr, "no batch run in: %s\n", options.c_str());
        return 2;
    }
    SetFileSpec(argv[1]);
    Batch.outputSpec = argv[2];
    const double start = ProcessSeconds();
    const int result = RunBatchCommand();
    std::fprintf(stderr, "processor %.3f s, %zu titles\n", ProcessSeconds() - start, NativeHost.titles.size());
    if (std::getenv("LUMORA_BENCH_TITLES") != nullptr)
        for (const std::string& t : NativeHost.titles) std::fprintf(stderr, "  %s\n", t.c_str());
    if (!NativeHost.stdoutText.empty()) std::fprintf(stderr, "%s", NativeHost.stdoutText.c_str());
    return result < 0 ? 1 : 0;
}
