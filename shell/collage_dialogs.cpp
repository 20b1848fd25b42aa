/*
 * Runs the collage command, which shows a settings dialog and then a modal sheet dialog. The
 * settings dialog's OK stores the sheet's size, colour and limits. In the sheet dialog a press
 * picks an item, a drag moves an inverted outline, and the release drops the item there; its
 * buttons add, turn, scale and remove items, save a script, complete or cancel. The mouse state
 * lives in a SheetDialog on RunSheetDialog's stack; it is passed in through DialogBoxParamW's
 * lParam and kept in DWLP_USER. The collage data itself (collageStyle, collageItems, selectedItem)
 * is shared with the sheet and display modules, and a static object makes opening a collage script
 * show the same sheet dialog.
 */
#include "shell/collage_dialogs.h"

#include <algorithm>
#include <string>

#include "base/ids.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/filetype.h"
#include "edit/animation.h"
#include "open/open.h"
#include "platform/host.h"
#include "sheets/collage.h"
#include "view/collage_sheet.h"
#include "shell/command_table.h"
#include "shell/dialog_common.h"
#include "shell/open_dialog.h"
#include "shell/retouch_dialogs.h"
#include "shell/startup.h"

namespace {

// The buffer size ItemText is given for each of the five text fields of the style dialog.
constexpr int kFieldUnits = 16;

void CollageBox(HWND owner, const char* text) {
    MessageBoxW(owner, Widen(text).c_str(), Widen(kCollageCaption).c_str(), MB_OK | MB_ICONWARNING);
}

// ------------------------------------------------------------------ STYLEDLG

void ShowStyleFields(HWND dialog, const StyleDialogFields& f) {
    SetText(dialog, IDC_STYLE_WIDTH, f.width);
    SetText(dialog, IDC_STYLE_HEIGHT, f.height);
    SetText(dialog, IDC_STYLE_COLOUR, f.colour);
    SetText(dialog, IDC_STYLE_MAX_WIDTH, f.maxWidth);
    SetText(dialog, IDC_STYLE_MAX_HEIGHT, f.maxHeight);
    Check(dialog, IDC_STYLE_KEEP_ASPECT, f.keepAspect);
    Check(dialog, IDC_STYLE_RESIZE, f.resizeImages);
    Check(dialog, IDC_STYLE_GRID, f.showGrid);
}

StyleDialogFields ReadStyleFields(HWND dialog) {
    StyleDialogFields f;
    f.width = ItemText(dialog, IDC_STYLE_WIDTH, kFieldUnits);
    f.height = ItemText(dialog, IDC_STYLE_HEIGHT, kFieldUnits);
    f.colour = ItemText(dialog, IDC_STYLE_COLOUR, kFieldUnits);
    f.maxWidth = ItemText(dialog, IDC_STYLE_MAX_WIDTH, kFieldUnits);
    f.maxHeight = ItemText(dialog, IDC_STYLE_MAX_HEIGHT, kFieldUnits);
    f.keepAspect = Checked(dialog, IDC_STYLE_KEEP_ASPECT);
    f.resizeImages = Checked(dialog, IDC_STYLE_RESIZE);
    f.showGrid = Checked(dialog, IDC_STYLE_GRID);
    return f;
}

INT_PTR StyleMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        // Returning TRUE from WM_INITDIALOG lets the dialog manager give the first control the
        // focus.
        case WM_INITDIALOG: ShowStyleFields(dialog, StyleDialogStart()); return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_STYLE_USE_CURRENT: {
                    // The settings typed so far stay; the sheet takes the picture's size.
                    StyleDialogFields f = ReadStyleFields(dialog);
                    UseCurrentImageAsBackground();
                    // Width, height and colour are replaced only when a background was really
                    // taken; otherwise the fields typed so far come back unchanged.
                    if (collageStyle.useBackground) {
                        f.width = FormatText("%d", collageStyle.width);
                        f.height = FormatText("%d", collageStyle.height);
                        f.colour = "Using Dib";
                    }
                    ShowStyleFields(dialog, f);
                    return TRUE;
                }
                case IDOK: {
                    // StoreStyleDialog answers with an empty string when the fields were stored,
                    // or with the problem's text; the dialog then stays open so the field can be
                    // corrected.
                    const std::string problem = StoreStyleDialog(ReadStyleFields(dialog));
                    if (!problem.empty()) {
                        CollageBox(dialog, problem.c_str());
                        return TRUE;
                    }
                    EndDialog(dialog, IDOK);
                    return TRUE;
                }
                case IDCANCEL:
                    // A background chosen in a cancelled dialog is not kept.
                    collageStyle.useBackground = false;
                    collageStyle.background.Free();
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                default: return FALSE;
            }
        default: return FALSE;
    }
}

