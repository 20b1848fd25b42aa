/*
 * Runs three modal dialogs: one corrects perspective (parallelogram, trapezoid or spherical,
 * chosen from a table by menu command), one chooses a background colour, and one maps the picture
 * with an effect. Each command puts a state struct on its stack and passes it as the dialog
 * parameter, and the dialog keeps it in DWLP_USER. Scroll bars and edits change pending values in
 * that struct, rebuild a scaled preview of the current picture, and repaint it through
 * PaintPreview. Only OK, or Get Colour where offered, writes the pending values to the shared
 * settings. Each dialog closes with a WarpAnswer, and WARP_GET_COLOUR leaves EditState in a pick
 * state instead of applying anything.
 */
#include "shell/warp_dialogs.h"

#include <string>

#include "base/appstate.h"
#include "base/ids.h"
#include "base/settings.h"
#include "core/current_image.h"
#include "edit/distort.h"
#include "edit/perspective.h"
#include "ops/distort.h"
#include "ops/perspective.h"
#include "ops/preview.h"
#include "shell/colour_dialogs.h"
#include "shell/dialog_common.h"
#include "shell/display.h"
#include "shell/mainwnd.h"
#include "shell/wintext.h"
#include "view/display.h"
#include "view/warp_dialogs.h"

namespace {

// What a dialog closes with: the command then acts on it.
enum WarpAnswer { WARP_CANCEL = 0, WARP_OK = 1, WARP_GET_COLOUR = 2 };

// Where the preview box lies in a dialog's client area, in pixels at 100 % scaling.
constexpr int kPreviewX = 10;
constexpr int kPreviewY = 10;
// Page steps of the scroll bars.
constexpr int kCorrectionPage = 6;
// With bars running 0..255, sixteen page steps cross the whole range.
constexpr int kColourPage = 16;

// BeginPaint and EndPaint are paired even when there is nothing to draw, so the update region is
// validated and WM_PAINT does not repeat.
void PaintPreview(HWND dialog, const CPreview* preview) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    if (dc != nullptr && preview != nullptr && !preview->image.Empty()) {
        const CDib& image = preview->image;
        int x = 0, y = 0;
        preview->DrawOrigin(kPreviewX, kPreviewY, &x, &y);
        // The whole image is copied, all image.height scan lines from row 0, at the origin
        // DrawOrigin gave for the box corner.
        SetDIBitsToDevice(dc, x, y, image.width, image.height, 0, 0, 0, image.height, image.bits,
                          reinterpret_cast<const BITMAPINFO*>(image.info), DIB_RGB_COLORS);
    }
    EndPaint(dialog, &paint);
}

void InvalidatePreview(HWND dialog, const CPreview& preview) {
    // The box corner is scaled by WindowsScaling percent, e.g. 150 makes 10 into 15 pixels. The
    // box size comes from the preview as it stands.
    const int x = WindowsScaling == 100 ? kPreviewX : kPreviewX * WindowsScaling / 100;
    const int y = WindowsScaling == 100 ? kPreviewY : kPreviewY * WindowsScaling / 100;
    const RECT box{x, y, x + preview.box.width, y + preview.box.height};
    // Erasing the background clears what a larger earlier preview left around the new one.
    InvalidateRect(dialog, &box, TRUE);
    // Painted now: the bar being dragged shows its result at once.
    UpdateWindow(dialog);
}

void SetBar(HWND dialog, int id, IntRange range, int position) {
    HWND bar = GetDlgItem(dialog, id);
    // The range is set without a redraw and the bar is redrawn once with the position. Clamping
    // puts an out-of-range value at the nearer end.
    SetScrollRange(bar, SB_CTL, range.low, range.high, FALSE);
    SetScrollPos(bar, SB_CTL, range.Clamp(position), TRUE);
}

