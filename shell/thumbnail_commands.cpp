// Thumbnail sheets in the program: "Build &ThumbNails", the "ThumbNail Setup" dialog, the
// labels drawn with the system's fonts, and browsing a sheet with the mouse and keys.
#include "shell/thumbnail_commands.h"

#include <vector>

#include "base/appstate.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/text.h"
#include "core/report.h"
#include "core/thumbs.h"
#include "desktop/printer.h"
#include "edit/animation.h"
#include "platform/host.h"
#include "sheets/thumbnail_sheet.h"
#include "view/thumb_setup.h"
#include "shell/commands.h"
#include "shell/dialog_common.h"
#include "shell/dibtext.h"
#include "shell/display.h"
#include "shell/mainwnd.h"
#include "shell/startup.h"

namespace {

// The labels: Arial 12 pixels high, weight 500, black on white; names wrap and end with
// an ellipsis where they do not fit.
int DrawLabelsWithGdi(CDib& sheet, const std::vector<SheetLabel>& labels) {
    // Every LOGFONTW field not set below stays zero. A positive lfHeight asks GDI to match the
    // character cell height, not the glyph height.
    LOGFONTW font = {};
    font.lfHeight = 12;
    font.lfWeight = 500;
    font.lfCharSet = DEFAULT_CHARSET;
    const WCHAR face[] = TEXT("Arial");
    // The count includes the terminating zero of the literal, so the copied face name ends in a
    // zero within lfFaceName.
    for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) font.lfFaceName[i] = face[i];
    for (const SheetLabel& label : labels) {
        // A label with empty text is skipped entirely, so nothing is drawn over its rectangle.
        if (label.text.empty()) continue;
        const RECT rect = {label.left, label.top, label.right, label.bottom};
        // DT_NOPREFIX keeps an '&' in a file name as a literal character instead of underlining
        // the next one. Wrapped labels break at words and end in an ellipsis; all others stay on
        // one line.
        const UINT format = DT_NOPREFIX | (label.wrap ? DT_WORDBREAK | DT_END_ELLIPSIS : DT_SINGLELINE);
        // The first failed draw stops the loop and returns -1. Labels drawn before it stay on the
        // sheet.
        if (DibDrawText(sheet, nullptr, rect, RGB(0, 0, 0), RGB(255, 255, 255), &font, OPAQUE,
                        Widen(label.text).c_str(), format) < 0)
            return -1;
    }
    // An empty label list also reaches here and reports success.
    return 0;
}

// The label line height: the character cell of the main window's font.
void MeasureTextHeight(HWND window) {
    // If no DC can be had, or GetTextMetricsW fails, textHeight keeps whatever value it held
    // before.
    HDC dc = GetDC(window);
    if (dc == nullptr) return;
    TEXTMETRICW metrics;
    // tmHeight is the ascent plus the descent, without external leading.
    if (GetTextMetricsW(dc, &metrics)) textHeight = metrics.tmHeight;
    ReleaseDC(window, dc);
}

// ------------------------------------------------------------ the setup dialog

void ShowChoice(HWND dialog, const ThumbSetupChoice& c) {
    // Radio ids must be consecutive in preset order: the preset index is an offset from the first
    // id (index 2 checks IDC_THUMB_SHEET_FIRST + 2). CheckRadioButton clears the others in the
    // range.
    CheckRadioButton(dialog, IDC_THUMB_SHEET_FIRST, IDC_THUMB_SHEET_LAST,
                     IDC_THUMB_SHEET_FIRST + SheetPresetIndex(c.sheetLetter));
    CheckRadioButton(dialog, IDC_THUMB_SIZE_FIRST, IDC_THUMB_SIZE_LAST,
                     IDC_THUMB_SIZE_FIRST + ThumbPresetIndex(c.thumbLetter));
    // Every number is written whatever radio is chosen, so disabled edits still show the stored
    // custom values.
    SetDlgItemInt(dialog, IDC_THUMB_SHEET_WIDTH, static_cast<UINT>(c.customSheetWidth), FALSE);
    SetDlgItemInt(dialog, IDC_THUMB_SHEET_HEIGHT, static_cast<UINT>(c.customSheetHeight), FALSE);
    SetDlgItemInt(dialog, IDC_THUMB_PERCENT, static_cast<UINT>(c.percent), FALSE);
    SetDlgItemInt(dialog, IDC_THUMB_WIDTH, static_cast<UINT>(c.customThumbWidth), FALSE);
    SetDlgItemInt(dialog, IDC_THUMB_HEIGHT, static_cast<UINT>(c.customThumbHeight), FALSE);
    SetDlgItemInt(dialog, IDC_THUMB_ACROSS, static_cast<UINT>(c.numAcross), FALSE);
    Check(dialog, IDC_THUMB_SHOW_NAMES, c.showNames);
    Check(dialog, IDC_THUMB_SHOW_SIZES, c.showSizes);
}

