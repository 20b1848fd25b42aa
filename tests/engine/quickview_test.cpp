// The quick viewer's record, its poll decisions, texts, box fit, placements and LUM.DAT.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ids.h"
#include "base/settings.h"
#include "base/text.h"
#include "settings/viewer_box.h"
#include "test_support.h"
#include "view/quickview.h"

namespace {

// A record as ZTreeWin writes it: counter, window, form, spare byte, command, parameter,
// file flag, the string bytes, then checksum and counter.
std::vector<uint8_t> Record(uint16_t counter, uint8_t form, char command, char parameter, char fileFlag,
                            const std::string& strings, uint32_t window = 0x10203) {
    // Offsets follow from the pushes: counter at 0, window at 2, form at 6, the zero spare byte at
    // 7, command at 8, parameter at 9 and file flag at 10, so the strings start at offset 11.
    std::vector<uint8_t> r;
    PutU16(r, counter);
    PutU32(r, window);
    r.insert(r.end(), {form, 0, static_cast<uint8_t>(command), static_cast<uint8_t>(parameter),
                       static_cast<uint8_t>(fileFlag)});
    r.insert(r.end(), strings.begin(), strings.end());
    // The checksum covers every byte pushed so far, counter included; with it and the second
    // counter, a record is 15 bytes longer than its strings.
    PutU16(r, ZbarChecksum(r.data(), r.size()));
    // The counter is repeated after the checksum so a reader can compare both copies; DataErrors
    // changes only this copy to get ZBAR_COUNTER_MISMATCH.
    PutU16(r, counter);
    return r;
}

// UTF-8 form: the skip count at offset 11 leads to the path, then strings two and three.
std::string Utf8Strings(const std::string& path, const std::string& second, const std::string& third) {
    // The skip count 3 steps over these three bytes, so the path follows at once; the third byte
    // comes back as utf8Extra, 7 here, as DataErrors checks.
    return std::string("\x03\x00\x07", 3) + path + '\0' + second + '\0' + third + '\0';
}

// Form 0x80 selects the UTF-8 strings; flag 'F' is a file and 'D', as the poll tests pass it, a
// folder.
std::vector<uint8_t> ShowRecord(uint16_t counter, const std::string& path, char flag = 'F') {
    return Record(counter, 0x80, '@', 0, flag, Utf8Strings(path, "x", "y"));
}

// EXPECT_EQ rather than ASSERT: a failed parse marks the test failed but still returns the record,
// so the caller's checks run.
ZbarRecord Parsed(const std::vector<uint8_t>& bytes) {
    ZbarRecord r;
    EXPECT_EQ(ParseZbarRecord(bytes.data(), bytes.size(), &r), ZBAR_RECORD_OK);
    return r;
}

// Given to ParseZbarRecord as the code-page converter; upper case shows which strings went through
// it.
std::string Upper(const std::string& bytes) {
    std::string s = bytes;
    for (char& c : s) c = AsciiUpper(c);
    return s;
}

}  // namespace

TEST(ZbarRecord, ChecksumRotatesLeftAndAdds) {
    const uint8_t bytes[] = {0x01, 0x80, 0xFF};
    // 0 -> 1; rotl(1)=2 +0x80=0x82; rotl(0x82)=0x104 +0xFF=0x203.
    EXPECT_EQ(ZbarChecksum(bytes, 3), 0x203);
    // 0x80 rotated eight times is 0x8000; the ninth rotation brings bit 15 round to bit 0.
    const uint8_t carry[10] = {0x80};
    // Nine bytes: the first adds 0x80 and each of the eight zeros only rotates it.
    EXPECT_EQ(ZbarChecksum(carry, 9), 0x8000);
    EXPECT_EQ(ZbarChecksum(carry, 10), 0x0001);
}

