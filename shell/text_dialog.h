// "Add Text to Image": the dialog that chooses the text, its font and colours, and the
// placing of the text on the picture with the mouse.
#pragma once

#include <windows.h>

// The command (Shift+F): OK takes an undo step and waits for the press that places the
// text (state 14); Cancel changes nothing.
void OnAddText(HWND window);
// The size in picture pixels of the text to place with the chosen font; false when there
// is nothing to place.
bool TextPlacementSize(int* width, int* height);
// The button went up with the text's box at client point (x, y): asks "Insert text?";
// OK draws the text into the picture there, Cancel takes the undo step back. Either way
// the placement ends.
void FinishTextPlacement(HWND window, int x, int y);
