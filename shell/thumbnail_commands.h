// Thumbnail sheets in the program: the build and setup commands and browsing a sheet.
#pragma once

#include <windows.h>

// Lets the engine's sheets scale and label thumbnails, and measures the label height.
void InstallShellSheetHooks(HWND window);

// "Build &ThumbNails" (Ctrl+T) and "Setup &ThumbNails" (Shift+T).
LRESULT OnBuildThumbnails(HWND window, int id);
LRESULT OnThumbnailSetup(HWND window, int id);

// While a sheet is browsed: a right click opens the file under it, Escape or Enter goes
// back from a file to its sheet, and the next/previous commands step among the sheet's
// files. False when no sheet is browsed and the event is the program's usual one.
bool OnSheetRightClick(HWND window, int x, int y);
bool OnSheetReturnKey(HWND window);
bool OnSheetStep(HWND window, int command);
