/*
 * A modal dialog edits a copy of the shared text settings, and OK copies that copy back, pushes an
 * undo step and switches the edit state to text placement. While placing, TextPlacementSize
 * measures the text with the chosen font. FinishTextPlacement then maps the client point to
 * picture pixels and draws the text with DibDrawText. If nothing gets drawn, it takes back the
 * undo step recorded by textUndoTaken. OnAddText must therefore come before FinishTextPlacement,
 * and both share textSettings, textUndoTaken and EditState.
 */
#include "shell/text_dialog.h"

#include <string>

#include "base/appstate.h"
#include "base/ids.h"
#include "core/current_image.h"
#include "core/report.h"
#include "platform/host.h"
#include "shell/dialog_common.h"
#include "shell/dibtext.h"
#include "shell/display.h"
#include "shell/mainwnd.h"
#include "shell/wintext.h"
#include "view/text_dialog.h"

namespace {

// True while the undo step taken when the dialog closed with OK is the newest one:
// cancelling the placement removes it.
bool textUndoTaken = false;

// Copies each TextFont field into a zeroed LOGFONTW, so any LOGFONTW field not listed here stays
// zero.
LOGFONTW MakeLogFont(const TextFont& f) {
    LOGFONTW font = {};
    font.lfHeight = f.height;
    font.lfWidth = f.width;
    font.lfEscapement = f.escapement;
    font.lfOrientation = f.orientation;
    font.lfWeight = f.weight;
    font.lfItalic = f.italic ? 1 : 0;
    font.lfUnderline = f.underline ? 1 : 0;
    font.lfStrikeOut = f.strikeOut ? 1 : 0;
    font.lfCharSet = f.charSet;
    font.lfOutPrecision = f.outPrecision;
    font.lfClipPrecision = f.clipPrecision;
    font.lfQuality = f.quality;
    font.lfPitchAndFamily = f.pitchAndFamily;
    return font;
}

COLORREF TableColour(int index) { return static_cast<COLORREF>(kTextColourTable[index]); }

// Falls back to 96 when no screen DC is available; the value feeds TextFontHeight, so the font
// height follows the screen's vertical resolution.
int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return 96;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// --- the dialog ---

TextSettings* DialogSettings(HWND dialog) {
    // The pointer stored by OnInit under DWLP_USER; it is null for messages that arrive before
    // WM_INITDIALOG, and TextMessage ignores those.
    return reinterpret_cast<TextSettings*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The sample and the colour buttons show the choices anew.
void RedrawChoices(HWND dialog) {
    // Only the sample rectangle and the colour buttons are invalidated; FALSE skips erasing
    // because PaintSample fills the sample area itself.
    const RECT sample{kTextSampleArea.left, kTextSampleArea.top, kTextSampleArea.right, kTextSampleArea.bottom};
    InvalidateRect(dialog, &sample, FALSE);
    for (int i = 0; i < kTextColourCount; ++i) {
        InvalidateRect(GetDlgItem(dialog, IDC_TEXT_COLOUR_FIRST + i), nullptr, FALSE);
        InvalidateRect(GetDlgItem(dialog, IDC_TEXT_BACK_FIRST + i), nullptr, FALSE);
    }
}

// "Update": the font height from the percentage in its field. A field that holds no
// percentage in range shows the one kept.
void UpdateHeight(HWND dialog, TextSettings& s) {
    // Writing the kept value back keeps the field and heightPercent in step; the font height is
    // then derived from the picture's height, the percentage and the screen dpi.
    s.heightPercent = TextPercentFromField(ItemText(dialog, IDC_TEXT_PERCENT, 32), s.heightPercent);
    SetText(dialog, IDC_TEXT_PERCENT, std::to_string(s.heightPercent));
    s.font.height = TextFontHeight(CurrentImage.dib.height, s.heightPercent, ScreenPixelsPerInch());
    RedrawChoices(dialog);
}

void OnInit(HWND dialog, LPARAM lParam) {
    // Stored first so that messages sent by the setup calls below already find the settings.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    TextSettings& s = *reinterpret_cast<TextSettings*>(lParam);
    SendDlgItemMessageW(dialog, IDC_TEXT_USER, EM_SETLIMITTEXT, kTextMaxUnits, 0);
    SetText(dialog, IDC_TEXT_USER, s.text);
    SetText(dialog, IDC_TEXT_PERCENT, std::to_string(s.heightPercent));
    OpenTextDialog(s);
    // Each radio group starts on its first button whatever the settings hold; the groups span 7,
    // 4, 3 and 6 buttons.
    CheckRadioButton(dialog, IDC_TEXT_MAPPING_FIRST, IDC_TEXT_MAPPING_FIRST + 6, IDC_TEXT_MAPPING_FIRST);
    CheckRadioButton(dialog, IDC_TEXT_CHARSET_FIRST, IDC_TEXT_CHARSET_FIRST + 3, IDC_TEXT_CHARSET_FIRST);
    CheckRadioButton(dialog, IDC_TEXT_PITCH_FIRST, IDC_TEXT_PITCH_FIRST + 2, IDC_TEXT_PITCH_FIRST);
    CheckRadioButton(dialog, IDC_TEXT_FAMILY_FIRST, IDC_TEXT_FAMILY_FIRST + 5, IDC_TEXT_FAMILY_FIRST);
    Check(dialog, IDC_TEXT_TRANSPARENT, s.transparent);
    // Last, so the font height matches the current picture before the first paint.
    UpdateHeight(dialog, s);
}

void PaintSample(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    const TextSettings* s = DialogSettings(dialog);
    if (dc != nullptr && s != nullptr) {
        RECT area{kTextSampleArea.left, kTextSampleArea.top, kTextSampleArea.right, kTextSampleArea.bottom};
        // The sample area is filled with the table's last colour first, so text drawn with a
        // transparent background shows over that colour.
        HBRUSH fill = CreateSolidBrush(TableColour(kTextColourCount - 1));
        if (fill != nullptr) {
            FillRect(dc, &area, fill);
            DeleteObject(fill);
        }
        const LOGFONTW logFont = MakeLogFont(s->font);
        HFONT font = CreateFontIndirectW(&logFont);
        // If the font cannot be created, the sample is drawn in the DC's current font; the old
        // font is selected back before the new one is deleted.
        HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
        SetTextColor(dc, TableColour(s->textColour));
        SetBkColor(dc, TableColour(s->backColour));
        SetBkMode(dc, s->transparent ? TRANSPARENT : OPAQUE);
        DrawTextW(dc, Widen(kTextSample).c_str(), -1, &area, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
        if (oldFont != nullptr) SelectObject(dc, oldFont);
        if (font != nullptr) DeleteObject(font);
    }
    EndPaint(dialog, &paint);
}

// The colour buttons are drawn by the dialog: each shows its colour.
bool DrawColourButton(HWND dialog, const DRAWITEMSTRUCT* item) {
    const TextSettings* s = DialogSettings(dialog);
    uint32_t colour = 0;
    // False for any control that TextButtonColour does not recognise, so that item is left to
    // default handling.
    if (s == nullptr || item == nullptr || !TextButtonColour(*s, static_cast<int>(item->CtlID), &colour))
        return false;
    RECT r = item->rcItem;
    // BF_ADJUST shrinks r to inside the edge, so the colour fill below does not cover the border.
    DrawEdge(item->hDC, &r, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(colour));
    if (fill != nullptr) {
        FillRect(item->hDC, &r, fill);
        DeleteObject(fill);
    }
    if (item->itemState & ODS_FOCUS) DrawFocusRect(item->hDC, &r);
    return true;
}

// OK: the percentage typed counts as if "Update" had been pressed, then the text is read.
void OnOk(HWND dialog, TextSettings& s) {
    UpdateHeight(dialog, s);
    s.text = ItemText(dialog, IDC_TEXT_USER, kTextMaxUnits);
    EndDialog(dialog, IDOK);
}

void OnClick(HWND dialog, TextSettings& s, int id) {
    TextChecks checks;
    // The check boxes are read after the click, so TextDialogClick sees their new state.
    checks.italic = Checked(dialog, IDC_TEXT_ITALIC);
    checks.underline = Checked(dialog, IDC_TEXT_UNDERLINE);
    checks.strikeOut = Checked(dialog, IDC_TEXT_STRIKEOUT);
    checks.bold = Checked(dialog, IDC_TEXT_BOLD);
    checks.transparent = Checked(dialog, IDC_TEXT_TRANSPARENT);
    if (TextDialogClick(s, id, checks)) RedrawChoices(dialog);
}

INT_PTR TextMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the settings lookup, because the pointer exists only once OnInit has stored
    // it.
    if (message == WM_INITDIALOG) {
        OnInit(dialog, lParam);
        return TRUE;
    }
    TextSettings* s = DialogSettings(dialog);
    if (s == nullptr) return FALSE;
    switch (message) {
        case WM_PAINT: PaintSample(dialog); return TRUE;
        case WM_DRAWITEM: return DrawColourButton(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: OnOk(dialog, *s); return TRUE;
                case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
                case IDC_TEXT_UPDATE: UpdateHeight(dialog, *s); return TRUE;
                default:
                    // Notifications other than button clicks, such as edit-field changes, return
                    // FALSE and get default handling.
                    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
                    OnClick(dialog, *s, LOWORD(wParam));
                    return TRUE;
            }
        default: return FALSE;
    }
}

INT_PTR CALLBACK TextProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] { return TextMessage(dialog, message, wParam, lParam); });
}

