// "Specify Border" with its preview and oval drags, "Fit Image to Aspect Ratio" and
// "Mosaic": each touches the picture only on OK, as one edit (edit/retouch.h).
#include "shell/retouch_dialogs.h"

#include <string>

#include "base/appstate.h"
#include "base/ids.h"
#include "base/settings.h"
#include "core/current_image.h"
#include "core/report.h"
#include "core/title.h"
#include "edit/retouch.h"
#include "ops/preview.h"
#include "platform/host.h"
#include "shell/dialog_common.h"
#include "shell/display.h"
#include "shell/mainwnd.h"
#include "view/display.h"
#include "view/retouch_dialogs.h"

namespace {

// Where the preview box lies in the dialog's client area, in pixels at 100 % scaling.
constexpr int kPreviewX = 10;
// Passed unscaled to DrawOrigin; Paint scales its own copy by WindowsScaling.
constexpr int kPreviewY = 10;

// Lives on OnBorders' stack during the modal dialog and reaches the handlers through DWLP_USER.
// `preview` holds the reduced copy and its box, and `shown` is that copy with the border drawn.
// `filling` stays true until BorderInit has set every control.
struct BorderDialog {
    CPreview preview;
    CDib shown;
    BorderParams params;  // the oval offset in preview pixels
    OvalDrag drag;
    bool filling = true;
};

// Null before WM_INITDIALOG; Refresh, Paint and the handlers check for that.
BorderDialog* State(HWND dialog) { return reinterpret_cast<BorderDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Parallel arrays indexed like Channel: 0 red, 1 green, 2 blue.
const int kColourBars[3] = {IDC_BORDER_RED_BAR, IDC_BORDER_GREEN_BAR, IDC_BORDER_BLUE_BAR};
const int kColourTexts[3] = {IDC_BORDER_RED_TEXT, IDC_BORDER_GREEN_TEXT, IDC_BORDER_BLUE_TEXT};
// Ties each style radio button to its style; BorderInit checks the one matching the setting and
// BorderCommand picks the style from the clicked one.
const struct {
    int id;
    BorderStyle style;
} kStyles[] = {{IDC_BORDER_PLAIN, BORDER_PLAIN},
               {IDC_BORDER_FADE, BORDER_FADE},
               {IDC_BORDER_3D, BORDER_3D},
               {IDC_BORDER_OVAL_SHARP, BORDER_OVAL_SHARP},
               {IDC_BORDER_OVAL_SOFT, BORDER_OVAL_SOFT}};

// Any index other than 0 or 1 gives blue.
uint8_t* Channel(RgbColour& c, int i) { return i == 0 ? &c.red : i == 1 ? &c.green : &c.blue; }

void Refresh(HWND dialog) {
    BorderDialog* d = State(dialog);
    // With no reduced copy (its build failed in BorderInit) there is nothing to preview.
    if (d == nullptr || d->preview.image.Empty()) return;
    try {
        // If the border cannot be drawn, the plain reduced copy is shown instead, so the box never
        // stays blank.
        BorderPreview(d->preview.image, d->params, d->preview.box, &d->shown);
    } catch (const char*) {
        d->shown.Assign(d->preview.image);
    }
    // FALSE skips erasing the background because Paint fills the preview box itself.
    InvalidateRect(dialog, nullptr, FALSE);
}

void Paint(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    BorderDialog* d = State(dialog);
    if (dc != nullptr && d != nullptr && !d->shown.Empty()) {
        // Scales the box's offset with the Windows scaling, e.g. 10 at 150 % becomes 15; at 100 %
        // the multiply is skipped.
        const int scaledX = WindowsScaling == 100 ? kPreviewX : kPreviewX * WindowsScaling / 100;
        const int scaledY = WindowsScaling == 100 ? kPreviewY : kPreviewY * WindowsScaling / 100;
        // Centres the picture in the box: a box 200 wide and a picture 150 wide give x = scaledX +
        // 25.
        const int x = scaledX + (d->preview.box.width - d->shown.width) / 2;
        const int y = scaledY + (d->preview.box.height - d->shown.height) / 2;
        RECT box{scaledX, scaledY, scaledX + d->preview.box.width, scaledY + d->preview.box.height};
        // The whole box is cleared to the button-face colour first, so nothing of an earlier,
        // larger preview stays around the picture.
        FillRect(dc, &box, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        // Draws the bordered copy at its own size, every row from the DIB's bits.
        SetDIBitsToDevice(dc, x, y, d->shown.width, d->shown.height, 0, 0, 0, d->shown.height, d->shown.bits,
                          reinterpret_cast<const BITMAPINFO*>(d->shown.info), DIB_RGB_COLORS);
    }
    EndPaint(dialog, &paint);
}

// The mouse position in the reduced copy's pixels (x rightward, y downward).
void PreviewPoint(HWND dialog, LPARAM lParam, int* x, int* y) {
    const BorderDialog* d = State(dialog);
    int originX = 0, originY = 0;
    // DrawOrigin gives the client point where the reduced copy's top-left pixel is drawn; mouse
    // coordinates are read as signed shorts, so points left of or above the window come out
    // negative.
    d->preview.DrawOrigin(kPreviewX, kPreviewY, &originX, &originY);
    *x = static_cast<short>(LOWORD(lParam)) - originX;
    *y = static_cast<short>(HIWORD(lParam)) - originY;
}

bool InsidePreview(HWND dialog, int x, int y) {
    const BorderDialog* d = State(dialog);
    // Tested against the copy's own size, not the box's, so clicks in the margin around the
    // picture start nothing.
    return x >= 0 && y >= 0 && x < d->preview.image.width && y < d->preview.image.height;
}

void ShowSoftControls(HWND dialog, bool show) {
    // The softness bar, its number and its label are shown only for the soft oval style.
    for (int id : {IDC_BORDER_SOFT_BAR, IDC_BORDER_SOFT_TEXT, IDC_BORDER_SOFT_LABEL})
        ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}

void SetBar(HWND dialog, int id, int high, int position) {
    HWND bar = GetDlgItem(dialog, id);
    // The range is set without a redraw; the position then redraws the bar.
    SetScrollRange(bar, SB_CTL, 0, high, FALSE);
    SetScrollPos(bar, SB_CTL, position, TRUE);
}

void ShowColour(HWND dialog) {
    BorderDialog* d = State(dialog);
    // Rewrites the numbers and the hex text from the setting, so after a bar moves the edit shows
    // the bars' colour.
    for (int i = 0; i < 3; ++i) SetText(dialog, kColourTexts[i], std::to_string(*Channel(d->params.colour, i)));
    SetText(dialog, IDC_BORDER_HEX, HexColourText(d->params.colour));
}

void BorderInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    BorderDialog* d = State(dialog);
    // Starts from the last accepted choice with the oval offset reset to 0, since offsets are in
    // preview pixels and OnBorders stores them as 0.
    d->params = borderChoice;
    d->params.offsetX = d->params.offsetY = 0;
    try {
        // A failed build is reported, but the dialog still opens; with an empty copy the preview
        // and the oval drags do nothing.
        d->preview.Build(CurrentImage.dib);
    } catch (const char* text) {
        ShowMessage(text, "Specify Border", kMbOk | kMbIconWarning);
    }
    for (int i = 0; i < 3; ++i) SetBar(dialog, kColourBars[i], 255, *Channel(d->params.colour, i));
    ShowColour(dialog);
    for (const auto& s : kStyles) Check(dialog, s.id, s.style == d->params.style);
    SetBar(dialog, IDC_BORDER_WIDTH_BAR, kBorderWidthBarHigh, BorderWidthBar(d->params.widthPercent));
    SetText(dialog, IDC_BORDER_WIDTH_TEXT, BorderWidthText(d->params.widthPercent));
    SetBar(dialog, IDC_BORDER_SOFT_BAR, kBorderSoftnessRange.high, d->params.softness);
    SetText(dialog, IDC_BORDER_SOFT_TEXT, std::to_string(d->params.softness));
    ShowSoftControls(dialog, d->params.style == BORDER_OVAL_SOFT);
    Check(dialog, IDC_BORDER_GREYSCALE, d->params.greyscale);
    // Cleared only after every control is set, so the notifications those settings raise are
    // ignored by BorderCommand.
    d->filling = false;
    Refresh(dialog);
}

void BorderScroll(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND bar = reinterpret_cast<HWND>(lParam);
    BorderDialog* d = State(dialog);
    if (bar == nullptr || d == nullptr || LOWORD(wParam) == SB_ENDSCROLL) return;
    const int id = GetDlgCtrlID(bar);
    const int thumb = static_cast<short>(HIWORD(wParam));
    // Each bar's top: the width bar uses kBorderWidthBarHigh, softness 250, and each colour bar
    // 255.
    const int high = id == IDC_BORDER_WIDTH_BAR ? kBorderWidthBarHigh : id == IDC_BORDER_SOFT_BAR ? 250 : 255;
    const int page = id == IDC_BORDER_WIDTH_BAR || id == IDC_BORDER_SOFT_BAR ? kBorderWidthBarPage : kColourBarPage;
    const int position = ScrollBarPosition(GetScrollPos(bar, SB_CTL), LOWORD(wParam), thumb, 0, high, page);
    // The bar does not move itself; its new position is set here.
    SetScrollPos(bar, SB_CTL, position, TRUE);
    if (id == IDC_BORDER_WIDTH_BAR) {
        // The width bar's position is mapped to a percentage, and its text is shown from that
        // percentage.
        d->params.widthPercent = BorderPercentFromBar(position);
        SetText(dialog, IDC_BORDER_WIDTH_TEXT, BorderWidthText(d->params.widthPercent));
    } else if (id == IDC_BORDER_SOFT_BAR) {
        d->params.softness = position;
        SetText(dialog, IDC_BORDER_SOFT_TEXT, std::to_string(position));
    } else {
        for (int i = 0; i < 3; ++i)
            if (id == kColourBars[i]) *Channel(d->params.colour, i) = static_cast<uint8_t>(position);
        ShowColour(dialog);
    }
    Refresh(dialog);
}

// OK: the colour from the edit when it holds text, else from the bars; a text that is not
// six hex digits keeps the dialog open.
void BorderOk(HWND dialog) {
    BorderDialog* d = State(dialog);
    RgbColour colour{};
    // BorderColourFromDialog is given the edit's text and the bars' colour and decides which one
    // to use. On failure the dialog stays open and params are unchanged.
    if (!BorderColourFromDialog(ItemText(dialog, IDC_BORDER_HEX, 64), d->params.colour, &colour)) {
        ShowMessage("The border colour must be six hexadecimal digits (RRGGBB), red first.", "Viewer",
                    kMbOk | kMbIconWarning);
        SetFocus(GetDlgItem(dialog, IDC_BORDER_HEX));
        return;
    }
    // The greyscale box is read again at OK, so params hold its final state.
    d->params.colour = colour;
    d->params.greyscale = Checked(dialog, IDC_BORDER_GREYSCALE);
    SetText(dialog, IDC_BORDER_HEX, "");
    EndDialog(dialog, IDOK);
}

bool BorderCommand(HWND dialog, WPARAM wParam) {
    BorderDialog* d = State(dialog);
    const int id = LOWORD(wParam);
    // OK and Cancel are handled even during filling; the other controls only after BorderInit has
    // finished.
    if (id == IDOK) {
        BorderOk(dialog);
        return true;
    }
    if (CloseOnCancel(dialog, wParam)) return true;
    if (d == nullptr || d->filling) return false;
    // A style takes effect only when its button is now checked, so the notification from the
    // button being unchecked changes nothing.
    for (const auto& s : kStyles)
        if (id == s.id && Checked(dialog, s.id)) {
            d->params.style = s.style;
            ShowSoftControls(dialog, s.style == BORDER_OVAL_SOFT);
            Refresh(dialog);
            return true;
        }
    if (id == IDC_BORDER_GREYSCALE) {
        d->params.greyscale = Checked(dialog, IDC_BORDER_GREYSCALE);
        Refresh(dialog);
        return true;
    }
    // False lets the dialog manager handle the command.
    return false;
}

bool BorderMouse(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    BorderDialog* d = State(dialog);
    // Without a reduced copy there is no oval to drag, so mouse messages go to the dialog manager.
    if (d == nullptr || d->preview.image.Empty()) return false;
    int x = 0, y = 0;
    PreviewPoint(dialog, lParam, &x, &y);
    switch (message) {
        case WM_LBUTTONDOWN:
            if (!InsidePreview(dialog, x, y)) return false;
            // A left drag moves the oval; capture keeps moves and the release coming even when the
            // mouse leaves the dialog.
            BeginOvalMove(d->drag, d->params, x, y);
            SetCapture(dialog);
            return true;
        case WM_RBUTTONDOWN:
            if (!InsidePreview(dialog, x, y)) return false;
            // A right press sets the oval's stretch from x and the copy's width and refreshes at
            // once.
            SetOvalStretch(d->params, x, d->preview.image.width);
            SetCapture(dialog);
            Refresh(dialog);
            return true;
        case WM_MOUSEMOVE:
            // A move with neither button down is not handled.
            if (wParam & MK_LBUTTON) ContinueOvalMove(d->drag, d->params, x, y);
            else if (wParam & MK_RBUTTON) SetOvalStretch(d->params, x, d->preview.image.width);
            else return false;
            Refresh(dialog);
            return true;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // The left release applies the last position; both releases end the move and release
            // capture only if this dialog still holds it.
            if (message == WM_LBUTTONUP) ContinueOvalMove(d->drag, d->params, x, y);
            d->drag.moving = false;
            if (GetCapture() == dialog) ReleaseCapture();
            Refresh(dialog);
            return true;
        default: return false;
    }
}

INT_PTR BorderMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: BorderInit(dialog, lParam); return TRUE;
        case WM_PAINT: Paint(dialog); return TRUE;
        case WM_VSCROLL:
        case WM_HSCROLL: BorderScroll(dialog, wParam, lParam); return TRUE;
        case WM_COMMAND: return BorderCommand(dialog, wParam) ? TRUE : FALSE;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: return BorderMouse(dialog, message, wParam, lParam) ? TRUE : FALSE;
        default: return FALSE;
    }
}

