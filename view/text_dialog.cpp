/*
 * Holds the "Add Text to Image" settings for the run in textSettings and applies each dialog click
 * to them. OpenTextDialog resets the radio groups and font styles, and TextDialogClick then maps a
 * control id to a field by testing which run of ids it falls in. TextButtonColour paints the
 * colour buttons from the same runs. Font height comes from a share of the picture's height scaled
 * by pixels per inch, and the text box is clipped to the picture.
 */
#include "view/text_dialog.h"

#include <algorithm>

#include "base/ids.h"
#include "base/ranges.h"

const uint32_t kTextColourTable[kTextColourCount] = {
    0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x000080, 0xC0C0C0,
    0x808080, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x00FFFF, 0xFFFFFF,
};

const char kTextSample[] =
    "0123456789 AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPqQqRrSsTtUuVvWwXxYyZz !@#$%^&*()_+-=";

// Shared by the dialog for the whole run; OpenTextDialog resets only part of it.
TextSettings textSettings;

namespace {

constexpr int kMappingCount = 7;
constexpr int kCharSetCount = 4;
constexpr int kPitchCount = 3;
constexpr int kFamilyCount = 6;
constexpr uint8_t kCharSets[kCharSetCount] = {0, 2, 128, 255};

// a x b / c in 64 bits, rounded half away from zero.
long long ScaleRounded(long long a, long long b, long long c) {
    // A zero divisor yields 0. A negative divisor moves its sign onto a so the division is by a
    // positive number. For example, a product of -9 over 2 gives (-9 - 1) / 2 = -5.
    if (c == 0) return 0;
    if (c < 0) {
        a = -a;
        c = -c;
    }
    const long long product = a * b;
    return product >= 0 ? (product + c / 2) / c : (product - c / 2) / c;
}

bool InRun(int id, int first, int count) { return id >= first && id < first + count; }

void SetPitchAndFamily(TextSettings& s) {
    // Pitch sits in the low four bits and family in the high four; for example pitch 2 and family
    // 5 give 0x52.
    s.font.pitchAndFamily = static_cast<uint8_t>(s.pitch | (s.family << 4));
}

}  // namespace

int TextFontHeight(int pictureHeight, int percent, int pixelsPerInch) {
    // For example, a 600-pixel picture at 17 % gives 102 points, and 102 × 96 / 72 = 136 at 96
    // dpi, so the result is -136.
    const long long points = static_cast<long long>(pictureHeight) * percent / 100;
    const long long pixels = ScaleRounded(points, pixelsPerInch, 72);
    // The clamp keeps the value within ±2147483647, so negating it always fits an int.
    return static_cast<int>(-std::clamp<long long>(pixels, -2147483647LL, 2147483647LL));
}

int TextPercentFromField(const std::string& field, int fallback) {
    return IntFromField(field, IntRange{kTextPercentLow, kTextPercentHigh}, fallback);
}

void OpenTextDialog(TextSettings& s) {
    // Height, width, text, colours and transparency keep their values across openings.
    s.mapping = 0;
    s.pitch = 0;
    s.family = 0;
    TextFont& f = s.font;
    f.escapement = 0;
    f.orientation = 0;
    f.italic = false;
    f.underline = false;
    f.strikeOut = false;
    f.charSet = kCharSets[0];
    f.outPrecision = 0;
    f.clipPrecision = 0;
    f.quality = 0;
    f.weight = 400;
    SetPitchAndFamily(s);
}

bool TextDialogClick(TextSettings& s, int id, const TextChecks& checks) {
    switch (id) {
        case IDC_TEXT_ITALIC:
        case IDC_TEXT_UNDERLINE:
        case IDC_TEXT_STRIKEOUT:
        // A click on any style box rereads all four boxes, so the font matches the boxes whichever
        // one was clicked.
        case IDC_TEXT_BOLD:
            s.font.italic = checks.italic;
            s.font.underline = checks.underline;
            s.font.strikeOut = checks.strikeOut;
            s.font.weight = checks.bold ? 900 : 100;
            return true;
        // The switch runs before the id runs below, so these ids win if a run overlaps them.
        case IDC_TEXT_TRANSPARENT: s.transparent = checks.transparent; return true;
        default: break;
    }
    if (InRun(id, IDC_TEXT_MAPPING_FIRST, kMappingCount)) {
        s.mapping = id - IDC_TEXT_MAPPING_FIRST;
        return true;
    }
    if (InRun(id, IDC_TEXT_CHARSET_FIRST, kCharSetCount)) {
        s.font.charSet = kCharSets[id - IDC_TEXT_CHARSET_FIRST];
        return true;
    }
    if (InRun(id, IDC_TEXT_PITCH_FIRST, kPitchCount) || InRun(id, IDC_TEXT_FAMILY_FIRST, kFamilyCount)) {
        // Pitch is told from family by comparing with the first family id, which requires the
        // pitch ids to number below the family ids.
        if (id < IDC_TEXT_FAMILY_FIRST) s.pitch = id - IDC_TEXT_PITCH_FIRST;
        else s.family = id - IDC_TEXT_FAMILY_FIRST;
        SetPitchAndFamily(s);
        return true;
    }
    if (InRun(id, IDC_TEXT_COLOUR_FIRST, kTextColourCount)) {
        s.textColour = id - IDC_TEXT_COLOUR_FIRST;
        return true;
    }
    if (InRun(id, IDC_TEXT_BACK_FIRST, kTextColourCount)) {
        s.backColour = id - IDC_TEXT_BACK_FIRST;
        return true;
    }
    return false;
}

bool TextButtonColour(const TextSettings& s, int id, uint32_t* colour) {
    if (InRun(id, IDC_TEXT_COLOUR_FIRST, kTextColourCount)) {
        *colour = kTextColourTable[id - IDC_TEXT_COLOUR_FIRST];
        return true;
    }
    if (InRun(id, IDC_TEXT_BACK_FIRST, kTextColourCount)) {
        *colour = s.transparent ? kTransparentButtonColour : kTextColourTable[id - IDC_TEXT_BACK_FIRST];
        return true;
    }
    return false;
}

TextBox TextBoxAt(int x, int y, int textWidth, int textHeight) {
    // A negative text size counts as zero, so the box is never inverted.
    return TextBox{x, y, x + std::max(textWidth, 0), y + std::max(textHeight, 0)};
}

bool VisiblePartOfBox(const TextBox& box, int pictureWidth, int pictureHeight, TextBox* visible) {
    // Clips to the picture's area. For example, box (-5, 10, 50, 30) on a 40 × 20 picture gives
    // (0, 10, 40, 20).
    const TextBox part{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, pictureWidth),
                       std::min(box.bottom, pictureHeight)};
    // When nothing is left, `visible` is not written.
    if (part.left >= part.right || part.top >= part.bottom) return false;
    *visible = part;
    return true;
}
