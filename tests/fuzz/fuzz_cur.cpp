// libFuzzer entry for the cursor reader: as the icon reader, with the hot spot and the
// colour table taken from the depth.
#include "fuzz_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::DecodeInput(FT_CUR, data, size); }