// A scroll message from bar `id`: its new position (set), or false when it is another
// bar or the end of scrolling.
bool Scrolled(WPARAM wParam, LPARAM lParam, int id, IntRange range, int page, int* position) {
    HWND bar = reinterpret_cast<HWND>(lParam);
    // A null lParam means the window's own scroll bar, not a control, and is never one of the
    // dialog's bars.
    if (bar == nullptr || GetDlgCtrlID(bar) != id || LOWORD(wParam) == SB_ENDSCROLL) return false;
    // The thumb's position travels as a signed 16-bit value.
    const int thumb = static_cast<short>(HIWORD(wParam));
    *position = ScrollBarPosition(GetScrollPos(bar, SB_CTL), LOWORD(wParam), thumb, range.low, range.high, page);
    // The position is set here because a scroll bar control does not move its own thumb.
    SetScrollPos(bar, SB_CTL, *position, TRUE);
    return true;
}

// ------------------------------------------------------------ the corrections

struct CorrectionSetup {
    int command;
    PerspectiveKind kind;
    const WCHAR* templateName;
    int flagId;  // the axis check box, or "Fine control"
    // factor is written only by TakePosition. flag and guides are written as soon as their boxes
    // are clicked, whatever the dialog later closes with.
    double* factor;
    int* flag;
    int* guides;
    int pickState;
    // Runs after a WARP_OK answer, once EditState is back to EDIT_NONE; its result is not used.
    int (*ok)();
};

// OnPerspectiveCorrection finds a row by its command id. A command in no row opens no dialog.
const CorrectionSetup kCorrections[] = {
    {IDM_PARALLELOGRAM, PERSPECTIVE_PARALLELOGRAM, TEXT("PARADLG"), IDC_CORRECT_VERTICAL_PARALLELOGRAM,
     &parallelogramFactor, &parallelogramVertical, &parallelogramGuides, EDIT_PICK_PARALLELOGRAM, ParallelogramOk},
    {IDM_TRAPEZOID, PERSPECTIVE_TRAPEZOID, TEXT("TRAPEZDLG"), IDC_CORRECT_VERTICAL_TRAPEZOID, &trapezoidFactor,
     &trapezoidVertical, &trapezoidGuides, EDIT_PICK_TRAPEZOID, TrapezoidOk},
    {IDM_SPHERICAL, PERSPECTIVE_SPHERICAL, TEXT("BARRELDLG"), IDC_CORRECT_FINE, &sphericalFactor, &sphericalFine,
     &sphericalGuides, EDIT_PICK_SPHERICAL, SphericalOk},
};

struct CorrectionDialog {
    // Set by the command before the dialog opens, and never null inside the dialog.
    const CorrectionSetup* setup = nullptr;
    CPreview preview;
    int position = 0;      // pending until OK
    bool filling = false;  // the position field is being set: its change means nothing
};

// Null until WM_INITDIALOG stores the pointer, which is why the message handlers check it.
CorrectionDialog* Correction(HWND dialog) {
    return reinterpret_cast<CorrectionDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void RefreshCorrection(HWND dialog) {
    CorrectionDialog* d = Correction(dialog);
    if (d == nullptr || CurrentImage.dib.Empty()) return;
    const CorrectionSetup& s = *d->setup;
    // The factor comes from the pending position, not from *s.factor, so the stored factor stays
    // unchanged until OK or Get Colour.
    PerspectivePreview(d->preview, CurrentImage.dib, s.kind, FactorFromPosition(s.kind, d->position), *s.flag != 0,
                       BackgroundColour, *s.guides != 0);
    InvalidatePreview(dialog, d->preview);
}

void ShowPosition(HWND dialog, CorrectionDialog* d) {
    // Setting an edit's text sends EN_CHANGE at once. The flag makes OnPositionTyped ignore the
    // text it would otherwise parse back.
    d->filling = true;
    SetText(dialog, IDC_CORRECT_POSITION, std::to_string(d->position));
    d->filling = false;
}

void OnCorrectionInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    CorrectionDialog* d = Correction(dialog);
    const CorrectionSetup& s = *d->setup;
    // The position is not clamped; only the bar shows a clamped value.
    d->position = PositionFromFactor(s.kind, *s.factor);
    SetBar(dialog, IDC_CORRECT_SCROLL, CorrectionBarRange(s.kind), d->position);
    ShowPosition(dialog, d);
    Check(dialog, s.flagId, *s.flag != 0);
    Check(dialog, IDC_CORRECT_GUIDE, *s.guides != 0);
    RefreshCorrection(dialog);
}