TEST(ZbarRecord, DataErrors) {
    const std::vector<uint8_t> good = ShowRecord(7, "C:\\a.jpg");
    // Fifteen bytes, a header and trailer with no strings, are still reported as too short.
    std::vector<uint8_t> shortRecord(good.begin(), good.begin() + 15);
    std::vector<uint8_t> badSum = good;
    // Byte 12 is the zero after the skip count; one flipped bit there breaks the checksum and
    // nothing else.
    badSum[12] ^= 1;
    std::vector<uint8_t> badCounter(good.begin(), good.end() - 2);
    // The old trailing counter is cut off and 8 appended, so the checksum still holds but the two
    // counters, 7 and 8, differ.
    PutU16(badCounter, 8);
    // A record cut while it was written: its tail is an older one's.
    std::vector<uint8_t> torn = good;
    // With three bytes gone, the checksum and trailing counter are both read from the wrong bytes;
    // the checksum error is the one reported.
    torn.resize(good.size() - 3);
    struct Case {
        const std::vector<uint8_t>* bytes;
        int detail;
    } cases[] = {{&shortRecord, ZBAR_TOO_SHORT}, {&badSum, ZBAR_BAD_CHECKSUM}, {&badCounter, ZBAR_COUNTER_MISMATCH},
                 {&torn, ZBAR_BAD_CHECKSUM}, {&good, ZBAR_RECORD_OK}};
    for (const Case& c : cases) {
        ZbarRecord r;
        // A sentinel path: every failing case must leave the output record as it was.
        r.path = "kept";
        EXPECT_EQ(ParseZbarRecord(c.bytes->data(), c.bytes->size(), &r), c.detail);
        // Success is 0, as StringForms asserts, so only the failing cases check the sentinel.
        if (c.detail != 0) {
            EXPECT_EQ(r.path, "kept");
        }
    }
    const ZbarRecord r = Parsed(good);
    EXPECT_EQ(r.counter, 7);
    EXPECT_EQ(r.window, 0x10203u);
    EXPECT_EQ(r.command, '@');
    EXPECT_EQ(r.fileFlag, 'F');
    EXPECT_EQ(r.utf8Extra, 7);
}

TEST(ZbarRecord, StringForms) {
    // Code-page form: the path, then the third string; its carriage return is dropped.
    ZbarRecord cp;
    // Form '-' is the code-page form: it has no skip count, so the path starts at offset 11, and
    // the second string stays empty.
    const auto cpBytes = Record(1, '-', '@', 0, 'F', std::string("c:\\pic.jpg\0third\r\0", 18));
    ASSERT_EQ(ParseZbarRecord(cpBytes.data(), cpBytes.size(), &cp, Upper), 0);
    EXPECT_EQ(cp.path, "C:\\PIC.JPG");
    EXPECT_EQ(cp.second, "");
    EXPECT_EQ(cp.third, "THIRD");
    // UTF-8 form with a longer skip; the converter is not used for it.
    ZbarRecord u;
    // Form 0xC1 is read as UTF-8 too; skip 5 steps over the five-byte prefix, and its third byte,
    // 9, becomes utf8Extra.
    const auto uBytes = Record(2, 0xC1, '@', 0, 'F', std::string("\x05\x00\x09\x00\x00", 5) + "C:\\\xC3\xA9.jpg" +
                                                         std::string("\0two\0three\r\0", 12));
    ASSERT_EQ(ParseZbarRecord(uBytes.data(), uBytes.size(), &u, Upper), 0);
    // The bytes C3 A9 and the lower case survive, which shows Upper was not applied.
    EXPECT_EQ(u.path, "C:\\\xC3\xA9.jpg");
    EXPECT_EQ(u.second, "two");
    EXPECT_EQ(u.third, "three");
    EXPECT_EQ(u.utf8Extra, 9);
    // Any other form byte: no strings at all.
    EXPECT_EQ(Parsed(Record(3, 'x', '@', 0, 'F', std::string("a.jpg\0", 6))).path, "");
}

