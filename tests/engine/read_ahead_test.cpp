// Reading the next picture ahead: what a step may take and when, the waiting, the memory
// bound, the reuse of the spare block, and the load that takes a decoded picture.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "core/current_image.h"
#include "core/filemem.h"
#include "core/fileops.h"
#include "core/loader.h"
#include "base/settings.h"
#include "core/read_ahead.h"
#include "core/title.h"
#include "open/open.h"
#include "platform/host.h"
#include "platform/native/host_native.h"
#include "test_support.h"

namespace {

// The decode the worker runs in these tests: a 24-bit BMP file's rows copied into the
// picture (as the loader's own reader gives them), with a gate that holds it at its start
// and counts of the decodes begun and ended.
struct FakeDecode {
    std::mutex lock;
    std::condition_variable changed;
    bool gateOpen = true;
    bool fail = false;
    int started = 0;
    int ended = 0;

    void Reset() {
        std::lock_guard<std::mutex> hold(lock);
        gateOpen = true;
        fail = false;
        started = ended = 0;
    }
    void SetGate(bool open) {
        std::lock_guard<std::mutex> hold(lock);
        gateOpen = open;
        changed.notify_all();
    }
    void WaitFor(int* counter, int count) {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return *counter >= count; });
    }
    int Ended() {
        std::lock_guard<std::mutex> hold(lock);
        return ended;
    }
    void Count(int* counter) {
        std::lock_guard<std::mutex> hold(lock);
        ++*counter;
        changed.notify_all();
    }
};
FakeDecode fake;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

int DecodeBmpRows(const std::string& path, FileType, CDib& picture, ImageFacts& facts, std::string* message) {
    {
        std::unique_lock<std::mutex> hold(fake.lock);
        ++fake.started;
        fake.changed.notify_all();
        fake.changed.wait(hold, [] { return fake.gateOpen; });
    }
    const std::vector<uint8_t> bytes = ReadBytes(path);
    int result = -1;
    if (!fake.fail && bytes.size() >= 54) {
        const int w = static_cast<int>(Le32(bytes, 18)), h = static_cast<int>(Le32(bytes, 22));
        picture.Create(w, h, 24);
        std::memcpy(picture.bits, bytes.data() + 54, std::min<size_t>(picture.imageSize, bytes.size() - 54));
        facts.storedWidth = static_cast<uint32_t>(w);
        facts.storedHeight = static_cast<uint32_t>(h);
        facts.storedBitsPerPixel = 24;
        result = 0;
    } else if (message != nullptr) {
        *message = "not a picture";
    }
    fake.Count(&fake.ended);
    return result;
}

bool AnyType(FileType) { return true; }

class ReadAhead : public ::testing::Test {
protected:
    std::string dir;
    std::unique_ptr<CReadAhead> ahead;
    std::thread worker;
    std::string cwd;

    void SetUp() override {
        cwd = HostGetCurrentDir();
        ResetEngineState();
        NativeHostReset();
        fake.Reset();
        dir = ScratchDir("read_ahead");
        Start();
    }
    void TearDown() override {
        fake.SetGate(true);
        Finish();
        HostSetCurrentDir(cwd);
        ResetEngineState();
    }
    void Start(uint64_t limit = kReadAheadMemoryLimit) {
        ahead.reset(new CReadAhead(DecodeBmpRows, AnyType, limit));
        ahead->ExpectWorker();
        worker = std::thread([this] { ahead->RunWorker(); });
    }
    void Finish() {
        ahead->Stop();
        if (worker.joinable()) worker.join();
    }
    std::string Put(const std::string& name, int w, int h, uint8_t fill) {
        const std::string path = dir + "/" + name;
        WriteBytes(path, MakeBmp24(w, h, fill));
        return path;
    }
    // Asks for `path` and waits until its decode has ended.
    void ReadAheadOf(const std::string& path, uint64_t shownBytes = 0) {
        const int before = fake.Ended();
        ASSERT_TRUE(ahead->Request(path, shownBytes));
        fake.WaitFor(&fake.ended, before + 1);
    }
};

