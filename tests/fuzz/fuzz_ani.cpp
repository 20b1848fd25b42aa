// libFuzzer entry for the animated cursor reader, over the bytes in memory (the loader hands
// it the open file): the RIFF chunks, the step tables and every frame's icon file.
#include "fuzz_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::DecodeInput(FT_ANI, data, size); }