// --- placing ---

// The text's extent with the chosen font, measured as DibDrawText lays it out (lines
// broken only where the text breaks them).
bool MeasureText(const WString& text, int* width, int* height) {
    // Measured in a memory DC compatible with the screen. Because the extent starts at zero width,
    // DT_CALCRECT wraps nothing and only the text's own line breaks add lines.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return false;
    HDC memory = CreateCompatibleDC(screen);
    const LOGFONTW logFont = MakeLogFont(textSettings.font);
    HFONT font = CreateFontIndirectW(&logFont);
    RECT extent{0, 0, 0, 0};
    int lineHeight = 0;
    if (memory != nullptr) {
        HGDIOBJ oldFont = font != nullptr ? SelectObject(memory, font) : nullptr;
        lineHeight = DrawTextW(memory, text.c_str(), -1, &extent, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
        if (oldFont != nullptr) SelectObject(memory, oldFont);
        DeleteDC(memory);
    }
    if (font != nullptr) DeleteObject(font);
    ReleaseDC(nullptr, screen);
    *width = extent.right - extent.left;
    *height = extent.bottom - extent.top;
    // DrawTextW returns 0 on failure, and a missing memory DC leaves lineHeight at 0; either way
    // the result is false and the extent is zero.
    return lineHeight > 0;
}

enum DrawResult { TEXT_DRAWN, TEXT_BESIDE_PICTURE, TEXT_NOT_DRAWN };

// Draws the text into the picture with its box's top-left at client point (x, y).
DrawResult DrawPlacedText(HWND window, int x, int y) {
    // The whole box is passed to DibDrawText; the visible part is used only to decide whether any
    // of the box lies on the picture.
    const WString text = Widen(textSettings.text);
    int width = 0, height = 0;
    if (!MeasureText(text, &width, &height)) return TEXT_NOT_DRAWN;
    const DisplayPoint at = ClientToPicture(CurrentPointMapping(window), x, y);
    const TextBox box = TextBoxAt(at.x, at.y, width, height);
    CDib& picture = CurrentImage.dib;
    TextBox visible;
    if (!VisiblePartOfBox(box, picture.width, picture.height, &visible)) return TEXT_BESIDE_PICTURE;
    const LOGFONTW font = MakeLogFont(textSettings.font);
    const RECT rect{box.left, box.top, box.right, box.bottom};
    const int drawn = DibDrawText(picture, nullptr, rect, TableColour(textSettings.textColour),
                                  TableColour(textSettings.backColour), &font,
                                  textSettings.transparent ? TRANSPARENT : OPAQUE, text.c_str(), DT_NOPREFIX);
    // DibDrawText returning 0 counts as success; any other value means nothing was drawn.
    return drawn == 0 ? TEXT_DRAWN : TEXT_NOT_DRAWN;
}

}  // namespace

