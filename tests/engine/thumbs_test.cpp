// Thumbnail sheets and thumbnail databases: the sheet layout and placement, the database
// text, the database file in both layouts, Windows thumbnail caches, and browsing a sheet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/appstate.h"
#include "base/settings.h"
#include "base/text.h"
#include "codecs/tns_text.h"
#include "core/current_image.h"
#include "core/save.h"
#include "core/thumbs.h"
#include "core/title.h"
#include "libcodecs/thumbsdb.h"
#include "open/open.h"
#include "ops/resize.h"
#include "platform/host.h"
#include "platform/native/host_native.h"
#include "settings/filelist.h"
#include "sheets/thumbnail_sheet.h"
#include "test_support.h"
#include "view/thumb_setup.h"

namespace {

class Thumbs : public ::testing::Test {
protected:
    std::string cwd;
    void SetUp() override {
        ResetEngineState();
        ResetThumbState();
        InstallSheetHooks();
        cwd = HostGetCurrentDir();
    }
    void TearDown() override {
        HostSetCurrentDir(cwd);
        FileList = FileListState();
        ResetThumbState();
        ResetEngineState();
    }
    // Writes the sheet and thumbnail sizes and the text height that LayoutSheet and
    // IllegalSheetSizesText read; each width and height is cast to uint16_t, so only values from 0
    // to 65535 keep their value.
    static void SetSizes(int W, int H, int w, int h, int t) {
        sheetWidth = static_cast<uint16_t>(W);
        sheetHeight = static_cast<uint16_t>(H);
        thumbWidth = static_cast<uint16_t>(w);
        thumbHeight = static_cast<uint16_t>(h);
        textHeight = t;
    }
    // Resets the native host first, so Box() shows only what this parse reported; the count of
    // consumed bytes is thrown away here.
    static int Parse(const std::string& text) {
        NativeHostReset();
        size_t consumed = 0;
        return ParseTnsText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &consumed);
    }
    // Gives the text of the latest message box, or an empty string when none was shown since the
    // last reset.
    static std::string Box() { return NativeHost.boxes.empty() ? "" : NativeHost.boxes.back(); }
};

// A database text for `files` entries named f0 ... with the given layout and sheet line.
std::string DatabaseText(int rows, int columns, int files, const std::string& sheetLine, int paths) {
    // Margins are fixed at 13 and 92 and both thumbnail sizes at 100. `files` and `paths` are
    // separate, so a test can write a Files count that disagrees with the path lines after it.
    // `sheetLine` goes right after the Files line.
    std::string text = FormatText("LUM Database\nRows=%d\nColumns=%d\nHorMargin=13\nVertMargin=92\n", rows, columns);
    text += "ThumbWidth=100\nThumbHeight=100\nFileListFlag=F\nDir=Future requirement\n";
    text += FormatText("Files=%d\n", files) + sheetLine;
    for (int i = 0; i < paths; ++i) text += FormatText("f%d\n", i);
    return text + "End LUM Database\n";
}

// ------------------------------------------------------------ layout and placement

TEST_F(Thumbs, LayoutGivesRowsColumnsAndMargins) {
    struct Case {
        int W, H, w, h, t;
        int result, rows, columns, hor, vert;
    };
    // The expected margins share the leftover space evenly, rounded down: (1024 - 9 * 100) / 9 =
    // 13 and (768 - 4 * 100) / 4 = 92, or (640 - 6 * 90) / 6 = 16 and (480 - 3 * 90) / 3 = 70.
    const Case cases[] = {
        {1024, 768, 100, 100, 16, 0, 4, 9, 13, 92},
        {1024, 768, 9, 100, 16, -1, 0, 0, 0, 0},    // thumbnail narrower than 10
        {90, 768, 100, 100, 16, -1, 0, 0, 0, 0},    // sheet narrower than the thumbnail
        {1024, 120, 100, 100, 16, -1, 0, 0, 0, 0},  // not one row fits under the labels
        {640, 480, 90, 90, 12, 0, 3, 6, 16, 70},
    };
    for (const Case& c : cases) {
        SetSizes(c.W, c.H, c.w, c.h, c.t);
        // Clears rows and columns before each case, so a value left by the previous case can't
        // make a check pass.
        sheetRows = sheetColumns = 0;
        EXPECT_EQ(LayoutSheet(), c.result) << c.W << "x" << c.H;
        if (c.result < 0) continue;
        EXPECT_EQ(sheetRows, c.rows);
        EXPECT_EQ(sheetColumns, c.columns);
        EXPECT_EQ(horMargin, c.hor);
        EXPECT_EQ(vertMargin, c.vert);
    }
    // A 9-pixel thumbnail width, as in the second case, gives the message that names both sizes.
    SetSizes(1024, 768, 9, 100, 16);
    EXPECT_EQ(IllegalSheetSizesText(), "Illegal Thumbnail or Sheet Sizes\nSheet = 1024 * 768, Thumbnail = 9 * 100");
}

