// libFuzzer entry for the icon reader: the directory, the first entry's bitmap header and
// colour table, and its colour bitmap (or a bitmap file read as one).
#include "fuzz_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::DecodeInput(FT_ICO, data, size); }
