/*
 * Prints the current picture on one page. BuildPrintPage selects the label font into the printer's
 * context, measures the label there, and reads the page's resolution. It lets LayoutPrintPage and
 * ComposePrintPage build a page image, then draws the label onto that image. PrintImage turns a
 * landscape layout back to the printer's orientation and sends the image through StartDoc,
 * StartPage and StretchDIBits. It returns 1 when rows were drawn, 0 when printing failed, and -1
 * when the page could not be built.
 */
#include "desktop/print.h"

#include "core/current_image.h"
#include "core/dib.h"
#include "core/report.h"
#include "ops/flip.h"
#include "platform/host.h"
#include "shell/dibtext.h"
#include "shell/wintext.h"
#include "view/print_layout.h"

namespace {

// The label's font, selected into the printer's context while the page is laid out.
class LabelFont {
public:
    // Only the height and weight are set; every other LOGFONT field stays zero.
    LabelFont(HDC printer, int height) : printer_(printer) {
        font_.lfHeight = height;
        font_.lfWeight = FW_NORMAL;
        handle_ = CreateFontIndirectW(&font_);
        // old_ is set only when the font was created, so the destructor restores the context only
        // then.
        if (handle_ != nullptr) old_ = SelectObject(printer_, handle_);
    }
    ~LabelFont() {
        if (old_ != nullptr) SelectObject(printer_, old_);
        if (handle_ != nullptr) DeleteObject(handle_);
    }
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;
    const LOGFONTW* Logical() const { return &font_; }

private:
    HDC printer_;
    LOGFONTW font_ = {};
    HFONT handle_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

std::string CurrentFolder() {
    WCHAR folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    // Empty when the call fails or the folder does not fit in MAX_PATH.
    return length > 0 && length < MAX_PATH ? Narrow(folder) : std::string();
}

// Builds the page image: white, the picture scaled into its place, the label under it.
// 0, or -1 after the message.
int BuildPrintPage(HDC printer, const std::string& path, CDib* page, PrintLayout* layout) {
    const CDib& picture = CurrentImage.dib;
    const LabelFont font(printer, printSettings.labelFontSize);
    const WString label = Widen(PrintLabelText(printSettings, path, CurrentFolder(), picture.width, picture.height));
    SIZE extent = {0, 0};
    // The extent is measured with the label font selected, in printer units. A failed measurement
    // counts as a label of no size.
    if (!label.empty() && !GetTextExtentPoint32W(printer, label.c_str(), static_cast<int>(label.size()), &extent))
        extent = SIZE{0, 0};
    PageMetrics metrics;
    metrics.horzRes = GetDeviceCaps(printer, HORZRES);
    metrics.vertRes = GetDeviceCaps(printer, VERTRES);
    metrics.logPixelsX = GetDeviceCaps(printer, LOGPIXELSX);
    metrics.logPixelsY = GetDeviceCaps(printer, LOGPIXELSY);
    try {
        // A failure of either layout or composition is turned into the thrown text, so one handler
        // shows the message.
        if (LayoutPrintPage(metrics, picture.width, picture.height, printSettings.marginMm, extent.cx, extent.cy,
                            layout) < 0 ||
            ComposePrintPage(picture, *layout, page) < 0)
            throw kDibAllocFailure;
    } catch (const char*) {
        ShowMessage(kDibAllocFailure, "LUM Print", kMbOk | kMbIconWarning);
        return -1;
    }
    if (!label.empty()) {
        const RECT box = {layout->labelLeft, layout->labelTop, layout->labelRight, layout->labelBottom};
        // The label is drawn in black with a transparent background onto the page image, not on
        // the printer directly.
        DibDrawText(*page, printer, box, RGB(0, 0, 0), RGB(255, 255, 255), font.Logical(), TRANSPARENT, label.c_str(),
                    DT_NOPREFIX);
    }
    return 0;
}

}  // namespace

int PrintImage(HDC printer, const std::string& documentName) {
    if (CurrentImage.dib.Empty()) return -1;
    CDib page;
    PrintLayout layout;
    if (BuildPrintPage(printer, documentName, &page, &layout) < 0) return -1;
    if (layout.landscape) {
        // Laid out turned; turned back a quarter clockwise to match the printer's page.
        try {
            TransposeDib(page, nullptr);
        } catch (const char*) {
            ShowMessage(kDibAllocFailure, "LUM Print", kMbOk | kMbIconWarning);
            return -1;
        }
        FlipVertical(page);
    }
    const WString name = Widen(documentName);
    DOCINFOW document = {};
    document.cbSize = sizeof document;
    document.lpszDocName = name.c_str();
    // A document or page that does not start returns 0, so the caller reports a printing error.
    // After a failed StartPage, the document is aborted first.
    if (StartDocW(printer, &document) <= 0) return 0;
    if (StartPage(printer) <= 0) {
        AbortDoc(printer);
        return 0;
    }
    // The page image is sent at its own pixel size from the page's origin, with no stretching.
    const bool drawn = StretchDIBits(printer, 0, 0, page.width, page.height, 0, 0, page.width, page.height, page.bits,
                                     reinterpret_cast<const BITMAPINFO*>(page.info), DIB_RGB_COLORS, SRCCOPY) > 0;
    // The page and document are ended even when nothing was drawn; only a positive line count from
    // StretchDIBits gives 1.
    EndPage(printer);
    EndDoc(printer);
    return drawn ? 1 : 0;
}