TEST(ZbarRecord, StringsStayInsideTheRecord) {
    // A skip count past the strings, and strings without their zero: nothing of the
    // checksum or counter bytes becomes text.
    const auto skipFar = Record(0x4141, 0x80, '@', 0, 'F', "\xF0" "abc");
    const ZbarRecord a = Parsed(skipFar);
    EXPECT_EQ(a.path, "");
    EXPECT_EQ(a.second, "");
    // A code-page path without its zero ends where the checksum begins.
    const auto open = Record(0x4141, '-', '@', 0, 'F', "C:\\x.jpg");
    EXPECT_EQ(Parsed(open).path, "C:\\x.jpg");
    // Skip 1 steps over only the skip byte itself.
    const auto openUtf8 = Record(0x4141, 0x80, '@', 0, 'F', std::string("\x01", 1) + "C:\\y.jpg");
    EXPECT_EQ(Parsed(openUtf8).path, "C:\\y.jpg");
    // Only the first 1035 bytes are a record: a longer buffer is read as its first 1035.
    std::vector<uint8_t> big = Record(9, '-', '@', 0, 'F', std::string(1035 - 15, 'p'));
    ASSERT_EQ(big.size(), kZbarRecordMax);
    // The 0xEE tail must be ignored: the checksum and counter are taken from the end of the first
    // 1035 bytes.
    big.insert(big.end(), 50, 0xEE);
    // The 1020-byte path has no zero and is cut to kZbarStringUnits.
    EXPECT_EQ(Parsed(big).path.size(), kZbarStringUnits);
}

TEST(QuickViewPoll, FilesAndFolders) {
    QuickViewState s;
    // Each record below is preceded by BeginPoll, as one poll of the data file would be.
    ConnectQuickView(&s);
    BeginPoll(&s);
    // The last argument says whether the current picture is a JPEG; TurnsSuspendAndQuit shows it
    // deciding whether a turn happens.
    PollDecision d = DecideRecord(&s, Parsed(ShowRecord(1, "C:\\a.jpg")), false);
    EXPECT_EQ(d.action, PollAction::ShowFile);
    EXPECT_EQ(d.text, "C:\\a.jpg");
    EXPECT_EQ(s.status, QV_FILE);
    // The same path again (a new counter) loads nothing.
    BeginPoll(&s);
    EXPECT_EQ(DecideRecord(&s, Parsed(ShowRecord(2, "C:\\a.jpg")), true).action, PollAction::Nothing);
    // File, then folder: one repaint; further folder records none.
    BeginPoll(&s);
    // Repaint rather than ShowFile, because the status changes from file to folder.
    EXPECT_EQ(DecideRecord(&s, Parsed(ShowRecord(3, "C:\\dir", 'D')), true).action, PollAction::Repaint);
    EXPECT_EQ(s.status, QV_FOLDER);
    BeginPoll(&s);
    EXPECT_EQ(DecideRecord(&s, Parsed(ShowRecord(4, "C:\\dir2", 'D')), true).action, PollAction::Nothing);
    // After a folder the same file is shown again.
    BeginPoll(&s);
    EXPECT_EQ(DecideRecord(&s, Parsed(ShowRecord(5, "C:\\a.jpg")), false).action, PollAction::ShowFile);
    // Types the viewer does not show, and a path too long to be one.
    struct Case {
        std::string path;
        char status;
    } cases[] = {{"C:\\notes.txt", QV_UNSUPPORTED}, {"C:\\run.lst", QV_UNSUPPORTED}, {"C:\\sheet.clg", QV_UNSUPPORTED},
                 {"C:\\" + std::string(253, 'n') + ".jpg", QV_NOT_FOUND}, {"C:\\" + std::string(252, 'n') + ".jpg", QV_FILE}};
    uint16_t counter = 10;
    for (const Case& c : cases) {
        BeginPoll(&s);
        d = DecideRecord(&s, Parsed(ShowRecord(counter++, c.path)), false);
        EXPECT_EQ(s.status, c.status) << c.path.size();
        // Each case changes the status from the case before, so each non-file status repaints.
        EXPECT_EQ(d.action, c.status == QV_FILE ? PollAction::ShowFile : PollAction::Repaint);
    }
}

