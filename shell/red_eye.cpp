// Red-eye reduction as the user sees it: the enlarged cut-out in Normal mode under the
// "RedEye" menu, the drag around the pupil, and "Red Eye Reduction" (REDEYEDLG), whose bars
// correct the cut-out live until OK corrects the whole picture (edit/red_eye.h).
#include "shell/red_eye.h"

#include <string>

#include "base/appstate.h"
#include "base/ids.h"
#include "core/current_image.h"
#include "core/report.h"
#include "core/title.h"
#include "edit/red_eye.h"
#include "platform/host.h"
#include "shell/dialog_common.h"
#include "shell/display.h"
#include "shell/mainwnd.h"
#include "view/display.h"
#include "view/retouch_dialogs.h"

namespace {

// The main menu and display mode set aside while the tool runs. LeaveRedEyeMode puts savedMenu
// back and destroys `menu`.
struct RedEyeShell {
    HMENU savedMenu = nullptr;
    HMENU menu = nullptr;
    char savedMode = MODE_NORMAL;
};
// A single file-level instance, so only one red-eye session's menu and mode are kept at a time.
RedEyeShell shellState;

// Parallel to kTexts and indexed like GetValue/SetValue: 0 red, 1 green, 2 blue, 3 sensitivity.
const int kBars[4] = {IDC_REDEYE_RED_BAR, IDC_REDEYE_GREEN_BAR, IDC_REDEYE_BLUE_BAR, IDC_REDEYE_SENSE_BAR};
const int kTexts[4] = {IDC_REDEYE_RED_TEXT, IDC_REDEYE_GREEN_TEXT, IDC_REDEYE_BLUE_TEXT, IDC_REDEYE_SENSE_TEXT};

// Bar i's value: red, green, blue, sensitivity.
int GetValue(const PupilSetting& p, int i) {
    return i == 0 ? p.colour.red : i == 1 ? p.colour.green : i == 2 ? p.colour.blue : p.sensitivity;
}

// Colour channels are narrowed to uint8_t, while sensitivity is stored as int; the bars are
// limited to 0..255, so no value from them is cut.
void SetValue(PupilSetting& p, int i, int v) {
    const uint8_t b = static_cast<uint8_t>(v);
    if (i == 0) p.colour.red = b;
    else if (i == 1) p.colour.green = b;
    else if (i == 2) p.colour.blue = b;
    else p.sensitivity = v;
}

// Lives on RedEyePupilDragged's stack for the modal dialog and reaches the handlers through
// DWLP_USER. `filling` is true while ShowPupil writes the controls.
struct PupilDialog {
    PupilSetting pupil;
    bool filling = true;
};

// Null before WM_INITDIALOG stores the pointer; PupilScroll checks for that.
PupilDialog* State(HWND dialog) { return reinterpret_cast<PupilDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Bars, their numbers and (unless the edit is being typed in) the text from the setting;
// then the cut-out is corrected afresh and the window repainted.
void ShowPupil(HWND dialog, bool rewriteText) {
    PupilDialog* d = State(dialog);
    // Setting the hex text below raises EN_CHANGE. While `filling` is true PupilCommand ignores
    // it; without the guard it would reparse the text and call ShowPupil again from inside itself.
    d->filling = true;
    for (int i = 0; i < 4; ++i) {
        const int v = GetValue(d->pupil, i);
        HWND bar = GetDlgItem(dialog, kBars[i]);
        // The range is set on every call without a redraw, and the position then redraws the bar
        // once.
        SetScrollRange(bar, SB_CTL, 0, 255, FALSE);
        SetScrollPos(bar, SB_CTL, v, TRUE);
        SetText(dialog, kTexts[i], std::to_string(v));
    }
    // False while the user is typing in the hex edit, so the text and caret being edited are not
    // replaced.
    if (rewriteText) SetText(dialog, IDC_REDEYE_HEX, PupilText(d->pupil));
    d->filling = false;
    // The cut-out is corrected with the current setting before the repaint, so the preview follows
    // every change.
    PreviewRedEye(d->pupil);
    RedrawImage();
}

void PupilScroll(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND bar = reinterpret_cast<HWND>(lParam);
    PupilDialog* d = State(dialog);
    // SB_ENDSCROLL is ignored because the earlier notifications of the same drag have already
    // applied the position.
    if (bar == nullptr || d == nullptr || LOWORD(wParam) == SB_ENDSCROLL) return;
    const int id = GetDlgCtrlID(bar);
    for (int i = 0; i < 4; ++i) {
        if (id != kBars[i]) continue;
        // HIWORD carries the thumb position; it is read as a signed short.
        const int thumb = static_cast<short>(HIWORD(wParam));
        // ScrollBarPosition computes the new position from the current one, the scroll request and
        // the thumb, within 0..255 and with page kColourBarPage.
        const int position =
            ScrollBarPosition(GetScrollPos(bar, SB_CTL), LOWORD(wParam), thumb, 0, 255, kColourBarPage);
        SetValue(d->pupil, i, position);
        // True rewrites the hex text, so the text follows the bars.
        ShowPupil(dialog, true);
    }
}

bool PupilCommand(HWND dialog, WPARAM wParam) {
    PupilDialog* d = State(dialog);
    switch (LOWORD(wParam)) {
        // The hex text, not the bars, decides what OK accepts. Invalid text keeps the dialog open
        // with focus on the edit. Valid text is kept in redEyePupilText for the next dialog.
        case IDOK: {
            PupilSetting typed;
            const std::string text = ItemText(dialog, IDC_REDEYE_HEX, 64);
            if (!ParsePupilText(text, &typed)) {
                ShowMessage("The pupil colour and sensitivity must be eight hexadecimal digits (RRGGBBSS).",
                            "Viewer", kMbOk | kMbIconWarning);
                SetFocus(GetDlgItem(dialog, IDC_REDEYE_HEX));
                return true;
            }
            d->pupil = typed;
            redEyePupilText = PupilText(typed);
            EndDialog(dialog, IDOK);
            return true;
        }
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return true;
        // Reset parses the default text into the setting and redraws everything from it.
        case IDC_REDEYE_RESET:
            ParsePupilText(kDefaultPupilText, &d->pupil);
            ShowPupil(dialog, true);
            return true;
        case IDC_REDEYE_HEX:
            // Typing eight digits moves the bars and the preview along.
            if (HIWORD(wParam) == EN_CHANGE && !d->filling &&
                ParsePupilText(ItemText(dialog, IDC_REDEYE_HEX, 64), &d->pupil))
                ShowPupil(dialog, false);
            return true;
        // False lets the dialog manager handle the command.
        default: return false;
    }
}

INT_PTR PupilMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // Stored first because State() is used on the very next line.
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            // Starts from the last accepted text, falling back to the default when it does not
            // parse.
            if (!ParsePupilText(redEyePupilText, &State(dialog)->pupil)) ParsePupilText(kDefaultPupilText, &State(dialog)->pupil);
            ShowPupil(dialog, true);
            return TRUE;
        case WM_VSCROLL:
        case WM_HSCROLL: PupilScroll(dialog, wParam, lParam); return TRUE;
        case WM_COMMAND: return PupilCommand(dialog, wParam) ? TRUE : FALSE;
        default: return FALSE;
    }
}

