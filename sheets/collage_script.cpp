// Collage scripts (.CLG): line 1 "CollageScript"; line 2 the sheet's width, height,
// background colour (hex RRGGBB), maximum image width and height and the three flags;
// then one line per item: path, x, y, centre x, centre y, scale, rotation, fit x, fit y.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/settings.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/fileops.h"
#include "core/filetype.h"
#include "core/outstream.h"
#include "core/report.h"
#include "ops/op_support.h"
#include "platform/host.h"
#include "sheets/collage.h"
#include "sheets/run_load.h"

namespace {

const char* const kBadSize = "Can't read DIB size in collage script file ";
const char* const kNotScript = "This is not a collage script file ";
// A script file is a few lines a picture; more than this is not read.
constexpr uint64_t kMaxScriptBytes = 1u << 20;
// Item positions are kept within this distance of the sheet, so that no sum of a
// position and a picture side can overflow.
constexpr long long kMaxOffset = 1 << 24;

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole field as a number in `base`: false when it is empty or holds anything else.
bool WholeNumber(const std::string& field, int base, long long* value) {
    const std::string t = Trimmed(field);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, base);
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    *value = v;
    return true;
}

bool RealNumber(const std::string& field, double* value) {
    const std::string t = Trimmed(field);
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

int32_t Offset(long long v) { return static_cast<int32_t>(std::clamp(v, -kMaxOffset, kMaxOffset)); }

struct SheetLine {
    long long width = 0, height = 0, colour = 0xFFFFFF;
    long long maxWidth = 300, maxHeight = 300;
    long long flags[3] = {0, 0, 0};
};

// Line 2: the sheet's size must be there and be a picture's size; a value after it that
// is missing keeps what it was.
bool ParseSheetLine(const std::string& line, SheetLine* sheet) {
    const std::vector<std::string> f = SplitAt(line, ',');
    if (f.size() < 2 || !WholeNumber(f[0], 10, &sheet->width) || !WholeNumber(f[1], 10, &sheet->height)) return false;
    if (!PictureSideFits(sheet->width) || !PictureSideFits(sheet->height)) return false;
    long long v;
    if (f.size() > 2 && WholeNumber(f[2], 16, &v)) sheet->colour = v & 0xFFFFFF;
    if (f.size() > 3 && WholeNumber(f[3], 10, &v) && PictureSideFits(v)) sheet->maxWidth = v;
    if (f.size() > 4 && WholeNumber(f[4], 10, &v) && PictureSideFits(v)) sheet->maxHeight = v;
    for (size_t k = 0; k < 3; ++k) {
        if (f.size() > 5 + k && WholeNumber(f[5 + k], 10, &v)) sheet->flags[k] = v != 0;
    }
    return true;
}

// One item line: the last eight comma fields are the numbers, everything before them the
// path (which may itself hold commas). False for a line to skip.
bool ParseItemLine(const std::string& line, CollageItem* item) {
    const std::vector<std::string> f = SplitAt(line, ',');
    if (f.size() < 9) return false;
    const size_t n = f.size() - 8;
    std::string path = f[0];
    for (size_t k = 1; k < n; ++k) path += "," + f[k];
    if (Utf16Length(path) <= 9 || !PathFits(path)) return false;
    long long ints[5];
    const size_t intAt[5] = {n, n + 1, n + 2, n + 3, n + 5};
    for (int k = 0; k < 5; ++k) {
        if (!WholeNumber(f[intAt[k]], 10, &ints[k])) return false;
    }
    double scale, fitX, fitY;
    if (!RealNumber(f[n + 4], &scale) || !RealNumber(f[n + 6], &fitX) || !RealNumber(f[n + 7], &fitY)) return false;
    // A factor that is not above 0 gives no picture at all; one above the largest side
    // cannot give a picture either.
    for (double factor : {scale, fitX, fitY}) {
        if (factor <= 0 || factor > kPictureSideRange.high) return false;
    }
    item->path = path;
    item->x = Offset(ints[0]);
    item->y = Offset(ints[1]);
    item->centreX = Offset(ints[2]);
    item->centreY = Offset(ints[3]);
    item->rotation = Offset(ints[4]);
    item->scale = scale;
    item->fitX = fitX;
    item->fitY = fitY;
    return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
    }
    return true;
}

