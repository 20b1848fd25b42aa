// The model of the thumbnail setup dialog ("ThumbNail Setup"): the preset letters of the
// sheet and thumbnail sizes, which radio a stored letter opens on, and the sizes the
// choices give when the dialog is closed with OK.
#pragma once

// The sheet presets in the dialog's order; Full Screen is first.
constexpr int kSheetPresetCount = 9;
extern const char kSheetPresetLetters[kSheetPresetCount];  // A B C D E F G H Z
constexpr int kThumbPresetCount = 6;
extern const char kThumbPresetLetters[kThumbPresetCount];  // A B C D E Z

// The radio a stored letter opens on: an unknown sheet letter opens on Full Screen, an
// unknown thumbnail letter on 120 * 120.
int SheetPresetIndex(char letter);
int ThumbPresetIndex(char letter);

// What the screen offers a maximised main window, and the printer's page in pixels (0 x 0
// when none was asked for).
struct SheetSurroundings {
    int screenWidth = 0, screenHeight = 0;
    int frameWidth = 0, frameHeight = 0;
    int captionHeight = 0, menuHeight = 0;
    int pageWidth = 0, pageHeight = 0;
};

// The dialog's choices.
struct ThumbSetupChoice {
    char sheetLetter = 'A';
    char thumbLetter = 'B';
    int customSheetWidth = 1024, customSheetHeight = 768;
    int customThumbWidth = 100, customThumbHeight = 100;
    int percent = 50;    // of the printer's page, for Print Page Size
    int numAcross = 6;   // thumbnails across the sheet, for ThumbNails Across Page
    bool showNames = true;
    bool showSizes = true;
};

// The choices the settings hold now.
ThumbSetupChoice CurrentThumbSetup();
// Stores the choices: the sheet size first (an unknown letter gives 1024 x 768 and G),
// then the thumbnail size from it (unknown: 120 x 120 and C), the label options, and a
// new run for the next sheet build.
void ApplyThumbSetup(const ThumbSetupChoice& choice, const SheetSurroundings& around);