// A typed position moves the bar and the preview as soon as it is a number.
void OnPositionTyped(HWND dialog, CorrectionDialog* d) {
    int position = 0;
    // Partial input that is not yet a number, such as a lone minus sign, is ignored. A number
    // outside the bar range is kept as the position, with the bar held at its end.
    if (d->filling || !ParseCorrectionPosition(ItemText(dialog, IDC_CORRECT_POSITION, 32), &position)) return;
    d->position = position;
    SetScrollPos(GetDlgItem(dialog, IDC_CORRECT_SCROLL), SB_CTL, CorrectionBarRange(d->setup->kind).Clamp(position),
                 TRUE);
    RefreshCorrection(dialog);
}

// OK and "Get Colour" keep the typed position; a text that is no whole number keeps the
// dialog open.
bool TakePosition(HWND dialog, CorrectionDialog* d) {
    int position = 0;
    if (!ParseCorrectionPosition(ItemText(dialog, IDC_CORRECT_POSITION, 32), &position)) {
        MessageBoxW(dialog, Widen(kCorrectionPositionMessage).c_str(), TEXT("Viewer"), MB_OK | MB_ICONWARNING);
        SetFocus(GetDlgItem(dialog, IDC_CORRECT_POSITION));
        return false;
    }
    d->position = position;
    *d->setup->factor = FactorFromPosition(d->setup->kind, position);
    return true;
}

INT_PTR CorrectionCommand(HWND dialog, WPARAM wParam) {
    CorrectionDialog* d = Correction(dialog);
    const CorrectionSetup& s = *d->setup;
    const int id = LOWORD(wParam);
    // Every notification from the position field is consumed; only EN_CHANGE acts.
    if (id == IDC_CORRECT_POSITION) {
        if (HIWORD(wParam) == EN_CHANGE) OnPositionTyped(dialog, d);
        return TRUE;
    }
    if (id == s.flagId || id == IDC_CORRECT_GUIDE) {
        *(id == s.flagId ? s.flag : s.guides) = Checked(dialog, id);
        RefreshCorrection(dialog);
        return TRUE;
    }
    switch (id) {
        case IDOK:
            if (TakePosition(dialog, d)) EndDialog(dialog, WARP_OK);
            return TRUE;
        case IDC_CORRECT_GET_COLOUR:
            if (TakePosition(dialog, d)) EndDialog(dialog, WARP_GET_COLOUR);
            return TRUE;
        // Cancel drops the pending position; the flag and guide changes already stored remain.
        case IDCANCEL: EndDialog(dialog, WARP_CANCEL); return TRUE;
        default: return FALSE;
    }
}

INT_PTR CorrectionMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: OnCorrectionInit(dialog, lParam); return TRUE;
        case WM_HSCROLL: {
            CorrectionDialog* d = Correction(dialog);
            int position = 0;
            // Messages from other bars, end-of-scroll messages, and messages before WM_INITDIALOG
            // change nothing.
            if (d == nullptr ||
                !Scrolled(wParam, lParam, IDC_CORRECT_SCROLL, CorrectionBarRange(d->setup->kind), kCorrectionPage,
                          &position))
                return TRUE;
            d->position = position;
            ShowPosition(dialog, d);
            RefreshCorrection(dialog);
            return TRUE;
        }
        case WM_PAINT: {
            CorrectionDialog* d = Correction(dialog);
            PaintPreview(dialog, d != nullptr ? &d->preview : nullptr);
            return TRUE;
        }
        // Commands that arrive before the state pointer is stored are left to default handling.
        case WM_COMMAND: return Correction(dialog) != nullptr ? CorrectionCommand(dialog, wParam) : FALSE;
        default: return FALSE;
    }
}

INT_PTR CALLBACK CorrectionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] { return CorrectionMessage(dialog, message, wParam, lParam); });
}

