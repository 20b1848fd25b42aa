// Collage sheets: fitting, turning, picking, stacking and clipping of items, the grid, the
// mapping between the dialog and the sheet, and collage scripts read back, refused and
// opened like a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/current_image.h"
#include "core/fileops.h"
#include "open/open.h"
#include "ops_test_support.h"
#include "platform/native/host_native.h"
#include "sheets/collage.h"
#include "test_support.h"
#include "view/collage_sheet.h"

namespace {

using opstest::At;

// Makes a 24-bit w x h picture filled with the packed 0xRRGGBB value.
void MakeSolid(CDib& dib, int w, int h, uint32_t rgb) {
    dib.Create(w, h, 24);
    dib.FillRGB(rgb);
}

class CollageTest : public ::testing::Test {
protected:
    // Each test begins with the engine and collage tables cleared, the default style, a 300 x 300
    // item limit, the keep-aspect, grid and resize flags off, and no sheet dialog callback. All of
    // these are globals that tests change.
    void SetUp() override {
        ResetEngineState();
        ReleaseCollage();
        collageStyle = CStyle();
        maxImageWidth = maxImageHeight = 300;
        keepAspect = showGrid = resizeImages = false;
        CollageSheetDialog = nullptr;
    }
    void TearDown() override {
        ReleaseCollage();
        CollageSheetDialog = nullptr;
        ResetEngineState();
    }

