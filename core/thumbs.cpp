/*
 * Holds the thumbnail table and the sheet layout and turns them into pixel positions and labels.
 * LayoutSheet must run before CellOf, PlaceThumbnail or SheetLabels, because they all read the
 * rows, columns and margins it sets. PlaceThumbnail pastes one scaled picture into its cell, and
 * SheetLabels walks the sheet's cells row by row to build the text rectangles. Scaling and text
 * drawing go through hooks installed from outside; without a hook, scaling fails and drawing is
 * skipped. AdvanceSheet moves sheetNextPosition on by one sheet's worth of entries.
 */
#include "core/thumbs.h"

#include "base/settings.h"
#include "base/text.h"
#include "core/report.h"
#include "platform/host.h"

GrowingTable<ThumbEntry> thumbEntries;

uint16_t sheetWidth = 1024;
uint16_t sheetHeight = 768;
uint16_t thumbWidth = 100;
uint16_t thumbHeight = 100;
uint16_t sheetRows = 0;
uint16_t sheetColumns = 0;
uint16_t horMargin = 0;
uint16_t vertMargin = 0;
int32_t sheetNumber = 0;
int32_t thumbFileCount = 0;
int32_t sheetFirst = 0;
int32_t sheetEnd = 0;
bool fileListMode = false;
bool showFileNames = true;
bool showDimensions = true;
int32_t textHeight = 12;
int32_t sheetNextPosition = 0;
int32_t currentEntry = 0;
CDib keptSheet;
std::string keptSheetName;
std::string thumbsCacheTitle;

int (*SheetResizeHook)(CDib& picture, double scale) = nullptr;
int (*SheetLabelsHook)(CDib& sheet, const std::vector<SheetLabel>& labels) = nullptr;

void ResetThumbState() {
    // Only entries below thumbFileCount are reset, and never past kMaxThumbEntries; it is done
    // before the count itself is zeroed.
    for (int i = 0; i < thumbFileCount && i < kMaxThumbEntries; ++i) thumbEntries[i] = ThumbEntry();
    sheetWidth = 1024;
    sheetHeight = 768;
    thumbWidth = 100;
    thumbHeight = 100;
    sheetRows = sheetColumns = horMargin = vertMargin = 0;
    sheetNumber = thumbFileCount = sheetFirst = sheetEnd = 0;
    fileListMode = false;
    showFileNames = showDimensions = true;
    textHeight = 12;
    sheetNextPosition = 0;
    currentEntry = 0;
    keptSheet.Free();
    keptSheetName.clear();
    thumbsCacheTitle.clear();
}

void TakeSheetSizesFromSettings() {
    sheetWidth = ThumbnailSheet[0];
    sheetHeight = ThumbnailSheet[1];
    thumbWidth = ThumbnailSize[0];
    thumbHeight = ThumbnailSize[1];
}

int LayoutSheet() {
    const int W = sheetWidth, H = sheetHeight, w = thumbWidth, h = thumbHeight, t = textHeight;
    if (w > W || w < 10 || W < 10 || h > H || h < 10 || H < 10) return -1;
    // The space under a thumbnail for its labels: 3t + 6, kept in a byte.
    const int below = (3 * t + 6) & 0xFF;
    const int rowStep = h + t + below + 4;
    if (rowStep <= 0) return -1;
    const int rows = H / rowStep;
    // Each column needs the thumbnail width plus 10. For a 1024 sheet and 100 thumbnails, 1024 /
    // 110 gives 9 columns, and 768 / 158 gives 4 rows.
    const int columns = W / (w + 10);
    if (rows <= 0 || columns <= 0) return -1;
    sheetRows = static_cast<uint16_t>(rows);
    sheetColumns = static_cast<uint16_t>(columns);
    // The space left over is shared out per column and per row. Continuing the example, horMargin
    // is (1024 - 900) / 9 = 13 and vertMargin is (768 - 400) / 4 = 92.
    horMargin = static_cast<uint16_t>((W - columns * w) / columns);
    vertMargin = static_cast<uint16_t>((H - rows * h) / rows);
    return 0;
}

std::string IllegalSheetSizesText() {
    return FormatText("Illegal Thumbnail or Sheet Sizes\nSheet = %d * %d, Thumbnail = %d * %d", sheetWidth,
                      sheetHeight, thumbWidth, thumbHeight);
}

SheetCell CellOf(int column, int row) {
    const int step = thumbWidth + horMargin;
    return {column * step, (column + 1) * step, textHeight + row * (thumbHeight + vertMargin)};
}

