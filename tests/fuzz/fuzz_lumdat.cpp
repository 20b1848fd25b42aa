// libFuzzer entry for the LUM.DAT reader: two bytes give the screen's width and height
// (in units of 16 pixels), the rest is the file's text. Whatever the text, the box must
// lie on the screen and be at least 10 x 10; a box read from the text it writes must come
// back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/viewer_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int width = data[0] * 16;
    const int height = data[1] * 16;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    ViewerBox box;
    ParseViewerBox(text, width, height, &box);
    const int maxX = width - 11 > 0 ? width - 11 : 0;
    const int maxY = height - 11 > 0 ? height - 11 : 0;
    if (box.x < 0 || box.x > maxX || box.y < 0 || box.y > maxY) std::abort();
    if (box.width < 10 || box.height < 10) std::abort();
    ViewerBox again;
    if (!ParseViewerBox(ViewerBoxText(box), width, height, &again)) std::abort();
    if (ViewerBoxText(again) != ViewerBoxText(box)) std::abort();
    return 0;
}