TEST_F(Thumbs, AWidePictureIsScaledDownAndCentredInItsCell) {
    SetSizes(1024, 768, 100, 100, 16);
    ASSERT_EQ(LayoutSheet(), 0);
    CDib sheet;
    sheet.Create(1024, 768, 24);
    sheet.FillRGB(0xFFFFFF);
    CDib picture;
    picture.Create(200, 50, 24);
    picture.FillRGB(0x102030);
    // The wider side decides the scale: 100 / 200 = 0.5, and the other side then becomes 50 * 0.5
    // = 25.
    const double scale = ThumbnailScale(200, 50);
    EXPECT_DOUBLE_EQ(scale, 0.5);
    // PlaceThumbnail resizes `picture` itself, which is why its new size can be checked
    // afterwards.
    ASSERT_EQ(PlaceThumbnail(scale, picture, sheet, 1, 1, THUMB_LOADED), 0);
    EXPECT_EQ(picture.width, 100);
    EXPECT_EQ(picture.height, 25);
    // Column 1, row 1: x = 13 / 2 + 113, y = 16 + 75 / 2 + 192, both counted from the top.
    const RgbImage shown = DibToRgb(sheet);
    // Reads the red byte of pixel (x, y) from the top-down RGB copy, three bytes per pixel.
    auto at = [&](int x, int y) { return shown.rgb[3 * (static_cast<size_t>(y) * shown.width + x)]; };
    // The corners of the 100 x 25 picture: left x = 119, right x = 119 + 99 = 218, top y = 245,
    // bottom y = 245 + 24 = 269. The next four checks each look one pixel past an edge.
    EXPECT_EQ(at(119, 245), 0x10);
    EXPECT_EQ(at(218, 269), 0x10);
    EXPECT_EQ(at(118, 245), 0xFF);
    EXPECT_EQ(at(119, 244), 0xFF);
    EXPECT_EQ(at(219, 269), 0xFF);
    EXPECT_EQ(at(218, 270), 0xFF);
    // A failed load leaves the cell white.
    CDib failed;
    failed.Create(10, 10, 24);
    failed.FillRGB(0);
    // Cell (0, 0) gets an error load of a black 10 x 10 picture, yet pixel (50, 20), inside that
    // cell, must still be white.
    EXPECT_EQ(PlaceThumbnail(1.0, failed, sheet, 0, 0, THUMB_LOAD_ERROR), 0);
    EXPECT_EQ(DibToRgb(sheet).rgb[3 * (20 * 1024 + 50)], 0xFF);
}

TEST_F(Thumbs, LabelsFollowTheOptionsAndTheCacheRule) {
    SetSizes(1024, 768, 100, 100, 16);
    ASSERT_EQ(LayoutSheet(), 0);
    // Entry 0 loads normally. Entries 1 and 2 carry the two failure results, so their labels come
    // from the load result and not from a file name.
    thumbFileCount = 3;
    thumbEntries[0].label = "a.bmp";
    thumbEntries[0].sizeText = "4 * 3";
    thumbEntries[1].loadResult = THUMB_LOAD_ERROR;
    thumbEntries[2].loadResult = THUMB_NOT_ALLOWED;
    // With dimensions shown, each entry gets two labels, a size line and a name line: 3 entries
    // give 6 labels.
    std::vector<SheetLabel> labels = SheetLabels(0, false);
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0].text, "4 * 3");
    // The size line sits under the thumbnail: 100 + 16 + 2 = 118. The name below it starts at 100
    // + 36 = 136 and runs five text heights down.
    EXPECT_EQ(labels[0].top, 100 + 16 + 2);
    EXPECT_EQ(labels[0].bottom - labels[0].top, 18);
    EXPECT_EQ(labels[1].text, "a.bmp");
    EXPECT_EQ(labels[1].top, 100 + 18 * 2);
    EXPECT_EQ(labels[1].bottom - labels[1].top, 16 * 5);
    EXPECT_EQ(labels[3].text, "Load Error");
    // The failed entry in column 1 spans one column pitch, from 100 + 13 = 113 to 226.
    EXPECT_EQ(labels[3].left, 113);
    EXPECT_EQ(labels[3].right, 226);
    EXPECT_EQ(labels[5].text, "Not Allowed");
    // Without dimensions, each entry keeps only its name line, at 118, and that line gets seven
    // text heights.
    showDimensions = false;
    labels = SheetLabels(0, false);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].top, 100 + 18);
    EXPECT_EQ(labels[0].bottom - labels[0].top, 16 * 7);
    // A cache sheet labels only its failures, half a cell down.
    labels = SheetLabels(0, true);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "Load Error");
    // The failure text sits halfway down the 100-pixel thumbnail and is one text height tall.
    EXPECT_EQ(labels[0].top, 50);
    EXPECT_EQ(labels[0].bottom - labels[0].top, 16);
}