// Sets a file's last-write time, in seconds.
void SetWriteTime(const std::string& path, long seconds) {
    struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

// Every way the picture read ahead must not be taken; the step then loads the file itself.
TEST_F(ReadAhead, NothingIsTakenForAnotherOrAChangedFile) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path, CReadAhead& ahead)> between;
        std::string take;  // the path taken: empty = the one read ahead
    };
    const Case cases[] = {
        {"another path", [](const std::string&, CReadAhead&) {}, "other.bmp"},
        {"the same name in another folder", [](const std::string&, CReadAhead&) {}, "sub/a.bmp"},
        {"rewritten with the same size",
         [](const std::string& p, CReadAhead&) {
             WriteBytes(p, MakeBmp24(5, 3, 0x11));
             SetWriteTime(p, 2000000000);
         },
         ""},
        {"rewritten larger", [](const std::string& p, CReadAhead&) { WriteBytes(p, MakeBmp24(9, 3, 0x11)); }, ""},
        {"deleted", [](const std::string& p, CReadAhead&) { std::remove(p.c_str()); }, ""},
        {"dropped (a delete, a new sort, another folder)", [](const std::string&, CReadAhead& a) { a.Drop(); }, ""},
    };
    for (const Case& c : cases) {
        const std::string path = Put("a.bmp", 5, 3, 0x5A);
        SetWriteTime(path, 1500000000);
        Put("other.bmp", 5, 3, 0x5A);
        mkdir((dir + "/sub").c_str(), 0755);
        Put("sub/a.bmp", 5, 3, 0x5A);
        ReadAheadOf(path);
        c.between(path, *ahead);
        CDib picture;
        ImageFacts facts;
        facts.comment = "untouched";
        EXPECT_FALSE(ahead->Take(c.take.empty() ? path : dir + "/" + c.take, picture, facts)) << c.what;
        EXPECT_TRUE(picture.Empty()) << c.what;
        EXPECT_EQ(facts.comment, "untouched") << c.what;
        ahead->Drop();
    }
}

// A take waits for the decode under way; a drop while it runs discards its picture.
TEST_F(ReadAhead, ATakeWaitsForTheDecodeADropDiscardsIt) {
    const std::string first = Put("a.bmp", 4, 4, 0x33), second = Put("b.bmp", 4, 4, 0x44);
    fake.SetGate(false);
    ASSERT_TRUE(ahead->Request(first, 0));
    fake.WaitFor(&fake.started, 1);
    ahead->Drop();
    ASSERT_TRUE(ahead->Request(second, 0));
    // The decodes are held at their start; they go on only a while after the take began.
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fake.SetGate(true);
    });
    CDib picture;
    ImageFacts facts;
    const bool taken = ahead->Take(second, picture, facts);
    opener.join();
    ASSERT_TRUE(taken);
    EXPECT_EQ(picture.Row(0)[0], 0x44);
    EXPECT_EQ(fake.Ended(), 2);
    EXPECT_FALSE(ahead->Take(first, picture, facts));
}

// Before a setting the readers read changes, the program drops what was read ahead and
// waits for a decode under way: when the wait returns, no decode runs any more.
TEST_F(ReadAhead, ADropThatWaitsReturnsOnlyAfterTheDecodeUnderWay) {
    const std::string path = Put("a.bmp", 4, 4, 0x33);
    fake.SetGate(false);
    ASSERT_TRUE(ahead->Request(path, 0));
    fake.WaitFor(&fake.started, 1);
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fake.SetGate(true);
    });
    ahead->DropAndWait();
    EXPECT_EQ(fake.Ended(), 1);
    opener.join();
    CDib picture;
    ImageFacts facts;
    EXPECT_FALSE(ahead->Take(path, picture, facts));
    ahead->DropAndWait();  // nothing under way: returns at once
}

