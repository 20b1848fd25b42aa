// libFuzzer entry for the Windows thumbnail cache reader, on a small sheet of 2 x 2 cells.
#include "base/settings.h"
#include "fuzz_decode.h"
#include "sheets/thumbnail_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ThumbnailSheet[0] = 300, ThumbnailSheet[1] = 400, InstallSheetHooks();
    return fuzz::DecodeInput(FT_THUMBSDB, data, size);
}