// Each edit is enabled only while its radio is chosen.
void EnableEdits(HWND dialog) {
    // The last radio of each group is the custom one. The second sheet radio owns the percent
    // field and the fifth size radio owns the across field.
    const bool custom = Checked(dialog, IDC_THUMB_SHEET_LAST);
    EnableWindow(GetDlgItem(dialog, IDC_THUMB_SHEET_WIDTH), custom);
    EnableWindow(GetDlgItem(dialog, IDC_THUMB_SHEET_HEIGHT), custom);
    EnableWindow(GetDlgItem(dialog, IDC_THUMB_PERCENT), Checked(dialog, IDC_THUMB_SHEET_FIRST + 1));
    const bool customThumb = Checked(dialog, IDC_THUMB_SIZE_LAST);
    EnableWindow(GetDlgItem(dialog, IDC_THUMB_WIDTH), customThumb);
    EnableWindow(GetDlgItem(dialog, IDC_THUMB_HEIGHT), customThumb);
    EnableWindow(GetDlgItem(dialog, IDC_THUMB_ACROSS), Checked(dialog, IDC_THUMB_SIZE_FIRST + 4));
}

// Gives the offset of the first checked button, e.g. 3 for IDC_THUMB_SIZE_FIRST + 3, or -1 when
// none in first..last is checked.
int CheckedIndex(HWND dialog, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (Checked(dialog, id)) return id - first;
    return -1;
}

// Read as unsigned. An empty, non-numeric or out-of-range entry fails, and the fallback (the
// stored value) is kept, so clearing a field never zeroes a setting.
int ItemNumber(HWND dialog, int id, int fallback) {
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
    return ok ? static_cast<int>(value) : fallback;
}

ThumbSetupChoice ReadChoice(HWND dialog) {
    // Starting from the current setup keeps every field the dialog does not show.
    ThumbSetupChoice c = CurrentThumbSetup();
    const int sheet = CheckedIndex(dialog, IDC_THUMB_SHEET_FIRST, IDC_THUMB_SHEET_LAST);
    const int thumb = CheckedIndex(dialog, IDC_THUMB_SIZE_FIRST, IDC_THUMB_SIZE_LAST);
    // The letter tables must have one entry per radio button. '?' stands for no checked button.
    c.sheetLetter = sheet < 0 ? '?' : kSheetPresetLetters[sheet];
    c.thumbLetter = thumb < 0 ? '?' : kThumbPresetLetters[thumb];
    c.customSheetWidth = ItemNumber(dialog, IDC_THUMB_SHEET_WIDTH, c.customSheetWidth);
    c.customSheetHeight = ItemNumber(dialog, IDC_THUMB_SHEET_HEIGHT, c.customSheetHeight);
    c.percent = ItemNumber(dialog, IDC_THUMB_PERCENT, c.percent);
    c.customThumbWidth = ItemNumber(dialog, IDC_THUMB_WIDTH, c.customThumbWidth);
    c.customThumbHeight = ItemNumber(dialog, IDC_THUMB_HEIGHT, c.customThumbHeight);
    c.numAcross = ItemNumber(dialog, IDC_THUMB_ACROSS, c.numAcross);
    c.showNames = Checked(dialog, IDC_THUMB_SHOW_NAMES);
    c.showSizes = Checked(dialog, IDC_THUMB_SHOW_SIZES);
    return c;
}

// The printer's page for "Print Page Size": false (the dialog stays open) when no printer
// was had; a printer that is not ready says so.
bool ReadPrinterPage(HWND dialog, SheetSurroundings& around) {
    DWORD error = 0;
    HDC printer = ChoosePrinter(dialog, &error);
    if (printer == nullptr) {
        // A null DC with a zero error shows nothing. A nonzero code is shown in hex, padded to
        // four characters.
        if (error != 0)
            ShowMessage(FormatText("Printer not ready! Error code %4X", static_cast<unsigned>(error)),
                        "SetupThumbNails", kMbOk | kMbIconWarning);
        return false;
    }
    // HORZRES and VERTRES give the printable area in device pixels; the DC is deleted once they
    // are read.
    around.pageWidth = GetDeviceCaps(printer, HORZRES);
    around.pageHeight = GetDeviceCaps(printer, VERTRES);
    DeleteDC(printer);
    return true;
}

// Only screen, frame, caption and menu sizes are filled here. The page fields are left as
// constructed unless ReadPrinterPage sets them.
SheetSurroundings MeasureSurroundings() {
    SheetSurroundings around;
    around.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    around.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    around.frameWidth = GetSystemMetrics(SM_CXFRAME);
    around.frameHeight = GetSystemMetrics(SM_CYFRAME);
    around.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    around.menuHeight = GetSystemMetrics(SM_CYMENU);
    return around;
}