TEST_F(Thumbs, SheetsOfAHundredThousandEntriesStepToTheEnd) {
    SetSizes(1024, 768, 100, 100, 16);
    // 4 rows by 9 columns gives 36 entries per sheet.
    ASSERT_EQ(LayoutSheet(), 0);  // 36 a sheet
    thumbFileCount = kMaxThumbEntries;
    // Starting at -1, the first AdvanceSheet gives sheet 0. The loop ends when the first index
    // stops growing, which means the sheets have wrapped around.
    sheetNumber = -1;
    int32_t last = -1;
    int sheets = 0;
    for (;;) {
        const int32_t first = AdvanceSheet();
        if (first <= last) break;
        last = first;
        ++sheets;
    }
    // The expected count rounds up the number of full sheets, and `last` is the first index of the
    // final sheet.
    EXPECT_EQ(sheets, (kMaxThumbEntries + 35) / 36);
    EXPECT_EQ(last, (kMaxThumbEntries - 1) / 36 * 36);
    EXPECT_EQ(sheetNumber, 0);  // and round to the first sheet again
}

// ------------------------------------------------------------ the database text

TEST_F(Thumbs, TheTextListsTheSheetsPathsAndReadsBack) {
    // 3 by 4 gives 12 entries per sheet, so sheet 1 holds entries 12 to 19 of the 20.
    sheetRows = 3;
    sheetColumns = 4;
    horMargin = 13;
    vertMargin = 92;
    thumbFileCount = 20;
    sheetNumber = 1;
    for (int i = 0; i < 20; ++i) thumbEntries[i].fileName = FormatText("C:\\pics\\p%02d.jpg", i);
    // A UTF-8 path with two- and three-byte characters, to check that the bytes pass through
    // unchanged.
    thumbEntries[12].fileName = "C:\\Bilder\\Gr\xC3\xBC\xC3\x9F\x65 \xE6\x97\xA5\xE6\x9C\xAC.jpg";
    const std::string text = BuildTnsText();
    EXPECT_EQ(text.substr(0, 13), "LUM Database\n");
    // The text lists only the paths of the current sheet: the first path after "Sheet=1" is entry
    // 12, and p11 is missing (checked below).
    EXPECT_NE(text.find("\nFileListFlag=F\nDir=Future requirement\nFiles=20\nSheet=1\nC:\\Bilder"), std::string::npos);
    EXPECT_NE(text.find("p19.jpg\nEnd LUM Database\n"), std::string::npos);
    EXPECT_EQ(text.find("p11.jpg"), std::string::npos);
    // Clears every name, so the parse itself has to fill entries 12 to 19 again.
    for (int i = 0; i < 20; ++i) thumbEntries[i].fileName.clear();
    sheetRows = sheetColumns = 0;
    // Bytes after the end line ("rest") don't stop a successful parse.
    ASSERT_EQ(Parse(text + "rest"), 0) << Box();
    EXPECT_EQ(sheetRows, 3);
    EXPECT_EQ(sheetColumns, 4);
    EXPECT_EQ(sheetNumber, 1);
    // For sheet 1 of 12 entries, the parse reports 13 as the first and 20 as the end.
    EXPECT_EQ(sheetFirst, 13);
    EXPECT_EQ(sheetEnd, 20);
    EXPECT_EQ(thumbFileCount, 20);
    EXPECT_EQ(thumbEntries[12].fileName, "C:\\Bilder\\Gr\xC3\xBC\xC3\x9F\x65 \xE6\x97\xA5\xE6\x9C\xAC.jpg");
    EXPECT_EQ(thumbEntries[19].fileName, "C:\\pics\\p19.jpg");
    EXPECT_TRUE(thumbEntries[11].fileName.empty());
}

TEST_F(Thumbs, PathsOfThreeBytesACharacterFitTheText) {
    // 259 characters of three UTF-8 bytes each: the longest path, three times its length.
    std::string longest;
    // 259 characters of 3 bytes each make 777 bytes per path, so 36 paths put the text over 36 *
    // 777 bytes.
    for (int i = 0; i < 259; ++i) longest += "\xE6\x97\xA5";
    sheetRows = 6;
    sheetColumns = 6;
    thumbFileCount = 36;
    for (int i = 0; i < 36; ++i) thumbEntries[i].fileName = longest;
    const std::string text = BuildTnsText();
    EXPECT_GT(text.size(), 36u * 777u);
    // Clears the last name, so the read below has to restore the final and longest path.
    thumbEntries[35].fileName.clear();
    ASSERT_EQ(Parse(text), 0) << Box();
    EXPECT_EQ(thumbEntries[35].fileName, longest);
}

