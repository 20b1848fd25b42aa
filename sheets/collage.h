// Collage sheets: a picture of a chosen size and background on which up to 100 other
// pictures are placed, each scaled, turned and moved; and collage scripts (.CLG), the
// text files that record such an arrangement.
//
// The sheet and the items live while the collage dialog is open; completing or
// cancelling it releases them. The dialog itself belongs to the shell, which installs
// CollageSheetDialog; everything it does to the sheet is here.
#pragma once

#include <cstdint>
#include <string>

#include "core/dib.h"

// The collage sheet.
class CStyle {
public:
    virtual ~CStyle();
    int32_t width = 1280;
    int32_t height = 960;
    // Where the sheet is shown inside the dialog: the centring offset within the display
    // area and the size of the rectangle it is stretched into.
    int32_t displayX = 0;
    int32_t displayY = 0;
    int32_t displayWidth = 1280;
    int32_t displayHeight = 960;
    uint32_t backgroundColour = 0xFFFFFF;  // 0xRRGGBB
    CDib sheet;       // 24 bits
    CDib background;  // copy of the current image when it serves as the background
    bool useBackground = false;
};
extern CStyle collageStyle;

// The settings dialog's choices beside the sheet.
extern int maxImageWidth;
extern int maxImageHeight;
extern bool keepAspect;
extern bool showGrid;
extern bool resizeImages;

// One placed picture.
struct CollageItem {
    int32_t removed = 0;  // 1 after "Remove Current Image": skipped everywhere
    int32_t x = 0, y = 0;  // top-left corner of the turned picture on the sheet (y from the top)
    int32_t centreX = 0, centreY = 0;
    double scale = 1.0;
    int32_t rotation = 0;  // degrees
    double fitY = 1.0, fitX = 1.0;
    CDib loaded;   // the picture as loaded
    CDib scaled;   // loaded, resized by fit x scale
    CDib rotated;  // scaled, turned by rotation
    std::string path;  // UTF-8
};

constexpr int kMaxCollageItems = 100;
extern CollageItem collageItems[kMaxCollageItems];
extern int collageItemCount;  // records used, removed ones included
extern int selectedItem;      // -1: none

// Caption of every collage message box.
extern const char* const kCollageCaption;  // "Collage Sheet"

// The factors that fit a picture of `width` x `height` into the maximum image size:
// each side's maximum over its size, both the smaller one with keepAspect; 1 and 1
// without resizeImages.
void CollageFitFactors(int width, int height, double* fitX, double* fitY);

// A new sheet for the interactive dialog: the background copy, or width x height filled
// with the background colour, the grid on it with showGrid, and no items. Throws
// kDibAllocFailure.
void BeginCollageSheet();
// Makes the current image the sheet's background: its size becomes the sheet's size.
void UseCurrentImageAsBackground();
// Releases the sheet, the background copy and every item.
void ReleaseCollage();

// The picture just loaded as the current image becomes a new item: it is fitted (the
// current image is resized to it), and when fewer than 100 records are used it is added,
// selected, centred on half its fitted size. The item's index; -1 when the resize failed
// (reported, nothing added); -2 when the table is full.
int AddCollageItem(const std::string& path);

// Redraws the sheet: the background, then every item that is not removed, in table
// order, rebuilt from its loaded picture (scaled, turned, pasted about its centre).
void RenderCollage();
// Turns item `index`'s scaled picture by its rotation into its turned picture; corners
// outside the picture show the sheet beneath the item's place. 0, or -1 after reporting.
int RotateCollageItem(int index);
// Nine black lines each way at k x (width / 10) and k x (height / 10), the rows counted
// from the bottom, drawn into `sheet`.
void DrawCollageGrid(CDib& sheet);

// Background and every other item, for an item taken up to be moved.
void RedrawSheetWithout(int index);
// Puts item `index` down with its top-left corner at the sheet point (x, y).
void DropCollageItem(int index, int x, int y);
// Turns the selected item by `degrees` and multiplies its scale by `factor`, redraws the
// sheet and puts the item on top. Nothing without a selected item.
void ChangeSelectedItem(int degrees, double factor);
// Marks the selected item removed, releases its pictures and redraws the sheet.
void RemoveSelectedItem();
// Redraws the sheet and makes it the current image, then releases the collage. The
// picture is marked as made here: modified, without a file (its name "CollageSheet"),
// titled as a collage sheet.
void CompleteCollage();

// Collage scripts. Each returns 0, or -1 after reporting.
int LoadCollageScript(const std::string& path);
// Writes the script of the sheet and the items that are not removed; the file is
// replaced only when all of it was written.
int SaveCollageScript(const std::string& path);
// Opening a .CLG file: the script is read, every picture it names loaded, the sheet
// drawn and the dialog opened over it. A cancelled dialog rolls the undo history back.
int RunCollageScript(const std::string& path);
// True while the dialog was opened by RunCollageScript.
extern bool collageScriptMode;

// The shell's interactive dialog: 1 completed, 0 cancelled. Null: RunCollageScript
// leaves the sheet as drawn.
extern int (*CollageSheetDialog)();

// The reading of a script's text into the sheet settings and the item table (exposed
// for the fuzz target): 0, or the message of the failure.
const char* ParseCollageScript(const std::string& text);
// The text SaveCollageScript writes.
std::string CollageScriptText();
