// "Add Text to Image": the colour table, the font height, what the dialog's controls do,
// and the box the placed text covers on the picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/ids.h"
#include "view/text_dialog.h"

namespace {

TEST(TextDialog, ColourTableHoldsTheSixteenListedColours) {
    // Entries 6 and 12 are the same dark red on purpose: the table is the dialog's as listed.
    const uint32_t listed[16] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x000080, 0xC0C0C0,
                                 0x808080, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(kTextColourTable[i], listed[i]) << "entry " << i;
}

TEST(TextDialog, FontHeightIsTheShareOfThePictureInPointsScaledToTheScreen) {
    const struct {
        int pictureHeight, percent, dpi, height;
    } cases[] = {
        {600, 17, 96, -136},       // 102 points at 96 dpi
        {600, 17, 120, -170},      // the same share on a larger-dpi screen
        {599, 17, 96, -135},       // 101.83 % -> 101 points first, then 134.67 rounds up
        {100, 10, 96, -13},        // 13.33 rounds down
        {3, 100, 12, -1},          // 0.5 rounds away from zero
        {600, 17, 72, -102},       // 72 dpi: points are pixels
        {1, 17, 96, 0},            // a share below one point
        {65535, 100, 96, -87380},  // the largest picture and share stay in range
        {600, 17, 0, 0},           // a screen that reports no resolution
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFontHeight(c.pictureHeight, c.percent, c.dpi), c.height)
            << c.pictureHeight << " px, " << c.percent << " %, " << c.dpi << " dpi";
}

TEST(TextDialog, PercentFieldTakesAWholeNumberInRangeElseKeepsTheLastOne) {
    const struct {
        const char* field;
        int percent;
    } cases[] = {
        {"17", 17}, {" 30 ", 30}, {"1", 1},   {"100", 100}, {"0", 25},   {"101", 25},
        {"-5", 25}, {"", 25},     {"abc", 25}, {"12x", 25},   {"12.5", 25}, {"99999999999999999999", 25},
    };
    for (const auto& c : cases) EXPECT_EQ(TextPercentFromField(c.field, 25), c.percent) << '"' << c.field << '"';
}

TEST(TextDialog, OpeningResetsTheStyleButKeepsTextSizeAndColours) {
    TextSettings s;
    s.text = "Caption";
    s.textColour = 4;
    s.transparent = false;
    s.mapping = 5;
    s.font = TextFont{-50, 3, 900, 900, 900, true, true, true, 255, 1, 2, 3, 0x42};
    OpenTextDialog(s);
    EXPECT_EQ(s.text, "Caption");
    EXPECT_EQ(s.textColour, 4);
    EXPECT_FALSE(s.transparent);
    EXPECT_EQ(s.mapping, 0);
    const TextFont& f = s.font;
    EXPECT_EQ(f.height, -50);  // "Update" sets it next
    EXPECT_EQ(f.escapement + f.orientation + f.charSet + f.outPrecision + f.clipPrecision + f.quality, 0);
    EXPECT_FALSE(f.italic || f.underline || f.strikeOut);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.pitchAndFamily, 0);
}

TEST(TextDialog, StyleAndRadioClicksSetTheFont) {
    TextSettings s;
    OpenTextDialog(s);
    EXPECT_TRUE(TextDialogClick(s, IDC_TEXT_ITALIC, TextChecks{true, false, false, false, true}));
    EXPECT_TRUE(s.font.italic);
    EXPECT_EQ(s.font.weight, 100);  // any style click without Bold makes the font thin
    EXPECT_TRUE(TextDialogClick(s, IDC_TEXT_BOLD, TextChecks{false, true, true, true, true}));
    EXPECT_FALSE(s.font.italic);
    EXPECT_TRUE(s.font.underline && s.font.strikeOut);
    EXPECT_EQ(s.font.weight, 900);
    EXPECT_TRUE(TextDialogClick(s, IDC_TEXT_TRANSPARENT, TextChecks{}));
    EXPECT_FALSE(s.transparent);
    EXPECT_EQ(s.font.weight, 900);  // the transparent box is no style box

    const uint8_t charSets[4] = {0, 2, 128, 255};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(TextDialogClick(s, IDC_TEXT_CHARSET_FIRST + i, TextChecks{}));
        EXPECT_EQ(s.font.charSet, charSets[i]) << "char set button " << i;
    }
    // Pitch in the low four bits, family in the high four; each keeps the other.
    const struct {
        int id;
        uint8_t pitchAndFamily;
    } steps[] = {{IDC_TEXT_PITCH_FIRST + 2, 0x02}, {IDC_TEXT_FAMILY_FIRST + 3, 0x32},
                 {IDC_TEXT_PITCH_FIRST + 1, 0x31}, {IDC_TEXT_FAMILY_FIRST + 5, 0x51},
                 {IDC_TEXT_MAPPING_FIRST + 6, 0x51}};  // the mapping choice is only recorded
    for (const auto& step : steps) {
        EXPECT_TRUE(TextDialogClick(s, step.id, TextChecks{}));
        EXPECT_EQ(s.font.pitchAndFamily, step.pitchAndFamily) << step.id;
    }
    EXPECT_EQ(s.mapping, 6);
}