INT_PTR CALLBACK StyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // The style dialog is opened without a parameter, so lParam is not used.
    return Guarded([&] { return StyleMessage(dialog, message, wParam); });
}

// ------------------------------------------------------------------ STYLESHEETDLG

// What the sheet dialog is doing with the mouse.
struct SheetDialog {
    // Set by a first press on an item, or by "Get next file" when the new item was added, so that
    // the press which follows drags it straight away.
    bool picked = false;    // the selected item follows the next press, drag and release
    bool dragging = false;  // a button is down over the sheet
    // The frame that is inverted on screen now; inverting it again is the only way it is erased.
    bool outlineShown = false;
    RECT outline = {0, 0, 0, 0};
};

// The order places the buttons: indices 0 to 4 form the upper row and 5 to 9 the lower, left to
// right.
const int kSheetButtons[] = {IDC_SHEET_NEXT_FILE, IDC_SHEET_ADD_BORDER, IDC_SHEET_ROTATE_LEFT,
                             IDC_SHEET_ROTATE_RIGHT, IDC_SHEET_REDUCE, IDC_SHEET_INCREASE,
                             IDC_SHEET_REMOVE, IDC_SHEET_SAVE_SCRIPT, IDC_SHEET_COMPLETE, IDCANCEL};

// The dialog covers the main window; the sheet fills the space above two rows of five
// buttons centred at 1/6 to 5/6 of the width.
void LayOutSheetDialog(HWND dialog) {
    RECT main;
    GetWindowRect(MainWindow, &main);
    // The dialog is never smaller than 640 by 480, even over a smaller main window.
    const int width = std::max<int>(main.right - main.left, 640), height = std::max<int>(main.bottom - main.top, 480);
    MoveWindow(dialog, main.left, main.top, width, height, FALSE);
    RECT client;
    GetClientRect(dialog, &client);
    int areaWidth, areaHeight;
    CollageDisplayArea(client.right, client.bottom, &areaWidth, &areaHeight);
    LayOutCollageDisplay(areaWidth, areaHeight);
    // For a client width of 1200: the width is max(40, 200 - 6) = 194, the centres fall at 200,
    // 400, …, 1000, so button 0 spans 103 to 297.
    const int buttonWidth = std::max(40, static_cast<int>(client.right / 6 - 6)), buttonHeight = 24;
    for (int i = 0; i < 10; ++i) {
        const int centre = static_cast<int>(client.right * ((i % 5) + 1) / 6);
        // The upper row sits 60 pixels above the client's bottom and the lower row 32 above it,
        // leaving 4 pixels between the 24-pixel rows.
        const int top = static_cast<int>(client.bottom) - (i < 5 ? 60 : 32);
        MoveWindow(GetDlgItem(dialog, kSheetButtons[i]), centre - buttonWidth / 2, top, buttonWidth, buttonHeight,
                   FALSE);
    }
}

