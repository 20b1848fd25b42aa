/*
 * Converts between the retouch dialogs' controls and the border, padding and mosaic parameters.
 * Border widths go to text, and colour fields are read back with a fallback to the bars. The oval
 * drag records where a drag began, and each mouse move recomputes the offset from that start, so
 * BeginOvalMove must come before ContinueOvalMove. Preview offsets are scaled to the picture's
 * size, and a framed preview is reduced back to its box. The padding and mosaic fields are read
 * with range checks.
 */
#include "view/retouch_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/ranges.h"
#include "ops/preview.h"
#include "view/display.h"

std::string BorderWidthText(double percent) {
    char text[32];
    // Truncates to the buffer rather than overrunning; for example 12.4 gives "12.4%".
    std::snprintf(text, sizeof text, "%3.1f%%", percent);
    return text;
}

bool BorderColourFromDialog(const std::string& editText, const RgbColour& bars, RgbColour* colour) {
    // An empty field, or one of spaces and tabs only, takes the bars' colour and always succeeds.
    if (editText.find_first_not_of(" \t") == std::string::npos) {
        *colour = bars;
        return true;
    }
    return ParseHexColour(editText, colour);
}

void BeginOvalMove(OvalDrag& drag, const BorderParams& params, int mouseX, int mouseY) {
    // The start point and offset are kept so that each later move is measured from the press, not
    // added to the last move.
    drag.moving = true;
    drag.startX = mouseX;
    drag.startY = mouseY;
    drag.startOffsetX = params.offsetX;
    drag.startOffsetY = params.offsetY;
}

void ContinueOvalMove(const OvalDrag& drag, BorderParams& params, int mouseX, int mouseY) {
    if (!drag.moving) return;
    params.offsetX = drag.startOffsetX + (mouseX - drag.startX);
    // Preview y grows downward while the offset's y grows upward, hence the subtraction. For
    // example, start offset (10, 20) at mouse (100, 100), then mouse (105, 90), gives (15, 30).
    params.offsetY = drag.startOffsetY - (mouseY - drag.startY);
}

void SetOvalStretch(BorderParams& params, int mouseX, int previewWidth) {
    // A zero or negative width leaves the stretch unchanged instead of dividing by zero.
    if (previewWidth <= 0) return;
    // For example, offset x 50, mouse x 200 and width 300 give 0.5 before clamping.
    params.ovalAspect = kOvalAspectRange.Clamp(std::abs(params.offsetX - mouseX) / static_cast<double>(previewWidth));
}

BorderParams BorderForPicture(const BorderParams& preview, int previewWidth, int previewHeight, int pictureWidth,
                              int pictureHeight) {
    BorderParams p = preview;
    // The product is taken in 64 bits so large offsets and sizes cannot overflow, and the result
    // truncates toward zero. For example, offset 40, preview 200 and picture 1000 give 200. A zero
    // preview size leaves that offset as it was.
    if (previewWidth > 0) p.offsetX = static_cast<int>(1LL * preview.offsetX * pictureWidth / previewWidth);
    if (previewHeight > 0) p.offsetY = static_cast<int>(1LL * preview.offsetY * pictureHeight / previewHeight);
    return p;
}

void BorderPreview(const CDib& copy, const BorderParams& params, PreviewSize box, CDib* shown) {
    // The copy is assigned first, so an empty copy yields an empty result.
    shown->Assign(copy);
    if (copy.Empty()) return;
    AddBorder(*shown, params);
    // An unchanged size means the style drew inside the picture, and no reduction is needed.
    if (shown->width == copy.width && shown->height == copy.height) return;
    // A framed canvas is larger than the box: reduce it as the preview reduces a picture.
    const PreviewSize size = PreviewImageSize(shown->width, shown->height, box);
    CDib reduced;
    reduced.Create(size.width, size.height, 24);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Nearest-pixel sampling with three bytes per pixel. For example, a width of 300
            // reduced to 200 takes x 199 from source column 298.
            const uint8_t* from = shown->Row(static_cast<int>(1LL * y * shown->height / size.height)) +
                                  static_cast<size_t>(1LL * x * shown->width / size.width) * 3;
            std::copy(from, from + 3, reduced.Row(y) + static_cast<size_t>(x) * 3);
        }
    shown->Swap(reduced);
}

bool ReadPaddingDialog(const std::string& first, const std::string& second, const std::string& colour,
                       int* ratioA, int* ratioB, uint32_t* rgb, std::string* message) {
    long long a = 0, b = 0;
    // The ratio parts are checked before the colour, so a bad ratio's message is the one shown. No
    // output is written unless both pass.
    if (!WholeFieldInteger(first, &a) || !WholeFieldInteger(second, &b) || a < 0 || b < 0 || a > 65535 ||
        b > 65535) {
        *message = "The ratio parts must be whole numbers from 0 to 65535.";
        return false;
    }
    RgbColour c{};
    if (!ParseHexColour(colour, &c)) {
        *message = "The padding colour must be six hexadecimal digits (RRGGBB).";
        return false;
    }
    *ratioA = static_cast<int>(a);
    *ratioB = static_cast<int>(b);
    *rgb = static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
    return true;
}

std::string PaddingColourText(uint32_t rgb) {
    char text[16];
    // Only the low 24 bits are printed, as six uppercase digits; for example 0xFF8000 gives
    // "FF8000".
    std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
    return text;
}

bool ReadMosaicCell(const std::string& text, int* cell) {
    long long v = 0;
    if (!WholeFieldInteger(text, &v) || v < 0 || v > 255) return false;
    *cell = std::max(static_cast<int>(v), kMosaicCellRange.low);
    return true;
}