INT_PTR CALLBACK PupilProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] { return PupilMessage(dialog, message, wParam, lParam); });
}

// Shows the picture after the display mode changed: layout, window placement (skipped in batch
// runs), title with the new size, repaint.
void ShowLaidOut() {
    ApplyDisplayMode();
    if (RunMode != RUN_BATCH) PlaceWindow();
    RetitleWithNewSize();
    RedrawImage();
}

// Back to the main menu and the display mode from before the cut-out.
void LeaveRedEyeMode(HWND window) {
    // The menus were swapped only when LoadMenuW succeeded, so a null `menu` means the main menu
    // was never replaced.
    if (shellState.menu != nullptr) {
        SetMenu(window, shellState.savedMenu);
        DestroyMenu(shellState.menu);
        shellState.menu = nullptr;
    }
    // Only the red-eye edit state is cleared; any other edit state is left as it is.
    if (EditState == EDIT_RED_EYE_AREA) EditState = EDIT_NONE;
    DisplayMode = shellState.savedMode;
    ShowTitle();
    ShowLaidOut();
}

}  // namespace

void StartRedEye(HWND window, const CropRect& area) {
    // A negative result means the cut-out could not be made. Nothing is saved or switched, and the
    // picture is only laid out again.
    if (BeginRedEye(area) < 0) {
        ShowLaidOut();
        return;
    }
    // Saved before Normal mode is forced, so LeaveRedEyeMode can restore it.
    shellState.savedMode = DisplayMode;
    DisplayMode = MODE_NORMAL;
    shellState.savedMenu = GetMenu(window);
    shellState.menu = LoadMenuW(AppInstance, TEXT("RedEye"));
    if (shellState.menu != nullptr) SetMenu(window, shellState.menu);
    // From here RedEyeWaiting is true while the session is active, so the next drag circles the
    // pupil.
    EditState = EDIT_RED_EYE_AREA;
    ShowLaidOut();
}

