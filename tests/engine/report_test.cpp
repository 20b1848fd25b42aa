// Titles and the routing of reports.
#include <gtest/gtest.h>

#include "base/appstate.h"
#include "core/current_image.h"
#include "core/fileops.h"
#include "platform/native/host_native.h"
#include "core/report.h"
#include "base/text.h"
#include "core/title.h"
#include "base/settings.h"
#include "test_support.h"

namespace {

// Each test starts from reset engine state with the input file set to /pics/holiday.jpg, the name
// that titles, progress and file errors show.
class Reporting : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        InputFile.SetPath("/pics/holiday.jpg");
    }
    void TearDown() override { ResetEngineState(); }
};

// The title is the prefix, the file name (or the second argument when it is not empty, as
// "Clipboard") and width x height x bits; titleSizeText keeps only width x height, and
// UseShortTitle leaves the file name alone.
TEST_F(Reporting, TitleTexts) {
    InputFile.SetTitleText("(3 of 25)", "", 1024, 768, 24);
    EXPECT_EQ(titleText, "(3 of 25) holiday.jpg (1024x768x24)");
    EXPECT_EQ(titleSizeText, "1024x768");
    InputFile.SetTitleText("LUM", "Clipboard", 10, 20, 24);
    EXPECT_EQ(titleText, "LUM Clipboard (10x20x24)");
    UseShortTitle = 1;
    InputFile.SetTitleText("", "", 10, 20, 24);
    EXPECT_EQ(titleText, "holiday.jpg");
}

TEST_F(Reporting, ZoomAndProgressInTheTitle) {
    titleText = " a.bmp (10x10x24)";
    // Zoom is shown as a percent of the two values: 20 over 10 gives 200%, 5 over 10 gives 50%,
    // and equal values add nothing.
    ShowZoomInTitle(20, 10);
    EXPECT_EQ(NativeHost.titles.back(), " a.bmp (10x10x24) (200%)");
    ShowZoomInTitle(5, 10);
    EXPECT_EQ(NativeHost.titles.back(), " a.bmp (10x10x24) (50%)");
    ShowZoomInTitle(10, 10);
    EXPECT_EQ(NativeHost.titles.back(), " a.bmp (10x10x24)");
    ResetLoadProgress();
    // Progress is given in tenths, so 4 shows 40%.
    ShowLoadProgress(4);
    EXPECT_EQ(NativeHost.titles.back(), "Loading file: holiday.jpg 40%");
    size_t shown = NativeHost.titles.size();
    ShowLoadProgress(3);  // never backwards
    ShowLoadProgress(4);
    // Neither call adds a title: 3 is below the 4 already shown and the second 4 repeats it.
    EXPECT_EQ(NativeHost.titles.size(), shown);
    // 50 of 200 is 25%, after the given label.
    ShowPercentInTitle(200, 50, "Resizing Image:");
    EXPECT_EQ(NativeHost.titles.back(), "Resizing Image: 25%");
    EditState = EDIT_WRITING_ANIMATION;  // no title changes while an animation is written
    shown = NativeHost.titles.size();
    ShowTitle();
    EXPECT_EQ(NativeHost.titles.size(), shown);
}

