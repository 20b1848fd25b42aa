// The animation builder over a folder of pictures, the decomposer writing numbered
// frames, and what a movie writer is handed of an animation.
#include <gtest/gtest.h>

#include <functional>

#include "base/appstate.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/frames.h"
#include "core/save.h"
#include "core/title.h"
#include "edit/animation.h"
#include "platform/host.h"
#include "platform/native/host_native.h"
#include "settings/filelist.h"
#include "test_support.h"
#include "view/animation_tools.h"

namespace {

// Each test runs with the scratch folder as the current directory, every type pattern switched on,
// default build options and Yes as the answer to any box. TearDown puts back the directory, the
// file list, the box answer and the frame memory limit, so one test's changes do not reach the
// next.
class AnimationTools : public ::testing::Test {
protected:
    // dir is the scratch folder that the pictures go in; cwd is the directory that was current
    // before SetUp, made current again in TearDown.
    std::string dir, cwd;
    void SetUp() override {
        ResetEngineState();
        StopAnimation();
        dir = ScratchDir("animation-tools");
        cwd = HostGetCurrentDir();
        HostSetCurrentDir(dir);
        fileSpec.clear();
        // All kTypePatternCount patterns are switched on each time, whatever an earlier test left
        // in typePatternEnabled.
        for (int i = 0; i < kTypePatternCount; ++i) typePatternEnabled[i] = true;
        buildAnimationOptions = BuildAnimationOptions();
        // Yes is the default answer, so the builder goes on after its size question unless a case
        // sets another answer.
        NativeHostBoxAnswer = kIdYes;
    }
    void TearDown() override {
        StopAnimation();
        HostSetCurrentDir(cwd);
        FileList = FileListState();
        NativeHostBoxAnswer = kIdOk;
        // One case lowers the limit, so the default is put back here for the following tests.
        animFrameMemoryLimit = kDefaultFrameMemoryLimit;
        ResetEngineState();
    }
    // An empty scratch folder, current again (it was made anew).
    void Fresh() {
        ScratchDir("animation-tools");
        HostSetCurrentDir(dir);
    }
    // A picture whose every byte is `fill`; a fill of 0 writes a file no reader takes.
    void Put(const std::string& name, int w, int h, uint8_t fill) {
        // With a fill of 0 the file holds only three bytes, the BMP signature and one more, far
        // shorter than any bitmap.
        WriteBytes(dir + "/" + name, fill ? MakeBmp24(w, h, fill) : std::vector<uint8_t>{'B', 'M', 1});
    }
    static std::vector<int> Fills() {
        std::vector<int> v;
        // Put fills every byte alike, so a frame's first byte tells which file it came from; for
        // example 20 stands for b.bmp in the cases below.
        for (int i = 0; i < animFrameCount; ++i) v.push_back(animFrames[i].image.bits[0]);
        return v;
    }
    // A copy of the message texts the native host recorded, in the order they were shown.
    static std::vector<std::string> Boxes() { return NativeHost.boxes; }
    // An animation of 2x2 frames whose red is the frame number from 1, shown over a
    // picture of red 200.
    void MakeFrames(int count) {
        for (int i = 0; i < count; ++i) {
            CreateAnimFrameImage(i, 2, 2);
            // The pixel bytes are stored blue, green, red, so the tests read red at bits[2]: frame
            // 0 has red 1 and frame 2 has red 3.
            animFrames[i].image.Fill(static_cast<uint8_t>(i + 1), 0, 0);
            // The delay of 50 is the frame timer that the playback test expects after
            // StartAnimation.
            animFrames[i].delay = 50;
        }
        animFrameCount = count;
        // Frames marked as loaded, with the picture a GIF, make the decompose and movie code see a
        // loaded animation.
        animFramesLoaded = true;
        CurrentImage.fileType = FT_GIF;
        CurrentImage.saveType = FT_GIF;
        CurrentImage.dib.Create(2, 2, 24);
        CurrentImage.dib.Fill(200, 0, 0);
        titleText = "walk.gif (2x2x8)";
    }
    static std::vector<std::string> Written() {
        std::vector<std::string> names;
        // Only the part after the last slash is kept and the names are sorted, so the comparison
        // ignores the folder and the listing order; any extra or partly written file still shows
        // up.
        for (const std::string& path : ListFiles(".", "")) names.push_back(path.substr(path.rfind('/') + 1));
        std::sort(names.begin(), names.end());
        return names;
    }
};
using Decompose = AnimationTools;

// This is the start of the Yes/No box that the builder shows when a frame's size differs from the
// first frame's size.
const std::string kQuestion = "Faulty frame. Dimensions changed. Continue?";

TEST_F(AnimationTools, BuilderTakesTheFolderInOrderAndAsksAfterAFaultyFrame) {
    struct File {
        const char* name;
        int w;
        uint8_t fill;
    };
    // Each case gives files as name, width and fill, the sort order, the answer to any question,
    // the fills of the kept frames and the starts of the boxes in order. For example, in "size
    // change, stop" b.bmp is 3 wide against a.bmp's 2, the question is answered No, and only fill
    // 10 is kept. A size change in the last file drops that file without asking.
    const struct Case {
        const char* what;
        std::vector<File> files;
        bool ascending;
        int answer;
        std::vector<int> fills;
        std::vector<std::string> boxStarts;
    } cases[] = {
        {"ascending", {{"a.bmp", 2, 10}, {"b.bmp", 2, 20}, {"c.bmp", 2, 30}}, true, kIdYes, {10, 20, 30}, {}},
        {"descending", {{"a.bmp", 2, 10}, {"b.bmp", 2, 20}, {"c.bmp", 2, 30}}, false, kIdYes, {30, 20, 10}, {}},
        {"size change, go on", {{"a.bmp", 2, 10}, {"b.bmp", 3, 20}, {"c.bmp", 2, 30}}, true, kIdYes, {10, 30}, {kQuestion}},
        {"size change, stop", {{"a.bmp", 2, 10}, {"b.bmp", 3, 20}, {"c.bmp", 2, 30}}, true, kIdNo, {10}, {kQuestion}},
        {"broken file", {{"a.bmp", 2, 10}, {"b.bmp", 2, 0}, {"c.bmp", 2, 30}}, true, kIdYes, {10, 30},
         {"Can't create GIF frame due to file display fail : " + dir + "/b.bmp", kQuestion}},
        {"faulty last file asks nothing", {{"a.bmp", 2, 10}, {"b.bmp", 3, 20}}, true, kIdYes, {10}, {}},
        {"broken last file", {{"a.bmp", 2, 10}, {"b.bmp", 2, 20}, {"c.bmp", 2, 0}}, true, kIdYes, {10, 20},
         {"Can't create GIF frame due to file display fail : " + dir + "/c.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // State, file list and folder are reset for each case, so no frame or file of the previous
        // case is seen.
        ResetEngineState();
        FileList = FileListState();
        Fresh();
        // Every picture is 2 rows high; only the width changes between files.
        for (const File& f : c.files) Put(f.name, f.w, 2, f.fill);
        buildAnimationOptions.ascending = c.ascending;
        buildAnimationOptions.delayMs = 200;
        NativeHostBoxAnswer = c.answer;
        ASSERT_EQ(BuildAnimation(), 0);
        EXPECT_EQ(Fills(), c.fills);
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.boxStarts.size());
        // rfind with position 0 is a prefix test: a box passes when it begins with the expected
        // text.
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].rfind(c.boxStarts[i], 0), 0u) << boxes[i];
        EXPECT_EQ(EditState, EDIT_NONE);
        EXPECT_EQ(GIFAnimation, 1);
        // The result plays at the typed delay and is saved as a GIF of its own.
        EXPECT_EQ(CurrentImage.fileType, FT_GIF);
        EXPECT_EQ(CurrentImage.saveType, FT_GIF);
        EXPECT_TRUE(CurrentImage.fullPath.empty());
        EXPECT_FALSE(CurrentImage.failedLoad);  // Save takes it
        EXPECT_TRUE(ImageIsChanged());          // leaving it unsaved asks first
        EXPECT_EQ(CurrentImage.dib.bits[0], c.fills[0]);
        EXPECT_EQ(animFrames[0].delay, 200);
        // Playback is only checked when two or more frames were kept.
        if (c.fills.size() > 1) {
            EXPECT_TRUE(animRunning);
            EXPECT_EQ(animIndex, 1);
            EXPECT_EQ(NativeHost.frameTimer, 200);
            // The title shows the first frame as <1>of<N>, the typed delay with one decimal and
            // the file it came from: a.bmp when ascending, c.bmp when descending.
            EXPECT_EQ(NativeHost.titles.back(), FormatText("<1>of<%d> delay=200.0mS: %s", static_cast<int>(c.fills.size()),
                                                           c.ascending ? "a.bmp" : "c.bmp"));
        }
        StopAnimation();
    }
}

