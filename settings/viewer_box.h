// The quick viewer's screen box and the file LUM.DAT that keeps it between runs, as the
// text "%d %d %d %d" (x, y, width, height; x and y are the screen position of the client
// area).
#pragma once

#include <string>

struct ViewerBox {
    int x = 360;
    int y = 360;
    int width = 200;
    int height = 200;
};

// Takes four integers separated by blanks, tabs or line ends from the first 100 bytes of
// `text` into `box`, then keeps the box on the screen: x and y between 0 and the screen
// size less 11, width and height at least 10. Text without four integers leaves the box
// as it was (and still clamps it). True when four integers were read.
bool ParseViewerBox(const std::string& text, int screenWidth, int screenHeight, ViewerBox* box);
// Reads LUM.DAT at `path` into `box` as ParseViewerBox does; a missing or unreadable file
// leaves the box as it was. True when the file gave the box.
bool ReadViewerBox(const std::string& path, int screenWidth, int screenHeight, ViewerBox* box);
// The text LUM.DAT holds.
std::string ViewerBoxText(const ViewerBox& box);
// Writes the box to `path` (replacing the file only once the new one is complete):
// 0, or a negative WriteResult.
int WriteViewerBox(const std::string& path, const ViewerBox& box);