TEST_F(Thumbs, AcceptedTextVariants) {
    // No sheet line: sheet 0 with every path; keys in any case; tabs between tokens.
    ASSERT_EQ(Parse(DatabaseText(3, 4, 5, "", 5)), 0) << Box();
    EXPECT_EQ(sheetNumber, 0);
    EXPECT_EQ(sheetEnd, 5);
    EXPECT_EQ(thumbEntries[4].fileName, "f4");
    std::string lower = DatabaseText(3, 4, 2, "sheet=0\n", 2);
    lower.replace(lower.find("Rows=3"), 6, "rows=3");
    // Replaces the newline before Columns with two tabs, which puts "Rows=3" and "Columns=4" on
    // one line.
    lower.replace(lower.find("\nColumns"), 1, "\t\t");
    ASSERT_EQ(Parse(lower), 0) << Box();
    EXPECT_EQ(sheetRows, 3);
    const std::string exact = DatabaseText(1, 1, 1, "Sheet=0\n", 1);
    size_t consumed = 0;
    // An older database puts a JPEG stream after the text. `consumed` counts the text and the two
    // blank lines but stops at the 0xFF 0xD8 marker, so the stream starts at `consumed`.
    const std::string withJpeg = exact + "\n\n\xFF\xD8";
    ASSERT_EQ(ParseTnsText(reinterpret_cast<const uint8_t*>(withJpeg.data()), withJpeg.size(), &consumed), 0);
    EXPECT_EQ(consumed, exact.size() + 2);
}

TEST_F(Thumbs, BadTextsAreRefusedWithTheirMessage) {
    // One character longer than the 259-character path read back in the test above.
    const std::string longPath(260, 'x');
    std::string missingDir = DatabaseText(3, 4, 1, "", 1);
    missingDir.replace(missingDir.find("Dir="), 4, "Folder=");
    std::string noEnd = DatabaseText(3, 4, 1, "", 1);
    noEnd.replace(noEnd.find("End LUM"), 7, "Stop LUM");
    std::string cutAtHeight = DatabaseText(3, 4, 1, "", 1);
    // Cuts the text just before the ThumbHeight key. The expected message for this case has its
    // own wording, with "File:" at the start.
    cutAtHeight.resize(cutAtHeight.find("ThumbHeight"));
    std::string noColumns = DatabaseText(3, 4, 1, "", 1);
    noColumns.replace(noColumns.find("Columns="), 8, "Cols=");
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"LUM Data", "File is too short for ThumbNail Database header"},
        {"LUMDatabase\nRows=3\n", "Can't read Database Header in File : "},
        {DatabaseText(3, 4, 1, "", 1).substr(0, 30), "File is too short for ThumbNail Database header"},
        {cutAtHeight, "File: is too short for ThumbNail Database header"},
        {noColumns, "Can't read Number of Columns in File : "},
        {missingDir, "Can't read Directory in File : "},
        {noEnd, "Can't read Database Header in File : "},
        {DatabaseText(0, 4, 1, "", 1), "Can't read Database Header in File : "},
        {DatabaseText(3, 0, 1, "", 1), "Can't read Database Header in File : "},
        {DatabaseText(3, 4, 100001, "", 12), "Can't read Database Header in File : "},
        {DatabaseText(3, 4, 100000, "Sheet=9000\n", 0), "Can't read Database Header in File : "},
        {DatabaseText(3, 4, 10, "Sheet=5\n", 0), "Can't read Database Header in File : "},
        {DatabaseText(3, 4, 1, "", 0) + longPath, "Can't read Database Header in File : "},
        {DatabaseText(3, 4, 1, "Sheet=0\n" + longPath + "\n", 0), "Can't read Database Header in File : "},
        {DatabaseText(70000, 1, 1, "", 1), "Can't read Database Header in File : "},
    };
    for (const auto& c : cases) {
        // Starts each case with a nonzero count, so the check below shows that a refused text
        // clears it to 0.
        thumbFileCount = 7;
        EXPECT_EQ(Parse(c.text), -1) << c.text;
        // The message must start the box text; the file name that follows it is not compared.
        EXPECT_EQ(Box().rfind(c.message, 0), 0u) << Box();
        EXPECT_EQ(NativeHost.captions.back(), "Read ThumbNail Database");
        EXPECT_EQ(thumbFileCount, 0);
    }
}

// ------------------------------------------------------------ database files

class ThumbFiles : public Thumbs {
protected:
    std::string dir;
    void SetUp() override {
        Thumbs::SetUp();
        // Each test gets its own scratch folder for the files it writes and loads.
        dir = ScratchDir("thumbs");
    }
    // A sheet of two entries in the current picture, ready to be saved as a database.
    void MakeSheet() {
        CurrentImage.dib.Create(64, 48, 24);
        CurrentImage.dib.FillRGB(0x336699);
        sheetRows = 1;
        sheetColumns = 2;
        thumbWidth = thumbHeight = 20;
        thumbFileCount = 2;
        sheetNumber = 0;
        thumbEntries[0].fileName = dir + "/one.bmp";
        thumbEntries[1].fileName = dir + "/two.bmp";
    }
    // WriteImageFile picks its output format from the current picture's save type, so that type is
    // set first.
    int SaveAs(const std::string& path, FileType type) {
        CurrentImage.saveType = type;
        return WriteImageFile(path);
    }
};