TEST(QuickViewPoll, CountersAndDataErrors) {
    QuickViewState s;
    ConnectQuickView(&s);
    // A fresh connection takes even counter 0 as new.
    EXPECT_TRUE(IsNewRecord(s, 0));
    BeginPoll(&s);
    EXPECT_EQ(DecideDataError(&s).action, PollAction::Repaint);
    EXPECT_EQ(s.status, QV_DATA_ERROR);
    // A bad record does not count as seen: the same counter is read again.
    EXPECT_TRUE(IsNewRecord(s, 0));
    // Only a good record with counter 0 marks 0 as seen; counter 1 stays new.
    DecideRecord(&s, Parsed(ShowRecord(0, "C:\\a.jpg")), false);
    EXPECT_FALSE(IsNewRecord(s, 0));
    EXPECT_TRUE(IsNewRecord(s, 1));
    // The first poll after connecting does not take the status as the previous one.
    s.status = QV_FOLDER;
    ConnectQuickView(&s);
    // Cleared so the test can see whether BeginPoll writes it.
    s.previousStatus = 0;
    BeginPoll(&s);
    EXPECT_EQ(s.previousStatus, 0);
    BeginPoll(&s);
    EXPECT_EQ(s.previousStatus, QV_FOLDER);
}

TEST(QuickViewPoll, TurnsSuspendAndQuit) {
    QuickViewState s;
    ConnectQuickView(&s);
    const auto cmd = [&](char command, char parameter, bool jpeg) {
        // Static, so the count goes on across calls and every record is new to IsNewRecord.
        static uint16_t counter = 100;
        BeginPoll(&s);
        return DecideRecord(&s, Parsed(Record(counter++, 0x80, command, parameter, 0, Utf8Strings("", "", ""))), jpeg);
    };
    EXPECT_EQ(cmd('~', '9', false).action, PollAction::Nothing);  // a PNG is not turned
    struct Turn {
        char parameter;
        int command;
    } turns[] = {{'7', IDM_LOSSLESS_ROTATE_270}, {'8', IDM_LOSSLESS_ROTATE_180}, {'9', IDM_LOSSLESS_ROTATE_90}};
    for (const Turn& t : turns) {
        for (char command : {'~', '^'}) {
            const PollDecision d = cmd(command, t.parameter, true);
            EXPECT_EQ(d.action, PollAction::Rotate);
            EXPECT_EQ(d.command, t.command);
        }
    }
    // Any other parameter turns nothing.
    EXPECT_EQ(cmd('~', '1', true).action, PollAction::Nothing);
    PollDecision d = cmd('^', 'S', true);
    EXPECT_EQ(d.action, PollAction::Title);
    EXPECT_EQ(d.text, "DEVE functionality has been suspended");
    // Suspended: showing and turning do nothing, and say so in the status.
    s.status = QV_FILE;
    EXPECT_EQ(cmd('~', '9', true).action, PollAction::Nothing);
    EXPECT_EQ(s.status, QV_SUSPENDED);
    BeginPoll(&s);
    EXPECT_EQ(DecideRecord(&s, Parsed(ShowRecord(300, "C:\\b.jpg")), true).action, PollAction::Nothing);
    d = cmd('^', 'R', true);
    EXPECT_EQ(d.text, "DEVE functionality has been Resumed");
    BeginPoll(&s);
    EXPECT_EQ(DecideRecord(&s, Parsed(ShowRecord(301, "C:\\b.jpg")), true).action, PollAction::ShowFile);
    // '^' with 'X' and '^' with 'Q' both end the program at once, unlike the bare 'Q' command
    // below, which asks.
    EXPECT_EQ(cmd('^', 'X', true).action, PollAction::EndProgram);
    EXPECT_EQ(cmd('^', 'Q', true).action, PollAction::EndProgram);
    // A command letter the viewer does not know does nothing, even with a turn parameter.
    EXPECT_EQ(cmd('Z', '9', true).action, PollAction::Nothing);
    EXPECT_EQ(cmd('Q', 0, true).action, PollAction::AskQuit);
    // AskQuit also disconnects and records QV_QUIT.
    EXPECT_FALSE(s.connected);
    EXPECT_EQ(s.status, QV_QUIT);
}