    // A sheet of w x h in `rgb`, shown at its own size.
    static void NewSheet(int w, int h, uint32_t rgb) {
        collageStyle.width = w;
        collageStyle.height = h;
        collageStyle.backgroundColour = rgb;
        // BeginCollageSheet builds the sheet from collageStyle, so the fields must be set first;
        // items added later draw onto it.
        BeginCollageSheet();
        LayOutCollageDisplay(w, h);
    }
    // A w x h picture in `rgb` loaded as the current image and added as the next item,
    // its top-left corner put down at (x, y).
    static int AddAt(int w, int h, uint32_t rgb, int x, int y, const std::string& path = "C:\\pictures\\item.bmp") {
        MakeSolid(CurrentImage.dib, w, h, rgb);
        // AddCollageItem takes the current image as the new item. A negative result means no item
        // was made, so nothing is put down.
        const int index = AddCollageItem(path);
        if (index >= 0) DropCollageItem(index, x, y);
        return index;
    }
};

TEST_F(CollageTest, FitFactorsFitThePictureIntoTheMaximumSize) {
    struct Case {
        bool resize, keep;
        double fitX, fitY;
        int scaledW, scaledH;
    };
    // With resize on, each fit factor is 300 over that side: 0.3 for 1000 and 0.6 for 500.
    // Keep-aspect uses the smaller, 0.3, for both, giving 300 x 150. Without resize, both stay
    // 1.0.
    const Case cases[] = {
        {true, true, 0.3, 0.3, 300, 150},
        {true, false, 0.3, 0.6, 300, 300},
        {false, true, 1.0, 1.0, 1000, 500},
    };
    for (const Case& c : cases) {
        // SetUp is run again so that each case starts with no items and its own flags.
        SetUp();
        resizeImages = c.resize;
        keepAspect = c.keep;
        NewSheet(1280, 960, 0xFFFFFF);
        MakeSolid(CurrentImage.dib, 1000, 500, 0x336699);
        const int index = AddCollageItem("C:\\pictures\\wide.bmp");
        ASSERT_EQ(index, 0);
        const CollageItem& item = collageItems[0];
        EXPECT_DOUBLE_EQ(item.fitX, c.fitX);
        EXPECT_DOUBLE_EQ(item.fitY, c.fitY);
        EXPECT_EQ(item.scaled.width, c.scaledW);
        EXPECT_EQ(item.scaled.height, c.scaledH);
        EXPECT_EQ(item.loaded.width, 1000);  // the picture as loaded is kept for rescaling
        // The centre is half the scaled width, since the item has not yet been put down.
        EXPECT_EQ(item.centreX, c.scaledW / 2);
        EXPECT_EQ(selectedItem, 0);
    }
}

TEST_F(CollageTest, TurnedPictureSizeAndCornersFromTheSheet) {
    NewSheet(800, 600, 0xFF0000);
    AddAt(300, 150, 0x0000FF, 100, 100);
    CollageItem& item = collageItems[0];
    struct Case {
        int degrees, w, h;
    };
    // The turned size is the bounding box, truncated. At 45 degrees, (300 + 150) x cos 45 is
    // 318.2. At -5 degrees, 300 cos 5 + 150 sin 5 is 311.9 and 300 sin 5 + 150 cos 5 is 175.6.
    for (const Case& c : {Case{0, 300, 150}, Case{90, 150, 300}, Case{45, 318, 318}, Case{-5, 311, 175}}) {
        item.rotation = c.degrees;
        ASSERT_EQ(RotateCollageItem(0), 0);
        EXPECT_EQ(item.rotated.width, c.w) << c.degrees;
        EXPECT_EQ(item.rotated.height, c.h) << c.degrees;
        // The middle is the picture; at 45 degrees the corners show the red sheet beneath.
        EXPECT_EQ(At(item.rotated, c.w / 2, c.h / 2), 0x0000FFu) << c.degrees;
        if (c.degrees == 45) {
            EXPECT_EQ(At(item.rotated, 0, 0), 0xFF0000u);
            EXPECT_EQ(At(item.rotated, c.w - 1, c.h - 1), 0xFF0000u);
        }
    }
    // Unturned, every pixel is the picture's own.
    item.rotation = 0;
    ASSERT_EQ(RotateCollageItem(0), 0);
    EXPECT_EQ(At(item.rotated, 0, 0), 0x0000FFu);
    EXPECT_EQ(At(item.rotated, 299, 149), 0x0000FFu);
}

TEST_F(CollageTest, OverlapPicksTheFirstItemWhichLiesOnTopUntilTheNextRender) {
    NewSheet(400, 300, 0xFFFFFF);
    AddAt(100, 100, 0x00FF00, 50, 50);   // item 0, green
    AddAt(100, 100, 0x0000FF, 100, 100); // item 1, blue, over it
    EXPECT_EQ(At(collageStyle.sheet, 120, 120), 0x0000FFu);
    // The dialog shows the sheet at half size 10 pixels in: the overlap (120, 120) is at 70, 70.
    LayOutCollageDisplay(200, 150);
    EXPECT_EQ(collageStyle.displayWidth, 200);
    // (70, 70) lies over both items. The pick returns item 0, the first in the table, though item
    // 1 is drawn over it.
    EXPECT_EQ(PickCollageItem(70, 70), 0);
    // Screen 97 is sheet 174, which is inside item 1 (100 to 199) but past item 0 (50 to 149).
    EXPECT_EQ(PickCollageItem(10 + 175 / 2, 10 + 175 / 2), 1);  // only item 1 there
    // Screen 12 is sheet 4, outside both items, so the pick gives -1.
    EXPECT_EQ(PickCollageItem(12, 12), -1);
    // Taken up and put down at the same place: the first item now covers the second.
    RedrawSheetWithout(0);
    // (60, 60) lies only in item 0, so after redrawing without it the white sheet shows.
    EXPECT_EQ(At(collageStyle.sheet, 60, 60), 0xFFFFFFu);
    DropCollageItem(0, 50, 50);
    EXPECT_EQ(At(collageStyle.sheet, 120, 120), 0x00FF00u);
    // The centre is the drop point plus half the 100-pixel side.
    EXPECT_EQ(collageItems[0].centreX, 100);
    // A full render draws in table order again, so item 1 is back on top.
    RenderCollage();
    EXPECT_EQ(At(collageStyle.sheet, 120, 120), 0x0000FFu);
    // A removed item is neither drawn nor picked.
    selectedItem = 1;
    RemoveSelectedItem();
    EXPECT_EQ(At(collageStyle.sheet, 180, 180), 0xFFFFFFu);
    EXPECT_EQ(PickCollageItem(10 + 175 / 2, 10 + 175 / 2), -1);
}

TEST_F(CollageTest, ItemsPastAnyEdgeAreClippedAndTheTableHoldsOneHundred) {
    NewSheet(200, 100, 0xFFFFFF);
    AddAt(60, 40, 0x112233, -30, -20);
    AddAt(60, 40, 0x445566, 170, 80);
    AddAt(60, 40, 0x778899, -500, 900);  // wholly outside
    // The first item is cut at the top-left and only its last 30 x 20 pixels show. The second runs
    // past the bottom-right and covers the sheet's last pixel.
    EXPECT_EQ(At(collageStyle.sheet, 0, 0), 0x112233u);
    EXPECT_EQ(At(collageStyle.sheet, 29, 19), 0x112233u);
    EXPECT_EQ(At(collageStyle.sheet, 30, 20), 0xFFFFFFu);
    EXPECT_EQ(At(collageStyle.sheet, 199, 99), 0x445566u);
    // Turning an item over the corner reads the sheet's edge, not beyond it.
    selectedItem = 0;
    ChangeSelectedItem(5, 1.2);
    EXPECT_EQ(collageItems[0].rotation, 5);
    EXPECT_DOUBLE_EQ(collageItems[0].scale, 1.2);
    RenderCollage();
    // The 101st picture is loaded but adds no item.
    collageItemCount = kMaxCollageItems;
    MakeSolid(CurrentImage.dib, 10, 10, 0);
    EXPECT_EQ(AddCollageItem("C:\\pictures\\extra.bmp"), -2);
    EXPECT_EQ(collageItemCount, kMaxCollageItems);
}

TEST_F(CollageTest, ScalingBeyondAPictureSizeLeavesTheItemAsItWas) {
    NewSheet(200, 100, 0xFFFFFF);
    AddAt(60000, 2, 0x112233, 0, 0);
    selectedItem = 0;
    // 60000 x 1.2 would be 72000 columns, past 16 bits. The scale stays 1.0 and the host shows
    // "Resize failed!".
    ChangeSelectedItem(0, 1.2);
    EXPECT_DOUBLE_EQ(collageItems[0].scale, 1.0);
    EXPECT_NE(ShownBoxes().find("Resize failed!"), std::string::npos);
}

TEST_F(CollageTest, GridLinesAtTenthsCountedFromTheBottom) {
    CDib sheet;
    MakeSolid(sheet, 105, 52, 0xFFFFFF);
    DrawCollageGrid(sheet);
    // The line step is each side over ten in integer division: 105 / 10 = 10 and 52 / 10 = 5. That
    // gives nine black lines each way, from one step to nine steps; r counts rows up from the
    // bottom row.
    for (int x = 0; x < 105; ++x)
        for (int r = 0; r < 52; ++r) {
            const bool line = (x % 10 == 0 && x >= 10 && x <= 90) || (r % 5 == 0 && r >= 5 && r <= 45);
            EXPECT_EQ(At(sheet, x, 51 - r), line ? 0u : 0xFFFFFFu) << x << "," << r;
        }
}

TEST_F(CollageTest, DisplayRectangleAndMappings) {
    struct Case {
        int sheetW, sheetH, areaW, areaH;
        int dx, dy, dw, dh;
    };
    const Case cases[] = {
        {1280, 960, 1000, 500, 167, 0, 666, 500},
        {1280, 960, 400, 600, 0, 150, 400, 300},
        {100, 100, 300, 300, 0, 0, 300, 300},
    };
    // The sheet is scaled to fit the area, keeping its ratio, and centred. 1280 x 960 in 1000 x
    // 500 is limited by height: 1280 x 500 / 960 = 666.67, truncated to 666, with x = (1000 - 666)
    // / 2 = 167. A small sheet is enlarged to fill the area.
    for (const Case& c : cases) {
        collageStyle.width = c.sheetW;
        collageStyle.height = c.sheetH;
        LayOutCollageDisplay(c.areaW, c.areaH);
        EXPECT_EQ(collageStyle.displayX, c.dx);
        EXPECT_EQ(collageStyle.displayY, c.dy);
        EXPECT_EQ(collageStyle.displayWidth, c.dw);
        EXPECT_EQ(collageStyle.displayHeight, c.dh);
    }
    // 100 x 100 shown at 300 x 300: a sheet point maps to the screen and back.
    int mx, my, sx, sy;
    // At 3 screen pixels per sheet pixel plus a 10-pixel margin, 40 maps to 130 and 70 maps to
    // 220.
    SheetToScreen(40, 70, &mx, &my);
    EXPECT_EQ(mx, 130);
    EXPECT_EQ(my, 220);
    // The way back subtracts the margin and divides with truncation, so (132, 222) still lands on
    // (40, 70).
    ScreenToSheet(mx + 2, my + 2, &sx, &sy);
    EXPECT_EQ(sx, 40);
    EXPECT_EQ(sy, 70);
    int aw, ah;
    // The display area is the window less 20 columns and 75 rows.
    CollageDisplayArea(1920, 1040, &aw, &ah);
    EXPECT_EQ(aw, 1900);
    EXPECT_EQ(ah, 1040 - 75);
}

TEST_F(CollageTest, SettingsDialogFields) {
    collageStyle.backgroundColour = 0x00A0FF;
    // StyleDialogStart shows the colour as six uppercase hex digits. StoreStyleDialog returns an
    // empty string when it accepts the fields and a message otherwise; lowercase hex is accepted.
    StyleDialogFields f = StyleDialogStart();
    EXPECT_EQ(f.colour, "00A0FF");
    EXPECT_EQ(f.maxWidth, "300");
    f.width = "640";
    f.height = "480";
    f.colour = "ff8000";
    f.maxWidth = "200";
    f.keepAspect = true;
    EXPECT_EQ(StoreStyleDialog(f), "");
    EXPECT_EQ(collageStyle.width, 640);
    EXPECT_EQ(collageStyle.backgroundColour, 0xFF8000u);
    EXPECT_EQ(maxImageWidth, 200);
    EXPECT_TRUE(keepAspect);
    // A width of zero, past 65535, negative or with trailing text is refused.
    for (const char* bad : {"0", "70000", "-5", "12x"}) {
        StyleDialogFields g = f;
        g.width = bad;
        EXPECT_NE(StoreStyleDialog(g), "") << bad;
    }
    StyleDialogFields g = f;
    // A colour of four digits is refused too.
    g.colour = "FF80";
    EXPECT_NE(StoreStyleDialog(g), "");
    EXPECT_EQ(collageStyle.width, 640);  // a refused entry changes nothing
    // The current image as background: its size, and "Using Dib" in the colour field.
    MakeSolid(CurrentImage.dib, 33, 44, 0x123456);
    // Using the current image as background makes its size the sheet size and replaces the colour
    // text.
    UseCurrentImageAsBackground();
    f = StyleDialogStart();
    EXPECT_EQ(f.colour, "Using Dib");
    EXPECT_EQ(f.width, "33");
    EXPECT_EQ(StoreStyleDialog(f), "");
    BeginCollageSheet();
    // The new sheet takes the background image's pixels rather than the colour.
    EXPECT_EQ(At(collageStyle.sheet, 5, 5), 0x123456u);
}

TEST_F(CollageTest, CompletedSheetBecomesTheCurrentImage) {
    NewSheet(64, 32, 0x808080);
    AddAt(10, 10, 0xFF0000, 5, 5);
    // CompleteCollage makes the sheet the current image and marks it modified with no path. It
    // sets the title from the size and depth, then clears the items and the sheet.
    CompleteCollage();
    EXPECT_EQ(CurrentImage.dib.width, 64);
    EXPECT_EQ(At(CurrentImage.dib, 6, 6), 0xFF0000u);
    EXPECT_TRUE(CurrentImage.modified);
    EXPECT_EQ(InputFile.NamePart(), "CollageSheet");
    EXPECT_EQ(CurrentImage.fullPath, "");  // no file: Save asks for a name
    EXPECT_EQ(CurrentImage.formatNote, "Collage Sheet\n");
    ASSERT_FALSE(NativeHost.titles.empty());
    EXPECT_EQ(NativeHost.titles.back(), "LUM Collage Sheet (64x32x24)");
    EXPECT_EQ(collageItemCount, 0);
    EXPECT_TRUE(collageStyle.sheet.Empty());
}

}  // namespace