TEST_F(ThumbFiles, ADatabaseFileRoundTripsAndOpensForBrowsing) {
    MakeSheet();
    const std::string path = dir + "/sheet.tns";
    ASSERT_EQ(SaveAs(path, FT_TNS), 0) << ShownBoxes();
    // pngcheck lists the text chunks; the TNS data chunk has to come before the comment chunk.
    const std::string check = RunTool("pngcheck -t " + path);
    const size_t tns = check.find("TNS Data"), comment = check.find("Comment");
    ASSERT_NE(tns, std::string::npos) << check;
    EXPECT_LT(tns, comment) << check;
    // The database is an ordinary PNG, and another reader sees it at the sheet's 64 x 48.
    EXPECT_EQ(RunTool("convert png:" + path + " -format %wx%h info:", false), "64x48");
    // Clears the thumbnail state and the run mode, so every value checked after the load has to
    // come from the file.
    ResetThumbState();
    RunMode = RUN_NORMAL;
    ASSERT_EQ(LoadAfresh(path), 0) << ShownBoxes();
    EXPECT_EQ(RunMode, RUN_TNS_BROWSE);
    EXPECT_EQ(CurrentImage.fileType, FT_TNS);
    EXPECT_EQ(thumbFileCount, 2);
    EXPECT_EQ(sheetColumns, 2);
    EXPECT_EQ(sheetWidth, 64);
    EXPECT_EQ(sheetHeight, 48);
    EXPECT_EQ(thumbEntries[1].fileName, dir + "/two.bmp");
}

TEST_F(ThumbFiles, ADamagedTextKeepsThePictureAfterTheWarnings) {
    MakeSheet();
    const std::string path = dir + "/sheet.tns";
    ASSERT_EQ(SaveAs(path, FT_TNS), 0);
    std::vector<uint8_t> bytes = ReadBytes(path);
    // "Rows=" becomes "Rowz=": the chunk's check sum no longer fits either, which libpng
    // only warns about for an ancillary chunk.
    const std::string file(bytes.begin(), bytes.end());
    // Index + 3 is the final 's' of "Rows=", so the key can't be found any more while the chunk
    // length stays the same.
    bytes[file.find("Rows=") + 3] = 'z';
    WriteBytes(path, bytes);
    ASSERT_EQ(LoadAfresh(path), 0) << ShownBoxes();
    EXPECT_EQ(CurrentImage.dib.width, 64);
    EXPECT_EQ(DibToRgb(CurrentImage.dib).rgb[0], 0x33);
    // The picture still loads, but the unreadable text leaves no entries behind.
    EXPECT_EQ(thumbFileCount, 0);
    const std::string boxes = ShownBoxes();
    EXPECT_NE(boxes.find("Can't read TNS database info from file "), std::string::npos) << boxes;
}

TEST_F(ThumbFiles, TheOlderLayoutReadsItsJpegStream) {
    WriteBytes(dir + "/in.bmp", MakeBmp24(40, 30, 0x80));
    // The external JPEG encoder turns the 40 x 30 bitmap into the stream that follows the text.
    RunTool("cjpeg -outfile " + dir + "/in.jpg " + dir + "/in.bmp");
    const std::vector<uint8_t> jpeg = ReadBytes(dir + "/in.jpg");
    ASSERT_GT(jpeg.size(), 100u);
    const std::string text = DatabaseText(1, 2, 2, "Sheet=0\n", 2);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
    WriteBytes(dir + "/old.tns", bytes);
    ASSERT_EQ(LoadAfresh(dir + "/old.tns"), 0) << ShownBoxes();
    EXPECT_EQ(CurrentImage.dib.width, 40);
    EXPECT_EQ(RunMode, RUN_TNS_BROWSE);
    EXPECT_EQ(thumbEntries[1].fileName, "f1");
    // Anything but a JFIF stream after the text fails the load with a warning.
    WarningFlag = 1;
    bytes.resize(text.size());
    // The text is cut back to its own length, then a GIF header is added in place of the JPEG
    // stream.
    bytes.insert(bytes.end(), {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0});
    WriteBytes(dir + "/bad.tns", bytes);
    EXPECT_LT(LoadAfresh(dir + "/bad.tns"), 0);
    EXPECT_NE(ShownBoxes().find("Unknown file type after TNS Header"), std::string::npos) << ShownBoxes();
}

// ------------------------------------------------------------ Windows thumbnail caches

class ThumbCaches : public Thumbs {
protected:
    void SetUp() override {
        Thumbs::SetUp();
        // Every test in this group reads files from the corpus, so each one is skipped when the
        // corpus is missing.
        if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    }
    // Sets the preset sizes used when a cache is loaded: a sheet of the given size, 100 x 100
    // thumbnails and 12-pixel text.
    static int LoadCache(const std::string& name, int sheetW, int sheetH) {
        ThumbnailSheet[0] = static_cast<uint16_t>(sheetW);
        ThumbnailSheet[1] = static_cast<uint16_t>(sheetH);
        ThumbnailSize[0] = ThumbnailSize[1] = 100;
        textHeight = 12;
        return LoadAfresh(CorpusPath("thumbs-db/" + name + "/Thumbs.db"));
    }
};

