// The retouching dialogs' models: their bars, texts read back, the oval drags, and a
// property run of every kernel over random sizes and parameters (also run under the
// sanitizers, where a read or write outside a picture fails it).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ops/border.h"
#include "ops/mosaic.h"
#include "ops_test_support.h"
#include "view/display.h"
#include "view/retouch_dialogs.h"

// Checks the pure models behind the retouching dialogs: scroll bar stepping and clamping, the
// border width bar and its text, colour and padding text parsing, and the oval drag arithmetic
// that turns preview pointer moves into border offsets and a stretch. A property run then drives
// every kernel (border, padding, mosaic, red eye and its smoothing) over 400 random sizes and
// parameters, including negative, zero and oversized values, and checks only return codes and
// output sizes. A fuzz of the text parsers checks that any accepted value lies in its range.
TEST(RetouchDialogs, BarsAndTexts) {
    EXPECT_EQ(ScrollBarPosition(100, SCROLL_LINE_UP, 0, 0, 255, 16), 99);
    EXPECT_EQ(ScrollBarPosition(100, SCROLL_PAGE_DOWN, 0, 0, 255, 16), 116);
    // A page step past the top is clamped: 248 + 6 = 254 comes back as the maximum 250.
    EXPECT_EQ(ScrollBarPosition(248, SCROLL_PAGE_DOWN, 0, 0, 250, 6), 250);
    // Likewise 3 - 6 = -3 is clamped to the minimum 0.
    EXPECT_EQ(ScrollBarPosition(3, SCROLL_PAGE_UP, 0, 0, 250, 6), 0);
    // Thumb tracking takes the thumb argument (400), not the current position, and clamps it to
    // 255.
    EXPECT_EQ(ScrollBarPosition(3, SCROLL_THUMB_TRACK, 400, 0, 255, 16), 255);
    EXPECT_EQ(ScrollBarPosition(3, SCROLL_BOTTOM, 0, 0, 255, 16), 255);
    // The bar runs at five steps per percent: 5.0% gives 25, and bar 250 gives 50.0%.
    EXPECT_EQ(BorderWidthBar(5.0), 25);
    EXPECT_EQ(BorderPercentFromBar(250), 50.0);
    EXPECT_EQ(BorderWidthText(5.0), "5.0%");
    EXPECT_EQ(BorderWidthText(0.2), "0.2%");

    const RgbColour bars{1, 2, 3};
    RgbColour c{};
    // An empty colour text is accepted and takes the colour from the three bars.
    ASSERT_TRUE(BorderColourFromDialog("", bars, &c));
    EXPECT_EQ(c.blue, 3);
    ASSERT_TRUE(BorderColourFromDialog("ff8000", bars, &c));
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.green, 128);
    // Exactly six hex digits are needed: five, seven, a non-hex letter and an embedded space are
    // all refused.
    for (const char* bad : {"ff800", "ff80000", "gg8000", "12 456"}) EXPECT_FALSE(BorderColourFromDialog(bad, bars, &c)) << bad;

    int a = 0, b = 0;
    uint32_t rgb = 0;
    std::string problem;
    // Spaces around the numbers are trimmed before parsing.
    ASSERT_TRUE(ReadPaddingDialog(" 16", "9 ", "00FF00", &a, &b, &rgb, &problem));
    EXPECT_EQ(a, 16);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(rgb, 0x00FF00u);
    EXPECT_EQ(PaddingColourText(rgb), "00FF00");
    // Rejected: a trailing letter, an empty size, a negative size, a size of 70000, a five-digit
    // colour and a colour name.
    const char* badPads[][3] = {{"4x", "3", "FFFFFF"}, {"", "3", "FFFFFF"}, {"-4", "3", "FFFFFF"},
                                {"4", "70000", "FFFFFF"}, {"4", "3", "FFFFF"}, {"4", "3", "white"}};
    for (const auto& p : badPads) {
        problem.clear();
        EXPECT_FALSE(ReadPaddingDialog(p[0], p[1], p[2], &a, &b, &rgb, &problem)) << p[0] << p[1] << p[2];
        // Every refusal must also leave a text saying why.
        EXPECT_FALSE(problem.empty());
    }
    int cell = 0;
    ASSERT_TRUE(ReadMosaicCell("1", &cell));
    // A cell of 1 is accepted but raised to 2.
    EXPECT_EQ(cell, 2);
    ASSERT_TRUE(ReadMosaicCell(" 16 ", &cell));
    EXPECT_EQ(cell, 16);
    // Out-of-range, negative, fractional and empty texts are refused rather than clamped.
    for (const char* bad : {"", "x", "256", "-1", "1.5"}) EXPECT_FALSE(ReadMosaicCell(bad, &cell)) << bad;
}

