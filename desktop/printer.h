// Choosing a printer.
#pragma once

#include <windows.h>

// The system's print dialog owned by `window`: the chosen printer's device context, or
// null with *error set to the common dialog's error code (0 when the user cancelled).
HDC ChoosePrinter(HWND window, DWORD* error);
