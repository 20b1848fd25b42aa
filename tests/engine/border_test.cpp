// Borders and padding: the canvases against ImageMagick, the rings of the shaded and faded
// frames, the ovals on extreme shapes, and the sizes padding gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/current_image.h"
#include "edit/retouch.h"
#include "ops/border.h"
#include "platform/native/host_native.h"
#include "ops_test_support.h"

using opstest::At;

namespace {

// Grey 100 packed as 0xRRGGBB, the form At returns. The oval cases set their colour to this grey
// and compare corners against it.
constexpr uint32_t kGrey100 = 0x646464;

// Only the style and width percent are set; every other field keeps its BorderParams default. In
// the fade test below, ring 0 expects grey 100 from that default colour.
BorderParams Style(BorderStyle style, double percent = 5.0) {
    BorderParams p;
    p.style = style;
    p.widthPercent = percent;
    return p;
}

// Sizes must match first. Each row is then compared over its first width x 3 bytes only, the
// 24-bit pixels, so any bytes after them in a row do not affect the result.
bool SamePixels(const CDib& a, const CDib& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.width) * 3) != 0) return false;
    return true;
}

}  // namespace

TEST(Border, PlainAndPaddingEqualImageMagick) {
    if (!opstest::ToolAvailable("convert")) GTEST_SKIP() << "convert is not installed";
    const std::string dir = ScratchDir("border");
    // Each case gives the input size, whether it pads to 4 : 3 or adds a plain border, the convert
    // arguments that draw the same result, and the size expected. In the 301 x 100 case, 301 x 3 /
    // 4 is 225.75 and the pad stops at 225 rows.
    const struct {
        int w, h;
        bool pad;
        const char* reference;
        int ew, eh;
    } cases[] = {
        {200, 100, false, "-bordercolor 'rgb(100,100,100)' -border 10", 220, 120},
        {1600, 900, true, "-background white -gravity center -extent 1600x1200", 1600, 1200},
        {900, 1600, true, "-background white -gravity center -extent 1200x1600", 1200, 1600},
        {301, 100, true, "-background white -gravity center -extent 301x225", 301, 225},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        CDib d;
        opstest::MakePattern(d, c.w, c.h);
        // The reference is made from the pattern before the operation below changes d in place, so
        // both start from the same pixels.
        const RgbImage expected = opstest::ConvertReference(dir, d, c.reference);
        ASSERT_TRUE(expected.Valid());
        if (c.pad) {
            // Automatic orientation is on, so the 900 x 1600 portrait pads toward 3 : 4 and gains
            // width, reaching 1200, instead of height.
            ASSERT_EQ(PadToAspect(d, 4, 3, true, 0xFFFFFF), 0);
        } else {
            // A plain border at the default 5 % of 200 is 10 pixels, matching convert's -border 10
            // and giving 220 x 120.
            ASSERT_EQ(AddBorder(d, Style(BORDER_PLAIN)), 0);
        }
        ASSERT_EQ(d.width, c.ew);
        ASSERT_EQ(d.height, c.eh);
        // The whole RGB buffer must agree with convert's, not only the size.
        EXPECT_TRUE(DibToRgb(d).rgb == expected.rgb);
    }
}

TEST(Border, WidthTruncatesNearIntegersToThem) {
    // 1000 x 32.3 / 100 is 322.99999999999994 in binary floating point.
    EXPECT_EQ(BorderWidth(1000, 32.3), 323);
    EXPECT_EQ(BorderWidth(3000, 2.3), 69);
    EXPECT_EQ(BorderWidth(200, 5.0), 10);
    // 19 x 5 / 100 is 0.95, which truncates to a border of no pixels.
    EXPECT_EQ(BorderWidth(19, 5.0), 0);
    EXPECT_EQ(BorderWidth(100, -3.0), 0);   // the percent kept within 0..50
    // 80 % is cut to 50 %, so a side of 100 gives 50.
    EXPECT_EQ(BorderWidth(100, 80.0), 50);
}

