// The screen capture, and the turning of a device-dependent bitmap into a picture (the
// capture's and the opening bitmap's).
#pragma once

#include <windows.h>

class CDib;

// Turns `bitmap` into `picture` at 24 bits: the bitmap is read at its own depth (1, 4, 8
// or 24 bits, with its colour table through `palette` when not null) and converted
// through the table. 0, or -1 after a message with caption "Screen Capture" (`picture`
// is then left as it was).
int BitmapToImage(HBITMAP bitmap, HPALETTE palette, HWND window, CDib* picture);

// Captures the whole primary screen into `picture` (24 bits, HORZRES x VERTRES): the
// window is hidden and the windows beneath repaint first. 0, or -1 after a message;
// the window is shown again on success (the command shows it in every case).
int CaptureScreen(HWND window, CDib* picture);
