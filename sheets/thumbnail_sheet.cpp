/*
 * Builds thumbnail sheets from the folder's file list and lets the user browse them.
 * BuildThumbnailSheet starts a run when none is going or the list is stale, and collects the
 * entries once per run. It then places thumbnails into the grid from sheetNextPosition until the
 * sheet is full or the entries run out, and shows the sheet as the current picture. OpenSheetEntry
 * and StepSheetEntry load one entry in place of the sheet, first keeping a copy so that
 * ReturnToSheet can restore it. Positions, sheetFirst, sheetEnd, currentEntry and RunMode are
 * globals carried from call to call.
 */
#include "sheets/thumbnail_sheet.h"

#include <string>

#include "base/appstate.h"
#include "base/settings.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/filetype.h"
#include "core/loader.h"
#include "core/report.h"
#include "core/thumbs.h"
#include "core/title.h"
#include "edit/animation.h"
#include "open/open.h"
#include "ops/resize.h"
#include "platform/host.h"
#include "settings/filelist.h"

namespace {

const char* const kNoEntry = "No file found. Are we viewing a thumbnail file?";
// The type the kept sheet is restored with; only KeepSheet changes it.
FileType keptSheetType = FT_TNS;

int ResizeForSheet(CDib& picture, double scale) {
    ResizeRequest request;
    request.xScale = scale;
    request.yScale = scale;
    return ResizeImage(picture, request, true, nullptr) < 0 ? -1 : 0;
}

bool SkippedOnSheets(FileType type) {
    return type == FT_THUMBSDB || type == FT_LIST || type == FT_CLG || type == FT_TNS;
}

// The entries of a new run: every file of the list but the ones that are sheets, lists or
// scripts themselves. Paths are kept whole, so that a database names its files wherever
// it is opened.
void CollectSheetFiles() {
    thumbFileCount = 0;
    const std::string folder = HostGetCurrentDir();
    for (const FileListEntry& file : FileList.entries) {
        // Entries stop at kMaxThumbEntries; the later files of the list get no thumbnail.
        if (thumbFileCount >= kMaxThumbEntries) break;
        FileType type;
        if (FileTypeFromName(file.name, &type) < 0 || SkippedOnSheets(type)) continue;
        ThumbEntry& entry = thumbEntries[thumbFileCount++];
        entry = ThumbEntry();
        // In list mode the list already holds whole paths. Otherwise the name is joined to the
        // current folder, and a joined path that does not fit falls back to the bare name.
        const std::string whole = fileListMode ? file.name : JoinPath(folder, file.name);
        entry.fileName = PathFits(whole) ? whole : file.name;
        entry.fileType = type;
        // In list mode the label is the part after the last '\' or ':'. With neither present,
        // find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
        entry.label = fileListMode ? file.name.substr(file.name.find_last_of("\\:") + 1) : file.name;
    }
}

void StartNewRun() {
    sheetNextPosition = 0;
    thumbFileCount = 0;
    // A sheetNumber of -1 marks the run as fresh, so BuildThumbnailSheet collects the entries
    // before the first sheet.
    sheetNumber = -1;
    fileListMode = FileList.fromListFile;
    // A list file brings its own entries; only a folder list is rebuilt from its start.
    if (!FileList.fromListFile) {
        ResetListPosition();
        BuildFileList(true);
    }
    SortFileList();
    FileList.stale = false;
}

// Loads entry `index` into the current picture and puts it into its cell: false when the
// placement failed.
bool PlaceEntry(CDib& sheet, int index, int column, int row) {
    ThumbEntry& entry = thumbEntries[index];
    const int result = LoadImageFile(LoadRequest(entry.fileName, HISTORY_NONE));
    entry.loadResult = result < 0 ? THUMB_LOAD_ERROR : THUMB_LOADED;
    const CDib& picture = CurrentImage.dib;
    // A file that failed to load has no size: the picture left behind is not its own.
    entry.sizeText = result < 0 ? std::string() : FormatText("%d * %d", picture.width, picture.height);
    const double scale = ThumbnailScale(picture.width, picture.height);
    try {
        return PlaceThumbnail(scale, CurrentImage.dib, sheet, column, row, entry.loadResult) == 0;
    } catch (const char* text) {
        // The scaled copy could not be had: the build ends as for any failed placement.
        ShowMessage(text, "Thumbnails", kMbOk | kMbIconWarning);
        return false;
    }
}

// The sheet as the current picture, laid out and titled.
void ShowSheet(CDib& sheet, const std::string& title) {
    // The built sheet and the current picture trade places, leaving the local sheet with the
    // previous picture.
    CurrentImage.dib.Swap(sheet);
    CurrentImage.dib.Touch();
    CurrentImage.fileType = FT_TNS;
    // The path names the sheet by its number in the current folder; sheet 3, for example, gives
    // "Sheet03". Nothing is written to disk here.
    CurrentImage.fullPath = JoinPath(HostGetCurrentDir(), FormatText("Sheet%02d", sheetNumber));
    displayWidth = CurrentImage.dib.width;
    displayHeight = CurrentImage.dib.height;
    titleText = title;
    titleSizeText = FormatText("%dx%d", displayWidth, displayHeight);
    HostRedrawImage();
    ShowTitle();
}

// Fills the sheet from the entry at sheetNextPosition on: false when a placement failed.
bool FillSheet(CDib& sheet, int32_t* position) {
    for (int i = 0; i < sheetRows; ++i) {
        // The fill goes row by row, with j as the column. The inner test stops placing once every
        // entry is used, and the rest of the sheet stays white.
        for (int j = 0; j < sheetColumns && *position < thumbFileCount; ++j) {
            if (!PlaceEntry(sheet, *position, j, i)) {
                ShowMessage("Could not generate Thumb Nails", "Thumbnails", kMbOk | kMbIconWarning);
                // On failure *position is left at the failed entry, and the caller ends without
                // setting sheetEnd or sheetNextPosition.
                return false;
            }
            ++*position;
        }
    }
    return true;
}

int LoadEntry(const std::string& listPosition) {
    const std::string& name = thumbEntries[currentEntry].fileName;
    if (name.empty() || LoadImageFile(LoadRequest(name, HISTORY_NONE, listPosition)) < 0) {
        ShowMessage(kNoEntry, "Viewer", kMbOk | kMbIconWarning);
        return -1;
    }
    return 0;
}

// Browsing needs a built sheet, since sheetEnd is set only after a full fill; positive row and
// column counts are needed by the arithmetic in OpenSheetEntry.
bool HasEntries() { return thumbFileCount > 0 && sheetRows > 0 && sheetColumns > 0 && sheetEnd > 0; }

// While the sheet itself is shown, it is kept before a file replaces it.
void KeepSheet() {
    // While a sheet entry is shown, the current picture is a file and not the sheet, so the kept
    // copy is not overwritten.
    if (RunMode == RUN_FROM_TNS) return;
    keptSheetName = CurrentImage.fullPath;
    keptSheetType = CurrentImage.fileType;
    keptSheet = CurrentImage.dib;
}

}  // namespace