TEST(Border, ShadedRingsDarkenOutward) {
    CDib d;
    // The 3D border adds d rings outside the picture, each one flat grey, and grows the picture by
    // 2 x d each way.
    opstest::MakePattern(d, 100, 40);  // d = 5
    CDib before(d);
    ASSERT_EQ(AddBorder(d, Style(BORDER_3D)), 0);
    ASSERT_EQ(d.width, 110);
    ASSERT_EQ(d.height, 50);
    for (int e = 0; e < 5; ++e) {
        // Ring e is grey 100 x e / 5 in integer division: e = 0 is black at the outer edge and e =
        // 4 is 80 next to the picture. The value is packed into all three channels.
        const uint32_t v = 100 * e / 5, ring = v << 16 | v << 8 | v;
        SCOPED_TRACE(e);
        // Both horizontal bands and both vertical bands, corners included.
        for (int x = e; x < 110 - e; ++x) {
            ASSERT_EQ(At(d, x, e), ring);
            ASSERT_EQ(At(d, x, 49 - e), ring);
        }
        for (int y = e; y < 50 - e; ++y) {
            ASSERT_EQ(At(d, e, y), ring);
            ASSERT_EQ(At(d, 109 - e, y), ring);
        }
    }
    // The picture sits d pixels in on both axes, so its first and last pixels move by (5, 5).
    EXPECT_EQ(At(d, 5, 5), At(before, 0, 0));
    EXPECT_EQ(At(d, 104, 44), At(before, 99, 39));
}

TEST(Border, FadeRingsBlendTowardTheColour) {
    CDib d;
    opstest::MakeGrey(d, opstest::Rows(30, std::vector<int>(40, 200)));  // d = trunc(40 x 10 %) = 4
    BorderParams p = Style(BORDER_FADE, 10.0);
    ASSERT_EQ(AddBorder(d, p), 0);
    // The fade paints over the picture's own outer rows and columns instead of growing it, so the
    // size stays 40 x 30.
    ASSERT_EQ(d.width, 40);  // inside the picture
    const auto rows = opstest::GreyRows(d);
    for (int ring = 0; ring < 4; ++ring) {
        // Ring r is the integer mix (100 x (4 - r) + 200 x r) / 4 of the edge value 100 and the
        // picture's 200. That gives 100, 125, 150 and 175 for r = 0 to 3.
        const int v = (100 * (4 - ring) + 200 * ring) / 4;
        EXPECT_EQ(rows[ring][20], v);
        EXPECT_EQ(rows[29 - ring][20], v);
        EXPECT_EQ(rows[15][ring], v);
        EXPECT_EQ(rows[15][39 - ring], v);
        EXPECT_EQ(rows[ring][ring], v);  // a corner belongs to its ring once
    }
    // Pixels at ring 4 and deeper keep the picture's 200.
    EXPECT_EQ(rows[4][4], 200);
    EXPECT_EQ(rows[15][20], 200);

    // Nothing at d = 0; with greyscale a coloured edge loses its colour.
    CDib pattern, same;
    opstest::MakePattern(pattern, 60, 20);
    same = pattern;
    ASSERT_EQ(AddBorder(pattern, Style(BORDER_FADE, 1.0)), 0);  // trunc(0.6) = 0
    EXPECT_TRUE(SamePixels(pattern, same));
    CDib red;
    red.Create(20, 20, 24);
    // A solid 20 x 20 red; at 20 % the fade is 4 rings deep.
    red.Fill(200, 30, 30);
    p = Style(BORDER_FADE, 20.0);
    p.greyscale = true;
    ASSERT_EQ(AddBorder(red, p), 0);
    const uint32_t edge = At(red, 10, 0), inner = At(red, 10, 10);
    // Equal red and blue channels at the edge show that the greyscale step took the colour out.
    // The inner pixel keeps the exact fill, so the greyscale acts only within the rings.
    EXPECT_EQ(edge >> 16, edge & 0xFF);
    EXPECT_EQ(inner, 0xC81E1Eu);
}

TEST(Border, FadeOnWidePicturesStaysInside) {
    // A width of 1000 at 50 % asks for rings of 500 rows on a picture 3 rows high.
    for (int h : {1, 2, 3}) {
        SCOPED_TRACE(h);
        CDib d;
        opstest::MakeGrey(d, opstest::Rows(h, std::vector<int>(1000, 0)));
        ASSERT_EQ(AddBorder(d, Style(BORDER_FADE, 50.0)), 0);
        const auto rows = opstest::GreyRows(d);
        // Each row is blended once, by its own distance to the nearest edge.
        for (int y = 0; y < h; ++y) {
            // For h = 3, rows 0 and 2 are ring 0 and row 1 is ring 1. Column 500 lies about 500
            // pixels from either side, so the top or bottom edge is always the nearest.
            const int ring = std::min(y, h - 1 - y);
            // Over black, ring 0 gives 100 and ring 1 gives 49900 / 500 = 99.8, truncated to 99.
            EXPECT_EQ(rows[y][500], 100 * (500 - ring) / 500);
        }
    }
}