// ------------------------------------------------------------ "Choose a Background Colour"

const int kColourBars[3] = {IDC_BKG_RED_BAR, IDC_BKG_GREEN_BAR, IDC_BKG_BLUE_BAR};
// Index 0, 1 and 2 mean red, green and blue in both tables and in Channel.
const int kColourValues[3] = {IDC_BKG_RED_VALUE, IDC_BKG_GREEN_VALUE, IDC_BKG_BLUE_VALUE};
constexpr IntRange kColourRange{0, 255};

struct BackgroundDialog {
    BackgroundColourState state;
    // The dialog owns this brush: ShowSample replaces it and WM_DESTROY deletes it.
    HBRUSH sample = nullptr;
};

BackgroundDialog* Background(HWND dialog) {
    return reinterpret_cast<BackgroundDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// Any k other than 0 or 1 selects blue.
uint8_t* Channel(RgbColour& c, int k) { return k == 0 ? &c.red : k == 1 ? &c.green : &c.blue; }

void ShowSample(HWND dialog, BackgroundDialog* d) {
    if (d->sample != nullptr) DeleteObject(d->sample);
    const RgbColour& c = d->state.bars;
    d->sample = CreateSolidBrush(RGB(c.red, c.green, c.blue));
    // Invalidating the sample makes it repaint, and WM_CTLCOLORSTATIC hands it the new brush.
    InvalidateRect(GetDlgItem(dialog, IDC_BKG_SAMPLE), nullptr, TRUE);
}

void OnBackgroundInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    BackgroundDialog* d = Background(dialog);
    // The state, bar colour and hex text alike, comes from OpenBackgroundColourDialog, not from
    // what the caller constructed.
    d->state = OpenBackgroundColourDialog();
    for (int k = 0; k < 3; ++k) {
        const int value = *Channel(d->state.bars, k);
        SetBar(dialog, kColourBars[k], kColourRange, value);
        SetText(dialog, kColourValues[k], std::to_string(value));
    }
    SetText(dialog, IDC_BKG_HEX, d->state.hex);
    ShowSample(dialog, d);
}

void OnBackgroundScroll(HWND dialog, WPARAM wParam, LPARAM lParam) {
    BackgroundDialog* d = Background(dialog);
    for (int k = 0; k < 3; ++k) {
        int position = 0;
        // Each bar is tested, and only the one that sent the message passes.
        if (!Scrolled(wParam, lParam, kColourBars[k], kColourRange, kColourPage, &position)) continue;
        *Channel(d->state.bars, k) = static_cast<uint8_t>(position);
        SetText(dialog, kColourValues[k], std::to_string(position));
        // Moving a bar rewrites the hex field from the bars, replacing anything typed there.
        SetText(dialog, IDC_BKG_HEX, HexColourText(d->state.bars));
        ShowSample(dialog, d);
    }
}

INT_PTR BackgroundMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: OnBackgroundInit(dialog, lParam); return TRUE;
        case WM_HSCROLL:
        // Vertical scroll messages are handled too, so the colour bars may be horizontal or
        // vertical.
        case WM_VSCROLL: OnBackgroundScroll(dialog, wParam, lParam); return TRUE;
        case WM_CTLCOLORSTATIC: {
            BackgroundDialog* d = Background(dialog);
            if (d == nullptr || GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != IDC_BKG_SAMPLE) return FALSE;
            // Only the sample static gets the brush. Other statics get FALSE and keep their usual
            // colours.
            return reinterpret_cast<INT_PTR>(d->sample);
        }
        case WM_DESTROY: {
            BackgroundDialog* d = Background(dialog);
            if (d != nullptr && d->sample != nullptr) DeleteObject(d->sample);
            if (d != nullptr) d->sample = nullptr;
            // FALSE leaves the rest of WM_DESTROY to default handling.
            return FALSE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: {
                    BackgroundDialog* d = Background(dialog);
                    // The hex text, up to 32 units, is read only at OK. When
                    // ApplyBackgroundColourDialog rejects the state, the dialog stays open with
                    // focus on the hex field.
                    d->state.hex = ItemText(dialog, IDC_BKG_HEX, 32);
                    if (!ApplyBackgroundColourDialog(d->state)) {
                        MessageBoxW(dialog, Widen(kHexColourMessage).c_str(), TEXT("Viewer"), MB_OK | MB_ICONWARNING);
                        SetFocus(GetDlgItem(dialog, IDC_BKG_HEX));
                        return TRUE;
                    }
                    EndDialog(dialog, WARP_OK);
                    return TRUE;
                }
                // Get Colour closes without applying the dialog's state.
                case IDC_BKG_GET_COLOUR: EndDialog(dialog, WARP_GET_COLOUR); return TRUE;
                case IDCANCEL: EndDialog(dialog, WARP_CANCEL); return TRUE;
                default: return FALSE;
            }
        default: return FALSE;
    }
}

