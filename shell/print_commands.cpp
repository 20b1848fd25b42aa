// Print and Print Setup: the printer is chosen, the picture printed on one page, and the
// page's margins and label set up.
#include "shell/command_table.h"

#include <commdlg.h>
#include <winspool.h>

#include "base/ids.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/report.h"
#include "desktop/print.h"
#include "desktop/printer.h"
#include "platform/host.h"
#include "shell/dialog_common.h"
#include "shell/startup.h"
#include "view/print_layout.h"

namespace {

// Serves both as the user-label edit's typing limit and as the size given to ItemText when the
// label is read back, so the two cannot disagree.
constexpr int kUserLabelUnits = 259;

// Copies printSettings into the dialog's controls; TakeSetup copies them back the other way.
void ShowSetup(HWND dialog) {
    const PrintSettings& s = printSettings;
    SetText(dialog, IDC_PRINT_MARGIN, FormatText("%d", s.marginMm));
    SetText(dialog, IDC_PRINT_FONT_SIZE, FormatText("%d", s.labelFontSize));
    Check(dialog, IDC_PRINT_NAME, s.labelName);
    Check(dialog, IDC_PRINT_PATH, s.labelPath);
    Check(dialog, IDC_PRINT_USER, s.labelUser);
    SetText(dialog, IDC_PRINT_USER_TEXT, s.userLabel);
}

// A label box was clicked (and has toggled itself): the boxes that exclude it follow.
void FollowLabelClick(HWND dialog, int id) {
    // Reads the three boxes after the clicked one has already toggled. ApplyPrintLabelClick then
    // adjusts the set, and all three are written back so the boxes show the result.
    PrintLabelChecks checks{Checked(dialog, IDC_PRINT_NAME), Checked(dialog, IDC_PRINT_PATH),
                            Checked(dialog, IDC_PRINT_USER)};
    ApplyPrintLabelClick(checks, id);
    Check(dialog, IDC_PRINT_NAME, checks.labelName);
    Check(dialog, IDC_PRINT_PATH, checks.labelPath);
    Check(dialog, IDC_PRINT_USER, checks.labelUser);
}

void TakeSetup(HWND dialog) {
    PrintSettings& s = printSettings;
    // Margin and font size pass through MarginFromField and FontSizeFromField rather than being
    // stored as typed text.
    s.marginMm = MarginFromField(ItemText(dialog, IDC_PRINT_MARGIN, 32));
    s.labelFontSize = FontSizeFromField(ItemText(dialog, IDC_PRINT_FONT_SIZE, 32));
    s.labelName = Checked(dialog, IDC_PRINT_NAME);
    s.labelPath = Checked(dialog, IDC_PRINT_PATH);
    s.labelUser = Checked(dialog, IDC_PRINT_USER);
    s.userLabel = ItemText(dialog, IDC_PRINT_USER_TEXT, kUserLabelUnits);
}

// Label-box clicks are handled before OK/Cancel. TakeSetup runs only on IDOK, so Cancel leaves
// printSettings untouched, and every other command goes to CloseOnOkOrCancel.
INT_PTR PrintSetupMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_INITDIALOG:
            // The limit is set before ShowSetup fills the edit, so the typing limit is in place
            // once the dialog shows.
            SendDlgItemMessageW(dialog, IDC_PRINT_USER_TEXT, EM_LIMITTEXT, kUserLabelUnits, 0);
            ShowSetup(dialog);
            return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const bool labelBox = id == IDC_PRINT_NAME || id == IDC_PRINT_PATH || id == IDC_PRINT_USER;
            // Only click notifications count; other notifications from the same boxes fall through
            // to the OK/Cancel handling.
            if (labelBox && HIWORD(wParam) == BN_CLICKED) {
                FollowLabelClick(dialog, id);
                return TRUE;
            }
            if (id == IDOK) TakeSetup(dialog);
            return CloseOnOkOrCancel(dialog, wParam);
        }
        default: return FALSE;
    }
}

// Whether any printer is installed on this machine.
bool AnyPrinterInstalled() {
    DWORD needed = 0, count = 0;
    // With no buffer and a size of 0, the call only reports the bytes it would need. A non-zero
    // `needed` therefore means at least one local or connected printer exists; `count` is not
    // used.
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    return needed > 0;
}

INT_PTR CALLBACK PrintSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Guarded runs the handler and returns its result.
    return Guarded([&] { return PrintSetupMessage(dialog, message, wParam); });
}

}  // namespace

LRESULT OnPrint(HWND window, int) {
    ShowCursorCounted(true);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    DWORD error = 0;
    HDC printer = ChoosePrinter(window, &error);
    // Windows reports a machine without printers as "no default printer"; Wine shows its
    // notice and then answers as if the user had cancelled.
    if (printer == nullptr && error == 0 && !AnyPrinterInstalled()) error = PDERR_NODEFAULTPRN;
    if (printer == nullptr) {
        // No DC and error 0 means the user cancelled the printer dialog, so no message is shown.
        if (error != 0)
            ShowMessage(FormatText("Printer not ready! Error code %4X", static_cast<unsigned>(error)), "Viewer",
                        kMbOk | kMbIconWarning);
    } else {
        // Set again after the printer dialog, since the cursor may have changed while it was open.
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        const int result = PrintImage(printer, CurrentImage.fullPath);
        // The DC is deleted before the result is checked, so it is freed whether printing worked
        // or not.
        DeleteDC(printer);
        if (result == 0) ShowMessage("Error printing!", "Viewer", kMbOk | kMbIconWarning);
    }
    // Reached on every path, so the arrow always replaces the wait cursor.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return 0;
}

LRESULT OnPrintSetup(HWND window, int) {
    ShowCursorCounted(true);
    // The dialog's result is ignored; the settings were already stored by TakeSetup when OK was
    // pressed.
    DialogBoxParamW(AppInstance, TEXT("PRINTSETUPDLG"), window, PrintSetupProc, 0);
    return 0;
}