TEST(Border, OvalsPaintTheCornersAndKeepTheCentre) {
    const struct {
        // Each case keeps the picture's size, since ovals paint inside it. The fields set the
        // width percent, oval stretch, centre offset and greyscale.
        int w, h;
        BorderStyle style;
        double percent, aspect;
        int offsetX, offsetY;
        bool greyscale;
        bool centreKept;  // false for ovals squeezed to a line, whose ring covers the centre
    } cases[] = {
        {200, 160, BORDER_OVAL_SHARP, 5, 1.0, 0, 0, false, true},
        {200, 160, BORDER_OVAL_SOFT, 5, 1.0, 0, 0, false, true},
        {200, 160, BORDER_OVAL_SOFT, 5, 1.0, 0, 0, true, true},
        {1000, 100, BORDER_OVAL_SHARP, 5, 1.0, 0, 0, false, false},   // d = 50: ry = 0
        {1000, 100, BORDER_OVAL_SOFT, 10, 1.0, 0, 0, false, false},   // d = 100: ry below 0
        {1000, 100, BORDER_OVAL_SOFT, 50, 3.0, 0, 0, true, false},
        {100, 1000, BORDER_OVAL_SOFT, 1, 0.0, 0, 0, false, false},    // the stretch at its floor
        {100, 1000, BORDER_OVAL_SOFT, 1, 400.0, 0, 0, false, false},  // and beyond its ceiling
        {120, 90, BORDER_OVAL_SOFT, 2, 1.0, 500, -500, false, false}, // centre far outside
        {120, 90, BORDER_OVAL_SOFT, 2, 1.0, -70, 50, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " style " << c.style << " at " << c.percent);
        CDib d;
        opstest::MakePattern(d, c.w, c.h);
        const CDib before(d);
        BorderParams p = Style(c.style, c.percent);
        p.colour = RgbColour{100, 100, 100};
        p.ovalAspect = c.aspect;
        p.offsetX = c.offsetX;
        p.offsetY = c.offsetY;
        p.greyscale = c.greyscale;
        ASSERT_EQ(AddBorder(d, p), 0);
        ASSERT_EQ(d.width, c.w);
        ASSERT_EQ(d.height, c.h);
        const uint32_t corner = At(d, 0, 0);
        // Opposite corners must agree: both the border colour or neither, whatever the offset or
        // stretch.
        EXPECT_EQ(At(d, c.w - 1, c.h - 1) == kGrey100, corner == kGrey100);
        // With greyscale, the corner only needs equal red and blue; otherwise it must be exactly
        // the colour.
        if (c.greyscale) {
            EXPECT_EQ(corner >> 16, corner & 0xFF);
        } else {
            EXPECT_EQ(corner, kGrey100);
        }
        if (c.centreKept) {
            EXPECT_EQ(At(d, c.w / 2, c.h / 2), At(before, c.w / 2, c.h / 2));
        }
    }
}

TEST(Border, OvalOfOnePixelKeepsIt) {
    CDib d;
    opstest::MakeGrey(d, {{9}});
    ASSERT_EQ(AddBorder(d, Style(BORDER_OVAL_SOFT, 50.0)), 0);
    // A single pixel is left as it is, even at the widest 50 %.
    EXPECT_EQ(At(d, 0, 0), 0x090909u);
}

TEST(Border, SoftOvalBlendsFromTheColourInward) {
    CDib d;
    opstest::MakeGrey(d, opstest::Rows(200, std::vector<int>(200, 250)));
    BorderParams p = Style(BORDER_OVAL_SOFT, 0.0);  // rx = ry = 100, ring 20 pixels wide
    p.colour = RgbColour{0, 0, 0};
    ASSERT_EQ(AddBorder(d, p), 0);
    const auto rows = opstest::GreyRows(d);
    // Along the middle row the ring grows from dark at the oval to the picture inside it.
    int last = -1;
    // From x = 0 at the oval's edge to x = 20 at the ring's inner side, the middle row never gets
    // darker.
    for (int x = 0; x <= 20; ++x) {
        ASSERT_GE(rows[100][x], last) << x;
        last = rows[100][x];
    }
    // Next to the edge the value is still mostly the black colour, under 60. At x = 40 and at the
    // centre, the picture's 250 is untouched.
    EXPECT_LT(rows[100][1], 60);
    EXPECT_EQ(rows[100][40], 250);
    EXPECT_EQ(rows[100][100], 250);
}

TEST(Border, SizesBeyondSixteenBitsFailWithThePictureKept) {
    CDib d;
    d.Create(65000, 2, 24);
    d.Fill(1, 2, 3);
    EXPECT_THROW(AddBorder(d, Style(BORDER_PLAIN, 1.0)), const char*);  // 65000 + 2 x 650
    EXPECT_THROW(AddBorder(d, Style(BORDER_3D, 1.0)), const char*);
    // The throw leaves the picture as it was: still 65000 wide.
    EXPECT_EQ(d.width, 65000);
    // 1 x 65535 to 16 : 9 would be 116506 columns wide.
    CDib tall;
    tall.Create(1, 65535, 24);
    EXPECT_THROW(PadToAspect(tall, 16, 9, false, 0), const char*);
    EXPECT_EQ(tall.width, 1);
}