// Turns a top-down RGB image into a 24-bit CDib. Rows are written bottom-up and each pixel's bytes
// are reversed to blue, green, red.
CDib FromRgb(const RgbImage& image) {
    CDib dib;
    dib.Create(image.width, image.height, 24);
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = dib.Row(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgb[3 * (static_cast<size_t>(y) * image.width + x)];
            row[3 * x] = p[2];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[0];
        }
    }
    return dib;
}

TEST_F(ThumbCaches, ThreeThumbnailsFillThreeCellsOfATwoByTwoSheet) {
    // A 300 x 400 sheet with 100-pixel thumbnails holds 2 rows by 2 columns.
    ASSERT_EQ(LoadCache("mandelbrot-win7", 300, 400), 0) << ShownBoxes();
    EXPECT_EQ(sheetRows, 2);
    EXPECT_EQ(sheetColumns, 2);
    EXPECT_EQ(thumbFileCount, 3);
    EXPECT_EQ(ShownBoxes().find("continue"), std::string::npos) << ShownBoxes();
    EXPECT_EQ(titleText, "ThumbNails (Sheet00 Thumbnails 1 to 3)");
    const RgbImage sheet = DibToRgb(CurrentImage.dib);
    // In the order of the streams in the file.
    const char* const refs[] = {"256_727bb09e2c62cf25", "256_50d869d34ae53fb7", "256_e235ae0197f7098c"};
    for (int k = 0; k < 3; ++k) {
        CDib want = FromRgb(ReadPngRgb(CorpusPath("thumbs-db/mandelbrot-win7/refs/") + refs[k] + ".png"));
        ResizeRequest request;
        // Scales each reference the way the loader scales a thumbnail, so the sizes match the
        // cells.
        request.xScale = request.yScale = ThumbnailScale(want.width, want.height);
        ASSERT_EQ(ResizeImage(want, request, true, nullptr), 0);
        const RgbImage cell = DibToRgb(want);
        const int column = k % 2, row = k / 2;
        // Follows the placement checked earlier: half a margin in, one pitch for each column, and
        // the picture centred in its 100-pixel cell; y adds the text height and one row pitch for
        // each row.
        const int x0 = horMargin / 2 + column * (horMargin + 100) + (100 - cell.width) / 2;
        const int y0 = 12 + (100 - cell.height) / 2 + row * (100 + vertMargin);
        long total = 0;
        for (int y = 0; y < cell.height; ++y)
            for (int x = 0; x < 3 * cell.width; ++x)
                total += std::abs(sheet.rgb[3 * (static_cast<size_t>(y0 + y) * sheet.width + x0) + x] -
                                  cell.rgb[3 * static_cast<size_t>(y) * cell.width + x]);
        // Another JPEG decoder made the references: their rounding differs a little.
        EXPECT_LT(total / (3 * cell.width * cell.height), 3) << "thumbnail " << k;
    }
    // The fourth cell stays white.
    EXPECT_EQ(sheet.rgb[3 * (static_cast<size_t>(12 + 250) * sheet.width + 200)], 0xFF);
}

TEST_F(ThumbCaches, ManyThumbnailsAskBeforeEachFurtherSheet) {
    const std::vector<uint8_t> bytes = ReadBytes(CorpusPath("thumbs-db/frex-xp/Thumbs.db"));
    int starts = 0;
    // Counts the JPEG starts in the raw file, searching again 10 bytes past each one found.
    for (size_t at = 0; (at = FindJfifStart(bytes.data(), bytes.size(), at)) < bytes.size(); at += 10) ++starts;
    EXPECT_EQ(starts, 23);
    // 1024 x 768 holds all 23 thumbnails on one sheet, so no question is asked.
    ASSERT_EQ(LoadCache("frex-xp", 1024, 768), 0) << ShownBoxes();
    EXPECT_EQ(thumbFileCount, 23);
    EXPECT_EQ(ShownBoxes().find("continue"), std::string::npos);
    // A 2 x 2 sheet: No after the first sheet stops there; Yes goes through all six.
    NativeHostBoxAnswer = kIdNo;
    ASSERT_EQ(LoadCache("frex-xp", 300, 400), 0);
    EXPECT_EQ(thumbFileCount, 4);
    EXPECT_EQ(NativeHost.captions.back(), "Thumbs.db");
    NativeHostBoxAnswer = kIdYes;
    // Yes goes on to ceil(23 / 4) = 6 sheets, asking once before each of the 5 after the first;
    // the last sheet holds 21 to 23.
    ASSERT_EQ(LoadCache("frex-xp", 300, 400), 0);
    EXPECT_EQ(thumbFileCount, 23);
    EXPECT_EQ(titleText, "ThumbNails (Sheet00 Thumbnails 21 to 23)");
    int questions = 0;
    for (const std::string& caption : NativeHost.captions) questions += caption == "Thumbs.db";
    EXPECT_EQ(questions, 5);
    // Puts the box answer back to OK for the tests that follow.
    NativeHostBoxAnswer = kIdOk;
}

