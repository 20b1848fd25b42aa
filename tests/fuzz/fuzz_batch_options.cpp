// libFuzzer entry for the command line's batch options: any argument text gives settings
// inside their ranges, and putting the run's changes back restores the settings it found.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/appstate.h"
#include "base/settings.h"
#include "core/quantise.h"
#include "sheets/batch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Only options: a name in front would make its folder the current directory.
    const std::string text = "/" + std::string(reinterpret_cast<const char*>(data), size);
    ResetSettingsToDefaults();
    const int32_t quality = DefaultJPEGQuality;
    const uint32_t delay = SlideShowDuration;
    std::string name;
    const int result = ParseBatchOptions(&name, text);
    const BatchSettings& b = Batch;
    const bool ok = result >= 0 && result <= 2 && b.resize.xScale >= 0.01 && b.resize.xScale <= 10 &&
                    DefaultJPEGQuality >= 1 && DefaultJPEGQuality <= 100 && SlideShowDuration >= 300 &&
                    b.cropRect[0] >= 0 && b.cropRect[1] >= 0 && b.cropRect[2] >= 0 && b.cropRect[3] >= 0 &&
                    (b.reduceColours == 1 || b.reduceColours == 4 || b.reduceColours == 8 || b.reduceColours == 24) &&
                    ditherMethod >= '1' && ditherMethod <= '3' &&
                    (b.rotate == 0 || (b.rotate >= '7' && b.rotate <= '9')) &&
                    (b.flip == 0 || b.flip == 'H' || b.flip == 'V') &&
                    (b.swapColours == 0 || (b.swapColours >= 45 && b.swapColours <= 48));
    if (!ok) std::abort();
    PutBackBatchChanges();
    if (DefaultJPEGQuality != quality || SlideShowDuration != delay) std::abort();
    RunMode = RUN_NORMAL;
    return 0;
}