void InstallSheetHooks() { SheetResizeHook = ResizeForSheet; }

int BuildThumbnailSheet() {
    GIFAnimation = 0;
    TakeSheetSizesFromSettings();
    // Invalid sizes are reported before anything is allocated.
    if (LayoutSheet() < 0) {
        ShowMessage(IllegalSheetSizesText(), "Thumbnails", kMbOk | kMbIconWarning);
        return -1;
    }
    CDib sheet;
    try {
        // Create throws a C string when the 24-bit sheet cannot be had; that case is reported and
        // the build ends.
        sheet.Create(sheetWidth, sheetHeight, 24);
    } catch (const char*) {
        ShowMessage(kDibAllocFailure, "Thumbs", kMbOk | kMbIconWarning);
        return -1;
    }
    // A run restarts after its last sheet (sheetNextPosition back at 0) or when the list was
    // marked stale.
    if (sheetNextPosition == 0 || FileList.stale) StartNewRun();
    if (sheetNumber < 0) CollectSheetFiles();
    int32_t position = AdvanceSheet();
    sheet.FillRGB(0xFFFFFF);
    // sheetFirst is 1-based for the title: a fill starting at position 0 shows "Thumbnails 1 to
    // ...".
    sheetFirst = position + 1;
    // The failure has already been reported; the sheet is not shown and the run state is left as
    // it was.
    if (!FillSheet(sheet, &position)) return 0;
    if (DrawSheetLabels(sheet, sheetFirst - 1, false) < 0)
        ShowMessage("Could write text to  Thumb Nails", "Thumbnails", kMbOk | kMbIconWarning);
    sheetEnd = position;
    ShowSheet(sheet, FormatText("LUM ThumbNails (Sheet%02d Thumbnails %d to %d of %d) (%dx%dx24)", sheetNumber,
                                sheetFirst, sheetEnd, thumbFileCount, sheetWidth, sheetHeight));
    // After the last entry the next build starts a new run; otherwise it continues from this
    // position.
    sheetNextPosition = position >= thumbFileCount ? 0 : position;
    RunMode = RUN_TNS_BROWSE;
    return 0;
}

