/*
 * Lays out and renders one printed page from the print settings, the printer's metrics and the
 * picture. LayoutPrintPage computes the page image's size, the margins, the picture's rectangle
 * and the label's rectangle; ComposePrintPage then scales the picture to that rectangle and pastes
 * it onto a white page, and PrintLabelText supplies the label's words. The remaining functions
 * keep the setup dialog's label boxes and number fields consistent.
 */
#include "view/print_layout.h"

#include <cmath>
#include <cstdint>

#include "base/ids.h"
#include "base/text.h"
#include "ops/resize.h"

PrintSettings printSettings;

bool PrintsLabel(const PrintSettings& settings) {
    return settings.labelName || settings.labelPath || settings.labelUser;
}

std::string PrintLabelText(const PrintSettings& settings, const std::string& path, const std::string& currentFolder,
                           int width, int height) {
    if (!PrintsLabel(settings)) return std::string();
    // The user's text wins over the name and path flags whenever labelUser is set.
    if (settings.labelUser) return settings.userLabel;
    // The file name without its folder, split at its last dot.
    const size_t slash = path.find_last_of("\\/:");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    if (settings.labelPath)
        return FormatText("%s\\%s.%s (%d * %d)", currentFolder.c_str(), name.c_str(), extension.c_str(), width, height);
    return FormatText("%s.%s (%d * %d)", name.c_str(), extension.c_str(), width, height);
}

int LayoutPrintPage(const PageMetrics& page, int width, int height, int marginMm, int labelWidth, int labelHeight,
                    PrintLayout* layout) {
    if (width < 1 || height < 1) return -1;
    PrintLayout l;
    // A landscape picture swaps the printer's width and height, so the page image is laid out in
    // turned axes.
    l.landscape = height < width;
    l.pageWidth = l.landscape ? page.vertRes : page.horzRes;
    l.pageHeight = l.landscape ? page.horzRes : page.vertRes;
    if (!kPictureSideRange.Contains(l.pageWidth) || !kPictureSideRange.Contains(l.pageHeight)) return -1;
    // Millimetres become printer pixels through the dots per inch: 12 mm at 600 dpi is 600 * 12 /
    // 25.4 = 283.46, truncated to 283.
    l.marginX = static_cast<int>(page.logPixelsX * static_cast<double>(marginMm) / 25.4);
    l.marginY = static_cast<int>(page.logPixelsY * static_cast<double>(marginMm) / 25.4);
    // In 64 bits: a margin of thousands of millimetres must give an empty picture, not a
    // wrapped-around one.
    int64_t iw = int64_t{l.pageWidth} - 2 * int64_t{l.marginX};
    // The picture first fills the width between the margins and its height follows the aspect
    // ratio: a page image 4800 wide with 283-pixel margins gives iw = 4234, and a 640 x 480
    // picture then gives ih = 3175.
    int64_t ih = static_cast<int64_t>(static_cast<double>(iw) * height / width);
    const int64_t room = int64_t{l.pageHeight} - (2 * int64_t{l.marginY} + labelHeight);
    // When the height left after both margins and the label is smaller, the height is capped to it
    // and the width shrinks in proportion instead.
    if (room < ih) {
        ih = room;
        iw = static_cast<int64_t>(static_cast<double>(ih) * width / height);
    }
    // A negative room or an oversized result fails here as a 64-bit value outside
    // kPictureSideRange, before any cast to int.
    if (!kPictureSideRange.Contains(iw) || !kPictureSideRange.Contains(ih)) return -1;
    l.imageWidth = static_cast<int>(iw);
    l.imageHeight = static_cast<int>(ih);
    // The picture is centred on the whole page, not on the part above the label, so a label does
    // not move it.
    l.x0 = (l.pageWidth - l.imageWidth) / 2;
    l.y0 = (l.pageHeight - l.imageHeight) / 2;
    l.labelLeft = (l.pageWidth - labelWidth) / 2;
    // The label's rectangle starts on the bottom margin line and spans labelHeight + 1 pixels
    // downward into the margin.
    l.labelTop = l.pageHeight - l.marginY;
    l.labelRight = (l.pageWidth + labelWidth) / 2;
    l.labelBottom = l.pageHeight - l.marginY + labelHeight + 1;
    *layout = l;
    return 0;
}

int ComposePrintPage(const CDib& picture, const PrintLayout& layout, CDib* page) {
    CDib scaled(picture);
    ResizeRequest request;
    // One scale for both axes, taken from the width ratio; the target size is also given as width
    // and height with useSize set.
    request.xScale = request.yScale = static_cast<double>(layout.imageWidth) / picture.width;
    request.width = layout.imageWidth;
    request.height = layout.imageHeight;
    request.useSize = 1;
    // A failed resize returns -1 before the page is built, leaving *page as it was.
    if (ResizeImage(scaled, request, true, nullptr) < 0) return -1;
    CDib composed;
    composed.Create(layout.pageWidth, layout.pageHeight, 24);
    composed.FillRGB(0xFFFFFF);
    composed.PasteRows(layout.x0, layout.y0, scaled.bits, scaled.width, scaled.height);
    // Swapping only after every step has succeeded is what leaves *page unchanged on any earlier
    // failure.
    page->Swap(composed);
    return 0;
}

void ApplyPrintLabelClick(PrintLabelChecks& checks, int id) {
    // Name and path may be checked together, but neither together with User.
    if (id == IDC_PRINT_NAME || id == IDC_PRINT_PATH) checks.labelUser = false;
    if (id == IDC_PRINT_USER) checks.labelName = checks.labelPath = false;
}

int MarginFromField(const std::string& text) {
    const int margin = LeadingIntClamped(text, IntRange{-32768, 32767});
    // "-5" gives a margin of 0; the field is read within -32768..32767 before negatives are raised
    // to 0.
    return margin < 0 ? 0 : margin;
}

// Unlike the margin, the font size keeps its sign, read within -65535..65535.
int FontSizeFromField(const std::string& text) { return LeadingIntClamped(text, IntRange{-65535, 65535}); }
