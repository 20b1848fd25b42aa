// The loading pipeline: names, failures, titles, paths and histories.
#include <gtest/gtest.h>

#include <unistd.h>

#include "base/appstate.h"
#include "core/current_image.h"
#include "core/filemem.h"
#include "core/fileops.h"
#include "platform/host.h"
#include "core/loader.h"
#include "core/save.h"
#include "open/open.h"
#include "platform/native/host_native.h"
#include "core/title.h"
#include "settings/filelist.h"
#include "settings/history.h"
#include "sheets/run_load.h"
#include "base/settings.h"
#include "test_support.h"

namespace {

// Each test starts from a reset engine and its own scratch folder, and ends by putting back the
// working directory, which some tests change, before resetting again.
class Loader : public ::testing::Test {
protected:
    // The scratch folder that Put writes into and that every expected path is built from.
    std::string dir;
    // The working directory at the start, kept so TearDown can restore it after tests that call
    // HostSetCurrentDir.
    std::string cwd;
    void SetUp() override {
        ResetEngineState();
        dir = ScratchDir("loader");
        cwd = HostGetCurrentDir();
    }
    void TearDown() override {
        // The directory goes back first, so a test that moved into the scratch folder leaves no
        // effect on the next one.
        HostSetCurrentDir(cwd);
        ResetEngineState();
    }
    // Writes the bytes under the scratch folder and returns the full path; an empty vector gives
    // an empty file, which the empty-file case relies on.
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
    // Clears the host's recorded boxes and titles first, so Box() and NativeHost.titles only show
    // what this one load produced; the int is cast to HistoryMode so tests can pass the enum
    // values directly.
    int Load(std::string path, int history = 0) {
        NativeHostReset();
        return LoadImageFile({path, static_cast<HistoryMode>(history)});
    }
    // The first box of the last load, or an empty string when there was none, so it can be
    // streamed into assertion messages without a check.
    static std::string Box() { return NativeHost.boxes.empty() ? "" : NativeHost.boxes[0]; }
};

// A 3x2 picture at 24 bits: the title is a leading space, the name, then width x height x bits in
// brackets; undoTop -1 means the load left no undo step.
TEST_F(Loader, LoadsAndTitlesAPicture) {
    std::string path = Put("grey.bmp", MakeBmp24(3, 2, 0x40));
    ASSERT_EQ(Load(path), 0) << Box();
    EXPECT_EQ(CurrentImage.dib.width, 3);
    EXPECT_EQ(CurrentImage.dib.bitsPerPixel, 24);
    EXPECT_EQ(CurrentImage.fileType, FT_BMP);
    EXPECT_EQ(CurrentImage.fullPath, path);
    EXPECT_EQ(titleText, " grey.bmp (3x2x24)");
    EXPECT_EQ(NativeHost.titles.back(), titleText);
    EXPECT_EQ(CurrentImage.undoTop, -1);
    EXPECT_FALSE(CurrentImage.failedLoad);
    // The title showed "Loading file..." before the pixels arrived.
    bool loading = false;
    // Every title is scanned because the loading text is replaced by the picture's title before
    // the load returns.
    for (const auto& t : NativeHost.titles) loading |= t == "Loading file...";
    EXPECT_TRUE(loading);
}

// The end of a load shows the picture's title once: the repaint's own title (with the
// zoom) when the repaint sets one, else the plain title after the repaint.
TEST_F(Loader, TheTitleIsShownOnceAfterTheRepaint) {
    std::string path = Put("t.bmp", MakeBmp24(3, 2, 0x40));
    const std::string titled = " t.bmp (3x2x24)";
    struct Case {
        std::string repaintTitle;
        std::vector<std::string> titlesAfterLoading;
    };
    // Without a repaint title, the plain title follows the repaint; with one, that zoomed title is
    // the only one shown after the loading titles.
    const Case cases[] = {{"", {titled}}, {titled + " (50%)", {titled + " (50%)"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repaintTitle);
        NativeHostReset();
        NativeHostRedrawTitle = c.repaintTitle;
        ASSERT_EQ(LoadImageFile({path, HISTORY_NONE}), 0) << Box();
        std::vector<std::string> after;  // the titles after the load's own ones
        for (const std::string& t : NativeHost.titles) {
            // rfind at position 0 is a prefix test; clearing on each loading title keeps only the
            // titles after the last of them.
            if (t.rfind("Loading file", 0) == 0) after.clear();
            else after.push_back(t);
        }
        EXPECT_EQ(after, c.titlesAfterLoading);
        // Exactly one repaint per load, in both cases.
        EXPECT_EQ(NativeHost.redraws, 1);
    }
}

TEST_F(Loader, QuotesAndTrailingBlanksAreIgnoredAndBareNamesGetTheFolder) {
    std::string path = Put("q.bmp", MakeBmp24(1, 1, 1));
    // The path is wrapped in double quotes and followed by a blank and a newline, all of which the
    // loader strips.
    ASSERT_EQ(Load("\"" + path + "\" \n"), 0) << Box();
    EXPECT_EQ(CurrentImage.fullPath, path);
    ASSERT_TRUE(HostSetCurrentDir(dir));
    // A bare name is resolved against the working directory set just above.
    ASSERT_EQ(Load("q.bmp"), 0) << Box();
    EXPECT_EQ(CurrentImage.fullPath, dir + "/q.bmp");
}

TEST_F(Loader, MissingEmptyAndUnsupportedFilesAreReported) {
    // Each failure returns a negative value and shows one box whose text ends with the full path
    // and a newline, captioned "Viewer".
    EXPECT_LT(Load(dir + "/none.bmp"), 0);
    EXPECT_EQ(Box(), "Can't open file : " + dir + "/none.bmp\n");
    EXPECT_EQ(NativeHost.captions.at(0), "Viewer");
    EXPECT_LT(Load(Put("empty.bmp", {})), 0);
    EXPECT_EQ(Box(), "Is this a genuine *.BMP file? : " + dir + "/empty.bmp\n");
    EXPECT_LT(Load(Put("x.xyz", {1, 2, 3})), 0);
    EXPECT_EQ(Box(), "Error: File type not Supported: " + dir + "/x.xyz\n");
    // A 20x20 picture cut to 100 bytes keeps its header but lacks most of its pixels, which gives
    // the truncation message rather than the header message.
    std::vector<uint8_t> cut = MakeBmp24(20, 20, 3);
    cut.resize(100);
    EXPECT_LT(Load(Put("cut.bmp", cut)), 0);
    EXPECT_EQ(Box(), "File is truncated : " + dir + "/cut.bmp\n");
    EXPECT_EQ(FileMem.data, nullptr);  // the file in memory never outlives a load
}

// Changing the first byte spoils the header: the old picture keeps its size but is blacked out and
// marked as a failed load.
TEST_F(Loader, ARejectedHeaderBlacksOutTheOldPicture) {
    ASSERT_EQ(Load(Put("a.bmp", MakeBmp24(4, 4, 0x99))), 0);
    std::vector<uint8_t> bad = MakeBmp24(4, 4, 0x99);
    bad[0] = 'X';
    EXPECT_LT(Load(Put("bad.bmp", bad)), 0);
    EXPECT_EQ(CurrentImage.dib.width, 4);
    EXPECT_EQ(CurrentImage.dib.bits[0], 0);
    EXPECT_TRUE(CurrentImage.failedLoad);
    EXPECT_EQ(CurrentImage.fullPath, dir + "/a.bmp");  // the path stays the last good file
}

TEST_F(Loader, ATypeWithoutAReaderChangesNothing) {
    ASSERT_EQ(Load(Put("a.bmp", MakeBmp24(2, 2, 0x55))), 0);
    // The .mpg type is recognised but has no reader, so the box says so and the shown pixels stay
    // 0x55.
    EXPECT_LT(Load(Put("a.mpg", {0x00, 0x00, 0x01, 0xBA})), 0);
    EXPECT_NE(Box().find("not available yet"), std::string::npos) << Box();
    EXPECT_EQ(CurrentImage.dib.bits[0], 0x55);
}

TEST_F(Loader, BatchRunsPrintReportsInsteadOfBoxes) {
    // In batch runs the report goes to standard output instead of a box; VerboseFlag brings the
    // box back.
    RunMode = RUN_BATCH;
    EXPECT_LT(Load(dir + "/none.bmp"), 0);
    EXPECT_TRUE(NativeHost.boxes.empty());
    EXPECT_EQ(NativeHost.stdoutText, "Can't open file : " + dir + "/none.bmp\n");
    VerboseFlag = 1;
    EXPECT_LT(Load(dir + "/none.bmp"), 0);
    EXPECT_EQ(NativeHost.boxes.size(), 1u);
    // In a slideshow the report goes into the title, after two newlines and with the bare file
    // name only.
    RunMode = RUN_SLIDESHOW;
    EXPECT_LT(Load(dir + "/none.bmp"), 0);
    EXPECT_TRUE(NativeHost.boxes.empty());
    EXPECT_EQ(NativeHost.titles.back(), "\n\nCan't open file : none.bmp\n");
}

// HISTORY_NONE records nothing, HISTORY_FOLDER only the folder, and HISTORY_FOLDER_AND_FILE both;
// a and b share one folder, so the folder history holds a single entry.
TEST_F(Loader, HistoriesFollowTheHistoryMode) {
    std::string a = Put("a.bmp", MakeBmp24(1, 1, 1));
    std::string b = Put("b.bmp", MakeBmp24(1, 1, 1));
    ASSERT_EQ(Load(a, HISTORY_NONE), 0);
    EXPECT_EQ(FileHistory.count, 0);
    EXPECT_EQ(FolderHistory.count, 0);
    ASSERT_EQ(Load(a, HISTORY_FOLDER), 0);
    EXPECT_EQ(FileHistory.count, 0);
    EXPECT_EQ(FolderHistory.count, 1);
    ASSERT_EQ(Load(b, HISTORY_FOLDER_AND_FILE), 0);
    // Loading a after b puts a first, so the newest file is at entries[0].
    ASSERT_EQ(Load(a, HISTORY_FOLDER_AND_FILE), 0);
    EXPECT_EQ(FileHistory.count, 2);
    EXPECT_EQ(FileHistory.entries[0], a);
    EXPECT_EQ(LastFileViewed, a);
    EXPECT_EQ(FolderHistory.count, 1);
}

// The boss picture comes from outside the folder list: the list is collected again
// before the next step, and the histories do not follow it.
TEST_F(Loader, TheBossPictureMarksTheListStale) {
    BossAlert = Put("boss.bmp", MakeBmp24(2, 2, 9));
    // Cleared first, so the test shows that the boss load itself marks the list stale.
    FileList.stale = false;
    NativeHostReset();
    ASSERT_EQ(LoadBossPicture(), 0);
    EXPECT_TRUE(FileList.stale);
    EXPECT_EQ(FileHistory.count, 0);
    EXPECT_EQ(CurrentImage.dib.width, 2);
    // An unsupported boss picture fails; its message has a blank before the colon, unlike the one
    // from LoadImageFile.
    BossAlert = dir + "/boss.xyz";
    NativeHostReset();
    EXPECT_LT(LoadBossPicture(), 0);
    EXPECT_EQ(Box(), "Error: File type not Supported : " + BossAlert + "\n");
}

// A 60x60 work area less borders of 10 and 20 leaves exactly 50x40, the picture's size, so it
// still fits and each view setting gives its own mode.
TEST_F(Loader, DefaultViewChoosesTheDisplayMode) {
    std::string path = Put("big.bmp", MakeBmp24(50, 40, 1));
    workAreaWidth = 60;
    workAreaHeight = 60;
    borderWidth = 10;
    borderHeight = 20;
    struct { int view; int mode; } cases[] = {
        {VIEW_NORMAL, 'N'}, {VIEW_FULL, 'I'}, {VIEW_HALF, 'H'}, {VIEW_QUARTER, 'Q'}, {VIEW_BIG, 'N'},
    };
    for (auto c : cases) {
        DefaultViewFull = c.view;
        ASSERT_EQ(Load(path), 0);
        EXPECT_EQ(DisplayMode, c.mode) << c.view;
    }
    // With 21 the height left is 39 rows, below the picture's 40, so the last setting, VIEW_BIG,
    // now gives 'I'.
    borderHeight = 21;  // one pixel higher than the work area less the borders
    ASSERT_EQ(Load(path), 0);
    EXPECT_EQ(DisplayMode, 'I');
    DisplayMode = 'X';  // the fixed window keeps its mode
    ASSERT_EQ(Load(path), 0);
    EXPECT_EQ(DisplayMode, 'X');
    // Puts the work area back to 1024x768 with no borders for the tests that follow.
    workAreaWidth = 1024;
    workAreaHeight = 768;
    borderWidth = borderHeight = 0;
}

// A file that cannot be read leaves the picture shown with everything about it: a later
// Save must still write its EXIF and comment, Undo must still work, and the title and
// path still name its file.
TEST_F(Loader, AFileThatCannotBeReadLeavesThePictureAsItWas) {
    // The shown picture gets a comment, EXIF bytes, one undo step and new pixels, and none of
    // these may change when a later load fails.
    const std::string shown = Put("shown.bmp", MakeBmp24(4, 3, 0x20));
    ASSERT_EQ(Load(shown, HISTORY_FOLDER_AND_FILE), 0);
    CurrentImage.comment = "kept comment";
    CurrentImage.exif = {'E', 'x', 'i', 'f', 0, 0};
    CurrentImage.storedBitsPerPixel = 24;
    ASSERT_EQ(PushUndo(), 0);
    CurrentImage.dib.FillRGB(0x123456);
    const std::string title = titleText;
    // Both a .bmp and a .png name are tried, so the failure is checked for each of the two file
    // types.
    for (const char* name : {"missing.bmp", "missing.png"}) {
        EXPECT_LT(Load(dir + "/" + name, HISTORY_FOLDER_AND_FILE), 0) << name;
        EXPECT_EQ(Box(), std::string("Can't open file : ") + dir + "/" + name + "\n") << name;
        EXPECT_EQ(CurrentImage.fileType, FT_BMP) << name;
        EXPECT_EQ(CurrentImage.fullPath, shown) << name;
        EXPECT_EQ(CurrentImage.comment, "kept comment") << name;
        EXPECT_EQ(CurrentImage.exif.size(), 6u) << name;
        EXPECT_EQ(CurrentImage.undoTop, 0) << name;
        EXPECT_FALSE(CurrentImage.failedLoad) << name;
        EXPECT_EQ(FileHistory.count, 1) << name;
        // Rebuilding the title must still give the shown file's title, not the missing file's.
        RetitleWithNewSize();
        EXPECT_EQ(titleText, title) << name;
    }
    // Undo restores the pixels saved before the fill, proving the undo step survived both
    // failures.
    Undo();
    EXPECT_EQ(CurrentImage.dib.bits[0], 0x20);
}

// The runs over many files (sheets/) load as the user does: the new picture's display
// mode, its title and its facts, with the histories left alone and no animation playing.
TEST_F(Loader, ARunLoadsItsFilesAsTheUserDoes) {
    const std::string bmp = Put("first.bmp", MakeBmp24(40, 30, 0x50));
    ASSERT_EQ(Load(bmp), 0);
    // The picture is written out as a JPEG so the run has a second file type to load; the state is
    // then reset so the run starts clean.
    CurrentImage.saveType = FT_JPEG;
    const std::string jpeg = dir + "/second.jpg";
    ASSERT_EQ(WriteImageFile(jpeg), 0);
    ResetEngineState();
    DefaultViewFull = VIEW_HALF;
    // The struct holds references, which stay valid because bmp and jpeg outlive the array.
    struct { const std::string& path; FileType type; const char* title; } cases[] = {
        {bmp, FT_BMP, " first.bmp (40x30x24)"},
        {jpeg, FT_JPEG, " second.jpg (40x30x24)"},
    };
    for (const auto& c : cases) {
        DisplayMode = MODE_NORMAL;
        NativeHostReset();
        ASSERT_EQ(LoadRunInput(c.path), 0) << c.path << ": " << Box();
        EXPECT_EQ(CurrentImage.fileType, c.type);
        EXPECT_EQ(CurrentImage.fullPath, c.path);
        EXPECT_EQ(titleText, c.title);
        EXPECT_EQ(NativeHost.titles.back(), c.title);
        // DefaultViewFull is VIEW_HALF, so each run load switches the mode from normal to half, as
        // a user load does.
        EXPECT_EQ(DisplayMode, MODE_HALF);
        EXPECT_EQ(displayWidth, 40);
        EXPECT_EQ(GIFAnimation, 0);
        EXPECT_EQ(FileHistory.count, 0);
        EXPECT_EQ(FolderHistory.count, 0);
    }
    // Checked after the loop, so this is the value recorded from the JPEG loaded last.
    EXPECT_EQ(CurrentImage.jpegProcess, 192);
    // A missing run input fails and leaves the JPEG's file type in place.
    EXPECT_LT(LoadRunInput(dir + "/gone.jpg"), 0);
    EXPECT_EQ(CurrentImage.fileType, FT_JPEG);
}

// Stepping through the folder's list puts the file's place before its name, for that
// load only: an edit's new title has no place in the list.
TEST_F(Loader, TheListPositionTitlesOnlyItsLoad) {
    const std::string path = Put("step.bmp", MakeBmp24(3, 2, 1));
    NativeHostReset();
    // The third field is the list position, which goes in front of the name in the title.
    ASSERT_EQ(LoadImageFile({path, HISTORY_FOLDER, "(2 of 9)"}), 0);
    EXPECT_EQ(titleText, "(2 of 9) step.bmp (3x2x24)");
    EXPECT_EQ(FolderHistory.count, 1);
    // Rebuilding the title drops the position and keeps the leading space.
    RetitleWithNewSize();
    EXPECT_EQ(titleText, " step.bmp (3x2x24)");
}

// An empty name returns 0; an unsupported type returns 0 with a box; a supported bare name returns
// 1, becomes a full path in the working directory, and switches mode 'I' to 'N'.
TEST_F(Loader, NamesFromOutside) {
    std::string name;
    EXPECT_EQ(PrepareNameFromOutside(name), 0);
    name = "pic.txt";
    EXPECT_EQ(PrepareNameFromOutside(name), 0);
    EXPECT_EQ(Box().rfind("Error File type not Supported  : ", 0), 0u) << Box();
    ASSERT_TRUE(HostSetCurrentDir(dir));
    name = "pic.bmp";
    DisplayMode = 'I';
    EXPECT_EQ(PrepareNameFromOutside(name), 1);
    EXPECT_EQ(name, dir + "/pic.bmp");
    EXPECT_EQ(DisplayMode, 'N');
}

}  // namespace

namespace {

// Probing reads another file's width, height and depth but leaves the shown picture, its stored
// size, its format note and the input file's name as they were.
TEST_F(Loader, ProbingAHeaderLeavesTheCurrentPictureAlone) {
    ASSERT_EQ(Load(Put("shown.bmp", MakeBmp24(2, 2, 0x77))), 0);
    const std::string note = CurrentImage.formatNote;
    std::string other = Put("other.bmp", MakeBmp24(30, 20, 0x11));
    uint16_t w = 0, h = 0, d = 0;
    ASSERT_EQ(ProbeImageHeader(other, &w, &h, &d), 0);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(d, 24);
    EXPECT_EQ(CurrentImage.dib.width, 2);
    EXPECT_EQ(CurrentImage.dib.bits[0], 0x77);
    EXPECT_EQ(CurrentImage.storedWidth, 2u);
    EXPECT_EQ(CurrentImage.formatNote, note);
    EXPECT_EQ(InputFile.NamePart(), "shown.bmp");
    // A broken or missing file is simply not probed: no box, nothing changed.
    NativeHostReset();
    // A one-byte file with a bad header and a missing file each return a negative value without a
    // box.
    EXPECT_LT(ProbeImageHeader(Put("bad.bmp", {'X'}), &w, &h, &d), 0);
    EXPECT_LT(ProbeImageHeader(dir + "/missing.bmp", &w, &h, &d), 0);
    EXPECT_TRUE(NativeHost.boxes.empty());
    EXPECT_EQ(CurrentImage.dib.bits[0], 0x77);
}

}  // namespace
