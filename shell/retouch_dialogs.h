// "Borders" (BORDERDLG), "Pad Aspect Ratio" (PADOPTDLG) and "&Mosaic" (MOSAIC_DLG), the
// commands around their dialogs, and the mosaic of a scanned area.
#pragma once

#include <windows.h>

#include "ops/crop.h"

// Each shows its dialog; OK applies the edit to the current picture and lays the window
// out for its new size; Cancel changes nothing.
LRESULT OnBorders(HWND window, int id);
LRESULT OnPadAspect(HWND window, int id);
LRESULT OnMosaic(HWND window, int id);

// True after "&Mosaic" was left with "Full Image?" unticked: the next selection drag is
// the mosaic's area.
bool MosaicAreaArmed();
// Asks "Do you want to mosaic the image to the scanned area?" for `area` (picture pixels);
// OK makes the mosaic. Either way the next mosaic is of the whole picture again and the
// title is restored.
void MosaicScannedArea(HWND window, const CropRect& area);