// A load shows its progress only once it has run the delay: a fast one shows none, and
// a reset starts the wait again.
TEST_F(Reporting, LoadProgressWaitsForTheDelay) {
    // Each case sets loadProgressDelayMs, passes the tenths in order and lists the titles
    // expected.
    struct Case {
        int delayMs;
        std::vector<int> steps;
        std::vector<std::string> shown;
    };
    // With no delay, the repeated 1 shows nothing new, so four steps give three titles; with an
    // hour's delay, none of the steps shows a title.
    const Case cases[] = {
        {0, {1, 1, 2, 5}, {"Loading file: holiday.jpg 10%", "Loading file: holiday.jpg 20%", "Loading file: holiday.jpg 50%"}},
        {60 * 60 * 1000, {1, 2, 5, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delayMs);
        loadProgressDelayMs = c.delayMs;
        NativeHostReset();
        ResetLoadProgress();
        for (int tenths : c.steps) ShowLoadProgress(tenths);
        EXPECT_EQ(NativeHost.titles, c.shown);
    }
}

TEST_F(Reporting, RoutesByRunMode) {
    // In the default run mode, a file error goes to a box captioned "Viewer" with one beep, the
    // path after ": ".
    ReportFileError("File is truncated ");
    ASSERT_EQ(NativeHost.boxes.size(), 1u);
    EXPECT_EQ(NativeHost.boxes[0], "File is truncated : /pics/holiday.jpg\n");
    EXPECT_EQ(NativeHost.captions[0], "Viewer");
    EXPECT_EQ(NativeHost.beeps, 1);

    NativeHostReset();
    ShowWarning("careful", "GIF write", 0);  // WarningFlag off: nothing
    EXPECT_TRUE(NativeHost.boxes.empty());
    WarningFlag = 1;
    ShowWarning("careful", "GIF write", 0);
    EXPECT_EQ(NativeHost.captions.at(0), "GIF write");

    NativeHostReset();
    // In batch mode, a warning is written after the file path and a message after its caption.
    RunMode = RUN_BATCH;
    ShowWarning("careful", "x", 0);
    ShowMessage("must see", "LUM", 0);
    // A batch run shows no box: even what must be seen goes to standard output.
    EXPECT_EQ(NativeHost.stdoutText, "/pics/holiday.jpg: careful\nLUM: must see\n");
    EXPECT_TRUE(NativeHost.boxes.empty());
    // VerboseFlag brings the box back for a message even in a batch run.
    VerboseFlag = 1;
    ShowMessage("must see", "LUM", 0);
    EXPECT_EQ(NativeHost.boxes, std::vector<std::string>{"must see"});
    VerboseFlag = 0;

    NativeHostReset();
    // A slideshow puts the message in the title instead of a box.
    RunMode = RUN_SLIDESHOW;
    ShowMessage("must see", "LUM", 0);
    EXPECT_TRUE(NativeHost.boxes.empty());
    EXPECT_EQ(NativeHost.titles.back(), "must see");
}

TEST_F(Reporting, LongTextsAreCutTo640Units) {
    std::string longText(1000, 'x');
    // 1000 single-byte letters are cut to 640.
    ShowMessage(longText, "LUM", 0);
    EXPECT_EQ(NativeHost.boxes.at(0).size(), 640u);
    // A cut never splits a character: 400 two-byte letters are 400 units.
    std::string accented;
    // 700 two-byte letters make 1400 bytes; cut to 640 UTF-16 units, 640 letters of 2 bytes
    // remain, 1280 bytes.
    for (int i = 0; i < 700; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(Utf16Length(CutToUtf16Units(accented, 640)), 640u);
    EXPECT_EQ(CutToUtf16Units(accented, 640).size(), 1280u);
}

TEST(FormatThousands, GroupsInThrees) {
    // Zero gives an empty text, not "0".
    EXPECT_EQ(FormatThousands(0), "");
    EXPECT_EQ(FormatThousands(999), "999");
    EXPECT_EQ(FormatThousands(1000), "1,000");
    EXPECT_EQ(FormatThousands(1234567), "1,234,567");
    EXPECT_EQ(FormatThousands(6000000000000LL), "6,000,000,000,000");
}

TEST(Utf8, RoundTripsAndRepairsBadBytes) {
    // The path mixes one-, two-, three- and four-byte UTF-8; the four-byte one becomes two UTF-16
    // units, which Utf16Length counts too.
    std::string text = "Z:\\photos\\\xC3\xA9t\xC3\xA9\\\xE5\x86\x99\xE7\x9C\x9F\\\xF0\x9F\x93\xB7.bmp";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    EXPECT_EQ(Utf16Length(text), Utf8ToUtf16(text).size());
    EXPECT_EQ(Utf8ToUtf16("\xFF" "a"), std::u16string(u"\uFFFDa"));
    // A cut-off three-byte sequence gives one U+FFFD for each of its two bytes.
    EXPECT_EQ(Utf8ToUtf16("\xE5\x86"), std::u16string(u"\uFFFD\uFFFD"));
}

}  // namespace
