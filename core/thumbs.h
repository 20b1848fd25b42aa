// The thumbnail table and the sheet state: one entry per file of the thumbnail sheets,
// the layout of the sheet being shown, and what the sheet's cells and labels are. Shared
// by the sheet builder (sheets/thumbnail_sheet.h), the thumbnail database text
// (codecs/tns_text.h) and the readers of thumbnail databases and Windows thumbnail caches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dib.h"
#include "core/growing_table.h"

constexpr int kMaxThumbEntries = 100000;

// The results a thumbnail's load may have.
enum ThumbLoadResult { THUMB_LOADED = 0, THUMB_LOAD_ERROR = -1, THUMB_NOT_ALLOWED = -2 };

struct ThumbEntry {
    std::string fileName;  // the file's path (UTF-8)
    std::string label;     // the text under the thumbnail: the name without its folder
    int32_t fileType = -1;
    int32_t loadResult = 0;  // a ThumbLoadResult
    std::string sizeText;    // "%d * %d"
};
// Up to kMaxThumbEntries entries, made as they are used.
extern GrowingTable<ThumbEntry> thumbEntries;

// The sheet state.
extern uint16_t sheetWidth;
extern uint16_t sheetHeight;
extern uint16_t thumbWidth;
extern uint16_t thumbHeight;
extern uint16_t sheetRows;
extern uint16_t sheetColumns;
extern uint16_t horMargin;
extern uint16_t vertMargin;
extern int32_t sheetNumber;     // from 0
extern int32_t thumbFileCount;  // entries in the table
extern int32_t sheetFirst;      // 1-based number of the sheet's first entry
extern int32_t sheetEnd;        // one past the sheet's last entry (0-based)
extern bool fileListMode;       // the entries came from a list file

// Label options and the label line height (the main window font's cell height).
extern bool showFileNames;
extern bool showDimensions;
extern int32_t textHeight;
// The index of the next entry a build places; 0: the next build starts a new run. 32 bits,
// since a run may hold up to 100,000 files.
extern int32_t sheetNextPosition;
// The entry opened from the sheet, the sheet kept while it is shown, and the name the
// sheet had then.
extern int32_t currentEntry;
extern CDib keptSheet;
extern std::string keptSheetName;
// The title of the last sheet a thumbnail cache was shown on.
extern std::string thumbsCacheTitle;

// Puts the table and the sheet state back to their start-up values.
void ResetThumbState();

// The sheet and thumbnail sizes of the settings (ThumbnailSheet, ThumbnailSize).
void TakeSheetSizesFromSettings();

// Rows, columns and margins from the sizes and textHeight: 0, or -1 when a side of the
// thumbnail is below 10 or above the sheet's, or when no row or column fits.
int LayoutSheet();
// "Illegal Thumbnail or Sheet Sizes\nSheet = %d * %d, Thumbnail = %d * %d".
std::string IllegalSheetSizesText();

// Where cell (column, row) lies: x from `left` to `right`, thumbnail area from `top`.
struct SheetCell {
    int left;
    int right;
    int top;
};
SheetCell CellOf(int column, int row);

// Scales a picture to a sheet cell: set from above (the resize operation). The picture is
// replaced by its copy scaled by `scale` both ways; 0, or -1 when it could not be.
extern int (*SheetResizeHook)(CDib& picture, double scale);

// The factor a w x h picture is scaled by to fit the thumbnail: the smaller of the two.
double ThumbnailScale(int width, int height);
// Puts `picture` (any depth; made 24 bits and scaled by `scale`) centred into cell
// (column, row) of the 24-bit `sheet`. A failed load (`loadResult` not 0) leaves the cell
// white. 0, or -1 after "Resize failed!".
int PlaceThumbnail(double scale, CDib& picture, CDib& sheet, int column, int row, int loadResult);

// One label of a sheet: its text and rectangle (top-down sheet coordinates); `wrap`
// breaks it into lines and ends what does not fit with an ellipsis.
struct SheetLabel {
    std::string text;
    int left, top, right, bottom;
    bool wrap;
};
// The labels of the sheet whose first entry is `first` (0-based): size texts and names as
// the options ask, or for a thumbnail cache (`cache`) only "Load Error" and "Not Allowed"
// half a cell down.
std::vector<SheetLabel> SheetLabels(int first, bool cache);
// Draws labels into a picture: set from above (the shell draws text with the system's
// fonts, 12 pixels high, weight 500, black on white). 0, or -1 when it could not.
extern int (*SheetLabelsHook)(CDib& sheet, const std::vector<SheetLabel>& labels);
// The labels of SheetLabels drawn into `sheet`; 0 when nothing draws them.
int DrawSheetLabels(CDib& sheet, int first, bool cache);

// The next sheet of a run: sheetNumber + 1 and its first entry, back to sheet 0 past the
// last entry. Returns the index of the sheet's first entry.
int32_t AdvanceSheet();
