// The quick view for the ZTreeWin file manager: the main window becomes a viewer in a
// fixed screen box that shows each file ZTreeWin's cursor is on, polling its record file
// every 300 ms (timer 5).
#pragma once

#include <windows.h>

#include <string>

// Command 52: starts the quick view, or stops it while it runs.
LRESULT OnQuickViewCommand(HWND window, int id);
// Command 152: the ZTreeWin background colour and label dialog.
LRESULT OnZTreeColourCommand(HWND window, int id);
// Timer 5: one poll of the record.
void OnQuickViewTimer(HWND window);
// WM_PAINT in quick-view mode.
void PaintQuickView(HWND window);
// WM_MOVE and WM_SIZE: in quick-view mode the box follows the window's client area.
void QuickViewWindowChanged(HWND window);
// The main window is being destroyed: while connected the box is saved and the record
// file closed.
void StopQuickViewAtExit(HWND window);
// Paints the viewer now: `text` (a status text) over the background, or the picture
// fitted into the box when it is empty; then places the window around the box.
void ShowQuickView(HWND window, const std::string& text);
