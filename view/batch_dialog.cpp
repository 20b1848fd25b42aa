/*
 * Fills the batch dialog's fields and writes what the user typed into the global Batch settings.
 * OpenBatchDialog resets the batch settings and returns defaults, plus the input, output and
 * comment remembered from the last accepted dialog in this run. ApplyBatchDialog first checks the
 * input folder and leaves everything untouched on failure. It then remembers the current settings,
 * resets them, and stores edits, resize, crop, filters, output and quality before marking a batch
 * active. Both filter helpers rebuild the same list of 3x3 entries, so an index into
 * BatchFilterNames picks the matching BatchFilterFields row.
 */
#include "view/batch_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/settings.h"
#include "base/text.h"
#include "edit/filters.h"
#include "platform/host.h"
#include "sheets/batch.h"
#include "view/jpeg_dialog.h"

const char kNoInputFolderText[] = "Input folder specified in batch process does not exist";

namespace {

// What the dialog remembers for its next opening in this run.
std::string lastInputSpec, lastOutputSpec, lastComment;

// Bit tested in facts.attributes to tell a folder from a file.
constexpr uint32_t kDirectoryAttribute = 0x10;

// Has no error check: text that is not a number gives 0, and "12px" gives 12.
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

std::string Upper(std::string text) {
    for (char& c : text) c = AsciiUpper(c);
    return text;
}

// The 3x3 entries of the filter table, in table order.
std::vector<int> BatchFilterEntries() {
    // Takes only entries with side 3 and a batch name, skipping medians, and keeps table order.
    std::vector<int> entries;
    for (int i = 0; i < kFilterCount; ++i)
        if (FilterTable[i].side == 3 && FilterTable[i].batchName != nullptr && !IsMedianFilter(i)) entries.push_back(i);
    return entries;
}

// A positive factor other than 1 wins over width and height. A blank factor counts as 1.0, and
// text that is not a number gives 0, so either falls through to the sizes. For example, "0.5"
// gives mode 1 with both scales set by ClampResizeFactor. Width 640 with height 0 gives mode 255
// and the text "640*0". If both sides are 0 or below, nothing is stored and the reset values
// stand.
void StoreResize(const BatchDialogValues& typed) {
    const std::string factorText = TrimEnd(typed.factor, " ");
    const double factor = factorText.empty() ? 1.0 : std::strtod(factorText.c_str(), nullptr);
    if (factor > 0 && factor != 1.0) {
        Batch.resizeMode = 1;
        Batch.resize.xScale = Batch.resize.yScale = ClampResizeFactor(factor);
        return;
    }
    const long w = Number(typed.width), h = Number(typed.height);
    if (w <= 0 && h <= 0) return;
    // The note's promise: a side of 0 follows the other, by the size text's rule.
    Batch.resizeMode = 255;
    Batch.resize.width = static_cast<int32_t>(w > 0 ? w : 0);
    Batch.resize.height = static_cast<int32_t>(h > 0 ? h : 0);
    Batch.resize.useSize = 0;
    Batch.resizeToText = FormatText("%d*%d", Batch.resize.width, Batch.resize.height);
    Batch.keepAspect = typed.keepAspect;
}

// Relies on the reset done just before: cropOn and filterOn are only ever switched on here.
void StoreEdits(const BatchDialogValues& typed) {
    Batch.negative = typed.negative;
    Batch.greyscale = typed.greyscale;
    Batch.autoContrast = typed.autoContrast;
    Batch.saveExif = typed.saveExif;
    Batch.saveDate = typed.saveDate;
    Batch.swapColours = SwapCodeFromDialog(typed.swap);
    Batch.rotate = RotateCodeFromText(typed.rotate);
    // Only the first character counts, in any case, so "vertical" stores 'V'.
    const char flip = typed.flip.empty() ? 0 : AsciiUpper(typed.flip[0]);
    Batch.flip = (flip == 'H' || flip == 'V') ? flip : 0;
    StoreResize(typed);
    for (int i = 0; i < 4; ++i) {
        const long v = Number(typed.crop[i]);
        // A negative crop becomes 0 and a large one stops at INT32_MAX, and any positive side
        // turns cropping on.
        Batch.cropRect[i] = v < 0 ? 0 : static_cast<int32_t>(std::min<long>(v, INT32_MAX));
        if (Batch.cropRect[i] > 0) Batch.cropOn = true;
    }
    // Eleven fields, in the layout BatchFilterFields fills: nine kernel values, then the divisor,
    // then the offset. Each is clamped to the int16 range.
    for (int i = 0; i < 11; ++i) {
        const long v = Number(typed.filter[i]);
        Batch.filter[i] = static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : (v < INT16_MIN ? INT16_MIN : v));
        if (Batch.filter[i] != 0) Batch.filterOn = true;
    }
    Batch.longSide = static_cast<int32_t>(Number(typed.longSide));
    Batch.shortSide = static_cast<int32_t>(Number(typed.shortSide));
    // Fitting turns on only when both sides are nonzero.
    Batch.fitAspectOn = Batch.longSide != 0 && Batch.shortSide != 0;
}

}  // namespace

