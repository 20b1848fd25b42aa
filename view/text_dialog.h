// "Add Text to Image": the text, font and colours its dialog chooses, what each of the
// dialog's controls does to them, and the arithmetic of placing the text on the picture
// (the font height from a share of the picture's height, the box the text covers).
#pragma once

#include <cstdint>
#include <string>

// The dialog's 16 colours as Windows takes them (0x00BBGGRR).
constexpr int kTextColourCount = 16;
extern const uint32_t kTextColourTable[kTextColourCount];
// Background buttons are shown in this grey while the background is transparent.
constexpr uint32_t kTransparentButtonColour = 0xC0C0C0;

// The text typed into the dialog: at most this many UTF-16 units.
constexpr int kTextMaxUnits = 2047;
// The font height as a percentage of the picture's height: a field outside this range
// keeps the percentage it had. At 100 % the characters are already higher than the
// picture (points are larger than pixels); a larger share only makes the font rasteriser
// work on glyphs of no use.
constexpr int kTextPercentLow = 1;
constexpr int kTextPercentHigh = 100;

// The sample the dialog draws in its client area (pixels) after every change.
extern const char kTextSample[];
struct TextBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TextBox& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
constexpr TextBox kTextSampleArea{10, 210, 600, 350};

// The font the dialog builds: the fields of a Windows LOGFONT, whose face name stays empty.
struct TextFont {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = 0;  // 0 ANSI, 2 Symbol, 128 Shift JIS, 255 OEM
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;  // pitch in the low four bits, family in the high four
};

// What the dialog remembers for the run (not written to LUM.INI).
struct TextSettings {
    std::string text = "Hello World";  // UTF-8
    int heightPercent = 17;
    TextFont font;
    int textColour = 0;   // index into kTextColourTable
    int backColour = 15;  // index into kTextColourTable
    bool transparent = true;
    int mapping = 0;  // the "Mapping Mode" radio chosen, 0-6: recorded only
    int pitch = 0;    // 0 Default, 1 Fixed, 2 Variable
    int family = 0;   // 0 Don't Care ... 5 Decorative
};
extern TextSettings textSettings;

// The font height (negative: a character height in pixels) for a percentage of the
// picture's height: that share of the height (integer division) taken as points and
// scaled to a screen of `pixelsPerInch`, rounded half away from zero.
int TextFontHeight(int pictureHeight, int percent, int pixelsPerInch);
// The percentage typed into the field, or `fallback` when it is no whole number in range.
int TextPercentFromField(const std::string& field, int fallback);

// The dialog opens: the first radio button of each group is chosen and the font's angles,
// styles, character set and precisions are reset, weight 400. The caller then runs
// "Update" (TextFontHeight).
void OpenTextDialog(TextSettings& s);

// The states of the dialog's check boxes when a control was clicked.
struct TextChecks {
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool bold = false;
    bool transparent = false;
};
// A click on control `id`: true when it changed what the sample shows (the caller redraws
// the sample and the colour buttons). A click on any style box sets the weight to 900 with
// "Bold" ticked and 100 without.
bool TextDialogClick(TextSettings& s, int id, const TextChecks& checks);
// The colour that colour button `id` is painted in; false when `id` is no colour button.
bool TextButtonColour(const TextSettings& s, int id, uint32_t* colour);

// The box the text covers when its top-left corner lands on picture point (x, y), and
// the part of it that lies on a picture of `pictureWidth` x `pictureHeight`: false when
// none does (there is then nothing to draw).
TextBox TextBoxAt(int x, int y, int textWidth, int textHeight);
bool VisiblePartOfBox(const TextBox& box, int pictureWidth, int pictureHeight, TextBox* visible);