TEST(Padding, SizesAndNothingToDo) {
    const struct {
        int w, h, a, b;
        bool autoOrientation;
        bool pads;
        long long ew, eh;
    } cases[] = {
        {1600, 900, 4, 3, true, true, 1600, 1200},
        {900, 1600, 4, 3, true, true, 1200, 1600},
        {900, 1600, 4, 3, false, true, 2133, 1600},  // without automatic orientation: widened
        {800, 600, 4, 3, true, false, 0, 0},
        {600, 800, 4, 3, true, false, 0, 0},
        {100, 0, 4, 3, true, false, 0, 0},
        {100, 100, 0, 3, true, false, 0, 0},
        {100, 100, 4, 0, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " to " << c.a << ":" << c.b);
        long long w = 0, h = 0;
        ASSERT_EQ(PaddedSize(c.w, c.h, c.a, c.b, c.autoOrientation, &w, &h), c.pads);
        if (!c.pads) continue;
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
    }
    CDib d;
    opstest::MakePattern(d, 80, 60);
    const uint64_t serial = d.serial;
    // A picture already 4 : 3 returns 1 and keeps its serial, so no new image was made.
    EXPECT_EQ(PadToAspect(d, 4, 3, true, 0), 1);
    EXPECT_EQ(d.serial, serial);
}

TEST(Padding, CentresOnTheColour) {
    CDib d;
    opstest::MakeGrey(d, {{7, 7}, {7, 7}});
    // 2 x 2 to 3 : 1 needs 6 columns; the 4 extra are split evenly, two before and two after.
    ASSERT_EQ(PadToAspect(d, 3, 1, false, 0x102030), 0);  // 6 x 2: two columns either side
    ASSERT_EQ(d.width, 6);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(At(d, 0, y), 0x102030u);
        EXPECT_EQ(At(d, 1, y), 0x102030u);
        EXPECT_EQ(At(d, 2, y), 0x070707u);
        EXPECT_EQ(At(d, 3, y), 0x070707u);
        EXPECT_EQ(At(d, 5, y), 0x102030u);
    }
}

TEST(RetouchEdits, UndoStepsAndFailures) {
    ResetEngineState();
    const struct {
        int w, h;
        PaddingChoice choice;
        int result, undoSteps, ew, eh;
        const char* caption;
    } cases[] = {
        {1600, 900, {4, 3, true, 0xFFFFFF}, 0, 1, 1600, 1200, nullptr},
        {800, 600, {4, 3, true, 0xFFFFFF}, 0, 0, 800, 600, nullptr},  // already 4 : 3
        {800, 600, {0, 3, true, 0xFFFFFF}, 0, 0, 800, 600, nullptr},  // padding off
        {1, 65535, {16, 9, false, 0}, -1, 0, 1, 65535, "Image Padding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // Each case starts from an empty undo history and an empty list of host boxes.
        ResetEngineState();
        NativeHostReset();
        CurrentImage.dib.Create(c.w, c.h, 24);
        EXPECT_EQ(PadCurrentImage(c.choice), c.result);
        EXPECT_EQ(CurrentImage.undoTop + 1, c.undoSteps);
        EXPECT_EQ(CurrentImage.dib.width, c.ew);
        EXPECT_EQ(CurrentImage.dib.height, c.eh);
        if (c.caption != nullptr) {
            ASSERT_EQ(NativeHost.boxes.size(), 1u);
            EXPECT_EQ(NativeHost.boxes[0], "Can't allocate DIB memory.");
            EXPECT_EQ(NativeHost.captions[0], c.caption);
        }
    }
    // A plain border too wide for 16 bits keeps the picture and drops its undo step.
    ResetEngineState();
    NativeHostReset();
    CurrentImage.dib.Create(65000, 3, 24);
    BorderParams wide;
    wide.widthPercent = 1.0;
    // 65000 x 1 % is 650 per side, 66300 in all, which is past 65535, so the call returns -1.
    EXPECT_EQ(BorderCurrentImage(wide), -1);
    EXPECT_EQ(CurrentImage.undoTop, -1);
    EXPECT_EQ(CurrentImage.dib.width, 65000);
    ASSERT_EQ(NativeHost.captions.size(), 1u);
    EXPECT_EQ(NativeHost.captions[0], "Specify Border");
    // Clears the global engine state so later tests do not see this picture.
    ResetEngineState();
}
