// The printed page: the label text, where the picture and the label go, and the print
// setup dialog's rules.
#include <gtest/gtest.h>

#include "base/ids.h"
#include "view/print_layout.h"

namespace {

// Worked case 1: 12 mm at 300 dpi is 141 px, and the turned page is 3300 x 2550, leaving 3018 x
// 2268. A 4:3 picture 3018 wide is 2263 high, so y0 = 141 + (2268 - 2263) / 2 = 143. Case 4 shows
// the picture centred between the margins, not above the label: 3018 - 50 = 2968 high, y0 = 141 +
// (3018 - 2968) / 2 = 166.
TEST(PrintLayout, PlacesThePictureAndTheLabel) {
    struct Case {
        const char* what;
        PageMetrics page;
        int width, height, marginMm, labelWidth, labelHeight;
        bool landscape;
        int pw, ph, iw, ih, x0, y0;
    };
    const PageMetrics letter300{2550, 3300, 300, 300};
    // In the no-margin case the wide picture marks the page landscape and the page's 1000 x 800
    // become 800 x 1000, so the picture is 800 x 266 and is centred at y0 = (1000 - 266) / 2 =
    // 367.
    const Case cases[] = {
        // 141-pixel margins; the page turned for a wide picture, which is then limited
        // by the page's (turned) height.
        {"400 x 300 turns the page", letter300, 400, 300, 12, 0, 0, true, 3300, 2550, 3018, 2263, 141, 143},
        {"a wide picture limited by the height", {2400, 3300, 300, 300}, 400, 300, 12, 0, 0, true, 3300, 2400, 2824,
         2118, 238, 141},
        {"no margin: a picture wider than the page fills its width", {1000, 800, 100, 100}, 300, 100, 0, 0, 0, true,
         800, 1000, 800, 266, 0, 367},
        {"a label takes room from the height", letter300, 480, 640, 12, 200, 50, false, 2550, 3300, 2226, 2968, 162,
         166},
        {"a square picture is not turned", {1000, 2000, 254, 254}, 50, 50, 10, 0, 0, false, 1000, 2000, 800, 800,
         100, 600},
    };
    for (const Case& c : cases) {
        PrintLayout l;
        ASSERT_EQ(LayoutPrintPage(c.page, c.width, c.height, c.marginMm, c.labelWidth, c.labelHeight, &l), 0) << c.what;
        EXPECT_EQ(l.landscape, c.landscape) << c.what;
        EXPECT_EQ(l.pageWidth, c.pw) << c.what;
        EXPECT_EQ(l.pageHeight, c.ph) << c.what;
        EXPECT_EQ(l.imageWidth, c.iw) << c.what;
        EXPECT_EQ(l.imageHeight, c.ih) << c.what;
        EXPECT_EQ(l.x0, c.x0) << c.what;
        EXPECT_EQ(l.y0, c.y0) << c.what;
        // The label is centred with its top edge on the bottom margin line.
        EXPECT_EQ(l.labelLeft + l.labelRight, c.pw - (c.labelWidth & 1)) << c.what;
        EXPECT_EQ(l.labelTop, c.ph - l.marginY) << c.what;
        // The bottom edge lies one pixel beyond top + labelHeight.
        EXPECT_EQ(l.labelBottom, l.labelTop + c.labelHeight + 1) << c.what;
    }
}

TEST(PrintLayout, RefusesPagesWithoutRoom) {
    struct Case {
        const char* what;
        PageMetrics page;
        int width, height, marginMm, labelHeight;
    };
    // The flat case: 65535 x 1 scaled to a 1000-pixel page is 1000 x 1 / 65535 = 0 pixels high,
    // which is refused.
    const Case cases[] = {
        {"margins wider than the page", {1000, 1000, 300, 300}, 10, 10, 100, 0},
        {"margins of thousands of millimetres", {1000, 1000, 300, 300}, 10, 10, 32767, 0},
        {"a label higher than the page", {1000, 1000, 300, 300}, 10, 10, 0, 2000},
        {"a page higher than 65535 pixels", {1000, 70000, 300, 300}, 10, 20, 0, 0},
        {"no page", {0, 0, 0, 0}, 10, 20, 0, 0},
        {"no picture", {1000, 1000, 300, 300}, 0, 20, 0, 0},
        {"a picture so flat that it has no height on the page", {1000, 1000, 100, 100}, 65535, 1, 0, 0},
    };
    for (const Case& c : cases) {
        PrintLayout l;
        // Every refusal returns -1; the label width is 0 throughout.
        EXPECT_EQ(LayoutPrintPage(c.page, c.width, c.height, c.marginMm, 0, c.labelHeight, &l), -1) << c.what;
    }
}

// Pixel (x, y from the top) of a 24-bit picture as 0xRRGGBB.
uint32_t At(const CDib& d, int x, int y) {
    // Storage is bottom-up and blue-first, so y is flipped and p[2] is red.
    const uint8_t* p = d.Row(d.height - 1 - y) + 3 * x;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

TEST(PrintLayout, ThePageIsWhiteAroundThePictureInItsPlace) {
    CDib picture;
    picture.Create(4, 2, 24);
    picture.FillRGB(0xC03010);
    struct Case {
        int imageWidth, imageHeight;
    };
    // Cases are the picture's own size, double and half; the flat colour makes every scaled pixel
    // the same, so only the rectangle's bounds are tested.
    for (const Case c : {Case{4, 2}, Case{8, 4}, Case{2, 1}}) {
        PrintLayout layout;
        layout.pageWidth = 12;
        layout.pageHeight = 9;
        layout.imageWidth = c.imageWidth;
        layout.imageHeight = c.imageHeight;
        layout.x0 = 3;
        layout.y0 = 2;
        CDib page;
        ASSERT_EQ(ComposePrintPage(picture, layout, &page), 0);
        ASSERT_EQ(page.width, 12);
        ASSERT_EQ(page.height, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) {
                // The picture fills exactly imageWidth x imageHeight pixels from (x0, y0),
                // top-down; everything else must be white.
                const bool inside = x >= 3 && x < 3 + c.imageWidth && y >= 2 && y < 2 + c.imageHeight;
                EXPECT_EQ(At(page, x, y), inside ? 0xC03010u : 0xFFFFFFu) << c.imageWidth << " at " << x << "," << y;
            }
    }
}

TEST(PrintLayout, LabelText) {
    struct Case {
        bool name, path, user;
        const char* filePath;
        const char* expected;
    };
    // With the path box, the directory passed in ("D:\\work") replaces the file's own; only the
    // file name is kept from the path. With the user box, the expected text is "Hello World" from
    // a default-constructed PrintSettings. With no box checked, the label is empty.
    const Case cases[] = {
        {true, false, false, "C:\\pictures\\photo.jpg", "photo.jpg (640 * 480)"},
        {true, true, false, "C:\\pictures\\photo.jpg", "D:\\work\\photo.jpg (640 * 480)"},
        {false, true, false, "Z:\\a\\archive.tar.gz", "D:\\work\\archive.tar.gz (640 * 480)"},
        {true, false, true, "C:\\pictures\\photo.jpg", "Hello World"},
        {false, false, false, "C:\\pictures\\photo.jpg", ""},
    };
    for (const Case& c : cases) {
        PrintSettings settings;
        settings.labelName = c.name;
        settings.labelPath = c.path;
        settings.labelUser = c.user;
        EXPECT_EQ(PrintLabelText(settings, c.filePath, "D:\\work", 640, 480), c.expected) << c.filePath;
    }
}

TEST(PrintSetup, LabelBoxesExcludeTheUsersTextAndMarginsAreNotNegative) {
    struct Case {
        PrintLabelChecks before;  // after the click toggled the box itself
        int id;
        PrintLabelChecks after;
    };
    // "before" already shows the clicked box toggled on. Checking the user box clears name and
    // path, checking name or path clears the user box, and the margin box changes none of them.
    const Case cases[] = {
        {{true, true, true}, IDC_PRINT_USER, {false, false, true}},
        {{true, false, true}, IDC_PRINT_NAME, {true, false, false}},
        {{false, true, true}, IDC_PRINT_PATH, {false, true, false}},
        {{true, true, false}, IDC_PRINT_MARGIN, {true, true, false}},
    };
    for (const Case& c : cases) {
        PrintLabelChecks checks = c.before;
        ApplyPrintLabelClick(checks, c.id);
        EXPECT_EQ(checks.labelName, c.after.labelName) << c.id;
        EXPECT_EQ(checks.labelPath, c.after.labelPath) << c.id;
        EXPECT_EQ(checks.labelUser, c.after.labelUser) << c.id;
    }
    // Negative or non-numeric input gives 0, leading spaces and trailing text are ignored, and
    // values are capped at 32767.
    const std::pair<const char*, int> margins[] = {{"-5", 0}, {"15", 15}, {" 7 mm", 7}, {"none", 0}, {"99999", 32767}};
    for (const auto& m : margins) EXPECT_EQ(MarginFromField(m.first), m.second) << m.first;
}

}  // namespace
