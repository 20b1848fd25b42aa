/*
 * Builds and edits a collage sheet held in global state: collageStyle's sheet and the fixed
 * collageItems table with its count and selection. Each item keeps three pictures: loaded, scaled
 * by fit times scale, and rotated. RenderCollage clears the sheet and rebuilds every live item in
 * table order through RebuildAndPaste, which resizes, calls RotateCollageItem and pastes about the
 * centre. Turning samples the sheet beneath the item for corners outside the picture, so the sheet
 * must be cleared and earlier items pasted before an item is turned. CompleteCollage hands the
 * sheet over as the current image and releases the rest.
 */
#include "sheets/collage.h"

#include <algorithm>
#include <cmath>

#include "base/appstate.h"
#include "core/current_image.h"
#include "core/fileops.h"
#include "core/report.h"
#include "core/title.h"
#include "ops/insert.h"
#include "ops/resize.h"
#include "ops/rotate.h"
#include "platform/host.h"

CStyle::~CStyle() = default;

CStyle collageStyle;
int maxImageWidth = 300;
int maxImageHeight = 300;
bool keepAspect = false;
bool showGrid = false;
bool resizeImages = false;

CollageItem collageItems[kMaxCollageItems];
int collageItemCount = 0;
int selectedItem = -1;
bool collageScriptMode = false;
int (*CollageSheetDialog)() = nullptr;

const char* const kCollageCaption = "Collage Sheet";

namespace {

void Warn(const char* text) { ShowMessage(text, kCollageCaption, kMbOk | kMbIconWarning); }

// Frees the three pictures and the path; position, scale, rotation and the removed flag keep their
// values.
void ReleaseItem(CollageItem& item) {
    item.loaded.Free();
    item.scaled.Free();
    item.rotated.Free();
    item.path.clear();
}

// Position of a sampled coordinate: the whole part toward zero and the weight of the
// next pixel in hundredths, counted from the other side below zero.
struct SamplePosition {
    long long whole;
    unsigned weight;
};
SamplePosition Position(double v) {
    // Hundredths come from the absolute value, so the whole part truncates toward zero: 1.25 gives
    // whole 1, weight 25; -1.25 gives whole -1, weight 100 - 25 = 75.
    const long long hundredths = TruncNear(std::fabs(v) * 100);
    SamplePosition p;
    p.whole = v < 0 ? -(hundredths / 100) : hundredths / 100;
    p.weight = static_cast<unsigned>(hundredths % 100);
    // Only a negative whole flips the weight, so -0.4 gives whole 0 and weight 40.
    if (p.whole < 0) p.weight = 100 - p.weight;
    return p;
}

// The sheet's pixel at column c, row r from the bottom, held inside the sheet.
const uint8_t* SheetPixel(const CDib& sheet, long long c, long long r) {
    static const uint8_t kBlack[3] = {0, 0, 0};
    // Any column or row outside the sheet is clamped to the nearest edge pixel; the row arithmetic
    // assumes 3 bytes a pixel.
    if (sheet.Empty()) return kBlack;
    c = std::clamp<long long>(c, 0, sheet.width - 1);
    r = std::clamp<long long>(r, 0, sheet.height - 1);
    return sheet.Row(static_cast<int>(r)) + c * 3;
}

// The sheet as it is without items: the background copy or the background colour.
void ClearSheet() {
    CStyle& s = collageStyle;
    // A background copy wins over width and height; the colour fill is used otherwise.
    if (s.useBackground && !s.background.Empty()) {
        s.sheet.Assign(s.background);
    } else {
        // The sheet is reallocated only when missing or of another size; otherwise it is just
        // refilled.
        if (s.sheet.Empty() || s.sheet.width != s.width || s.sheet.height != s.height) {
            // Callers catch this as a const char* message.
            if (!PictureSideFits(s.width) || !PictureSideFits(s.height)) throw kDibAllocFailure;
            s.sheet.Create(s.width, s.height, 24);
        }
        s.sheet.FillRGB(s.backgroundColour);
    }
}

// Scales item `index`'s loaded picture by fit x scale into its scaled picture (the
// earlier one stays when that fails), turns it, and pastes it about its centre.
void RebuildAndPaste(int index) {
    CollageItem& item = collageItems[index];
    // Resizing always starts from a copy of the loaded picture, so repeated scale changes do not
    // compound.
    CDib work(item.loaded);
    ResizeRequest request;
    request.yScale = item.fitY * item.scale;
    request.xScale = item.fitX * item.scale;
    if (ResizeImage(work, request, true, nullptr) < 0) Warn("Resize failed!");
    else item.scaled.Swap(work);
    // The corner is set from the scaled size first, so it stays consistent when turning fails and
    // nothing is pasted.
    item.x = item.centreX - item.scaled.width / 2;
    item.y = item.centreY - item.scaled.height / 2;
    if (RotateCollageItem(index) < 0) return;
    // For a centre of (400, 300) and a turned picture of 200 x 100 the corner becomes (300, 250).
    item.x = item.centreX - item.rotated.width / 2;
    item.y = item.centreY - item.rotated.height / 2;
    PasteImageAt(collageStyle.sheet, item.rotated, item.x, item.y);
}

bool ItemLive(int index) {
    return index >= 0 && index < collageItemCount && !collageItems[index].removed;
}

}  // namespace