INT_PTR CALLBACK BackgroundProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] { return BackgroundMessage(dialog, message, wParam, lParam); });
}

// ------------------------------------------------------------ "Mapping Method"

struct MappingDialog {
    CPreview preview;
    DistortParams pending;  // stored on OK
    // The bar positions, in kMappingBarRange. MappingFromBars rebuilds pending from both of them
    // together.
    int bar1 = 0, bar2 = 0;
};

MappingDialog* Mapping(HWND dialog) { return reinterpret_cast<MappingDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

void ShowMappingTexts(HWND dialog, const MappingDialog* d, bool values) {
    // The labels and values depend on the effect and both bar positions. With values false only
    // the labels are replaced.
    const MappingTexts t = MappingDialogTexts(d->pending.effect, d->bar1, d->bar2);
    SetText(dialog, IDC_MAPPING_LABEL1, t.label1);
    SetText(dialog, IDC_MAPPING_LABEL2, t.label2);
    if (!values) return;
    SetText(dialog, IDC_MAPPING_VALUE1, t.value1);
    SetText(dialog, IDC_MAPPING_VALUE2, t.value2);
}

void RefreshMapping(HWND dialog) {
    MappingDialog* d = Mapping(dialog);
    if (d == nullptr || CurrentImage.dib.Empty()) return;
    DistortPreview(d->preview, CurrentImage.dib, d->pending);
    InvalidatePreview(dialog, d->preview);
}

void OnMappingInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    MappingDialog* d = Mapping(dialog);
    // A copy, so distortSettings stays untouched until OK.
    d->pending = distortSettings;
    d->bar1 = MappingBar1(d->pending);
    // p2 is truncated to an int and clamped to the bar range; bar1 comes from MappingBar1.
    d->bar2 = kMappingBarRange.Clamp(static_cast<int>(d->pending.p2));
    // The effect radios must be consecutive in effect order: effect 0 checks IDC_MAPPING_TWIRL.
    CheckRadioButton(dialog, IDC_MAPPING_TWIRL, IDC_MAPPING_SPHERE, IDC_MAPPING_TWIRL + d->pending.effect);
    SetBar(dialog, IDC_MAPPING_BAR1, kMappingBarRange, d->bar1);
    SetBar(dialog, IDC_MAPPING_BAR2, kMappingBarRange, d->bar2);
    ShowMappingTexts(dialog, d, true);
    RefreshMapping(dialog);
}

void OnMappingScroll(HWND dialog, WPARAM wParam, LPARAM lParam) {
    MappingDialog* d = Mapping(dialog);
    int position = 0;
    // A message from neither mapping bar returns before anything is recomputed.
    if (Scrolled(wParam, lParam, IDC_MAPPING_BAR1, kMappingBarRange, kCorrectionPage, &position)) d->bar1 = position;
    else if (Scrolled(wParam, lParam, IDC_MAPPING_BAR2, kMappingBarRange, kCorrectionPage, &position))
        d->bar2 = position;
    else return;
    MappingFromBars(d->bar1, d->bar2, &d->pending);
    ShowMappingTexts(dialog, d, true);
    RefreshMapping(dialog);
    // The picture's ripple is as high, in its own pixels, as the preview's in the preview's.
    if (!d->preview.image.Empty())
        d->pending.amplitudeScale = static_cast<double>(CurrentImage.dib.width) / d->preview.image.width;
}