INT_PTR CALLBACK BorderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] { return BorderMessage(dialog, message, wParam, lParam); });
}

// The window after an edit that may change the picture's size.
void ShowResized() {
    ApplyDisplayMode();
    if (RunMode != RUN_BATCH) PlaceWindow();
    RetitleWithNewSize();
    RedrawImage();
}

// ------------------------------------------------------------ padding

void ShowPadLabels(HWND dialog) {
    // With automatic orientation the two numbers mean the long and short sides, otherwise width
    // and height; only the labels change here.
    const bool automatic = Checked(dialog, IDC_PAD_AUTO);
    SetText(dialog, IDC_PAD_FIRST_LABEL, automatic ? "Long side" : "Width");
    SetText(dialog, IDC_PAD_SECOND_LABEL, automatic ? "Short side" : "Height");
}

INT_PTR PadMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetText(dialog, IDC_PAD_FIRST, std::to_string(paddingChoice.ratioA));
            SetText(dialog, IDC_PAD_SECOND, std::to_string(paddingChoice.ratioB));
            SetText(dialog, IDC_PAD_COLOUR, PaddingColourText(paddingChoice.colour));
            Check(dialog, IDC_PAD_AUTO, paddingChoice.autoOrientation);
            ShowPadLabels(dialog);
            return TRUE;
        case WM_COMMAND:
            // A click on the box only relabels the fields; its state is read at OK.
            if (LOWORD(wParam) == IDC_PAD_AUTO) {
                ShowPadLabels(dialog);
                return TRUE;
            }
            if (LOWORD(wParam) == IDOK) {
                PaddingChoice choice;
                std::string problem;
                // ReadPaddingDialog checks all three fields and writes its own problem text. On
                // failure the dialog stays open and paddingChoice is unchanged; on success it is
                // replaced as a whole.
                if (!ReadPaddingDialog(ItemText(dialog, IDC_PAD_FIRST, 32), ItemText(dialog, IDC_PAD_SECOND, 32),
                                       ItemText(dialog, IDC_PAD_COLOUR, 32), &choice.ratioA, &choice.ratioB,
                                       &choice.colour, &problem)) {
                    ShowMessage(problem, "Viewer", kMbOk | kMbIconWarning);
                    return TRUE;
                }
                choice.autoOrientation = Checked(dialog, IDC_PAD_AUTO);
                paddingChoice = choice;
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return CloseOnCancel(dialog, wParam);
        default: return FALSE;
    }
}