void CollageFitFactors(int width, int height, double* fitX, double* fitY) {
    *fitX = *fitY = 1.0;
    // Without resizeImages, or for a non-positive side, both factors stay 1.
    if (!resizeImages || width <= 0 || height <= 0) return;
    *fitX = static_cast<double>(maxImageWidth) / width;
    *fitY = static_cast<double>(maxImageHeight) / height;
    // With a 300 x 300 maximum and a 600 x 400 picture the factors are 0.5 and 0.75; keepAspect
    // makes both 0.5.
    if (keepAspect) *fitX = *fitY = std::min(*fitX, *fitY);
}

void ReleaseCollage() {
    collageStyle.sheet.Free();
    collageStyle.background.Free();
    // Only the first collageItemCount records are released, removed ones included.
    for (int i = 0; i < collageItemCount; ++i) ReleaseItem(collageItems[i]);
    collageItemCount = 0;
    selectedItem = -1;
}

void BeginCollageSheet() {
    for (int i = 0; i < collageItemCount; ++i) ReleaseItem(collageItems[i]);
    collageItemCount = 0;
    selectedItem = -1;
    // ClearSheet may throw; the exception reaches the caller and no grid is drawn.
    ClearSheet();
    if (showGrid) DrawCollageGrid(collageStyle.sheet);
}

void UseCurrentImageAsBackground() {
    const CDib& picture = CurrentImage.dib;
    if (picture.Empty()) return;
    collageStyle.background.Assign(picture);
    // The sheet is written 3 bytes a pixel, and ClearSheet copies this background into it.
    collageStyle.background.MakeTrueColour();
    collageStyle.useBackground = true;
    // The sheet takes the picture's size, so the colour branch of ClearSheet would use the same
    // size.
    collageStyle.width = picture.width;
    collageStyle.height = picture.height;
}

int AddCollageItem(const std::string& path) {
    CDib& picture = CurrentImage.dib;
    if (picture.Empty()) return -1;
    double fitX, fitY;
    CollageFitFactors(picture.width, picture.height, &fitX, &fitY);
    // The item keeps this unresized copy; the current image itself is resized below.
    CDib loaded(picture);
    if (resizeImages) {
        HostSetTitle("Resizing Image");
        ResizeRequest request;
        request.yScale = fitY;
        request.xScale = fitX;
        if (ResizeImage(picture, request, true, nullptr) < 0) {
            Warn("Resize failed!");
            return -1;
        }
    }
    // The table is checked after the resize, so a full table still leaves the current image
    // resized.
    if (collageItemCount >= kMaxCollageItems) return -2;
    const int index = collageItemCount++;
    CollageItem& item = collageItems[index];
    // Resets whatever an earlier use of the record left, including the removed flag.
    item = CollageItem();
    item.fitX = fitX;
    item.fitY = fitY;
    item.loaded.Swap(loaded);
    item.scaled.Assign(picture);
    item.rotated.Assign(picture);
    item.path = path;
    // The centre is that of the fitted picture placed at (0, 0); x and y stay 0.
    item.centreX = picture.width / 2;
    item.centreY = picture.height / 2;
    selectedItem = index;
    HostSetTitle("Ready to position");
    return index;
}