TEST(QuickViewTexts, StatusTexts) {
    struct Case {
        char status;
        const char* path;
        const char* text;
    } cases[] = {
        {'D', "C:\\dir", "\n\nZTreeWin is pointing to a directory"},
        {'N', "C:\\a\\b.jpg", "\n\nFile <b.jpg> not found"},
        {'Q', "", "\n\nZTreeWin has quit"},
        {'S', "", "\n\nDEVE functionality has been suspended"},
        {'U', "D:list.LST", "\n\nFile type of <list.LST> not supported by LUM in DEVE mode"},
        {'U', "C:\\x\\c.clg", "\n\nFile type of <c.clg> not supported by LUM in DEVE mode"},
        {'U', "C:\\x\\y.doc", "\n\nFile type of <y.doc> not supported by LUM"},
        {'Z', "", "\n\nZBar.dat checksum error: "},
        {'K', "", "\n\nUnknown DEVE Status = <K>"},
    };
    // The third argument is used only for 'E', which returns it unchanged; the 'Z' text stops
    // after its colon. As the cases show, names are cut after the last backslash or the drive
    // colon, and only .LST and .clg get the "in DEVE mode" ending.
    for (const Case& c : cases) EXPECT_EQ(QuickViewStatusText(c.status, c.path, "err"), c.text);
    EXPECT_EQ(QuickViewStatusText('E', "C:\\a.jpg", "\n\nBad: a.jpg\n"), "\n\nBad: a.jpg\n");
    // The title is the text without its two leading newlines.
    EXPECT_EQ(QuickViewStatusTitle("\n\nZTreeWin has quit"), "ZTreeWin has quit");
}

TEST(QuickViewTexts, FileTitles) {
    // The percentage is the first number over the second: 200 of 800 is 25%.
    EXPECT_EQ(QuickViewFileTitle("C:\\p\\a.jpg", 200, 800, "", false), "C:\\p\\a.jpg (25%)");
    // 50 of 1000 is 5%, padded to two places; 200 of 100 gives 200%.
    EXPECT_EQ(QuickViewFileTitle("C:\\p\\a.jpg", 50, 1000, "", true), "C:\\p\\a.jpg ( 5%)");
    EXPECT_EQ(QuickViewFileTitle("C:\\p\\a.jpg", 200, 100, "", true), "C:\\p\\a.jpg (200%)");
    // The carriage return and line feed each become a space and trailing spaces go, so the note
    // reads "two  lines".
    EXPECT_EQ(QuickViewFileTitle("C:\\p\\a.jpg", 200, 400, "two\r\nlines  ", true), "C:\\p\\a.jpg (50%) two  lines");
    // With the last argument false, a note replaces the full path and percentage with the bare
    // file name followed by the note.
    EXPECT_EQ(QuickViewFileTitle("C:\\p\\a.jpg", 200, 400, "note \n", false), "a.jpg note");
    // A note of only spaces counts as none.
    EXPECT_EQ(QuickViewFileTitle("C:\\p\\a.jpg", 200, 400, "   ", false), "C:\\p\\a.jpg (50%)");
}

TEST(QuickViewBox, FitInBox) {
    struct Case {
        int boxW, boxH, picW, picH;
        DisplayRect fit;
    } cases[] = {
        {200, 200, 400, 100, {0, 75, 200, 50}},   // wide: full width
        {200, 200, 100, 400, {75, 0, 50, 200}},   // tall: full height
        {200, 100, 3, 2, {25, 0, 150, 100}},      // 200 x 2 / 3 = 133 > 100
        {201, 200, 2, 2, {0, 0, 200, 200}},       // 201 high would not fit: 200 x 2 / 2 wide
        {200, 200, 65535, 1, {0, 100, 200, 0}},   // truncated to no rows
        {200, 200, 0, 10, {0, 0, 0, 0}},
    };
    // Example: 400 x 100 in 200 x 200 scales to 200 x 50, centred at y = (200 - 50) / 2 = 75; odd
    // leftovers round down, so the 201-wide box gives x = 0.
    for (const Case& c : cases) {
        const DisplayRect r = FitPictureInBox(c.boxW, c.boxH, c.picW, c.picH);
        EXPECT_EQ(r.x, c.fit.x);
        EXPECT_EQ(r.y, c.fit.y);
        EXPECT_EQ(r.width, c.fit.width);
        EXPECT_EQ(r.height, c.fit.height);
    }
}

