// libFuzzer entry for the thumbnail database reader (both layouts).
#include "fuzz_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::DecodeInput(FT_TNS, data, size); }