bool RedEyeWaiting() { return redEye.active && EditState == EDIT_RED_EYE_AREA; }

void RedEyePupilDragged(HWND window, const CropRect& cut) {
    // Drags outside a waiting session are ignored.
    if (!RedEyeWaiting()) return;
    try {
        // Converts the rectangle to corner coordinates, e.g. left 10 and width 20 give a right
        // edge of 30.
        RedEyeCircled(cut.left, cut.top, cut.left + cut.width, cut.top + cut.height);
    } catch (const char* text) {
        // The untouched copy of the cut-out could not be held: give the picture back.
        ShowMessage(text, "Red eye", kMbOk | kMbIconWarning);
        CancelRedEye();
        LeaveRedEyeMode(window);
        return;
    }
    RedrawImage();
    // On this stack frame, which outlasts the modal dialog that uses it through DWLP_USER.
    PupilDialog state;
    const INT_PTR answer =
        DialogBoxParamW(AppInstance, TEXT("REDEYEDLG"), window, PupilProc, reinterpret_cast<LPARAM>(&state));
    // Only IDOK corrects the picture; Cancel and a dialog that failed to open (-1) both give the
    // picture back.
    if (answer == IDOK) {
        FinishRedEye(state.pupil);
    } else {
        CancelRedEye();
    }
    // Reached after either answer, so the main menu and saved mode always return.
    LeaveRedEyeMode(window);
}

LRESULT OnRedEyeCancel(HWND window, int) {
    // Without an active session there is nothing to give back, and the menu is left alone.
    if (!redEye.active) return 0;
    CancelRedEye();
    LeaveRedEyeMode(window);
    return 0;
}

LRESULT OnRedEyeExit(HWND window, int) {
    if (!redEye.active) return 0;
    // The enlarged cut-out stays as the picture, one step that Undo takes back.
    redEye.whole.Free();
    // Freeing both copies ends the session without restoring anything; active and circled are
    // cleared so later commands see no session.
    redEye.cutUntouched.Free();
    redEye.active = redEye.circled = false;
    LeaveRedEyeMode(window);
    return 0;
}

bool RedEyeKey(HWND window, WPARAM key, bool shift) {
    if (!RedEyeWaiting()) return false;
    // Escape alone cancels; Shift with Escape or Enter exits. Every other key is still reported as
    // taken.
    if (key == VK_ESCAPE && !shift) OnRedEyeCancel(window, IDM_CANCEL);
    else if ((key == VK_ESCAPE || key == VK_RETURN) && shift) OnRedEyeExit(window, IDM_REDEYE_EXIT);
    return true;
}