TEST(QuickViewBox, WindowPlacements) {
    ViewerBox box;
    box.x = 100;
    box.y = 120;
    box.width = 300;
    box.height = 200;
    ViewerFrame f;
    f.frameWidth = 4;
    f.frameHeight = 5;
    f.captionHeight = 19;
    f.menuHeight = 20;
    f.nonClientWidth = 8;
    f.nonClientHeight = 47;
    const DisplayRect painted = ViewerWindowRect(box, f);
    // x = 100 - 8, and the size grows by the non-client 8 and 47.
    EXPECT_EQ(painted.x, 92);
    // 120 - 20 - 29 = 71.
    EXPECT_EQ(painted.y, 120 - 20 - (19 + 10));
    EXPECT_EQ(painted.width, 308);
    EXPECT_EQ(painted.height, 247);
    const DisplayRect loaded = ViewerWindowRectAfterLoad(box, f, -3, 7);
    // The two extra arguments move the box: x = 100 - 3 - 4 = 93, y = 120 + 7 - 19 - 5 - 20 = 83,
    // with the same size as when painted.
    EXPECT_EQ(loaded.x, 100 - 3 - 4);
    EXPECT_EQ(loaded.y, 120 + 7 - 19 - 5 - 20);
    EXPECT_EQ(loaded.width, 308);
    EXPECT_EQ(loaded.height, 247);
}

TEST(QuickViewBox, LumDatText) {
    struct Case {
        const char* text;
        bool read;
        int x, y, w, h;
    } cases[] = {
        {"-50 20 5 5", true, 0, 20, 10, 10},
        {"10\t20\n300 400\n", true, 10, 20, 300, 400},
        {"5000 5000 9 10", true, 1909, 1069, 10, 10},   // kept on a 1920 x 1080 screen
        {"1 2 3", false, 360, 360, 200, 200},           // too few: the box as it was
        {"", false, 360, 360, 200, 200},
        {"a b c d", false, 360, 360, 200, 200},
        {"99999999999 -99999999999 +7 8", true, 1909, 0, 10, 10},
    };
    // Out-of-range positions are clamped, -50 to 0 and 99999999999 to 1909; sizes below 10 become
    // 10; tabs and newlines separate numbers, and a plus sign is read.
    for (const Case& c : cases) {
        ViewerBox box;
        // Returns whether four numbers were read; on false the box keeps its defaults, 360 360 200
        // 200.
        EXPECT_EQ(ParseViewerBox(c.text, 1920, 1080, &box), c.read) << c.text;
        EXPECT_EQ(ViewerBoxText(box), FormatText("%d %d %d %d", c.x, c.y, c.w, c.h)) << c.text;
    }
    // Only the first 100 bytes are read.
    ViewerBox box;
    // 98 spaces put the '1' at byte 98, so the first 100 bytes hold a single number.
    EXPECT_FALSE(ParseViewerBox(std::string(98, ' ') + "1 2 3 4", 1920, 1080, &box));
}