namespace {

class CollageScriptTest : public CollageTest {
protected:
    std::string dir_;
    // Each test gets a scratch folder. The helpers write a 24-bit BMP of one fill byte, write text
    // as a script, and read a file back as text.
    void SetUp() override {
        CollageTest::SetUp();
        dir_ = ScratchDir("collage_script");
    }
    std::string Picture(const std::string& name, int w, int h, uint8_t fill) {
        const std::string path = dir_ + "/" + name;
        WriteBytes(path, MakeBmp24(w, h, fill));
        return path;
    }
    std::string Script(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        WriteBytes(path, bytes);
        return path;
    }
    static std::string Text(const std::string& path) {
        const std::vector<uint8_t> bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(CollageScriptTest, SavedScriptRebuildsTheSameItemsAndSheet) {
    resizeImages = keepAspect = true;
    NewSheet(900, 700, 0x204060);
    const std::string a = Picture("first.bmp", 600, 300, 0x40);
    const std::string b = Picture("second, with comma.bmp", 200, 400, 0xC0);
    const std::string c = Picture("third.bmp", 100, 100, 0x90);
    ASSERT_EQ(LoadAfresh(a), 0);
    // Each item is loaded as the current image, added and put down. The change below turns and
    // scales the second item, the selected one, and the third is then removed.
    DropCollageItem(AddCollageItem(a), 20, 30);
    ASSERT_EQ(LoadAfresh(b), 0);
    DropCollageItem(AddCollageItem(b), 400, 200);
    ChangeSelectedItem(15, 1.2);
    ASSERT_EQ(LoadAfresh(c), 0);
    DropCollageItem(AddCollageItem(c), 700, 500);
    RemoveSelectedItem();
    RenderCollage();
    const CDib sheet(collageStyle.sheet);
    std::vector<CollageItem> before(collageItems, collageItems + 2);

    const std::string saved = dir_ + "/saved.clg";
    ASSERT_EQ(SaveCollageScript(saved), 0);
    const std::string text = Text(saved);
    // The header holds width, height, hex colour, the maximum item width and height, then the
    // keep-aspect, grid and resize flags, in that order, as the read-back in the next test also
    // shows.
    EXPECT_EQ(text.rfind("CollageScript\n900,700,204060,300,300,1,0,1\n", 0), 0u) << text;
    EXPECT_EQ(text.find("third.bmp"), std::string::npos);  // removed: not written
    // A path containing a comma is written as it is, followed by its fields.
    EXPECT_NE(text.find("second, with comma.bmp,"), std::string::npos);

    // Clears the items and style so that every value checked below comes from the script alone.
    ReleaseCollage();
    collageStyle = CStyle();
    ASSERT_EQ(RunCollageScript(saved), 0);
    ASSERT_EQ(collageItemCount, 2);
    for (int i = 0; i < 2; ++i) {
        const CollageItem& got = collageItems[i];
        EXPECT_EQ(got.path, before[i].path);
        EXPECT_EQ(got.x, before[i].x);
        EXPECT_EQ(got.y, before[i].y);
        EXPECT_EQ(got.centreX, before[i].centreX);
        EXPECT_EQ(got.centreY, before[i].centreY);
        EXPECT_EQ(got.rotation, before[i].rotation);
        EXPECT_NEAR(got.scale, before[i].scale, 1e-6);
        EXPECT_NEAR(got.fitX, before[i].fitX, 1e-6);
        EXPECT_NEAR(got.fitY, before[i].fitY, 1e-6);
    }
    // The rebuilt sheet must match the rendered one byte for byte.
    ASSERT_EQ(collageStyle.sheet.imageSize, sheet.imageSize);
    EXPECT_EQ(0, memcmp(collageStyle.sheet.bits, sheet.bits, sheet.imageSize));
}

TEST_F(CollageScriptTest, ItemLinesThatCannotBeReadAreSkipped) {
    const std::string text =
        "collagescript and more\n"
        "100,80,ff0000,200,150,1,0,1\r\n"
        "C:\\pictures\\kept.jpg,1,2,3,4,1.500000,5,0.250000,0.500000\n"
        "C:\\a.jpg,1,2,3,4,1.0,0,1.0,1.0\n"                         // path of 8 characters
        "C:\\pictures\\missing.jpg,1,2,3,4,1.0,0,1.0\n"              // a value missing
        "C:\\pictures\\empty.jpg,1,2,,4,1.0,0,1.0,1.0\n"             // an empty value
        "C:\\pictures\\words.jpg,1,2,3,x,1.0,0,1.0,1.0\n"            // not a number
        "C:\\pictures\\zero.jpg,1,2,3,4,0,0,1.0,1.0\n"               // no scale
        "C:\\pictures\\a,b,c.jpg,-7,8,9,10,2.000000,-90,1.000000,1.000000\n"
        "\n";
    // ParseCollageScript returns null on success. It accepts this header despite lowercase and
    // trailing words, and it accepts the CRLF ending. Each item line is path, x, y, two integers,
    // scale, rotation, fitX and fitY. Lines with a short path, a missing, empty or non-numeric
    // field, or a zero scale are dropped. A path with commas keeps them.
    ASSERT_EQ(ParseCollageScript(text), nullptr);
    EXPECT_EQ(collageStyle.width, 100);
    EXPECT_EQ(collageStyle.height, 80);
    EXPECT_EQ(collageStyle.backgroundColour, 0xFF0000u);
    EXPECT_EQ(maxImageWidth, 200);
    EXPECT_EQ(maxImageHeight, 150);
    EXPECT_TRUE(keepAspect);
    EXPECT_FALSE(showGrid);
    EXPECT_TRUE(resizeImages);
    ASSERT_EQ(collageItemCount, 2);
    EXPECT_EQ(collageItems[0].path, "C:\\pictures\\kept.jpg");
    EXPECT_EQ(collageItems[0].rotation, 5);
    EXPECT_DOUBLE_EQ(collageItems[0].fitX, 0.25);
    EXPECT_DOUBLE_EQ(collageItems[0].fitY, 0.5);
    EXPECT_EQ(collageItems[1].path, "C:\\pictures\\a,b,c.jpg");
    EXPECT_EQ(collageItems[1].x, -7);
    EXPECT_EQ(collageItems[1].rotation, -90);
    // At most 100 items are read.
    std::string many = "CollageScript\n10,10,0,300,300,0,0,0\n";
    for (int i = 0; i < 120; ++i) many += "C:\\pictures\\p.jpg,0,0,0,0,1.0,0,1.0,1.0\n";
    ASSERT_EQ(ParseCollageScript(many), nullptr);
    // 120 item lines give only the table's limit of 100 items.
    EXPECT_EQ(collageItemCount, kMaxCollageItems);
}

TEST_F(CollageScriptTest, ScriptsThatAreRefusedChangeNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"CollageScript\n0,480,FFFFFF,300,300,0,0,0\n", "Can't read DIB size in collage script file : "},
        {"CollageScript\n-5,480,FFFFFF,300,300,0,0,0\n", "Can't read DIB size in collage script file : "},
        {"CollageScript\n640,70000,FFFFFF,300,300,0,0,0\n", "Can't read DIB size in collage script file : "},
        {"CollageScript\n", "Can't read DIB size in collage script file : "},
        {"CollageScript\nwide,high\n", "Can't read DIB size in collage script file : "},
        {"", "Can't read DIB size in collage script file : "},
        {"ThumbnailScript\n640,480\n", "This is not a collage script file : "},
    };
    MakeSolid(CurrentImage.dib, 7, 5, 0x010203);
    // Each refused script makes the ordinary image load return -1 and shows its message followed
    // by the path and a blank line. The default sheet width of 1280 and the 7 x 5 current image
    // stay as they were.
    for (const Case& c : cases) {
        NativeHostReset();
        const std::string path = Script("bad.clg", c.text);
        EXPECT_EQ(LoadImageFile(LoadRequest(path)), -1) << c.text;
        EXPECT_EQ(ShownBoxes(), std::string(c.message) + path + "\n\n") << c.text;
        EXPECT_EQ(collageStyle.width, 1280) << c.text;
        EXPECT_EQ(CurrentImage.dib.width, 7) << c.text;
    }
    // A picture the script names that is not there: nothing is loaded.
    const std::string missing = Script("missing.clg", "CollageScript\n64,48,FFFFFF,300,300,0,0,0\n" + dir_ +
                                                          "/nowhere.bmp,0,0,5,5,1.0,0,1.0,1.0\n");
    NativeHostReset();
    // A script whose named picture is absent fails before any item is made.
    EXPECT_EQ(RunCollageScript(missing), -1);
    EXPECT_EQ(ShownBoxes(), "Can't open image file in collage script file : " + missing + "\n\n");
    EXPECT_EQ(CurrentImage.dib.width, 7);
    EXPECT_EQ(collageItemCount, 0);
}

TEST_F(CollageScriptTest, UnwritableTargetIsReportedAndTheOldScriptKept) {
    NewSheet(20, 10, 0xFFFFFF);
    const std::string target = dir_ + "/no-such-folder/sheet.clg";
    NativeHostReset();
    // The folder does not exist, so the file cannot be created and the message names the path.
    EXPECT_EQ(SaveCollageScript(target), -1);
    EXPECT_EQ(ShownBoxes(), "Can't open file: " + target + "\n\n");
    EXPECT_EQ(collageStyle.sheet.width, 20);  // the dialog's sheet is still there
}

// Opening a script like a picture: its dialog opens in script mode over the drawn sheet;
// cancelled, the undo history is rolled back and the picture counts as unchanged.
int dialogSheetWidth = 0;
uint32_t dialogSheetCorner = 0;
bool dialogInScriptMode = false;
// Records the sheet width, one pixel and the script-mode flag as the dialog sees them. It then
// pushes an undo step, marks the image modified and returns 0, so the test can check that loading
// rolls both back.
int CancelDialog() {
    dialogSheetWidth = collageStyle.sheet.width;
    dialogSheetCorner = At(collageStyle.sheet, 60, 40);
    dialogInScriptMode = collageScriptMode;
    PushUndo();
    CurrentImage.modified = true;
    return 0;
}
int CompleteDialog() {
    // Completes the collage from inside the dialog and returns 1.
    CompleteCollage();
    return 1;
}

TEST_F(CollageScriptTest, OpeningAScriptOpensTheSheetDialog) {
    const std::string picture = Picture("photo.bmp", 40, 20, 0x77);
    const std::string script = Script("sheet.clg", "CollageScript\n64,48,00FF00,300,300,0,1,0\n" + picture +
                                                       ",2,4,22,14,1.000000,0,1.000000,1.000000\n");
    // A background kept from an earlier collage does not show under a script's sheet.
    MakeSolid(CurrentImage.dib, 64, 48, 0xABCDEF);
    UseCurrentImageAsBackground();
    CollageSheetDialog = CancelDialog;
    // Loading with a cancelling dialog still returns 0. The dialog saw the 64-pixel green sheet in
    // script mode; afterwards script mode is off, the undo step is gone and the image counts as
    // unchanged.
    ASSERT_EQ(LoadAfresh(script), 0);
    EXPECT_FALSE(collageStyle.useBackground);
    EXPECT_EQ(dialogSheetCorner, 0x00FF00u);
    EXPECT_EQ(dialogSheetWidth, 64);
    EXPECT_TRUE(dialogInScriptMode);
    EXPECT_FALSE(collageScriptMode);
    EXPECT_EQ(CurrentImage.undoTop, -1);
    EXPECT_FALSE(CurrentImage.modified);

    ReleaseCollage();
    CollageSheetDialog = CompleteDialog;
    ASSERT_EQ(LoadAfresh(script), 0);
    EXPECT_EQ(CurrentImage.dib.width, 64);
    // (10, 10) is inside the 40 x 20 item put at (2, 4), whose middle is the recorded (22, 14).
    // (60, 40) lies past the item and shows the green sheet.
    EXPECT_EQ(At(CurrentImage.dib, 10, 10), 0x777777u);
    EXPECT_EQ(At(CurrentImage.dib, 60, 40), 0x00FF00u);
    EXPECT_TRUE(CurrentImage.modified);
}

}  // namespace