void PaintSheet(HWND dialog, const SheetDialog& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    const CDib& sheet = collageStyle.sheet;
    // With no sheet nothing is drawn, but EndPaint still runs to end the paint.
    if (dc != nullptr && !sheet.Empty()) {
        int left, top, right, bottom;
        SheetScreenRect(&left, &top, &right, &bottom);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, left, top, right - left, bottom - top, 0, 0, sheet.width, sheet.height, sheet.bits,
                      reinterpret_cast<const BITMAPINFO*>(sheet.info), DIB_RGB_COLORS, SRCCOPY);
        // The repaint has just covered the old frame, so one inversion shows it again and
        // outlineShown stays true.
        if (state.outlineShown) {
            SetROP2(dc, R2_NOT);
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, state.outline.left, state.outline.top, state.outline.right, state.outline.bottom);
        }
    }
    EndPaint(dialog, &paint);
}

// Inverts the outline's frame: drawn twice, it is gone.
void InvertOutline(HWND dialog, const RECT& r) {
    HDC dc = GetDC(dialog);
    if (dc == nullptr) return;
    SetROP2(dc, R2_NOT);
    // The stock null brush leaves the rectangle's inside untouched; the previous object is
    // selected back before the DC is released.
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
}

void MoveOutline(HWND dialog, SheetDialog& state, int x, int y) {
    // The old frame is erased before anything else, so a return without a pick leaves no frame on
    // screen.
    if (state.outlineShown) InvertOutline(dialog, state.outline);
    state.outlineShown = false;
    if (!state.picked || selectedItem < 0) return;
    const CDib& picture = collageItems[selectedItem].rotated;
    int right, bottom, left0, top0;
    SheetToScreen(0, 0, &left0, &top0);
    SheetToScreen(picture.width, picture.height, &right, &bottom);
    // The frame's size is the screen distance from the sheet's origin to the rotated picture's far
    // corner, so it matches the picture at display scale.
    state.outline = {x, y, x + right - left0, y + bottom - top0};
    InvertOutline(dialog, state.outline);
    state.outlineShown = true;
}

// From a press to its release the mouse stays over the sheet.
void ConfineMouse(HWND dialog) {
    int left, top, right, bottom;
    SheetScreenRect(&left, &top, &right, &bottom);
    POINT corners[2] = {{left, top}, {right, bottom}};
    ClientToScreen(dialog, &corners[0]);
    ClientToScreen(dialog, &corners[1]);
    const RECT area = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // A failed clip only warns; the drag goes on with the mouse free.
    if (!ClipCursor(&area)) CollageBox(dialog, "Can't clip cursor. Position of image may not be correct.");
}

void PressOnSheet(HWND dialog, SheetDialog& state, int x, int y) {
    // Without a pick, the press takes the item under the mouse; when there is none, a drag still
    // starts, but with no outline.
    if (!state.picked) {
        selectedItem = PickCollageItem(x, y);
        if (selectedItem >= 0) {
            const CollageItem& item = collageItems[selectedItem];
            // The sheet is redrawn without the item and painted at once, so the item vanishes from
            // its place before its outline appears.
            RedrawSheetWithout(selectedItem);
            InvalidateRect(dialog, nullptr, FALSE);
            UpdateWindow(dialog);
            // x and y become the item's top-left corner on screen, and the cursor is moved there,
            // so the outline starts exactly where the item was.
            SheetToScreen(item.x, item.y, &x, &y);
            POINT corner = {x, y};
            ClientToScreen(dialog, &corner);
            SetCursorPos(corner.x, corner.y);
            state.picked = true;
        }
    }
    state.dragging = true;
    // Capture keeps the mouse messages coming to the dialog until the release.
    SetCapture(dialog);
    ConfineMouse(dialog);
    MoveOutline(dialog, state, x, y);
}

void DragOverSheet(HWND dialog, SheetDialog& state, int x, int y) {
    if (!state.dragging) return;
    MoveOutline(dialog, state, x, y);
    int sx, sy;
    ScreenToSheet(x, y, &sx, &sy);
    // During a drag the title shows the point in sheet coordinates.
    HostSetTitle(FormatText("x=%d, y=%d", sx, sy));
}