TEST_F(ThumbCaches, CachesWithoutThumbnailsOrSignature) {
    // A cache that yields no thumbnails still loads, as an all-white sheet.
    ASSERT_EQ(LoadCache("povray-xp-tableless", 300, 400), 0) << ShownBoxes();
    EXPECT_EQ(thumbFileCount, 0);
    for (uint8_t byte : DibToRgb(CurrentImage.dib).rgb) ASSERT_EQ(byte, 0xFF);
    const std::string dir = ScratchDir("thumbs-sig");
    std::vector<uint8_t> bytes = ReadBytes(CorpusPath("thumbs-db/mandelbrot-win7/Thumbs.db"));
    bytes[30] = 0x0A;  // another sector size
    WriteBytes(dir + "/Thumbs.db", bytes);
    // Loading the changed copy fails and shows the message about an invalid thumbnail file.
    EXPECT_LT(LoadAfresh(dir + "/Thumbs.db"), 0);
    EXPECT_NE(ShownBoxes().find("This is not a valid Microsoft thumbnail file : "), std::string::npos);
}

// ------------------------------------------------------------ building and browsing sheets

class SheetBuild : public Thumbs {
protected:
    std::string dir;
    void SetUp() override {
        Thumbs::SetUp();
        dir = ScratchDir("sheets");
        // 300 x 200 with 20 x 20 thumbnails and 12-pixel text: 2 rows of 10.
        ThumbnailSheet[0] = 300;
        ThumbnailSheet[1] = 200;
        ThumbnailSize[0] = ThumbnailSize[1] = 20;
        textHeight = 12;
        // BuildThumbnailSheet lists the current folder, so it has to be the scratch folder.
        HostSetCurrentDir(dir);
    }
    void MakeFiles(int count) {
        // Each file is 8 + i pixels wide, so p06 is 14 * 6 and p12 is 20 wide.
        for (int i = 0; i < count; ++i) WriteBytes(dir + FormatText("/p%02d.bmp", i), MakeBmp24(8 + i, 6, 0x40));
    }
};

TEST_F(SheetBuild, SheetsFollowEachOtherAndStartAFreshListAfterTheLast) {
    MakeFiles(24);
    // The broken p05 still counts as an entry but gets a load error and no size text. The .tns
    // file is left out, so the count stays at 24.
    WriteBytes(dir + "/p05.bmp", {'B', 'M', 1, 2});  // broken
    WriteBytes(dir + "/z.tns", {0});                // databases are not put on sheets
    ASSERT_EQ(BuildThumbnailSheet(), 0) << ShownBoxes();
    EXPECT_EQ(RunMode, RUN_TNS_BROWSE);
    EXPECT_EQ(thumbFileCount, 24);
    // 300 x 200 holds 2 rows of 10, so the first sheet shows 20 of the 24.
    EXPECT_EQ(titleText, "LUM ThumbNails (Sheet00 Thumbnails 1 to 20 of 24) (300x200x24)");
    EXPECT_EQ(thumbEntries[5].loadResult, THUMB_LOAD_ERROR);
    EXPECT_EQ(thumbEntries[5].sizeText, "");
    EXPECT_EQ(thumbEntries[6].sizeText, "14 * 6");
    EXPECT_EQ(thumbEntries[6].label, "p06.bmp");
    EXPECT_EQ(CurrentImage.dib.width, 300);
    // A second call goes on to sheet 01 and its last four thumbnails.
    ASSERT_EQ(BuildThumbnailSheet(), 0);
    EXPECT_EQ(titleText, "LUM ThumbNails (Sheet01 Thumbnails 21 to 24 of 24) (300x200x24)");
    // After the last sheet the run starts again from a fresh list.
    WriteBytes(dir + "/p99.bmp", MakeBmp24(5, 5, 0));
    ASSERT_EQ(BuildThumbnailSheet(), 0);
    EXPECT_EQ(titleText, "LUM ThumbNails (Sheet00 Thumbnails 1 to 20 of 25) (300x200x24)");
}

TEST_F(SheetBuild, BrowsingOpensStepsAndReturns) {
    MakeFiles(13);
    ASSERT_EQ(BuildThumbnailSheet(), 0);  // sheet 0: 1 to 13
    const std::string sheetName = CurrentImage.fullPath;
    // Past the last thumbnail: the last file.
    ASSERT_EQ(OpenSheetEntry(290, 190), 0) << ShownBoxes();
    EXPECT_EQ(RunMode, RUN_FROM_TNS);
    EXPECT_EQ(currentEntry, 12);
    EXPECT_EQ(CurrentImage.dib.width, 20);
    // With StartListAgain at 0, stepping past the last entry stays there; at 1 it wraps to entry
    // 0, and stepping back from 0 wraps to 12.
    StartListAgain = 0;
    ASSERT_EQ(StepSheetEntry(1), 0);
    EXPECT_EQ(currentEntry, 12);
    StartListAgain = 1;
    ASSERT_EQ(StepSheetEntry(1), 0);
    EXPECT_EQ(currentEntry, 0);
    EXPECT_NE(titleText.find("(1 of 13)"), std::string::npos) << titleText;
    ASSERT_EQ(StepSheetEntry(-1), 0);
    EXPECT_EQ(currentEntry, 12);
    // The second thumbnail of the first row.
    ASSERT_EQ(OpenSheetEntry(35, 5), 0);
    EXPECT_EQ(currentEntry, 1);
    // Going back restores the sheet picture and its path from before the file was opened.
    ReturnToSheet();
    EXPECT_EQ(RunMode, RUN_TNS_BROWSE);
    EXPECT_EQ(CurrentImage.dib.width, 300);
    EXPECT_EQ(CurrentImage.fullPath, sheetName);
    EXPECT_EQ(titleText, "LUM ThumbNails (Sheet00)");
}