std::string ReadScriptFile(HostFile file) {
    std::string text;
    char buffer[8192];
    while (text.size() < kMaxScriptBytes) {
        const int64_t got = HostReadFile(file, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

}  // namespace

const char* ParseCollageScript(const std::string& text) {
    std::vector<std::string> lines = SplitAt(text, '\n');
    if (!text.empty() && text.back() == '\n') lines.pop_back();
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    if (text.empty()) return kBadSize;
    if (!StartsWithNoCase(lines[0], "CollageScript")) return kNotScript;
    SheetLine sheet;
    sheet.maxWidth = maxImageWidth;
    sheet.maxHeight = maxImageHeight;
    sheet.flags[0] = keepAspect, sheet.flags[1] = showGrid, sheet.flags[2] = resizeImages;
    if (lines.size() < 2 || !ParseSheetLine(lines[1], &sheet)) return kBadSize;
    for (int i = 0; i < collageItemCount; ++i) collageItems[i] = CollageItem();
    collageItemCount = 0;
    selectedItem = -1;
    collageStyle.width = static_cast<int32_t>(sheet.width);
    collageStyle.height = static_cast<int32_t>(sheet.height);
    collageStyle.backgroundColour = static_cast<uint32_t>(sheet.colour);
    maxImageWidth = static_cast<int>(sheet.maxWidth);
    maxImageHeight = static_cast<int>(sheet.maxHeight);
    keepAspect = sheet.flags[0] != 0;
    showGrid = sheet.flags[1] != 0;
    resizeImages = sheet.flags[2] != 0;
    for (size_t i = 2; i < lines.size() && collageItemCount < kMaxCollageItems; ++i) {
        CollageItem item;
        if (ParseItemLine(lines[i], &item)) collageItems[collageItemCount++] = std::move(item);
    }
    return nullptr;
}

std::string CollageScriptText() {
    const CStyle& s = collageStyle;
    std::string text = "CollageScript\n";
    text += FormatText("%d,%d,%06X,%d,%d,%d,%d,%d\n", s.width, s.height, s.backgroundColour & 0xFFFFFF, maxImageWidth,
                       maxImageHeight, keepAspect ? 1 : 0, showGrid ? 1 : 0, resizeImages ? 1 : 0);
    for (int i = 0; i < collageItemCount; ++i) {
        const CollageItem& it = collageItems[i];
        if (it.removed) continue;
        text += FormatText("%s,%d,%d,%d,%d,%f,%d,%f,%f\n", it.path.c_str(), it.x, it.y, it.centreX, it.centreY, it.scale,
                           it.rotation, it.fitX, it.fitY);
    }
    return text;
}

int LoadCollageScript(const std::string& path) {
    InputFile.SetPath(path);
    HostFile file = PathFits(path) ? HostOpenRead(path) : nullptr;
    if (file == nullptr) {
        ReportFileError("Can't open collage script file ");
        return -1;
    }
    const std::string text = ReadScriptFile(file);
    HostCloseFile(file);
    if (const char* problem = ParseCollageScript(text)) {
        ReportFileError(problem);
        return -1;
    }
    return 0;
}

int SaveCollageScript(const std::string& path) {
    OutputFile.SetPath(path);
    const std::string text = CollageScriptText();
    const int result = WriteReplacing(path, [&](OutStream& out) { return out.Write(text) ? 0 : WRITE_FAILED; });
    if (result == WRITE_OK) return 0;
    ReportWriteError(result == WRITE_FAILED ? "Error in Saving file" : "Can't open file");
    return -1;
}

namespace {

// Every picture the script names must be a picture file that is there before any of them
// replaces the current image. 0, or -1 after reporting.
int CheckScriptPictures(const std::string& scriptPath) {
    for (int i = 0; i < collageItemCount; ++i) {
        const std::string& path = collageItems[i].path;
        FileType type;
        if (FileTypeFromName(path, &type) < 0 || type == FT_CLG || type == FT_LIST) {
            InputFile.SetPath(path);
            ReportFileError("Error: File type not Supported ");
            return -1;
        }
        HostFileFacts facts;
        if (!HostGetFileFacts(path, &facts)) {
            InputFile.SetPath(scriptPath);
            ReportFileError("Can't open image file in collage script file ");
            return -1;
        }
    }
    return 0;
}

// Loads every item's picture, which the item keeps as loaded (the sheet's drawing makes
// its scaled and turned pictures). The current image is left holding the last one.
int LoadScriptPictures() {
    const int animation = GIFAnimation;
    int result = 0;
    for (int i = 0; i < collageItemCount && result == 0; ++i) {
        HostSetTitle("Loading Image");
        if (LoadRunInput(collageItems[i].path) < 0) {
            result = -1;
            break;
        }
        // Taken, not copied: the next load replaces the current image anyway.
        collageItems[i].loaded.Swap(CurrentImage.dib);
    }
    GIFAnimation = animation;
    if (result == 0 && collageItemCount > 0) CurrentImage.dib.Assign(collageItems[collageItemCount - 1].loaded);
    return result;
}

}  // namespace

int RunCollageScript(const std::string& path) {
    maxImageWidth = maxImageHeight = 300;
    if (LoadCollageScript(path) < 0) return -1;
    // The script does not record a background picture: its own colour is the background.
    collageStyle.useBackground = false;
    collageStyle.background.Free();
    if (CheckScriptPictures(path) < 0) {
        ReleaseCollage();
        return -1;
    }
    try {
        collageStyle.sheet.Create(collageStyle.width, collageStyle.height, 24);
        collageStyle.sheet.FillRGB(collageStyle.backgroundColour);
        if (LoadScriptPictures() < 0) {
            ReleaseCollage();
            return -1;
        }
    } catch (const char*) {
        InputFile.SetPath(path);
        ReportFileError("Can't allocate DIB memory for collage sheet ");
        ReleaseCollage();
        return -1;
    }
    RenderCollage();
    if (CollageSheetDialog == nullptr) return 0;
    collageScriptMode = true;
    const int completed = CollageSheetDialog();
    collageScriptMode = false;
    if (completed == 0) {
        while (CurrentImage.undoTop >= 0) Undo();
        ClearUndo();
        CurrentImage.modified = false;
    }
    return 0;
}