BatchDialogValues OpenBatchDialog() {
    ResetBatchSettings(true);
    BatchDialogValues values;
    values.inputSpec = lastInputSpec;
    values.outputSpec = lastOutputSpec;
    values.comment = lastComment;
    values.factor = "1.0";
    values.width = values.height = values.longSide = values.shortSide = "0";
    for (std::string& c : values.crop) c = "0";
    for (std::string& f : values.filter) f = "0";
    values.quality = std::to_string(DefaultJPEGQuality);
    return values;
}

// The folder passes if it is empty, one character long, or a drive root such as "C:\". Otherwise,
// after trailing slashes are trimmed, it must exist and be a directory. The early return comes
// before any state changes.
BatchDialogAnswer ApplyBatchDialog(const BatchDialogValues& typed) {
    const std::string input = CutToUtf16Units(TrimEnd(typed.inputSpec, " "), kMaxPath);
    const std::string folder = FolderOf(input);
    HostFileFacts facts;
    if (!folder.empty() && folder.size() > 1 &&
        (!HostGetFileFacts(TrimEnd(folder, "\\/"), &facts) || (facts.attributes & kDirectoryAttribute) == 0) &&
        !(folder.size() == 3 && folder[1] == ':'))
        return BATCH_DIALOG_NO_FOLDER;
    // Settings are remembered before the reset wipes them.
    RememberSettingsBeforeBatch();
    ResetBatchSettings(true);
    lastInputSpec = input;
    lastOutputSpec = typed.outputSpec;
    lastComment = typed.comment;
    if (!input.empty()) SetFileSpec(input);
    StoreEdits(typed);
    const std::string output = TrimEnd(typed.outputSpec, " ");
    Batch.movieMode = typed.movie;
    // In movie mode the output text becomes the movie name, and outputSpec keeps its reset value.
    if (typed.movie) Batch.movieName = output;
    else Batch.outputSpec = output;
    Batch.comment = CutComment(typed.comment);
    Batch.deleteComment = typed.deleteComment;
    // This changes the global default quality, which the next OpenBatchDialog shows.
    DefaultJPEGQuality = JpegQualityFromText(typed.quality);
    Batch.stopOnErrors = typed.stopOnErrors;
    Batch.isBatch = true;
    MarkSettingsAfterBatchReader();
    return BATCH_DIALOG_STORED;
}

// Letter order and case do not matter, and trailing spaces are trimmed, so "gr " gives the same
// code as "RG". Unknown text gives 0.
int SwapCodeFromDialog(const std::string& text) {
    const std::string t = Upper(TrimEnd(text, " "));
    if (t == "RG" || t == "GR") return 46;
    if (t == "RB" || t == "BR") return 45;
    if (t == "GB" || t == "BG") return 47;
    if (t == "ROT") return 48;
    return 0;
}

std::vector<std::string> BatchFilterNames() {
    std::vector<std::string> names;
    for (int i : BatchFilterEntries()) names.push_back(FilterTable[i].batchName);
    return names;
}

// fields must hold 11 strings. An out-of-range index returns false and leaves them untouched.
bool BatchFilterFields(int index, std::string fields[11]) {
    const std::vector<int> entries = BatchFilterEntries();
    if (index < 0 || index >= static_cast<int>(entries.size())) return false;
    const FilterTableEntry& e = FilterTable[entries[static_cast<size_t>(index)]];
    for (int i = 0; i < 9; ++i) fields[i] = std::to_string(e.values[i]);
    fields[9] = std::to_string(e.divisor);
    fields[10] = std::to_string(e.offset);
    return true;
}
