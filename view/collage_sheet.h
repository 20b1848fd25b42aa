// The collage dialogs' arithmetic without windows: where the sheet is shown, the mapping
// between the mouse and the sheet, which item a click takes up, and the settings
// dialog's fields.
#pragma once

#include <cstdint>
#include <string>

// Where the sheet is shown: `areaWidth` x `areaHeight` is the dialog's display area; the
// sheet is stretched into the largest rectangle of its own aspect ratio inside it, centred
// in the other direction. Sets the display fields of the collage sheet.
void LayOutCollageDisplay(int areaWidth, int areaHeight);
// The display area of a dialog whose client area is `clientWidth` x `clientHeight`: 10
// pixels free on each side and room for two rows of buttons below it.
void CollageDisplayArea(int clientWidth, int clientHeight, int* areaWidth, int* areaHeight);

// Mouse position in the dialog's client area to sheet pixels (y from the top), and back.
void ScreenToSheet(int mouseX, int mouseY, int* sheetX, int* sheetY);
void SheetToScreen(int sheetX, int sheetY, int* mouseX, int* mouseY);
// The sheet's rectangle on the screen: left, top, right, bottom (right and bottom outside).
void SheetScreenRect(int* left, int* top, int* right, int* bottom);

// The first item in table order, not removed, whose turned picture's rectangle on the
// screen contains the mouse; -1 for none.
int PickCollageItem(int mouseX, int mouseY);

// The settings dialog's fields as text.
struct StyleDialogFields {
    std::string width, height, colour, maxWidth, maxHeight;
    bool keepAspect = false, resizeImages = false, showGrid = false;
};
// The fields the dialog opens with: the sheet's size and colour ("%06X", or "Using Dib"
// while the current image is the background), maxima 300 and 300.
StyleDialogFields StyleDialogStart();
// Stores fields the user confirmed: empty when they were taken, else the message naming
// the field that is wrong (the sheet's sides 1..65535, the maxima 1..65535, six hex digits
// unless the current image is the background).
std::string StoreStyleDialog(const StyleDialogFields& fields);