TEST_F(ReadAhead, TwoPicturesMustFitTheMemoryLimit) {
    Finish();
    // Room for two pictures of 100 x 100 (30,040 bytes each) and no more.
    const uint64_t limit = 2 * 30040;
    Start(limit);
    struct Case {
        int width;
        uint64_t shownBytes;
        bool asked;
        bool taken;
    };
    const Case cases[] = {
        {100, 30040, true, true},   // the shown picture and one of its size
        {100, 30041, false, false}, // the shown picture alone is over half the limit
        {120, 30040, true, false},  // the next one turned out larger: dropped after its decode
        {80, 0, true, true},
    };
    for (const Case& c : cases) {
        const std::string path = Put("p.bmp", c.width, 100, 7);
        CDib picture;
        ImageFacts facts;
        const int ended = fake.Ended();
        EXPECT_EQ(ahead->Request(path, c.shownBytes), c.asked) << c.width << " " << c.shownBytes;
        if (c.asked) fake.WaitFor(&fake.ended, ended + 1);
        EXPECT_EQ(ahead->Take(path, picture, facts), c.taken) << c.width << " " << c.shownBytes;
        ahead->Drop();
    }
}

TEST_F(ReadAhead, AFailedReadSaysNothingAndTheStepReportsAsUsual) {
    const std::string path = dir + "/broken.bmp";
    WriteBytes(path, std::vector<uint8_t>(10, 'x'));
    ReadAheadOf(path);
    CDib picture;
    ImageFacts facts;
    EXPECT_FALSE(ahead->Take(path, picture, facts));
    EXPECT_TRUE(NativeHost.boxes.empty());
    EXPECT_LT(LoadImageFile({path, HISTORY_FOLDER}), 0);
    ASSERT_EQ(NativeHost.boxes.size(), 1u);
    EXPECT_EQ(NativeHost.boxes[0], "Is this a genuine *.BMP file? : " + path + "\n");
}

// --- the load that takes a picture decoded ahead

class LoadDecoded : public ReadAhead {
protected:
    // The load a step makes: the picture read ahead when it can be taken.
    int Step(const std::string& path, DecodedPicture* decoded) {
        NativeHostReset();
        LoadRequest request(path, HISTORY_FOLDER, "(2 of 3)");
        if (decoded != nullptr && ahead->Take(path, decoded->picture, decoded->facts)) request.decoded = decoded;
        return LoadImageFile(request);
    }
};

TEST_F(LoadDecoded, ATakenPictureIsLoadedAsTheFileWouldBe) {
    const std::string first = Put("a.bmp", 6, 4, 0x10);
    const std::string next = Put("b.bmp", 6, 4, 0x77);
    // The ordinary load of the next file, for comparison.
    ASSERT_EQ(Step(next, nullptr), 0);
    const std::string ordinaryTitle = titleText;
    const std::vector<std::string> ordinaryTitles = NativeHost.titles;
    const RgbImage ordinary = DibToRgb(CurrentImage.dib);

    ASSERT_EQ(Step(first, nullptr), 0);
    PushUndo();
    const uint8_t* shownBlock = CurrentImage.dib.info;
    ReadAheadOf(next, CurrentImage.dib.blockSize);
    DecodedPicture decoded;
    ASSERT_EQ(Step(next, &decoded), 0);
    ASSERT_TRUE(decoded.picture.Empty() == false) << "the picture was not taken";
    EXPECT_EQ(titleText, ordinaryTitle);
    // The same title, without the progress of a decode.
    EXPECT_EQ(NativeHost.titles.back(), ordinaryTitles.back());
    const RgbImage taken = DibToRgb(CurrentImage.dib);
    EXPECT_EQ(taken.rgb, ordinary.rgb);
    EXPECT_EQ(CurrentImage.fullPath, next);
    EXPECT_EQ(InputFile.fullPath, next);
    EXPECT_EQ(InputFile.Size(), MakeBmp24(6, 4, 0).size());
    EXPECT_EQ(CurrentImage.fileType, FT_BMP);
    EXPECT_EQ(CurrentImage.storedWidth, 6u);
    EXPECT_EQ(CurrentImage.undoTop, -1);
    EXPECT_EQ(FileMem.buffer, nullptr);
    // The blocks were exchanged, not copied: the block shown before is the one left over,
    // and given back it is the next decode's picture.
    EXPECT_EQ(decoded.picture.info, shownBlock);
    ahead->GiveBack(decoded.picture);
    EXPECT_TRUE(decoded.picture.Empty());
    EXPECT_EQ(ahead->SpareBlock(), shownBlock);
    ReadAheadOf(first, CurrentImage.dib.blockSize);
    ASSERT_TRUE(ahead->Take(first, decoded.picture, decoded.facts));
    EXPECT_EQ(decoded.picture.info, shownBlock);
    EXPECT_EQ(decoded.picture.Row(0)[0], 0x10);
}