void ReleaseOverSheet(HWND dialog, SheetDialog& state, int x, int y) {
    if (!state.dragging) return;
    // The frame, the cursor clip and the capture are all released before the drop, so none of them
    // outlasts the drag.
    if (state.outlineShown) InvertOutline(dialog, state.outline);
    state.outlineShown = false;
    state.dragging = false;
    ClipCursor(nullptr);
    ReleaseCapture();
    int sx, sy;
    ScreenToSheet(x, y, &sx, &sy);
    // A picked item lands at the sheet point of the release; a press and release without a pick
    // only redraws the grid when it is shown.
    if (state.picked) DropCollageItem(selectedItem, sx, sy);
    else if (showGrid) DrawCollageGrid(collageStyle.sheet);
    state.picked = false;
    HostSetTitle(kCollageCaption);
    InvalidateRect(dialog, nullptr, FALSE);
}

// "&Get next file": a picture (never a script) loaded as the current image, with a border
// when asked for, becomes the next item, which follows the next click.
void GetNextFile(HWND dialog, SheetDialog& state) {
    WCHAR buffer[MAX_PATH] = {};
    // A negative answer means the file dialog was cancelled.
    if (ChooseFileToOpen(dialog, buffer, TEXT("Collage Image")) < 0) return;
    const std::string path = Narrow(buffer);
    FileType type = FT_UNSUPPORTED;
    // A type that cannot be told from the name is not refused here; only a recognised script file
    // is.
    if (FileTypeFromName(path, &type) == 0 && type == FT_CLG) {
        CollageBox(dialog, "Loading a collage sheet script file is illegal here!");
        return;
    }
    HostSetTitle("Loading Image");
    if (LoadImageFile(LoadRequest(path)) < 0) return;
    // The border is applied through the Borders command to the current image before it becomes an
    // item; the check box is then cleared, so each border is asked for once.
    if (Checked(dialog, IDC_SHEET_ADD_BORDER)) {
        OnBorders(MainWindow, IDM_BORDERS);
        Check(dialog, IDC_SHEET_ADD_BORDER, false);
    }
    StopAnimation();
    // The new item is ready to follow the next press only when AddCollageItem succeeded.
    state.picked = AddCollageItem(path) >= 0;
}

void ChangeItem(HWND dialog, int degrees, double factor) {
    if (selectedItem < 0) return;
    ChangeSelectedItem(degrees, factor);
    // selectedItem is checked again after the change.
    if (selectedItem >= 0) {
        const CollageItem& item = collageItems[selectedItem];
        HostSetTitle(degrees != 0 ? FormatText("Rotation %d", item.rotation) : FormatText("Scale %f", item.scale));
    }
    InvalidateRect(dialog, nullptr, FALSE);
}

INT_PTR SheetCommand(HWND dialog, SheetDialog& state, int id) {
    switch (id) {
        case IDC_SHEET_NEXT_FILE: GetNextFile(dialog, state); break;
        case IDC_SHEET_ROTATE_LEFT: ChangeItem(dialog, -5, 1.0); break;
        case IDC_SHEET_ROTATE_RIGHT: ChangeItem(dialog, 5, 1.0); break;
        // Reducing divides by the same 1.2 that increasing multiplies by, so one step of each
        // brings the scale back.
        case IDC_SHEET_REDUCE: ChangeItem(dialog, 0, 1.0 / 1.2); break;
        case IDC_SHEET_INCREASE: ChangeItem(dialog, 0, 1.2); break;
        case IDC_SHEET_REMOVE:
            RemoveSelectedItem();
            // The pick is cleared so the next press does not drag an item that has just been
            // removed.
            state.picked = false;
            break;
        case IDC_SHEET_SAVE_SCRIPT: {
            std::string path;
            // The picture keeps its own save type: a script is no type it can be saved as.
            const FileType pictureType = CurrentImage.saveType;
            // A failed write has been reported; the sheet stays open either way.
            if (ChooseScriptSaveName(dialog, &path) == 0) SaveCollageScript(path);
            // The save type is put back whether or not a script was written.
            CurrentImage.saveType = pictureType;
            break;
        }
        case IDC_SHEET_COMPLETE:
            CompleteCollage();
            // Result 1 is what RunSheetDialog reports as a completed sheet; the cancel path below
            // releases the collage and ends with 0.
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            ReleaseCollage();
            EndDialog(dialog, 0);
            return TRUE;
        default: return FALSE;
    }
    // After each button that leaves the dialog open, the whole dialog is repainted.
    InvalidateRect(dialog, nullptr, FALSE);
    return TRUE;
}