int OpenSheetEntry(int x, int y) {
    if (!HasEntries() || sheetWidth == 0 || sheetHeight == 0) {
        ShowMessage(kNoEntry, "Viewer", kMbOk | kMbIconWarning);
        return -1;
    }
    // The row counts across earlier sheets, and 64-bit products avoid overflow. For example, with
    // 4 rows, 5 columns, sheet 1 of 400x400 and the point (250, 150): row = 4 + 600/400 = 5, and
    // entry = 25 + 1250/400 = 28.
    const int64_t row = static_cast<int64_t>(sheetNumber) * sheetRows + static_cast<int64_t>(y) * sheetRows / sheetHeight;
    int64_t entry = sheetColumns * row + static_cast<int64_t>(x) * sheetColumns / sheetWidth;
    // The entry is clamped into the list, so a blank cell after the last thumbnail opens the last
    // file.
    if (entry > thumbFileCount - 1) entry = thumbFileCount - 1;
    if (entry < 0) entry = 0;
    currentEntry = static_cast<int32_t>(entry);
    KeepSheet();
    RunMode = RUN_FROM_TNS;
    return LoadEntry(std::string());
}

void ReturnToSheet() {
    if (keptSheet.Empty()) return;
    RunMode = RUN_TNS_BROWSE;
    CurrentImage.dib = keptSheet;
    CurrentImage.fileType = keptSheetType;
    CurrentImage.fullPath = keptSheetName;
    displayWidth = CurrentImage.dib.width;
    displayHeight = CurrentImage.dib.height;
    titleText = FormatText("LUM ThumbNails (Sheet%02d)", sheetNumber);
    titleSizeText = FormatText("%dx%d", displayWidth, displayHeight);
    HostRedrawImage();
    ShowTitle();
}

int StepSheetEntry(int direction) {
    if (!HasEntries()) {
        ShowMessage(kNoEntry, "Viewer", kMbOk | kMbIconWarning);
        return -1;
    }
    // 0-based bounds of this sheet's entries, taken from the 1-based sheetFirst and the count
    // sheetEnd.
    const int32_t first = sheetFirst - 1, last = sheetEnd - 1;
    int32_t entry = currentEntry;
    // With StartListAgain a step past either end wraps within the sheet; without it the entry
    // stays at that end.
    if (direction > 0) entry = entry >= last ? (StartListAgain ? first : last) : entry + 1;
    else if (direction < 0) entry = entry <= first ? (StartListAgain ? last : first) : entry - 1;
    else entry = first;
    // Keeps the result inside this sheet even when currentEntry started outside it.
    if (entry < first) entry = first;
    if (entry > last) entry = last;
    currentEntry = entry;
    KeepSheet();
    RunMode = RUN_FROM_TNS;
    // The title shows the 1-based place in the whole list, so entry 27 of 40 shows "(28 of 40)".
    return LoadEntry(FormatText("(%d of %d)", currentEntry + 1, thumbFileCount));
}