int RotateCollageItem(int index) {
    CollageItem& item = collageItems[index];
    const CDib& src = item.scaled;
    const CDib& sheet = collageStyle.sheet;
    const int w = src.width, h = src.height;
    int W = 0, H = 0;
    CDib out;
    try {
        // A failed size check and a failed Create both end in the catch below; the earlier turned
        // picture stays.
        if (src.Empty() || !RotatedCanvasSize(w, h, item.rotation, &W, &H)) throw kDibAllocFailure;
        out.Create(W, H, 24);
    } catch (const char* text) {
        Warn(text);
        return -1;
    }
    // Target (j, i) samples the source at the point reached by moving it by
    // (-W/2, -H/2), turning it by 360 - a degrees and moving it by (w/2, h/2).
    const double theta = (360.0 - item.rotation) / kDegreesPerRadian;
    const double c = std::cos(theta), s = std::sin(theta);
    const long long sheetH = sheet.height;
    for (int i = 0; i < H; ++i) {
        const double v = i - H / 2.0;
        // Sheet rows count from the bottom while centreY counts from the top: sheet height 960,
        // centreY 300, H 100 and i 0 give row 610.
        const long long row = sheetH - item.centreY + i - H / 2;
        uint8_t* d = out.Row(i);
        for (int j = 0; j < W; ++j, d += 3) {
            const double u = j - W / 2.0;
            const SamplePosition px = Position(u * c + v * s + w / 2.0);
            const SamplePosition py = Position(-u * s + v * c + h / 2.0);
            const long long col = static_cast<long long>(item.centreX) + j - W / 2;
            const long long ix = px.whole, iy = py.whole;
            // A position equal to w or h passes this test; at() then takes those samples from the
            // sheet.
            if (ix < 0 || ix > w || iy < 0 || iy > h) {
                const uint8_t* p = SheetPixel(sheet, col, row);
                d[0] = p[0], d[1] = p[1], d[2] = p[2];
                continue;
            }
            // Neighbours past the picture's right or top edge come from the sheet at the matching
            // place, so the edges blend into what lies beneath.
            auto at = [&](int dx, int dy) -> const uint8_t* {
                const long long x = ix + dx, y = iy + dy;
                if (x < w && y < h) return src.Row(static_cast<int>(y)) + x * 3;
                return SheetPixel(sheet, col + dx, row + dy);
            };
            const uint8_t *p00 = at(0, 0), *p10 = at(1, 0), *p01 = at(0, 1), *p11 = at(1, 1);
            const unsigned fx = px.weight, fy = py.weight;
            for (int k = 0; k < 3; ++k) {
                // Bilinear blend in hundredths: with fx 25, fy 0 and neighbours 100 and 200 the
                // result is (7500 + 5000) x 100 / 10000 = 125; the largest sum, 2,550,000, fits in
                // unsigned.
                d[k] = static_cast<uint8_t>(((p00[k] * (100 - fx) + p10[k] * fx) * (100 - fy) +
                                             (p01[k] * (100 - fx) + p11[k] * fx) * fy) / 10000);
            }
        }
    }
    item.rotated.Swap(out);
    return 0;
}

void DrawCollageGrid(CDib& sheet) {
    if (sheet.Empty() || sheet.bitsPerPixel != 24) return;
    // A 1280-wide sheet gives lines at columns 128 to 1152; a side under 10 pixels gives a step of
    // 0, so every line falls on row or column 0.
    const int stepY = sheet.height / 10, stepX = sheet.width / 10;
    for (int k = 1; k <= 9; ++k) {
        std::fill_n(sheet.Row(k * stepY), static_cast<size_t>(sheet.width) * 3, uint8_t{0});
        for (int r = 0; r < sheet.height; ++r) {
            uint8_t* p = sheet.Row(r) + static_cast<size_t>(k * stepX) * 3;
            p[0] = p[1] = p[2] = 0;
        }
    }
    sheet.Touch();
}

void RenderCollage() {
    // One try covers the loop, so a throw skips the remaining items, and the sheet is still
    // touched.
    try {
        ClearSheet();
        HostSetTitle("Loading Images");
        for (int i = 0; i < collageItemCount; ++i) {
            // Table order is stacking order: later items are pasted over earlier ones.
            if (!collageItems[i].removed) RebuildAndPaste(i);
        }
    } catch (const char* text) {
        Warn(text);
    }
    collageStyle.sheet.Touch();
}