TEST(TextDialog, ColourButtonsChooseAndShowTheirColours) {
    TextSettings s;
    const TextChecks none;
    EXPECT_TRUE(TextDialogClick(s, IDC_TEXT_COLOUR_FIRST + 4, none));
    EXPECT_TRUE(TextDialogClick(s, IDC_TEXT_BACK_FIRST + 14, none));
    EXPECT_EQ(s.textColour, 4);
    EXPECT_EQ(s.backColour, 14);
    // Ids beside the runs are no buttons and change nothing.
    for (int id : {IDC_TEXT_COLOUR_FIRST - 1, IDC_TEXT_COLOUR_FIRST + 16, IDC_TEXT_BACK_FIRST + 16, 16, 37, 1}) {
        EXPECT_FALSE(TextDialogClick(s, id, none)) << id;
        uint32_t colour = 1;
        EXPECT_FALSE(TextButtonColour(s, id, &colour)) << id;
    }
    EXPECT_EQ(s.textColour, 4);
    EXPECT_EQ(s.backColour, 14);

    uint32_t colour = 0;
    s.transparent = true;
    ASSERT_TRUE(TextButtonColour(s, IDC_TEXT_BACK_FIRST + 4, &colour));
    EXPECT_EQ(colour, kTransparentButtonColour);  // no background to show
    ASSERT_TRUE(TextButtonColour(s, IDC_TEXT_COLOUR_FIRST + 4, &colour));
    EXPECT_EQ(colour, 0x0000FFu);
    s.transparent = false;
    ASSERT_TRUE(TextButtonColour(s, IDC_TEXT_BACK_FIRST + 12, &colour));
    EXPECT_EQ(colour, 0x000080u);
}

TEST(TextDialog, BoxPastAnyEdgeIsClippedToThePicture) {
    const struct {
        int x, y, w, h;
        bool onPicture;
        TextBox visible;
    } cases[] = {
        {10, 20, 50, 16, true, {10, 20, 60, 36}},      // inside
        {280, 20, 50, 16, true, {280, 20, 300, 36}},   // past the right edge
        {10, 190, 50, 16, true, {10, 190, 60, 200}},   // past the bottom
        {-30, -10, 50, 16, true, {0, 0, 20, 6}},       // past the left and top
        {-10, -10, 400, 300, true, {0, 0, 300, 200}},  // larger than the picture
        {300, 20, 50, 16, false, {}},                  // beside the right edge
        {10, 200, 50, 16, false, {}},                  // below
        {-50, 20, 50, 16, false, {}},                  // ends at the left edge
        {10, -16, 50, 16, false, {}},                  // ends at the top edge
        {10, 20, 0, 16, false, {}},                    // nothing to cover
        {10, 20, -5, 16, false, {}},
    };
    for (const auto& c : cases) {
        const TextBox box = TextBoxAt(c.x, c.y, c.w, c.h);
        EXPECT_EQ(box.left, c.x);
        EXPECT_EQ(box.top, c.y);
        EXPECT_EQ(box.Width(), std::max(c.w, 0));
        TextBox visible;
        EXPECT_EQ(VisiblePartOfBox(box, 300, 200, &visible), c.onPicture) << c.x << "," << c.y;
        if (c.onPicture) {
            EXPECT_TRUE(visible == c.visible) << c.x << "," << c.y;
        }
    }
}

}  // namespace
