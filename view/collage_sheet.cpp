/*
 * Places the collage sheet in a dialog, maps between the mouse and the sheet, and fills and stores
 * the settings dialog. CollageDisplayArea gives the space inside the margins and above the
 * buttons. LayOutCollageDisplay fits the sheet into that space and writes the display rectangle
 * into collageStyle; the mapping functions, SheetScreenRect and PickCollageItem all read that
 * rectangle, so the layout has to run first. The dialog pair turns the sheet style and the collage
 * globals into text and writes checked text back.
 */
#include "view/collage_sheet.h"

#include <algorithm>

#include "base/colour.h"
#include "base/ranges.h"
#include "base/text.h"
#include "sheets/collage.h"

namespace {

// The sheet is drawn this far in from the display area's top-left corner.
constexpr int kMargin = 10;
// Height kept below the sheet for the two rows of buttons.
constexpr int kButtonRows = 65;

// True only for a whole-field integer inside kPictureSideRange; on false, *value is left
// untouched.
bool SideFrom(const std::string& text, int* value) {
    long long v;
    if (!WholeFieldInteger(text, &v) || !kPictureSideRange.Contains(v)) return false;
    *value = static_cast<int>(v);
    return true;
}

}  // namespace

// Example: a 500 x 400 client gives an area of 480 x 325, and a client too small for the margins
// gives 1.
void CollageDisplayArea(int clientWidth, int clientHeight, int* areaWidth, int* areaHeight) {
    *areaWidth = std::max(1, clientWidth - 2 * kMargin);
    *areaHeight = std::max(1, clientHeight - kMargin - kButtonRows);
}

void LayOutCollageDisplay(int areaWidth, int areaHeight) {
    CStyle& s = collageStyle;
    // Sides below 1 count as 1, so the divisions below never divide by zero.
    const long long w = std::max(1, s.width), h = std::max(1, s.height);
    areaWidth = std::max(1, areaWidth);
    areaHeight = std::max(1, areaHeight);
    // Compares aspect ratios by cross-multiplying in 64 bits. Example: a 1000 x 500 sheet in a 400
    // x 300 area gives 300000 > 200000, so the width fills: 400 x 200 with displayY 50.
    if (w * areaHeight <= h * areaWidth) {
        // The height fills the area; centred across.
        s.displayHeight = areaHeight;
        s.displayWidth = static_cast<int32_t>(std::max(1LL, w * areaHeight / h));
        s.displayX = (areaWidth - s.displayWidth) / 2;
        s.displayY = 0;
    } else {
        s.displayWidth = areaWidth;
        s.displayHeight = static_cast<int32_t>(std::max(1LL, h * areaWidth / w));
        s.displayX = 0;
        s.displayY = (areaHeight - s.displayHeight) / 2;
    }
}

// Takes off the margin and the centring offset, then scales by sheet pixels per displayed pixel.
// The cast truncates toward zero, so a point less than one sheet pixel left of the sheet still
// gives 0.
void ScreenToSheet(int mouseX, int mouseY, int* sheetX, int* sheetY) {
    const CStyle& s = collageStyle;
    *sheetX = static_cast<int>((mouseX - s.displayX - kMargin) * (static_cast<double>(s.width) / s.displayWidth));
    *sheetY = static_cast<int>((mouseY - s.displayY - kMargin) * (static_cast<double>(s.height) / s.displayHeight));
}

void SheetToScreen(int sheetX, int sheetY, int* mouseX, int* mouseY) {
    const CStyle& s = collageStyle;
    *mouseX = static_cast<int>(sheetX * (static_cast<double>(s.displayWidth) / s.width)) + s.displayX + kMargin;
    *mouseY = static_cast<int>(sheetY * (static_cast<double>(s.displayHeight) / s.height)) + s.displayY + kMargin;
}

void SheetScreenRect(int* left, int* top, int* right, int* bottom) {
    const CStyle& s = collageStyle;
    *left = s.displayX + kMargin;
    *top = s.displayY + kMargin;
    *right = *left + s.displayWidth;
    *bottom = *top + s.displayHeight;
}

// Walks the table in order, so the earliest of overlapping items wins.
int PickCollageItem(int mouseX, int mouseY) {
    for (int i = 0; i < collageItemCount; ++i) {
        const CollageItem& item = collageItems[i];
        if (item.removed) continue;
        int left, top, right, bottom;
        SheetToScreen(item.x, item.y, &left, &top);
        SheetToScreen(item.x + item.rotated.width, item.y + item.rotated.height, &right, &bottom);
        if (mouseX >= left && mouseX < right && mouseY >= top && mouseY < bottom) return i;
    }
    return -1;
}

StyleDialogFields StyleDialogStart() {
    const CStyle& s = collageStyle;
    // The maxima are set back to 300 every time the dialog opens, before they are formatted.
    maxImageWidth = maxImageHeight = 300;
    StyleDialogFields f;
    f.width = FormatText("%d", s.width);
    f.height = FormatText("%d", s.height);
    f.colour = s.useBackground ? "Using Dib" : FormatText("%06X", s.backgroundColour & 0xFFFFFF);
    f.maxWidth = FormatText("%d", maxImageWidth);
    f.maxHeight = FormatText("%d", maxImageHeight);
    f.keepAspect = keepAspect;
    f.resizeImages = resizeImages;
    f.showGrid = showGrid;
    return f;
}

// All checks run before any state changes, so a rejected dialog leaves the sheet and the globals
// as they were. "Using Dib" keeps the background image only while one is in use; otherwise the
// text goes through ParseHexColour.
std::string StoreStyleDialog(const StyleDialogFields& f) {
    int width, height, maxWidth, maxHeight;
    if (!SideFrom(f.width, &width) || !SideFrom(f.height, &height))
        return "The width and height of the sheet must be 1 to 65535";
    if (!SideFrom(f.maxWidth, &maxWidth) || !SideFrom(f.maxHeight, &maxHeight))
        return "The maximum width and height of each image must be 1 to 65535";
    CStyle& s = collageStyle;
    RgbColour colour{};
    const bool keepsBackground = s.useBackground && f.colour == "Using Dib";
    if (!keepsBackground && !ParseHexColour(f.colour, &colour)) return "The background colour must be six hex digits RRGGBB";
    if (!keepsBackground) {
        s.useBackground = false;
        s.background.Free();
        // Packs as 0xRRGGBB, the layout StyleDialogStart prints: red 0x12, green 0x34 and blue
        // 0x56 give 0x123456.
        s.backgroundColour = static_cast<uint32_t>(colour.red) << 16 | colour.green << 8 | colour.blue;
    }
    s.width = width;
    s.height = height;
    maxImageWidth = maxWidth;
    maxImageHeight = maxHeight;
    keepAspect = f.keepAspect;
    resizeImages = f.resizeImages;
    showGrid = f.showGrid;
    return std::string();
}