INT_PTR MappingMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: OnMappingInit(dialog, lParam); return TRUE;
        case WM_HSCROLL: OnMappingScroll(dialog, wParam, lParam); return TRUE;
        case WM_PAINT: {
            MappingDialog* d = Mapping(dialog);
            PaintPreview(dialog, d != nullptr ? &d->preview : nullptr);
            return TRUE;
        }
        case WM_COMMAND: {
            MappingDialog* d = Mapping(dialog);
            const int id = LOWORD(wParam);
            if (d != nullptr && id >= IDC_MAPPING_TWIRL && id <= IDC_MAPPING_SPHERE) {
                // The effect and its labels change; its values follow the next bar moved.
                d->pending.effect = id - IDC_MAPPING_TWIRL;
                ShowMappingTexts(dialog, d, false);
                return TRUE;
            }
            // OK copies the pending parameters to distortSettings; every other way of closing
            // leaves them as they were.
            if (d != nullptr && id == IDOK) {
                distortSettings = d->pending;
                EndDialog(dialog, WARP_OK);
                return TRUE;
            }
            return CloseOnCancel(dialog, wParam);
        }
        default: return FALSE;
    }
}

INT_PTR CALLBACK MappingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] { return MappingMessage(dialog, message, wParam, lParam); });
}

}  // namespace

void OnPerspectiveCorrection(HWND window, int id) {
    // Without a picture there is nothing to preview or correct.
    if (CurrentImage.dib.Empty()) return;
    const CorrectionSetup* setup = nullptr;
    // When several rows share a command, the last one wins; an unknown command returns without a
    // dialog.
    for (const CorrectionSetup& s : kCorrections)
        if (s.command == id) setup = &s;
    if (setup == nullptr) return;
    // The preview lives as long as the dialog and goes with it.
    INT_PTR answer;
    {
        // The setup pointer stays valid after the block because it points into kCorrections, not
        // into this state.
        CorrectionDialog state;
        state.setup = setup;
        answer = DialogBoxParamW(AppInstance, setup->templateName, window, CorrectionProc,
                                 reinterpret_cast<LPARAM>(&state));
    }
    switch (answer) {
        case WARP_OK:
            // EditState is cleared before ok() runs. After the correction, the window is placed
            // again and the arrow cursor restored.
            EditState = EDIT_NONE;
            setup->ok();
            PlaceWindow();
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            break;
        // The factor was already stored by TakePosition, and the row's pick state goes into
        // EditState.
        case WARP_GET_COLOUR: EditState = setup->pickState; break;
        default: EditState = EDIT_NONE; break;
    }
}

void OnBackgroundColour(HWND window) {
    RgbColour picked;
    // A previously picked colour, if its hex text parses, is shown with ShowPixelColour before the
    // dialog opens.
    if (!backgroundPickedHex.empty() && ParseHexColour(backgroundPickedHex, &picked)) ShowPixelColour(window, picked);
    BackgroundDialog state;
    const INT_PTR answer =
        DialogBoxParamW(AppInstance, TEXT("BKGCOLOURDLG"), window, BackgroundProc, reinterpret_cast<LPARAM>(&state));
    // Only Get Colour leaves a pick state; OK and Cancel both clear EditState.
    EditState = answer == WARP_GET_COLOUR ? EDIT_PICK_BACKGROUND : EDIT_NONE;
}

void OnImageMapping(HWND window) {
    if (CurrentImage.dib.Empty()) return;
    INT_PTR answer;
    {
        MappingDialog state;
        answer = DialogBoxParamW(AppInstance, TEXT("MAPPINGDLG"), window, MappingProc, reinterpret_cast<LPARAM>(&state));
    }
    // distortSettings already holds the OK values, and DistortOk then acts on the picture with
    // them.
    if (answer != WARP_OK) return;
    DistortOk();
    PlaceWindow();
}