double ThumbnailScale(int width, int height) {
    // A picture with no size is left unscaled.
    if (width <= 0 || height <= 0) return 1.0;
    const double x = static_cast<double>(thumbWidth) / width;
    const double y = static_cast<double>(thumbHeight) / height;
    // The smaller factor keeps both sides inside the cell. For example, 400 x 200 into 100 x 100
    // gives 0.25, and the picture becomes 100 x 50.
    return x < y ? x : y;
}

int PlaceThumbnail(double scale, CDib& picture, CDib& sheet, int column, int row, int loadResult) {
    // A failed load or an empty picture counts as success, and the cell stays as it is.
    if (loadResult != 0 || picture.Empty()) return 0;
    if (picture.bitsPerPixel != 24 && picture.MakeTrueColour() != 0) return -1;
    // With no resize hook installed, any scale other than 1 fails with "Resize failed!".
    if (scale != 1.0 && (SheetResizeHook == nullptr || SheetResizeHook(picture, scale) != 0)) {
        ShowMessage("Resize failed!", "Thumbnails", kMbOk | kMbIconWarning);
        return -1;
    }
    const int c = picture.width, d = picture.height;
    // Half a margin leads each row, and the picture is centred in its cell. With horMargin 13,
    // column 1 and a 100-wide picture, x is 6 + 113 + 0 = 119.
    const int x = horMargin / 2 + column * (horMargin + thumbWidth) + (thumbWidth - c) / 2;
    const int y = textHeight + (thumbHeight - d) / 2 + row * (thumbHeight + vertMargin);
    sheet.PasteRows(x, y, picture.bits, c, d);
    return 0;
}

namespace {

const char* FailureText(int loadResult) {
    if (loadResult == THUMB_LOAD_ERROR) return "Load Error";
    if (loadResult == THUMB_NOT_ALLOWED) return "Not Allowed";
    return nullptr;
}

void AddCellLabels(std::vector<SheetLabel>& labels, const ThumbEntry& entry, int column, int row, bool cache) {
    const int t = textHeight, h = thumbHeight;
    const SheetCell cell = CellOf(column, row);
    const int rowTop = row * (h + vertMargin);
    const char* failure = FailureText(entry.loadResult);
    if (cache) {
        // A cache sheet labels only failed loads, halfway down the cell. A failure code other than
        // the two known ones gets an empty text.
        if (entry.loadResult == 0) return;
        const int top = h / 2 + rowTop;
        labels.push_back({failure != nullptr ? failure : "", cell.left, top, cell.right, top + t, false});
        return;
    }
    if (showDimensions) {
        const int top = rowTop + h + t + 2;
        labels.push_back({entry.sizeText, cell.left, top, cell.right, top + t + 2, false});
    }
    if (showFileNames) {
        // The name sits one label line lower when the size line is shown above it, and it gets 5
        // lines of height instead of 7.
        const int top = rowTop + h + (t + 2) * (showDimensions ? 2 : 1);
        const int height = showDimensions ? t * 5 : t * 7;
        labels.push_back({failure != nullptr ? failure : entry.label, cell.left, top, cell.right, top + height, true});
    }
}

}  // namespace

std::vector<SheetLabel> SheetLabels(int first, bool cache) {
    std::vector<SheetLabel> labels;
    if (first < 0) return labels;
    for (int i = 0; i < sheetRows; ++i) {
        for (int j = 0; j < sheetColumns; ++j) {
            const int64_t index = first + static_cast<int64_t>(i) * sheetColumns + j;
            // Cells are walked row by row, and the walk stops at the first index past the table,
            // so a last sheet that is only partly full ends early.
            if (index >= thumbFileCount || index >= kMaxThumbEntries) return labels;
            AddCellLabels(labels, thumbEntries[index], j, i, cache);
        }
    }
    return labels;
}

int DrawSheetLabels(CDib& sheet, int first, bool cache) {
    const std::vector<SheetLabel> labels = SheetLabels(first, cache);
    if (labels.empty() || SheetLabelsHook == nullptr) return 0;
    return SheetLabelsHook(sheet, labels);
}

int32_t AdvanceSheet() {
    ++sheetNumber;
    const int64_t position = static_cast<int64_t>(sheetNumber) * sheetRows * sheetColumns;
    // A sheet with 36 cells over 80 entries gives positions 36, then 72, and then 108, which is
    // past the end, so it goes back to sheet 0. An overflowed sheetNumber also starts again at 0.
    if (sheetNumber < 0 || position >= thumbFileCount) {
        sheetNumber = 0;
        sheetNextPosition = 0;
    } else {
        sheetNextPosition = static_cast<int32_t>(position);
    }
    return sheetNextPosition;
}
