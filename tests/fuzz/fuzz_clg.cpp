// libFuzzer entry for the collage script reader: the input is read as a script's text.
// A script that is taken is written back; the text written from that, read again, must
// be written the same way (what one reading keeps, the next keeps too).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sheets/collage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReleaseCollage();
    collageStyle = CStyle();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (ParseCollageScript(text) != nullptr) return 0;
    if (collageItemCount > kMaxCollageItems) std::abort();
    const std::string once = CollageScriptText();
    if (ParseCollageScript(once) != nullptr) std::abort();
    const std::string twice = CollageScriptText();
    if (ParseCollageScript(twice) != nullptr || CollageScriptText() != twice) std::abort();
    return 0;
}
