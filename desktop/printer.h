// The printer the user chooses in the system's print dialog.
#pragma once

#include <windows.h>

// Shows the print dialog (no page numbers, no selection) and returns the chosen printer's
// device context, which the caller deletes; null when there is none, with *error the
// common dialog's error code (0 when the user cancelled).
HDC ChoosePrinter(HWND window, DWORD* error);