TEST(RetouchDialogs, OvalDragsAndScaling) {
    BorderParams p;
    OvalDrag drag;
    BeginOvalMove(drag, p, 100, 80);
    // Screen y grows downward, so moving up 10 raises offsetY by 10 while moving right 10 raises
    // offsetX by 10.
    ContinueOvalMove(drag, p, 110, 70);  // right and up
    EXPECT_EQ(p.offsetX, 10);
    EXPECT_EQ(p.offsetY, 10);
    BeginOvalMove(drag, p, 0, 0);
    // The new drag starts from offsets (10, 10): x becomes 10 - 30 = -20, and y becomes 10 - 5 = 5
    // because y is inverted.
    ContinueOvalMove(drag, p, -30, 5);
    EXPECT_EQ(p.offsetX, -20);
    EXPECT_EQ(p.offsetY, 5);
    SetOvalStretch(p, 180, 200);  // |-20 - 180| / 200
    EXPECT_DOUBLE_EQ(p.ovalAspect, 1.0);
    // A pointer at the oval's own x gives a stretch of 0, which is raised to the range's lower
    // bound.
    SetOvalStretch(p, -20, 200);  // 0: kept at the floor
    EXPECT_DOUBLE_EQ(p.ovalAspect, kOvalAspectRange.low);
    // Offsets scale by the picture-to-preview ratio on each axis: x -20 * (4000 / 200) = -400, y 5
    // * (3000 / 100) = 150.
    const BorderParams full = BorderForPicture(p, 200, 100, 4000, 3000);
    EXPECT_EQ(full.offsetX, -400);
    EXPECT_EQ(full.offsetY, 150);

    // The canvas styles' preview is reduced back into the box.
    CDib copy, shown;
    opstest::MakePattern(copy, 220, 110);
    BorderParams plain;
    plain.widthPercent = 50;
    // A 50% canvas border grows the 220x110 copy well past the box, so the preview must be shrunk
    // to fit 220x177.
    BorderPreview(copy, plain, PreviewSize{220, 177}, &shown);
    EXPECT_LE(shown.width, 220);
    EXPECT_LE(shown.height, 177);
    EXPECT_EQ(opstest::At(shown, 0, 0), 0x646464u);
}

TEST(RetouchProperties, EveryKernelOverRandomSizesAndParameters) {
    // A fixed seed makes every failing round repeatable.
    std::mt19937 random(20261213);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const double aspects[] = {0.0, 0.01, 0.5, 1.0, 3.0, 100.0, -1.0};
    for (int round = 0; round < 400; ++round) {
        // The first 300 rounds sweep every width from 1 to 300 in order; the last 100 pick widths
        // at random.
        const int w = round < 300 ? round + 1 : pick(1, 300), h = pick(1, 300);
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << w << "x" << h);
        CDib d;
        opstest::MakePattern(d, w, h);
        BorderParams p;
        p.style = static_cast<BorderStyle>(pick(0, 4));
        p.colour = RgbColour{static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)),
                             static_cast<uint8_t>(pick(0, 255))};
        // Widths run from -1.0% to 60.0%, so negative and very wide borders are both exercised.
        p.widthPercent = pick(-10, 600) / 10.0;
        p.softness = pick(-5, 260);
        p.greyscale = pick(0, 1) != 0;
        p.ovalAspect = aspects[pick(0, 6)];
        p.offsetX = pick(-400, 400);
        p.offsetY = pick(-400, 400);
        ASSERT_EQ(AddBorder(d, p), 0);
        const int bw = BorderWidth(w, p.widthPercent);
        // Only the plain and 3D styles grow the canvas, by the border width on each side; the
        // other styles draw inside the picture.
        const bool canvas = p.style == BORDER_PLAIN || p.style == BORDER_3D;
        ASSERT_EQ(d.width, canvas ? w + 2 * bw : w);
        ASSERT_EQ(d.height, canvas ? h + 2 * bw : h);

        CDib padded;
        opstest::MakePattern(padded, w, h);
        const int a = pick(0, 20), b = pick(0, 20);
        long long ew = 0, eh = 0;
        const bool pads = PaddedSize(w, h, a, b, pick(0, 1) != 0, &ew, &eh);
        const int result = PadToAspect(padded, a, b, false, 0xABCDEF);
        // Padding reports 0 or 1, and neither is a failure.
        ASSERT_TRUE(result == 0 || result == 1);
        if (pads) {
            ASSERT_TRUE(ew >= w && eh >= h);
        }
        ASSERT_TRUE(padded.width >= w && padded.height >= h);

        CDib mosaic;
        opstest::MakePattern(mosaic, w, h);
        // The area may start outside the picture or have a negative size, and passing nullptr
        // instead asks for the whole picture.
        const CropRect area{pick(-50, 300), pick(-50, 300), pick(-10, 300), pick(-10, 300)};
        ASSERT_EQ(MosaicImage(mosaic, pick(-3, 300), pick(0, 1) ? &area : nullptr), 0);

        // The circle may lie partly or wholly off the picture, and its radius may be negative.
        const EyeCircle circle{pick(-50, 350), pick(-50, 350), pick(-5, 200)};
        CDib eye;
        PupilSetting pupil;
        pupil.sensitivity = pick(0, 255);
        ASSERT_EQ(CorrectRedEye(eye, mosaic, circle, pupil), 0);
        ASSERT_EQ(SmoothEyeBox(eye, circle), 0);
    }
}

// Feeds 3000 random short strings, drawn from digits, hex letters, signs, spaces, a tab and '%',
// to every parser; an accepted result must be in range.
TEST(RetouchProperties, TextParsersTakeAnyText) {
    std::mt19937 random(7);
    const std::string alphabet = "0123456789abcdefABCDEFxX -+.\t%";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        PupilSetting pupil;
        if (ParsePupilText(text, &pupil)) {
            EXPECT_TRUE(pupil.sensitivity >= 0 && pupil.sensitivity <= 255);
        }
        int cell = 0;
        if (ReadMosaicCell(text, &cell)) {
            EXPECT_TRUE(kMosaicCellRange.Contains(cell)) << text;
        }
        int a = 0, b = 0;
        uint32_t rgb = 0;
        std::string problem;
        if (ReadPaddingDialog(text, text, text, &a, &b, &rgb, &problem)) {
            EXPECT_LE(rgb, 0xFFFFFFu);
        }
        RgbColour c{};
        // The result is ignored: this call only has to run without touching memory outside its
        // input.
        BorderColourFromDialog(text, RgbColour{}, &c);
    }
}