void RedrawSheetWithout(int index) {
    try {
        ClearSheet();
    } catch (const char* text) {
        Warn(text);
        return;
    }
    for (int i = 0; i < collageItemCount; ++i) {
        const CollageItem& item = collageItems[i];
        // Stored turned pictures are pasted at their stored corners without being rebuilt.
        if (i != index && !item.removed) PasteImageAt(collageStyle.sheet, item.rotated, item.x, item.y);
    }
}

void DropCollageItem(int index, int x, int y) {
    // The grid is drawn before the item is pasted, so the item covers it.
    if (showGrid) DrawCollageGrid(collageStyle.sheet);
    if (!ItemLive(index)) return;
    CollageItem& item = collageItems[index];
    // Only a record whose corner and centre are all zero counts as unplaced; its centre then comes
    // from the fitted loaded size, e.g. loaded width 600, fitX 0.5 and x 100 give centreX 250.
    const bool unplaced = item.x == 0 && item.y == 0 && item.centreX == 0 && item.centreY == 0;
    item.x = x;
    item.y = y;
    if (unplaced) {
        item.centreX = x + static_cast<int>(item.loaded.width * item.fitX / 2);
        item.centreY = y + static_cast<int>(item.loaded.height * item.fitY / 2);
    } else {
        item.centreX = x + item.rotated.width / 2;
        item.centreY = y + item.rotated.height / 2;
    }
    PasteImageAt(collageStyle.sheet, item.rotated, item.x, item.y);
}

void ChangeSelectedItem(int degrees, double factor) {
    if (!ItemLive(selectedItem)) return;
    CollageItem& item = collageItems[selectedItem];
    // A size beyond what a picture may have leaves the item as it was.
    ResizeRequest request;
    request.yScale = item.fitY * item.scale * factor;
    request.xScale = item.fitX * item.scale * factor;
    int w = item.loaded.width, h = item.loaded.height, tw = 0, th = 0;
    // Both size checks run before the item changes, so a failure leaves rotation and scale
    // untouched.
    if (ResizeTargetSize(item.loaded.width, item.loaded.height, request, &w, &h) < 0) {
        Warn("Resize failed!");
        return;
    }
    if (!RotatedCanvasSize(w, h, item.rotation + degrees, &tw, &th)) {
        Warn(kDibAllocFailure);
        return;
    }
    item.rotation += degrees;
    item.scale *= factor;
    // The full redraw already includes the changed item; rebuilding it again puts it above items
    // later in the table.
    RenderCollage();
    try {
        RebuildAndPaste(selectedItem);
    } catch (const char* text) {
        Warn(text);
    }
}

void RemoveSelectedItem() {
    if (!ItemLive(selectedItem)) return;
    CollageItem& item = collageItems[selectedItem];
    // The record stays in the table and the count is unchanged, so other items keep their indices.
    ReleaseItem(item);
    item.removed = 1;
    selectedItem = -1;
    RenderCollage();
}

void CompleteCollage() {
    RenderCollage();
    CDib& sheet = collageStyle.sheet;
    if (sheet.Empty()) {
        ReleaseCollage();
        return;
    }
    // After the swap the sheet holds the former current picture, which ReleaseCollage then frees.
    CurrentImage.dib.Swap(sheet);
    ReleaseCollage();
    const CDib& dib = CurrentImage.dib;
    CurrentImage.modified = true;
    // The sheet has no file yet: Save asks for a name instead of writing beside nothing.
    CurrentImage.fullPath.clear();
    CurrentImage.formatNote = "Collage Sheet\n";
    CurrentImage.comment.clear();
    CurrentImage.storedWidth = dib.width;
    CurrentImage.storedHeight = dib.height;
    // Matches the sheet, which is created at 24 bits or copied from a background made true colour.
    CurrentImage.storedBitsPerPixel = 24;
    CurrentImage.failedLoad = false;
    InputFile.fullPath = "CollageSheet";
    InputFile.namePart = 0;
    InputFile.SetTitleText("LUM", "Collage Sheet", dib.width, dib.height, 24);
    // The display size follows the new picture before the window is laid out and redrawn.
    displayWidth = dib.width;
    displayHeight = dib.height;
    HostLayOutWindow();
    ShowTitle();
    HostRedrawImage();
}
