#include "desktop/printer.h"

#include <commdlg.h>

namespace {

// Why no printer could be had when the dialog ended without an error of its own: a system
// without any printer tells the user so and ends the dialog as if it were cancelled. The
// default printer, asked for without a dialog, then gives the error (no default printer).
DWORD ErrorWithoutDefaultPrinter(HWND window) {
    PRINTDLGW probe = {};
    probe.lStructSize = sizeof probe;
    probe.hwndOwner = window;
    probe.Flags = PD_RETURNDEFAULT;
    if (PrintDlgW(&probe)) {
        if (probe.hDevMode != nullptr) GlobalFree(probe.hDevMode);
        if (probe.hDevNames != nullptr) GlobalFree(probe.hDevNames);
        return 0;  // there is a printer: the user cancelled
    }
    return CommDlgExtendedError();
}

}  // namespace

HDC ChoosePrinter(HWND window, DWORD* error) {
    PRINTDLGW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    if (error != nullptr) *error = 0;
    if (PrintDlgW(&dialog)) {
        // The dialog's device blocks are not needed once the context exists.
        if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
        if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
        if (dialog.hDC != nullptr) return dialog.hDC;
    }
    DWORD code = CommDlgExtendedError();
    if (code == 0) code = ErrorWithoutDefaultPrinter(window);
    if (error != nullptr) *error = code;
    return nullptr;
}
