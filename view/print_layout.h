// The printed page: the print settings the user sets up, the label text and where the
// picture and the label go on one page. No platform calls: the printer's metrics and the
// label's extent come in as numbers.
#pragma once

#include <string>

#include "base/ranges.h"
#include "core/dib.h"

// Kept for the run only, not in LUM.INI.
struct PrintSettings {
    int marginMm = 12;        // the same on all four sides; never below 0
    int labelFontSize = 72;   // the label font's height in printer pixels
    bool labelName = false;   // "Print filename label?"
    bool labelPath = false;   // "Include path in label?"
    bool labelUser = false;   // "User": print userLabel instead of the file name
    std::string userLabel = "Hello World";
};
extern PrintSettings printSettings;

// A label is printed when any of the three label flags is on.
bool PrintsLabel(const PrintSettings& settings);
// The label: the user's text, or the file's name and extension (with the current folder
// and a backslash before them when the path is asked for) and the picture's size:
// "photo.jpg (640 * 480)". Empty when no label is printed.
std::string PrintLabelText(const PrintSettings& settings, const std::string& path, const std::string& currentFolder,
                           int width, int height);

// What the printer context tells about its page.
struct PageMetrics {
    int horzRes = 0;  // page width in pixels
    int vertRes = 0;  // page height in pixels
    int logPixelsX = 0;
    int logPixelsY = 0;
};

struct PrintLayout {
    bool landscape = false;  // the picture is wider than high: the page image is laid out
                             // turned and turned back before printing
    int pageWidth = 0, pageHeight = 0;    // the page image, in its own axes
    int marginX = 0, marginY = 0;
    int imageWidth = 0, imageHeight = 0;  // the picture on the page
    int x0 = 0, y0 = 0;                   // its top-left corner, from the page's top-left
    // The label's rectangle (top-down): centred, its top edge on the bottom margin line.
    int labelLeft = 0, labelTop = 0, labelRight = 0, labelBottom = 0;
};

// Lays out a picture of `width` x `height` on the page with the margin in millimetres and
// a label of `labelWidth` x `labelHeight` (0 x 0 without one): the picture is as wide as
// the page between the margins, or lower when the page height less both margins and the
// label asks for it, and centred on the whole page. 0, or -1 when the page or the picture
// on it would be empty or wider or higher than 65535 pixels.
int LayoutPrintPage(const PageMetrics& page, int width, int height, int marginMm, int labelWidth, int labelHeight,
                    PrintLayout* layout);

// The page image of a layout: white, with `picture` scaled (bilinear) to the layout's
// picture size and placed at its corner; the label is drawn by the caller. 0, or -1 when
// the scaling fails; throws kDibAllocFailure when the page cannot be held (`page` is then
// left as it was).
int ComposePrintPage(const CDib& picture, const PrintLayout& layout, CDib* page);

// The print setup dialog's check boxes: after a click has toggled box `id`, a click on
// either file-name box clears "User" and a click on "User" clears both file-name boxes.
struct PrintLabelChecks {
    bool labelName = false;
    bool labelPath = false;
    bool labelUser = false;
};
void ApplyPrintLabelClick(PrintLabelChecks& checks, int id);
// The margin typed into the dialog: a signed number as the field begins with it; below 0
// it is 0.
int MarginFromField(const std::string& text);
int FontSizeFromField(const std::string& text);
