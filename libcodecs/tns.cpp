/*
 * Loads a thumbnail database in two phases. Phase 1 picks the layout from the PNG signature: it
 * either opens libpng's reader on the main decode context, or parses the leading database text and
 * decodes the JPEG that follows into jpegPicture. Phase 2 either hands that picture over or reads
 * the PNG rows and parses the text chunk. pngLayout and jpegPicture carry the choice and the
 * picture between the phases, so ReadTnsHeader must run before ReadTnsPixels. ReleaseTnsReader
 * ends a phase 1 whose phase 2 never ran, and writing always produces the PNG layout.
 */
#include "libcodecs/tns.h"

#include <cstring>
#include <string>

#include "codecs/tns_text.h"
#include "core/decode_context.h"
#include "core/filemem.h"
#include "core/report.h"
#include "core/thumbs.h"
#include "libcodecs/jpeg.h"
#include "libcodecs/png.h"
#include "platform/host.h"

namespace {

const uint8_t kJfifStart[10] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};

// Which layout phase 1 found, and the older layout's picture, decoded in phase 1.
bool pngLayout = false;
CDib jpegPicture;

bool IsPngLayout() {
    // Only bytes 1 to 3 are compared, so any file whose second to fourth bytes spell PNG takes the
    // PNG path, whatever its first byte.
    return FileCursor.start != nullptr && FileCursor.size >= 4 && std::memcmp(FileCursor.start + 1, "PNG", 3) == 0;
}

int ReadOlderLayout(ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    size_t consumed = 0;
    if (ParseTnsText(FileCursor.start, static_cast<size_t>(FileCursor.size), &consumed) < 0) {
        ReportFileError("Can't read TNS database info from file ");
        return -1;
    }
    const size_t left = static_cast<size_t>(FileCursor.size) - consumed;
    // The JFIF stream must begin exactly where the text ends; no search is made past it.
    if (left < sizeof kJfifStart || std::memcmp(FileCursor.start + consumed, kJfifStart, sizeof kJfifStart) != 0) {
        thumbFileCount = 0;
        ShowWarning("Unknown file type after TNS Header", "TNS File", kMbOk | kMbIconWarning);
        return -1;
    }
    if (DecodeJpegBytes(FileCursor.start + consumed, left, jpegPicture) < 0) {
        thumbFileCount = 0;
        jpegPicture.Free();
        ReportFileError("Can't read the JPEG picture of TNS file ");
        return -1;
    }
    *width = jpegPicture.width;
    *height = jpegPicture.height;
    *depth = 24;
    facts.storedWidth = jpegPicture.width;
    facts.storedHeight = jpegPicture.height;
    facts.storedBitsPerPixel = 24;
    return 0;
}

}  // namespace

int ReadTnsHeader(ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    // Freed first so that a picture left by an earlier phase 1 can never reach this file's phase
    // 2.
    jpegPicture.Free();
    pngLayout = IsPngLayout();
    if (pngLayout) return ReadPngHeader(DecodeContext::Main(), facts, height, width, depth);
    facts.formatNote = "LUM ThumbNail Database, JPEG picture";
    return ReadOlderLayout(facts, height, width, depth);
}

int ProbeTnsHeader(uint16_t* height, uint16_t* width, uint16_t* depth) {
    if (!IsPngLayout()) return -1;
    return ProbePngHeader(DecodeContext::Main(), height, width, depth);
}

int ReadTnsPixels(CDib& picture, ImageFacts& facts) {
    if (!pngLayout) {
        // A picture not created at the size phase 1 gave is refused rather than swapped in.
        if (jpegPicture.Empty() || picture.width != jpegPicture.width || picture.height != jpegPicture.height)
            return -1;
        picture.Swap(jpegPicture);
        jpegPicture.Free();
    } else {
        std::string description;
        thumbFileCount = 0;
        const int result = ReadPngPixelsTns(DecodeContext::Main(), picture, facts, description);
        if (result < 0) return -1;
        // A missing or bad description has been reported; the picture stays, without entries.
        if (result > 0) return 0;
        // No consumed count is asked for here, because the chunk holds the text alone.
        if (ParseTnsText(reinterpret_cast<const uint8_t*>(description.data()), description.size(), nullptr) < 0) {
            ReportFileError("Can't read TNS database info from file ");
            return 0;
        }
    }
    // Reached only when the picture and its text were both read, so the sheet size follows the
    // loaded picture.
    sheetWidth = picture.width;
    sheetHeight = picture.height;
    return 0;
}

void ReleaseTnsReader() {
    ReleasePngReader(DecodeContext::Main());
    jpegPicture.Free();
}

int WriteTns(OutStream& out, CDib& picture, const WriteOptions& options) {
    return WritePngTns(out, picture, options, BuildTnsText());
}