TEST_F(AnimationTools, BuilderStopsAtEscapeAtTheFrameLimitAndAtTheMemoryLimit) {
    const struct Case {
        const char* what;
        int files;
        std::function<void()> arrange;
        int frames;
        const char* box;
    } cases[] = {
        {"Escape after the second frame", 4, [] {
             NativeHostOnPump = [] {
                 for (const std::string& t : NativeHost.titles)
                     if (t == "Reading Frame: 1 of 4") EditState = EDIT_NONE;
             };
         }, 2, nullptr},
        {"memory for two frames", 4, [] { animFrameMemoryLimit = 2 * (sizeof(DibHeader) + 2 * 8) + 1; }, 2,
         "Not all animation frames could be loaded"},
        {"more files than frames", kMaxAnimFrames + 1, [] {}, kMaxAnimFrames, "Not all animation frames could be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngineState();
        FileList = FileListState();
        // The limit is reset for each case because the memory case lowers it.
        animFrameMemoryLimit = kDefaultFrameMemoryLimit;
        Fresh();
        // Files are named f0000.bmp upward. A fill of 1 + i % 250 is never 0, so every file stays
        // a readable picture, even for kMaxAnimFrames + 1 files.
        for (int i = 0; i < c.files; ++i) Put(FormatText("f%04d.bmp", i), 2, 2, static_cast<uint8_t>(1 + i % 250));
        c.arrange();
        ASSERT_EQ(BuildAnimation(), 0);
        // The hook is cleared right after the build, so later pumps in the loop see no Escape.
        NativeHostOnPump = nullptr;
        EXPECT_EQ(animFrameCount, c.frames);
        EXPECT_EQ(ShownBoxes(), c.box ? std::string(c.box) + "\n" : "");
        EXPECT_EQ(EditState, EDIT_NONE);
        StopAnimation();
        EXPECT_EQ(AnimFrameBytes(), 0u);  // nothing collected is left counted
    }
}

// An animated GIF among the inputs gives its first frame; the table it would fill on
// loading is not the one being built.
TEST_F(AnimationTools, AnimatedInputGivesItsFirstFrame) {
    MakeFrames(2);
    // This writes b.gif from a two-frame animation; StopAnimation then ends its playback before
    // the folder is built.
    ASSERT_EQ(WriteImageFile(dir + "/b.gif"), 0) << ShownBoxes();
    StopAnimation();
    Put("a.bmp", 2, 2, 10);
    Put("c.bmp", 2, 2, 30);
    ASSERT_EQ(BuildAnimation(), 0) << ShownBoxes();
    // a.bmp, b.gif and c.bmp sort to three frames, so b.gif's first frame becomes frame 1.
    ASSERT_EQ(animFrameCount, 3);
    EXPECT_EQ(animFrames[1].image.bits[2], 1);  // red of the GIF's first frame
    EXPECT_EQ(animFrames[1].delay, 10);
    EXPECT_EQ(animFrames[2].image.bits[0], 30);
    EXPECT_EQ(GIFAnimation, 1);
}


TEST_F(Decompose, WritesNumberedFramesOrStopsAtTheFirstFailure) {
    // A base of 256 characters makes the first file fail to open, so no frame is written.
    const std::string longBase = std::string(256, 'n');
    const struct Case {
        const char* what;
        std::string base;
        DecomposeType type;
        // This is a cap on the bytes the host lets be written, with -1 for none. The cap of 100
        // lets the first 2x2 frame through but not the second.
        long long writeBudget;
        int result;
        int written;  // frames written before the failure
        std::string box;
    } cases[] = {
        {"bitmaps", "a", DECOMPOSE_BMP, -1, 0, 12, ""},
        {"PNG", "b", DECOMPOSE_PNG, -1, 0, 12, ""},
        {"name too long", longBase, DECOMPOSE_JPEG, -1, -1, 0, "Error in Opening file: : "},
        {"Targa", "c", DECOMPOSE_TGA, -1, 0, 12, ""},
        {"disk full in the second frame", "a", DECOMPOSE_BMP, 100, -1, 1, "Error in Saving file: : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        MakeFrames(12);
        NativeHostReset();
        NativeHostWriteBudget = c.writeBudget;
        EXPECT_EQ(DecomposeAnimation(c.base, c.type), c.result);
        // The budget is lifted again so the checks and later cases write freely.
        NativeHostWriteBudget = -1;
        std::vector<std::string> expected;
        // Names come from DecomposeFrameName, a four-digit number after the base, such as
        // a0000.bmp up to a0011.bmp for 12 frames.
        for (int i = 0; i < c.written; ++i) expected.push_back(DecomposeFrameName(c.base, i, c.type));
        EXPECT_EQ(Written(), expected);
        if (c.box.empty()) {
            EXPECT_TRUE(NativeHost.boxes.empty()) << ShownBoxes();
        } else {
            ASSERT_EQ(NativeHost.boxes.size(), 1u) << ShownBoxes();
            EXPECT_EQ(NativeHost.boxes[0].rfind(c.box, 0), 0u) << NativeHost.boxes[0];
        }
        // The picture, its title and its save type are those from before.
        EXPECT_EQ(CurrentImage.dib.bits[2], 200);
        EXPECT_EQ(CurrentImage.saveType, FT_GIF);
        EXPECT_EQ(titleText, "walk.gif (2x2x8)");
        StopAnimation();
    }
    EXPECT_EQ(DecomposeFrameName("a", 11, DECOMPOSE_JPEG), "a0011.jpg");
    // A base with a folder keeps the folder, and the number follows the name part.
    EXPECT_EQ(DecomposeFrameName("x/a", 3, DECOMPOSE_TGA), "x/a0003.tga");
}

TEST_F(Decompose, FramesWrittenAreTheFramesAndPlaybackGoesOn) {
    MakeFrames(3);
    ASSERT_EQ(StartAnimation(), 0);
    // One tick moves playback past the first frame, so decomposing starts from an animation in
    // mid-play.
    OnAnimationTick();
    ASSERT_EQ(DecomposeAnimation("f", DECOMPOSE_BMP), 0);
    // A playing animation starts again from its first frame, with its timer.
    EXPECT_TRUE(animRunning);
    EXPECT_EQ(animIndex, 1);
    EXPECT_EQ(NativeHost.frameTimer, 50);
    EXPECT_EQ(CurrentImage.dib.bits[2], 1);
    StopAnimation();
    std::string second = dir + "/f0001.bmp";
    // Reloading frame 1's file gives red 2 at 24 bits, so the written files are the frames
    // themselves at full depth.
    ASSERT_EQ(LoadAfresh(second), 0);
    EXPECT_EQ(CurrentImage.dib.bits[2], 2);
    EXPECT_EQ(CurrentImage.dib.bitsPerPixel, 24);

    // No animation: nothing is written.
    NativeHostReset();
    // After a plain BMP was loaded there is no animation, so nothing is written and a box reports
    // it.
    EXPECT_EQ(DecomposeAnimation("g", DECOMPOSE_BMP), -1);
    EXPECT_EQ(ShownBoxes().rfind("There is no GIF animation file loaded! in file ", 0), 0u);
}

TEST_F(Decompose, DialogChoicesFollowTheSaveType) {
    const std::pair<FileType, DecomposeType> types[] = {
        {FT_BMP, DECOMPOSE_BMP}, {FT_JPEG, DECOMPOSE_JPEG}, {FT_TGA, DECOMPOSE_TGA},
        {FT_PNG, DECOMPOSE_PNG}, {FT_GIF, DECOMPOSE_JPEG}, {FT_WEBP, DECOMPOSE_JPEG}};
    // BMP, JPEG, TGA and PNG keep their own type; GIF and WEBP decompose to JPEG.
    for (const auto& t : types) EXPECT_EQ(DecomposeTypeFor(t.first), t.second) << t.first;
    EXPECT_EQ(DecomposeBaseName("/p/walk.gif"), "/p/walk");
    int delay = 7;
    EXPECT_TRUE(ParseFrameDelay(" 200 ", &delay));
    EXPECT_EQ(delay, 200);
    // Empty text, letters, a negative value, 65536 and a fraction are all refused, and a refusal
    // leaves the delay untouched.
    for (const char* bad : {"", "x", "-1", "65536", "1.5"}) {
        delay = 7;
        EXPECT_FALSE(ParseFrameDelay(bad, &delay)) << bad;
        EXPECT_EQ(delay, 7);
    }
}

// A movie writer gets the frame count, frame 0's size and each frame's rows, and writing
// an .MPG takes them.
TEST_F(Decompose, MovieHandOverAndMpegWrite) {
    // With no frames the hand-over has a count of 0.
    EXPECT_EQ(AnimationForMovie().count, 0);
    MakeFrames(3);
    const MovieFrameSet set = AnimationForMovie();
    EXPECT_EQ(set.count, 3);
    EXPECT_EQ(set.width, 2);
    EXPECT_EQ(set.height, 2);
    uint32_t rowBytes = 0;
    const uint8_t* rows = MovieFrameRows(2, &rowBytes);
    ASSERT_NE(rows, nullptr);
    // A row of 2 pixels at 3 bytes each is 6 bytes, padded to 8.
    EXPECT_EQ(rowBytes, 8u);
    EXPECT_EQ(rows[2], 3);  // red of frame 2, first pixel of the bottom row
    // Indices past the last frame or below 0 give null.
    EXPECT_EQ(MovieFrameRows(3, &rowBytes), nullptr);
    EXPECT_EQ(MovieFrameRows(-1, &rowBytes), nullptr);

    CurrentImage.saveType = FT_MPEG;
    AllowMPEGStats = 0;  // no Stats.txt in the tests' folder
    EXPECT_EQ(WriteImageFile(dir + "/m.mpg"), 0);
    // Stats output is allowed again for the other tests.
    AllowMPEGStats = 1;
    EXPECT_EQ(ShownBoxes(), "");
    EXPECT_FALSE(ReadBytes(dir + "/m.mpg").empty());
    EXPECT_EQ(EditState, EDIT_NONE);
}

}  // namespace
