/*
 * Shows the system print dialog and returns the chosen printer's device context for the caller to
 * delete, freeing the dialog's DEVMODE and DEVNAMES blocks at once.
 */
#include "desktop/printer.h"

#include <commdlg.h>

HDC ChoosePrinter(HWND window, DWORD* error) {
    PRINTDLGW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    *error = 0;
    if (PrintDlgW(&dialog)) {
        // Only the context is wanted; the dialog's setting blocks go.
        if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
        if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
        return dialog.hDC;
    }
    *error = CommDlgExtendedError();
    return nullptr;
}