INT_PTR CALLBACK PadProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return Guarded([&] { return PadMessage(dialog, message, wParam); });
}

// ------------------------------------------------------------ mosaic

INT_PTR MosaicMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG:
            // Filled from the last accepted values.
            SetText(dialog, IDC_MOSAIC_SIZE, std::to_string(mosaicCellSize));
            Check(dialog, IDC_MOSAIC_FULL, mosaicWholeImage);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                int cell = 0;
                // On invalid text the dialog stays open and the saved cell size is unchanged.
                if (!ReadMosaicCell(ItemText(dialog, IDC_MOSAIC_SIZE, 32), &cell)) {
                    ShowMessage("The cell size must be a whole number from 2 to 255.", "Viewer", kMbOk | kMbIconWarning);
                    return TRUE;
                }
                mosaicCellSize = cell;
                // False here arms the area selection after the dialog closes.
                mosaicWholeImage = Checked(dialog, IDC_MOSAIC_FULL);
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            return CloseOnCancel(dialog, wParam);
        default: return FALSE;
    }
}

INT_PTR CALLBACK MosaicProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return Guarded([&] { return MosaicMessage(dialog, message, wParam); });
}

}  // namespace

LRESULT OnBorders(HWND window, int) {
    // Without a picture the dialog is not opened.
    if (CurrentImage.dib.Empty()) return 0;
    BorderDialog state;
    if (DialogBoxParamW(AppInstance, TEXT("BORDERDLG"), window, BorderProc, reinterpret_cast<LPARAM>(&state)) != IDOK)
        return 0;
    // Only the style, colour, width and softness are saved for the next dialog; the oval offset is
    // stored as 0.
    BorderParams chosen = state.params;
    chosen.offsetX = chosen.offsetY = 0;
    borderChoice = chosen;
    // The preview-pixel setting is converted for the full picture, given the sizes of the reduced
    // copy and of the picture.
    const BorderParams picture = BorderForPicture(state.params, state.preview.image.width, state.preview.image.height,
                                                  CurrentImage.dib.width, CurrentImage.dib.height);
    // 0 means the border was applied; only then is the window laid out again.
    if (BorderCurrentImage(picture) == 0) ShowResized();
    return 0;
}