TEST(QuickViewBox, LumDatFile) {
    const std::string dir = ScratchDir("quickview_lumdat");
    const std::string path = dir + "/LUM.DAT";
    ViewerBox box;
    // A missing file returns false and leaves the default box.
    EXPECT_FALSE(ReadViewerBox(path, 1920, 1080, &box));  // missing: the default box
    EXPECT_EQ(ViewerBoxText(box), "360 360 200 200");
    box.x = 11;
    box.y = 22;
    box.width = 333;
    box.height = 444;
    // Success is 0; a missing folder below gives a negative result.
    ASSERT_EQ(WriteViewerBox(path, box), 0);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The file holds the four numbers with single spaces and no line end.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "11 22 333 444");
    ViewerBox back;
    EXPECT_TRUE(ReadViewerBox(path, 1920, 1080, &back));
    EXPECT_EQ(ViewerBoxText(back), "11 22 333 444");
    EXPECT_LT(WriteViewerBox(dir + "/no/such/folder/LUM.DAT", box), 0);
}

TEST(QuickViewFind, ProgramsFoldersAndMessages) {
    // A drive must be a letter; a UNC share also counts, an empty path does not.
    EXPECT_FALSE(ZTreeWinPathNamesFolder("1:\\tools"));
    EXPECT_FALSE(ZTreeWinPathNamesFolder(""));
    EXPECT_TRUE(ZTreeWinPathNamesFolder("C:\\tools"));
    EXPECT_TRUE(ZTreeWinPathNamesFolder("\\\\server\\share"));
    // The name must be ztw.exe or ztw64.exe in any case, after a backslash or alone; a longer
    // name, an extra extension or that name used as a folder does not count.
    for (const char* yes : {"C:\\ZTree\\ZTW.EXE", "c:\\z\\ztw64.exe", "ztw.exe", "\\Device\\HarddiskVolume2\\z\\Ztw.Exe"})
        EXPECT_TRUE(IsZTreeProgramPath(yes)) << yes;
    for (const char* no : {"C:\\z\\ztw.exe.bak", "C:\\z\\ztw", "C:\\z\\xztw.exe", "-", "", "C:\\ztw.exe\\other.exe"})
        EXPECT_FALSE(IsZTreeProgramPath(no)) << no;
    EXPECT_EQ(ZbarDataPath("C:\\zt"), "C:\\zt\\zbar.dat");
    // A trailing backslash is not doubled.
    EXPECT_EQ(ZbarDataPath("C:\\zt\\"), "C:\\zt\\zbar.dat");
    // 3 + 250 + 9 = 262 characters is too long, and the result is empty.
    EXPECT_EQ(ZbarDataPath("C:\\" + std::string(250, 'f')), "");
    EXPECT_EQ(ZTreeStartMessage(ZTREE_NOT_RUNNING), "ZTreeWin is not running");
    // Three different start results share the "/ZB" message.
    for (int r : {ZTREE_NO_DATA_FILE, ZTREE_NO_WINDOW, ZTREE_FOLDER_MISSING})
        EXPECT_EQ(ZTreeStartMessage(r), "ZTreeWin was started without /ZB");
    EXPECT_EQ(ZTreeStartMessage(ZTREE_NO_PROCESS_LIST), "Unknown Zbar Error");
}

TEST(QuickViewColour, DialogOk) {
    // The test changes two globals, so it saves them here and restores them at the end for other
    // tests.
    const RgbColour before = ZTreeBGColour;
    const int labels = DEVELabelBig;
    // Hex digits in either case are stored and shown in upper case; the second argument sets
    // DEVELabelBig to 1 or 0.
    EXPECT_TRUE(ApplyZTreeColour("1a2B3c", true));
    EXPECT_EQ(ZTreeColourText(), "1A2B3C");
    EXPECT_EQ(DEVELabelBig, 1);
    // A non-hex digit is refused, and neither the colour nor DEVELabelBig changes, though false
    // was passed.
    EXPECT_FALSE(ApplyZTreeColour("12345G", false));
    EXPECT_EQ(ZTreeColourText(), "1A2B3C");
    EXPECT_EQ(DEVELabelBig, 1);
    // Empty text is accepted and gives 808080.
    EXPECT_TRUE(ApplyZTreeColour("", false));
    EXPECT_EQ(ZTreeColourText(), "808080");
    EXPECT_EQ(DEVELabelBig, 0);
    ZTreeBGColour = before;
    DEVELabelBig = labels;
}
