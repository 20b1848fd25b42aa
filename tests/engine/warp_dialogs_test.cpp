// The warp dialogs apart from Win32: bars, factors, typed positions, the background
// colour's hex field and the mapping dialog's texts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/settings.h"
#include "test_support.h"
#include "view/display.h"
#include "view/warp_dialogs.h"

namespace {

TEST(WarpDialogs, BarsAndFactors) {
    const IntRange para = CorrectionBarRange(PERSPECTIVE_PARALLELOGRAM);
    const IntRange trap = CorrectionBarRange(PERSPECTIVE_TRAPEZOID);
    // Every request stays within the bar of its dialog.
    EXPECT_EQ(ScrollBarPosition(48, SCROLL_PAGE_DOWN, 0, para.low, para.high, 6), 50);
    EXPECT_EQ(ScrollBarPosition(3, SCROLL_TOP, 0, trap.low, trap.high, 6), -100);
    EXPECT_EQ(ScrollBarPosition(3, SCROLL_THUMB_TRACK, -70, para.low, para.high, 6), -50);
    EXPECT_EQ(ScrollBarPosition(3, SCROLL_END, 0, para.low, para.high, 6), 3);

    EXPECT_DOUBLE_EQ(FactorFromPosition(PERSPECTIVE_PARALLELOGRAM, 25), 0.25);
    EXPECT_DOUBLE_EQ(FactorFromPosition(PERSPECTIVE_TRAPEZOID, 500), 2.5);
    EXPECT_DOUBLE_EQ(FactorFromPosition(PERSPECTIVE_SPHERICAL, -50), -0.5);
    // 0.29 x 100 is 28.999... in binary: the opening position is still 29.
    EXPECT_EQ(PositionFromFactor(PERSPECTIVE_PARALLELOGRAM, 0.29), 29);
    EXPECT_EQ(PositionFromFactor(PERSPECTIVE_TRAPEZOID, -0.145), -29);
    EXPECT_EQ(PositionFromFactor(PERSPECTIVE_SPHERICAL, 1e9), 32767);
}

TEST(WarpDialogs, TypedPositions) {
    struct Case {
        const char* text;
        bool ok;
        int position;
    } cases[] = {{"25", true, 25},      {" -40 ", true, -40},    {"500", true, 500},   {"32767", true, 32767},
                 {"32768", false, 0},   {"-32769", false, 0},    {"", false, 0},       {"abc", false, 0},
                 {"12abc", false, 0},   {"1.5", false, 0},       {"-", false, 0},      {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        int position = 7;
        EXPECT_EQ(ParseCorrectionPosition(c.text, &position), c.ok) << c.text;
        EXPECT_EQ(position, c.ok ? c.position : 7) << c.text;
    }
}

// The picked colour arrives as the hex field's text and is used up by one opening; OK
// takes a non-empty field before the bars, and refuses one that is not six hex digits
// with BackgroundColour kept.
TEST(WarpDialogs, BackgroundColourField) {
    ResetEngineState();
    BackgroundColour = RgbColour{0x80, 0x80, 0x80};
    backgroundPickedHex = "12AB34";
    BackgroundColourState s = OpenBackgroundColourDialog();
    EXPECT_EQ(s.hex, "12AB34");
    EXPECT_EQ(s.bars.green, 0xAB);
    EXPECT_TRUE(backgroundPickedHex.empty());
    EXPECT_EQ(BackgroundColour.red, 0x80);  // nothing stored before OK
    s = OpenBackgroundColourDialog();
    EXPECT_EQ(s.hex, "808080");

    struct Case {
        const char* hex;
        bool ok;
        uint8_t red;
    } cases[] = {{"ff0000", true, 0xFF}, {" 0A0000 ", true, 0x0A}, {"", true, 0x33}, {"  ", true, 0x33}, {"\t", false, 0},
                 {"12345", false, 0},    {"1234567", false, 0},     {"GG0000", false, 0}, {"#FF0000", false, 0}};
    for (const Case& c : cases) {
        BackgroundColour = RgbColour{1, 2, 3};
        s.bars = RgbColour{0x33, 0x44, 0x55};
        s.hex = c.hex;
        EXPECT_EQ(ApplyBackgroundColourDialog(s), c.ok) << c.hex;
        EXPECT_EQ(BackgroundColour.red, c.ok ? c.red : 1) << c.hex;
    }
    ResetEngineState();
}

TEST(WarpDialogs, MappingTextsAndBars) {
    DistortParams p;
    p.effect = DISTORT_TWIRL;
    p.p1 = -20;
    EXPECT_EQ(MappingBar1(p), 30);
    p.effect = DISTORT_SPHERE;
    p.p1 = 40;
    EXPECT_EQ(MappingBar1(p), 40);
    MappingFromBars(80, 25, &p);
    EXPECT_EQ(p.p1, 80);
    EXPECT_EQ(p.p2, 25);
    p.effect = DISTORT_TWIRL;
    MappingFromBars(80, 25, &p);
    EXPECT_EQ(p.p1, 30);

    struct Case {
        int effect;
        const char *label1, *label2, *value1, *value2;
    } cases[] = {{DISTORT_TWIRL, "Rotation Angle", "Twirl Size", "3.00", "25.00"},
                 {DISTORT_RIPPLE, "Frequency", "Amplitude", "8.00", "0.25"},
                 {DISTORT_SPHERE, "Refractive index", "Lens Size", "4.00", "25.00"}};
    for (const Case& c : cases) {
        const MappingTexts t = MappingDialogTexts(c.effect, 80, 25);
        EXPECT_EQ(t.label1, c.label1);
        EXPECT_EQ(t.label2, c.label2);
        EXPECT_EQ(t.value1, c.value1);
        EXPECT_EQ(t.value2, c.value2);
    }
    EXPECT_EQ(MappingDialogTexts(DISTORT_TWIRL, 0, 0).value1, "-5.00");
}

// Random texts for the two parsers: whatever they are given, they answer without reading
// beyond the text, and what they accept reads back the same.
TEST(WarpDialogs, ParsersTakeAnyText) {
    std::mt19937 random(7);
    const std::string alphabet = "0123456789abcdefABCDEFxX+-. \t#g";
    for (int round = 0; round < 3000; ++round) {
        std::string text(static_cast<size_t>(random() % 12), ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        int position = 0;
        if (ParseCorrectionPosition(text, &position)) {
            EXPECT_TRUE(kCorrectionTypedRange.Contains(position));
            EXPECT_EQ(std::stoi(text), position) << text;
        }
        // Six hex digits between spaces, or spaces only.
        const size_t first = text.find_first_not_of(' ');
        const size_t last = text.find_last_not_of(' ');
        const std::string core = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        const bool sixHex = core.size() == 6 && core.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        BackgroundColourState s;
        s.hex = text;
        EXPECT_EQ(ApplyBackgroundColourDialog(s), core.empty() || sixHex) << "[" << text << "]";
    }
}

}  // namespace