LRESULT OnPadAspect(HWND window, int) {
    // The choices are saved on OK even without a picture; only the padding then needs one.
    if (DialogBoxParamW(AppInstance, TEXT("PADOPTDLG"), window, PadProc, 0) != IDOK) return 0;
    if (CurrentImage.dib.Empty()) return 0;
    if (PadCurrentImage(paddingChoice) == 0) ShowResized();
    return 0;
}

LRESULT OnMosaic(HWND window, int) {
    // Reset before the dialog, so it opens with the whole-picture box checked and a cancelled
    // dialog leaves no area selection armed.
    mosaicWholeImage = true;
    if (DialogBoxParamW(AppInstance, TEXT("MOSAIC_DLG"), window, MosaicProc, 0) != IDOK) return 0;
    // An unchecked box leaves MosaicAreaArmed true and prompts in the title; the area the user
    // then scans reaches MosaicScannedArea.
    if (!mosaicWholeImage) {
        HostSetTitle("Select Area for Mosaic");
        return 0;
    }
    // A null area mosaics the whole picture.
    if (MosaicCurrentImage(mosaicCellSize, nullptr) == 0) ShowResized();
    return 0;
}

bool MosaicAreaArmed() { return !mosaicWholeImage; }

void MosaicScannedArea(HWND window, const CropRect& area) {
    // Either answer disarms the area selection, so one scan ends it. Only OK with a non-empty area
    // changes the picture, and the title and picture are refreshed in both cases.
    const int answer = ShowMessage("Do you want to mosaic the image to the scanned area?", "Mosaic",
                                   kMbOkCancel | kMbIconQuestion);
    mosaicWholeImage = true;
    if (answer == kIdOk && area.width > 0 && area.height > 0) MosaicCurrentImage(mosaicCellSize, &area);
    (void)window;
    ShowTitle();
    RedrawImage();
}