INT_PTR OnSetupOk(HWND dialog) {
    const ThumbSetupChoice choice = ReadChoice(dialog);
    SheetSurroundings around = MeasureSurroundings();
    // Only sheet letter 'B' needs a printer page. Returning TRUE without EndDialog keeps the
    // dialog open for another choice.
    if (choice.sheetLetter == 'B' && !ReadPrinterPage(dialog, around)) return TRUE;
    ApplyThumbSetup(choice, around);
    EndDialog(dialog, IDOK);
    return TRUE;
}

INT_PTR ThumbSetupMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        // The controls are filled first, so EnableEdits sees the stored radio choices.
        case WM_INITDIALOG:
            ShowChoice(dialog, CurrentThumbSetup());
            EnableEdits(dialog);
            return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            // Checking the clicked button here keeps exactly one button per group checked, then
            // the edits follow the new choice.
            if (id >= IDC_THUMB_SHEET_FIRST && id <= IDC_THUMB_SHEET_LAST) {
                CheckRadioButton(dialog, IDC_THUMB_SHEET_FIRST, IDC_THUMB_SHEET_LAST, id);
                EnableEdits(dialog);
                return TRUE;
            }
            if (id >= IDC_THUMB_SIZE_FIRST && id <= IDC_THUMB_SIZE_LAST) {
                CheckRadioButton(dialog, IDC_THUMB_SIZE_FIRST, IDC_THUMB_SIZE_LAST, id);
                EnableEdits(dialog);
                return TRUE;
            }
            if (id == IDOK) return OnSetupOk(dialog);
            // Every other id, including Cancel, goes to CloseOnCancel, and its result is returned.
            return CloseOnCancel(dialog, wParam);
        }
        // FALSE leaves the message to the default dialog handling.
        default: return FALSE;
    }
}

INT_PTR CALLBACK ThumbSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return Guarded([&] { return ThumbSetupMessage(dialog, message, wParam); });
}

}  // namespace

// SheetLabelsHook is assigned after InstallSheetHooks, so this GDI drawer is the one left in place
// if that call sets the hook too.
void InstallShellSheetHooks(HWND window) {
    InstallSheetHooks();
    SheetLabelsHook = DrawLabelsWithGdi;
    MeasureTextHeight(window);
}

LRESULT OnBuildThumbnails(HWND window, int) {
    // Quick view ignores the command. A refusal from ConfirmLeaveImage returns before any state
    // changes.
    if (RunMode == RUN_QUICKVIEW) return 0;
    if (!ConfirmLeaveImage()) return 0;
    // The slide show and animation are stopped and the mode reset to normal before the build,
    // which may switch RunMode to browsing.
    EndSlideShow(window);
    StopAnimation();
    RunMode = RUN_NORMAL;
    // Measured again on each build, so the label height follows the window's current font.
    MeasureTextHeight(window);
    HostSetWaitCursor(true);
    const int result = BuildThumbnailSheet();
    HostSetWaitCursor(false);
    // The picture size is remembered only when the build returned 0 and left the program browsing
    // a sheet.
    if (result == 0 && RunMode == RUN_TNS_BROWSE) RememberPictureSize();
    return 0;
}

LRESULT OnThumbnailSetup(HWND window, int) {
    if (RunMode == RUN_QUICKVIEW) return 0;
    // The dialog's result is ignored: OnSetupOk already applied the choice before closing.
    DialogBoxParamW(AppInstance, TEXT("THUMBSETUPDLG"), window, ThumbSetupProc, 0);
    return 0;
}

bool OnSheetRightClick(HWND window, int x, int y) {
    // Returning false lets the usual right-click handling run.
    if (RunMode != RUN_TNS_BROWSE) return false;
    StopAnimation();
    // The client point is turned into picture coordinates before the sheet entry under it is
    // looked up.
    const DisplayPoint at = PictureAtClientPoint(window, x, y);
    if (OpenSheetEntry(at.x, at.y) == 0) RememberPictureSize();
    return true;
}

bool OnSheetReturnKey(HWND) {
    // Only a file opened from a sheet can go back to it.
    if (RunMode != RUN_FROM_TNS) return false;
    StopAnimation();
    ReturnToSheet();
    RememberPictureSize();
    return true;
}

bool OnSheetStep(HWND, int command) {
    if (RunMode != RUN_TNS_BROWSE && RunMode != RUN_FROM_TNS) return false;
    StopAnimation();
    int direction = 0;
    // The five-step commands move by one entry here, like next and previous. Any other command
    // passes direction 0.
    if (command == IDM_LOAD_NEXT || command == IDM_LOAD_FIFTH) direction = 1;
    else if (command == IDM_LOAD_PREVIOUS || command == IDM_LOAD_BACK_FIVE) direction = -1;
    if (StepSheetEntry(direction) == 0) RememberPictureSize();
    return true;
}