TEST_F(LoadDecoded, AFileGoneBeforeTheLoadIsReportedAsAnyMissingFile) {
    const std::string path = Put("a.bmp", 6, 4, 0x10);
    ASSERT_EQ(Step(Put("shown.bmp", 2, 2, 1), nullptr), 0);
    ReadAheadOf(path);
    DecodedPicture decoded;
    ASSERT_TRUE(ahead->Take(path, decoded.picture, decoded.facts));
    std::remove(path.c_str());
    NativeHostReset();
    LoadRequest request(path, HISTORY_FOLDER);
    request.decoded = &decoded;
    EXPECT_LT(LoadImageFile(request), 0);
    ASSERT_EQ(NativeHost.boxes.size(), 1u);
    EXPECT_EQ(NativeHost.boxes[0], "Can't open file : " + path + "\n");
    EXPECT_EQ(CurrentImage.dib.width, 2);
}

}  // namespace

namespace {

// The real decode apart, over JPEG files: the step that takes the picture read ahead shows
// what the ordinary load of the file shows, turned upright by its EXIF orientation too.
TEST(ReadAheadOfJpeg, TheStepShowsWhatTheOrdinaryLoadShows) {
    const std::string cwd = HostGetCurrentDir();
    ResetEngineState();
    const std::string dir = ScratchDir("read_ahead_jpeg");
    const std::string shown = dir + "/a.jpg", next = dir + "/b.jpg";
    RunTool("convert -size 40x30 gradient:red-blue '" + shown + "'");
    RunTool("convert -size 48x32 plasma:fractal -seed 3 -set comment 'next one' '" + next + "'");
    std::vector<uint8_t> jpeg = ReadBytes(next);
    if (jpeg.size() < 2) GTEST_SKIP() << "convert made no JPEG";
    // An EXIF block saying "turn a quarter to the right" (orientation 6), after the start.
    const uint8_t app1[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                            0x12, 1, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    jpeg.insert(jpeg.begin() + 2, app1, app1 + sizeof app1);
    WriteBytes(next, jpeg);
    AllowOrientationView = 1;
    auto step = [&](const std::string& path, DecodedPicture* decoded) {
        NativeHostReset();
        LoadRequest request(path, HISTORY_FOLDER, "(2 of 2)");
        request.decoded = decoded;
        return LoadImageFile(request);
    };
    ASSERT_EQ(step(next, nullptr), 0) << ShownBoxes();
    const std::string title = titleText;
    const RgbImage ordinary = DibToRgb(CurrentImage.dib);
    const ImageFacts facts = CurrentImage;

    CReadAhead ahead;
    ahead.ExpectWorker();
    std::thread worker([&] { ahead.RunWorker(); });
    ASSERT_EQ(step(shown, nullptr), 0);
    ASSERT_TRUE(ahead.Request(next, CurrentImage.dib.blockSize));
    DecodedPicture decoded;
    const bool taken = ahead.Take(next, decoded.picture, decoded.facts);
    ahead.Stop();
    worker.join();
    ASSERT_TRUE(taken);
    ASSERT_EQ(step(next, &decoded), 0);
    EXPECT_EQ(titleText, title);
    EXPECT_EQ(CurrentImage.appliedOrientation, 6);
    EXPECT_EQ(CurrentImage.dib.width, 32);
    const RgbImage taken24 = DibToRgb(CurrentImage.dib);
    EXPECT_TRUE(taken24.rgb == ordinary.rgb);
    EXPECT_EQ(CurrentImage.comment, facts.comment);
    EXPECT_EQ(CurrentImage.exif, facts.exif);
    EXPECT_EQ(CurrentImage.jpegProcess, facts.jpegProcess);
    EXPECT_TRUE(NativeHost.boxes.empty());
    HostSetCurrentDir(cwd);
    ResetEngineState();
}

}  // namespace
