#include "libcodecs/thumbsdb.h"

#include <cstring>
#include <string>

#include "base/appstate.h"
#include "base/settings.h"
#include "base/text.h"
#include "core/filemem.h"
#include "core/report.h"
#include "core/thumbs.h"
#include "libcodecs/jpeg.h"
#include "platform/host.h"

namespace {

const uint8_t kJfifStart[10] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};

// The first 44 bytes of every file this reader takes: a compound file's header with
// version 3 and 512-byte sectors.
const uint8_t kSignature[44] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0, 0, 0, 0, 0, 0,
                                0,    0,    0,    0,    0,    0,    0,    0,    0, 0x3E, 0, 0x03, 0,
                                0xFE, 0xFF, 0x09, 0,    0x06, 0,    0,    0,    0,    0, 0,    0,
                                0,    0,    0,    0};

// Where the scan stands between the sheets of one file.
struct Scan {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// Fills the rows and columns of one sheet from the scan: false when a placement failed
// and the file must not be read on.
bool FillSheet(CDib& sheet, Scan& scan) {
    for (int row = 0; row < sheetRows; ++row) {
        for (int column = 0; column < sheetColumns; ++column) {
            const size_t match = FindJfifStart(scan.data, scan.size, scan.at);
            if (match >= scan.size || thumbFileCount >= kMaxThumbEntries) return true;
            CDib thumbnail;
            const int result = DecodeJpegBytes(scan.data + match, scan.size - match, thumbnail) < 0 ? -1 : 0;
            scan.at = match + sizeof kJfifStart;
            ThumbEntry& entry = thumbEntries[thumbFileCount++];
            entry = ThumbEntry();
            entry.loadResult = result;
            const double scale = result == 0 ? ThumbnailScale(thumbnail.width, thumbnail.height) : 1.0;
            if (PlaceThumbnail(scale, thumbnail, sheet, column, row, result) < 0) {
                ShowMessage("Could not generate Thumb Nails", "Thumbnails", kMbOk | kMbIconWarning);
                return false;
            }
        }
    }
    return true;
}

// One sheet from the scan, labelled and titled; true when the file holds more thumbnails.
bool BuildSheet(CDib& sheet, Scan& scan) {
    sheet.FillRGB(0xFFFFFF);
    const int first = thumbFileCount;
    sheetFirst = first + 1;
    const bool placed = FillSheet(sheet, scan);
    sheetEnd = thumbFileCount;
    if (DrawSheetLabels(sheet, first, true) < 0)
        ShowMessage("Could write text to  Thumb Nails", "Thumbnails", kMbOk | kMbIconWarning);
    thumbsCacheTitle = FormatText("ThumbNails (Sheet%02d Thumbnails %d to %d)", 0, first + 1, thumbFileCount);
    return placed && FindJfifStart(scan.data, scan.size, scan.at) < scan.size && thumbFileCount < kMaxThumbEntries;
}

}  // namespace

size_t FindJfifStart(const uint8_t* data, size_t size, size_t from) {
    if (data == nullptr || size < sizeof kJfifStart) return size;
    for (size_t i = from; i + sizeof kJfifStart <= size; ++i) {
        const void* hit = std::memchr(data + i, 0xFF, size - sizeof kJfifStart + 1 - i);
        if (hit == nullptr) return size;
        i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
        if (std::memcmp(data + i, kJfifStart, sizeof kJfifStart) == 0) return i;
    }
    return size;
}

int ReadThumbsDbHeader(ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    if (FileCursor.start == nullptr || FileCursor.size < sizeof kSignature ||
        std::memcmp(FileCursor.start, kSignature, sizeof kSignature) != 0) {
        ReportFileError("This is not a valid Microsoft thumbnail file ");
        return -1;
    }
    TakeSheetSizesFromSettings();
    if (LayoutSheet() < 0) {
        ReportFileError("Illegal Thumbnail or Sheet Sizes");
        return -1;
    }
    facts.formatNote = "Microsoft Thumbnail Cache";
    *width = sheetWidth;
    *height = sheetHeight;
    *depth = 24;
    return 0;
}

int ProbeThumbsDbHeader(uint16_t* height, uint16_t* width, uint16_t* depth) {
    if (FileCursor.start == nullptr || FileCursor.size < sizeof kSignature ||
        std::memcmp(FileCursor.start, kSignature, sizeof kSignature) != 0)
        return -1;
    *width = ThumbnailSheet[0];
    *height = ThumbnailSheet[1];
    *depth = 24;
    return 0;
}

int ReadThumbsDbPixels(CDib& picture, ImageFacts&) {
    if (picture.bitsPerPixel != 24 || picture.width != sheetWidth || picture.height != sheetHeight) return -1;
    for (int i = 0; i < thumbFileCount && i < kMaxThumbEntries; ++i) thumbEntries[i] = ThumbEntry();
    thumbFileCount = 0;
    sheetNumber = 0;
    // A run of sheet builds does not go on over the cache's entries.
    sheetNextPosition = 0;
    Scan scan{FileCursor.start, static_cast<size_t>(FileCursor.size), 0};
    while (BuildSheet(picture, scan)) {
        if (RunMode == RUN_QUICKVIEW || RunMode == RUN_BATCH) break;
        // The sheet is shown before the question, which decides whether the next replaces it.
        HostSetTitle(thumbsCacheTitle);
        HostRedrawImage();
        if (ShowMessage("There are more thumbnails in this file. Do you want to continue?", "Thumbs.db",
                        kMbYesNo | kMbIconQuestion) != kIdYes)
            break;
        ++sheetNumber;
    }
    picture.Touch();
    return 0;
}
