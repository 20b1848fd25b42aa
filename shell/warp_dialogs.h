// The dialogs of the perspective corrections, of the background colour and of the mapping
// effects, and what their answers lead to.
#pragma once

#include <windows.h>

// "Trapezoidal Correction" (Shift+Y), "Parallelogram Correction" (Shift+P) and "Spherical
// Distortion Correction" (Ctrl+N), told apart by their command id: OK corrects the
// picture, "Get Colour" starts picking the background colour from the picture (the click
// reopens the dialog), Cancel ends.
void OnPerspectiveCorrection(HWND window, int id);
// "Setup Background Colour for Trapezoid and Rotate". After a colour was picked for it,
// the colour is shown first ("Display Pixel RGB Colour Value") and the dialog then opens
// with it in its hex field.
void OnBackgroundColour(HWND window);
// "Image Mapping" (Ctrl+M): OK runs the chosen effect on the picture.
void OnImageMapping(HWND window);
