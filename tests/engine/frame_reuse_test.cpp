// Picture memory is reused: the spare block, pictures made and copied in place, and a
// load of the size the picture had, whatever happened to it before, takes no fresh block
// from the system and leaves an undo history that works.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/bigalloc.h"
#include "core/current_image.h"
#include "edit/animation.h"
#include "edit/geometry.h"
#include "ops_test_support.h"
#include "test_support.h"

namespace {

using opstest::At;

// Large enough (4.5 MB at 24 bits) for the blocks the system maps for pictures.
constexpr int kW = 1500, kH = 1000;

TEST(SpareBlock, ComesBackForItsOwnCapacityOnly) {
    ReleaseSpareBlock();
    const size_t big = size_t{9} << 20;
    struct Case {
        const char* what;
        size_t next;     // the request after the block of `big` bytes was released
        bool sameBlock;  // whether it gets the released block
    } cases[] = {
        {"the same size", big, true},
        {"a size within the same huge pages", big - 1000, true},
        {"a larger size", big + (size_t{4} << 20), false},
        {"a smaller size", big - (size_t{4} << 20), false},
    };
    for (const Case& c : cases) {
        void* first = AllocatePictureBlock(big);
        ASSERT_NE(first, nullptr);
        ReleaseBlock(first, big);
        const unsigned long long fresh = FreshLargeBlocks();
        void* next = AllocatePictureBlock(c.next);
        ASSERT_NE(next, nullptr);
        if (c.sameBlock) {
            EXPECT_EQ(next, first) << c.what;
        }
        EXPECT_EQ(FreshLargeBlocks() - fresh, c.sameBlock ? 0u : 1u) << c.what;
        // A request the spare does not fit has freed it: a second one is fresh too.
        void* again = AllocatePictureBlock(big);
        EXPECT_EQ(FreshLargeBlocks() - fresh, c.sameBlock ? 1u : 2u) << c.what;
        std::free(again);
        std::free(next);
    }
    // A file's block is no picture: the spare waits for the next picture.
    void* picture = AllocatePictureBlock(big);
    ReleaseBlock(picture, big);
    void* file = AllocateBlock(size_t{5} << 20);
    void* next = AllocatePictureBlock(big);
    EXPECT_EQ(next, picture);
    std::free(next);
    std::free(file);
}

TEST(SpareBlock, PicturesOfOneSizeShareTheirMemory) {
    ReleaseSpareBlock();
    CDib a, b;
    opstest::MakePattern(a, kW, kH);
    const unsigned long long fresh = FreshLargeBlocks();
    // A copy over a picture of the same block size, the same picture turned, a picture
    // freed and made again: all in memory the process already has.
    b.Create(kW, kH, 24);
    const uint8_t* block = b.info;
    b.Assign(a);
    EXPECT_EQ(b.info, block);
    EXPECT_EQ(At(b, 17, 5), At(a, 17, 5));
    b.Create(kH, kW, 24);
    EXPECT_EQ(b.info, block);
    EXPECT_EQ(b.width, kH);
    b.Free();
    b.Create(kW, kH, 24);
    EXPECT_EQ(FreshLargeBlocks() - fresh, 1u);  // only the first Create of b
}

class FrameReuse : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        if (!opstest::ToolAvailable("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
        dir_ = ScratchDir("frame-reuse");
        const std::string size = std::to_string(kW) + "x" + std::to_string(kH);
        for (const auto& [name, colours] : {std::pair<std::string, std::string>{"first.jpg", "xc:red"},
                                            {"second.jpg", "xc:blue"},
                                            {"anim.gif", "xc:red xc:yellow -loop 0"}}) {
            const std::string command =
                "convert -size " + size + " " + colours + " '" + dir_ + "/" + name + "' 2>/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        WriteBytes(dir_ + "/broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 'x'});
    }
    void TearDown() override {
        StopAnimation();
        ResetEngineState();
    }
    std::string dir_;
};

// Whatever held the picture's memory before, the next load of the same size decodes into
// memory the process has, shows the new file, and its own edits undo as ever.
TEST_F(FrameReuse, NextLoadOfTheSameSizeTakesNoFreshBlock) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> before;
    } cases[] = {
        {"after undo and redo, turned",
         [](const std::string& dir) {
             ASSERT_EQ(LoadAfresh(dir + "/first.jpg"), 0);
             ASSERT_EQ(RunTransformCommand(TRANSFORM_ROTATE_90), 0);
             ASSERT_EQ(RunTransformCommand(TRANSFORM_FLIP_VERTICAL), 0);
             Undo();
             Redo();
             Undo();
             ASSERT_EQ(CurrentImage.dib.width, kH);  // the picture stays turned
         }},
        {"after an animation",
         [](const std::string& dir) {
             ASSERT_EQ(LoadAfresh(dir + "/anim.gif"), 0);
             OnAnimationTick();
             OnAnimationTick();
         }},
        {"after a failed load",
         [](const std::string& dir) {
             ASSERT_EQ(LoadAfresh(dir + "/first.jpg"), 0);
             ASSERT_LT(LoadAfresh(dir + "/broken.jpg"), 0);
             ASSERT_TRUE(CurrentImage.failedLoad);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before(dir_);
        if (HasFatalFailure()) return;
        const unsigned long long fresh = FreshLargeBlocks();
        ASSERT_EQ(LoadAfresh(dir_ + "/second.jpg"), 0);
        EXPECT_EQ(FreshLargeBlocks(), fresh);
        EXPECT_FALSE(CurrentImage.failedLoad);
        EXPECT_EQ(CurrentImage.undoTop, -1);
        ASSERT_EQ(CurrentImage.dib.width, kW);
        const uint32_t blue = At(CurrentImage.dib, kW - 1, kH - 1);
        EXPECT_LT(blue >> 8, 0x0404u) << std::hex << blue;
        EXPECT_GT(blue & 0xFF, 0xF0u) << std::hex << blue;
        // The loaded picture's own history: a turn, undone, gives it back.
        ASSERT_EQ(RunTransformCommand(TRANSFORM_ROTATE_270), 0);
        Undo();
        EXPECT_EQ(CurrentImage.dib.width, kW);
        EXPECT_EQ(At(CurrentImage.dib, kW - 1, kH - 1), blue);
        StopAnimation();
    }
}

}  // namespace