TEST_F(SheetBuild, NoEntriesAnswerInsteadOfOpening) {
    // Both stepping and opening, with no sheet built yet, show the same box and return -1.
    for (int step : {1, 0}) {
        NativeHostReset();
        EXPECT_EQ(step ? StepSheetEntry(1) : OpenSheetEntry(3, 3), -1);
        EXPECT_EQ(Box(), "No file found. Are we viewing a thumbnail file?");
    }
    // A 9-pixel thumbnail width fails the layout before any sheet is built.
    ThumbnailSize[0] = 9;
    NativeHostReset();
    EXPECT_EQ(BuildThumbnailSheet(), -1);
    EXPECT_EQ(Box(), "Illegal Thumbnail or Sheet Sizes\nSheet = 300 * 200, Thumbnail = 9 * 20");
}

}  // namespace

// ------------------------------------------------------------ the setup dialog's model

namespace {

TEST(ThumbSetup, LettersGiveSheetAndThumbnailSizes) {
    ResetEngineState();
    SheetSurroundings around;
    around.screenWidth = 1280;
    around.screenHeight = 1024;
    around.frameWidth = 4;
    around.frameHeight = 4;
    around.captionHeight = 20;
    around.menuHeight = 19;
    around.pageWidth = 4960;
    around.pageHeight = 7016;
    struct Case {
        char sheet, thumb;
        int across;
        char storedSheet, storedThumb;
        int W, H, w, h;
    };
    // 'A' fits the screen: 1280 - 16 = 1264 and 1024 - 20 - 19 - 16 = 969. 'B' is half the page:
    // 4960 / 2 and 7016 / 2. 'Z' takes the custom sizes. '?' is stored as 'G' and 'C'. Thumbnail
    // 'E' is the sheet width divided by the number across, minus 10: 768 / 6 - 10 = 118, and with
    // none across, 640 - 10 = 630.
    const Case cases[] = {
        {'A', 'B', 6, 'A', 'B', 1264, 969, 100, 100},
        {'B', 'A', 6, 'B', 'A', 2480, 3508, 90, 90},
        {'D', 'D', 6, 'D', 'D', 480, 640, 160, 160},
        {'H', 'E', 6, 'H', 'E', 768, 1024, 118, 118},
        {'Z', 'Z', 6, 'Z', 'Z', 333, 222, 44, 55},
        {'?', '?', 6, 'G', 'C', 1024, 768, 120, 120},
        {'C', 'E', 0, 'C', 'E', 640, 480, 630, 630},  // none across counts as one
    };
    for (const Case& c : cases) {
        ThumbSetupChoice choice;
        choice.sheetLetter = c.sheet;
        choice.thumbLetter = c.thumb;
        choice.customSheetWidth = 333;
        choice.customSheetHeight = 222;
        choice.customThumbWidth = 44;
        choice.customThumbHeight = 55;
        choice.numAcross = c.across;
        choice.showSizes = false;
        // Nonzero values before each case show that applying the setup resets the next position
        // and the file count to 0.
        sheetNextPosition = 40;
        thumbFileCount = 50;
        ApplyThumbSetup(choice, around);
        EXPECT_EQ(ThumbnailSheetLetter, c.storedSheet) << c.sheet;
        EXPECT_EQ(ThumbnailSizeLetter, c.storedThumb) << c.thumb;
        EXPECT_EQ(ThumbnailSheet[0], c.W) << c.sheet;
        EXPECT_EQ(ThumbnailSheet[1], c.H) << c.sheet;
        EXPECT_EQ(ThumbnailSize[0], c.w) << c.thumb;
        EXPECT_EQ(ThumbnailSize[1], c.h) << c.thumb;
        EXPECT_FALSE(showDimensions);
        EXPECT_EQ(sheetNextPosition, 0);
        EXPECT_EQ(thumbFileCount, 0);
    }
    // The unlisted letter 'q' indexes the 'A' sheet preset and the 'C' thumbnail preset; 'Z' sits
    // at index 8.
    EXPECT_EQ(kSheetPresetLetters[SheetPresetIndex('q')], 'A');
    EXPECT_EQ(kThumbPresetLetters[ThumbPresetIndex('q')], 'C');
    EXPECT_EQ(SheetPresetIndex('Z'), 8);
    // This test has no fixture, so it clears the state it changed itself.
    ResetThumbState();
    ResetEngineState();
}

}  // namespace