INT_PTR SheetMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is null until WM_INITDIALOG stores it; SheetProc stops every other message before
    // that.
    auto* state = reinterpret_cast<SheetDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // The casts to short keep negative client coordinates: a word of 0xFFF6 becomes -10, not
    // 65526.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (message) {
        case WM_INITDIALOG:
            // lParam here is the SheetDialog address that RunSheetDialog passed to
            // DialogBoxParamW.
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            // Opened from a script, the sheet and its items are there already.
            if (!collageScriptMode) BeginCollageSheet();
            LayOutSheetDialog(dialog);
            HostSetTitle(kCollageCaption);
            return TRUE;
        case WM_PAINT: PaintSheet(dialog, *state); return TRUE;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: PressOnSheet(dialog, *state, x, y); return TRUE;
        case WM_MOUSEMOVE: DragOverSheet(dialog, *state, x, y); return TRUE;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: ReleaseOverSheet(dialog, *state, x, y); return TRUE;
        case WM_COMMAND: return SheetCommand(dialog, *state, LOWORD(wParam));
        default: return FALSE;
    }
}

INT_PTR CALLBACK SheetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] {
        // No stored state means WM_INITDIALOG has not run yet, so the message is left to the
        // default handling.
        if (message != WM_INITDIALOG && GetWindowLongPtrW(dialog, DWLP_USER) == 0) return static_cast<INT_PTR>(FALSE);
        return SheetMessage(dialog, message, wParam, lParam);
    });
}

// 1 when the sheet was completed, 0 when cancelled (or the dialog could not be shown).
int RunSheetDialog(HWND owner) {
    SheetDialog state;
    try {
        const INT_PTR result =
            DialogBoxParamW(AppInstance, TEXT("STYLESHEETDLG"), owner, SheetProc, reinterpret_cast<LPARAM>(&state));
        // If the dialog closed in the middle of a drag, the cursor would stay clipped without
        // this.
        if (state.dragging) ClipCursor(nullptr);
        // Every ending but a completed sheet, including a dialog that could not be created,
        // releases the collage.
        if (result != 1) ReleaseCollage();
        return result == 1 ? 1 : 0;
    } catch (...) {
        ReleaseCollage();
        return 0;
    }
}

int SheetDialogForScript() { return RunSheetDialog(MainWindow); }

// A script opened like a picture shows this dialog.
struct InstallSheetDialog {
    // The assignment runs during static initialisation, so the hook is set before any script can
    // be opened.
    InstallSheetDialog() { CollageSheetDialog = SheetDialogForScript; }
} installSheetDialog;

}  // namespace

LRESULT OnCollage(HWND window, int) {
    // Nothing happens when the user chooses to keep the current picture.
    if (!ConfirmLeaveImage()) return 0;
    // The sheet dialog opens only after the style dialog ended with OK.
    if (DialogBoxParamW(AppInstance, TEXT("STYLEDLG"), window, StyleProc, 0) != IDOK) return 0;
    try {
        RunSheetDialog(window);
    } catch (const char* text) {
        ShowEscapedException(text);
    }
    return 0;
}
