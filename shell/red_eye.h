// Red-eye reduction: started by the "Red Eye Reduction" button of "Crop Image".
#pragma once

#include <windows.h>

#include "ops/crop.h"

// Cuts `area` (picture pixels) out, enlarges it, shows it in Normal mode under the
// "RedEye" menu and waits for a drag around the pupil.
void StartRedEye(HWND window, const CropRect& area);
// Whether a drag now circles the pupil.
bool RedEyeWaiting();
// The drag ended over the cut-out (`cut` in its pixels): the circle is drawn and "Red Eye
// Reduction" opens; OK corrects the whole picture, Cancel gives it back as it was.
void RedEyePupilDragged(HWND window, const CropRect& cut);
// The "RedEye" menu: "&Cancel" (Escape) gives the picture back as it was; "E&xit"
// (Shift+Escape, Shift+Enter) keeps the enlarged cut-out. Both return to the main menu.
LRESULT OnRedEyeCancel(HWND window, int id);
LRESULT OnRedEyeExit(HWND window, int id);
// The keys while the tool waits for the drag: true when the key was the tool's (every key
// is, so that nothing else starts meanwhile).
bool RedEyeKey(HWND window, WPARAM key, bool shift);