void OnAddText(HWND window) {
    // Nothing happens without a picture or while another edit state is active.
    if (CurrentImage.dib.Empty() || EditState != EDIT_NONE) return;
    // The dialog works on a copy: Cancel leaves the choices as they were.
    TextSettings choices = textSettings;
    const INT_PTR answer =
        DialogBoxParamW(AppInstance, TEXT("FONTDLG"), window, TextProc, reinterpret_cast<LPARAM>(&choices));
    if (answer != IDOK) return;
    textSettings = choices;
    // The step is marked as taken only if PushUndo raised undoTop by exactly one, for example from
    // 3 to 4. Otherwise a later cancel will not undo a step that belongs to something else.
    const int before = CurrentImage.undoTop;
    PushUndo();
    textUndoTaken = CurrentImage.undoTop == before + 1;
    EditState = EDIT_PLACE_TEXT;
}

bool TextPlacementSize(int* width, int* height) {
    // With no picture there is nothing to measure, so placement reports nothing to place.
    if (CurrentImage.dib.Empty()) return false;
    return MeasureText(Widen(textSettings.text), width, height);
}

void FinishTextPlacement(HWND window, int x, int y) {
    // MB_DEFBUTTON2 makes Cancel the default button, so pressing Enter does not insert the text.
    const int answer = MessageBoxW(window, TEXT("Insert text?"), TEXT("LUM"), MB_OKCANCEL | MB_DEFBUTTON2);
    // Whatever draws nothing (Cancel, a box wholly beside the picture, a failed drawing)
    // leaves no undo step behind.
    const DrawResult result = answer == IDOK ? DrawPlacedText(window, x, y) : TEXT_BESIDE_PICTURE;
    // A box wholly beside the picture ends silently; only a failed measurement or drawing is
    // reported.
    if (result == TEXT_NOT_DRAWN)
        ShowMessage("The text could not be drawn into the picture.", "LUM", kMbOk | kMbIconWarning);
    // The flag is cleared right after, so a second finish cannot undo an unrelated step.
    if (result != TEXT_DRAWN && textUndoTaken) Undo();
    textUndoTaken = false;
    // Mouse capture is released only if this window holds it; the whole client area is then
    // repainted to show the result.
    if (GetCapture() == window) ReleaseCapture();
    EditState = EDIT_NONE;
    InvalidateRect(window, nullptr, TRUE);
}
