// The perspective corrections and the mapping effects: worked examples of their
// mappings, the edits' undo steps and failures, and a sweep over sizes and parameters
// that must stay inside the pictures (run under the sanitizers too).
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>
#include <vector>

#include "base/settings.h"
#include "core/current_image.h"
#include "core/title.h"
#include "edit/distort.h"
#include "edit/perspective.h"
#include "ops/distort.h"
#include "ops/perspective.h"
#include "ops/preview.h"
#include "ops_test_support.h"
#include "platform/native/host_native.h"
#include "test_support.h"

namespace {

using opstest::At;
using opstest::GreyRows;
using opstest::MakeGrey;
using opstest::MakePattern;
using opstest::Rows;

class WarpTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ResetEngineState();
        parallelogramFactor = trapezoidFactor = sphericalFactor = 0;
        parallelogramVertical = trapezoidVertical = 1;
        sphericalFine = 0;
        distortSettings = DistortParams();
    }
};

// A factor of 0 changes no pixel, yet each correction is an edit with its undo step.
TEST_F(WarpTest, FactorZeroKeepsThePictureAndTakesOneUndoStep) {
    int (*const edits[])() = {ParallelogramOk, TrapezoidOk, SphericalOk};
    for (int (*edit)() : edits) {
        for (int vertical : {0, 1}) {
            ClearUndo();
            parallelogramVertical = trapezoidVertical = vertical;
            MakePattern(CurrentImage.dib, 13, 7);
            const RgbImage before = DibToRgb(CurrentImage.dib);
            ASSERT_EQ(edit(), 0);
            EXPECT_TRUE(DibToRgb(CurrentImage.dib).rgb == before.rgb);
            EXPECT_EQ(CurrentImage.undoTop, 0);
            EXPECT_EQ(titleSizeText, "13x7");
        }
    }
}

TEST_F(WarpTest, ParallelogramShiftsRowsOrColumns) {
    BackgroundColour = RgbColour{0, 0, 9};
    // 100 x 50 by 0.5 along the vertical axis: 150 wide; row 0 starts at 0 and the top
    // storage row (49) at 49.
    MakeGrey(CurrentImage.dib, Rows(50, std::vector<int>(100, 200)));
    parallelogramFactor = 0.5;
    ASSERT_EQ(ParallelogramOk(), 0);
    ASSERT_EQ(CurrentImage.dib.width, 150);
    ASSERT_EQ(CurrentImage.dib.height, 50);
    EXPECT_EQ(titleSizeText, "150x50");
    const Rows rows = GreyRows(CurrentImage.dib);
    EXPECT_EQ(rows[0][0], 200);
    EXPECT_EQ(rows[0][99], 200);
    EXPECT_EQ(rows[0][100], -1);  // background (0, 0, 9)
    EXPECT_EQ(rows[49][48], -1);
    EXPECT_EQ(rows[49][49], 200);
    EXPECT_EQ(rows[49][148], 200);
    EXPECT_EQ(rows[49][149], -1);

    // Off the vertical axis with a negative factor the columns move, the first one most:
    // a 2 x 2 picture grows to 3 rows; column 0 moves up by 1, column 1 by 0.
    BackgroundColour = RgbColour{0, 0, 0};
    MakeGrey(CurrentImage.dib, {{10, 20}, {30, 40}});
    parallelogramFactor = -0.5;
    parallelogramVertical = 0;
    ASSERT_EQ(ParallelogramOk(), 0);
    EXPECT_EQ(GreyRows(CurrentImage.dib), (Rows{{0, 20}, {10, 40}, {30, 0}}));
}

TEST_F(WarpTest, TrapezoidNarrowsTheRowsTowardTheTop) {
    // 4 x 4 by 0.5: 6 wide. l = 1 - 0.5 y / 4 gives offsets 0, 0, 0, 1; the full-width
    // rows take source columns j x 4 / 6, the narrowed one puts them at 1 + j x 4 / 6.
    MakeGrey(CurrentImage.dib, Rows(4, std::vector<int>{10, 20, 30, 40}));
    trapezoidFactor = 0.5;
    ASSERT_EQ(TrapezoidOk(), 0);
    const std::vector<int> full{10, 10, 20, 30, 30, 40};
    const Rows rows = GreyRows(CurrentImage.dib);
    EXPECT_EQ(rows[0], full);
    EXPECT_EQ(rows[2], full);
    EXPECT_EQ(rows[3], (std::vector<int>{128, 10, 20, 30, 40, 128}));  // default background 808080

    // 100 x 50: the last row keeps trunc(0.245 x 150) = 36 pixels of background each side.
    MakeGrey(CurrentImage.dib, Rows(50, std::vector<int>(100, 200)));
    ASSERT_EQ(TrapezoidOk(), 0);
    const std::vector<int> top = GreyRows(CurrentImage.dib)[49];
    for (int x : {0, 35, 114, 149}) EXPECT_EQ(top[x], 128) << x;
    for (int x : {36, 113}) EXPECT_EQ(top[x], 200) << x;

    // Off the vertical axis the columns narrow: a 4 x 4 picture grows to 6 rows and its
    // last column keeps rows 1..4.
    MakeGrey(CurrentImage.dib, {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}});
    trapezoidVertical = 0;
    ASSERT_EQ(TrapezoidOk(), 0);
    ASSERT_EQ(CurrentImage.dib.height, 6);
    const Rows columns = GreyRows(CurrentImage.dib);
    std::vector<int> last;
    for (const auto& row : columns) last.push_back(row[3]);
    EXPECT_EQ(last, (std::vector<int>{128, 1, 2, 3, 4, 128}));
}

// A typed factor far beyond the bar's range: the first offset that leaves no pixel is
// reported, and the picture stays as it was with no undo step left behind.
TEST_F(WarpTest, TrapezoidOffsetErrorKeepsThePicture) {
    MakePattern(CurrentImage.dib, 100, 50);
    const RgbImage before = DibToRgb(CurrentImage.dib);
    trapezoidFactor = 500 / 200.0;
    EXPECT_EQ(TrapezoidOk(), -1);
    ASSERT_EQ(NativeHost.boxes.size(), 1u);
    // Row 20 is the first whose offset reaches half of W' = 350.
    EXPECT_EQ(NativeHost.boxes[0], "Offset negative or too large: 175 ImageWidth = 350, in Trapezoid");
    EXPECT_EQ(NativeHost.captions[0], "Correcting Trapezoidal Distortion in Image");
    EXPECT_TRUE(DibToRgb(CurrentImage.dib).rgb == before.rgb);
    EXPECT_EQ(CurrentImage.undoTop, -1);
}

TEST_F(WarpTest, CanvasBeyond65535IsRefused) {
    int w = 0, h = 0;
    EXPECT_TRUE(CorrectionCanvasSize(43690, 3, 0.5, true, &w, &h));
    EXPECT_EQ(w, 65535);
    EXPECT_FALSE(CorrectionCanvasSize(43691, 3, 0.5, true, &w, &h));
    EXPECT_FALSE(CorrectionCanvasSize(3, 43691, -0.5, false, &w, &h));
    CurrentImage.dib.Create(43691, 2, 24);
    parallelogramFactor = 0.5;
    trapezoidFactor = 0.5;
    for (int (*edit)() : {ParallelogramOk, TrapezoidOk}) {
        NativeHostReset();
        EXPECT_EQ(edit(), -1);
        ASSERT_EQ(NativeHost.boxes.size(), 1u);
        EXPECT_EQ(NativeHost.boxes[0], "Can't allocate DIB memory.");
        EXPECT_EQ(CurrentImage.dib.width, 43691);
        EXPECT_EQ(CurrentImage.undoTop, -1);
    }
}

TEST_F(WarpTest, SphericalCompressesOrEnlargesAboutTheCentre) {
    BackgroundColour = RgbColour{1, 2, 3};
    CDib source;
    MakePattern(source, 100, 100);
    struct Case {
        double factor;
        bool fine;
        bool cornersBackground;
    } cases[] = {{0.5, false, true}, {-0.5, false, false}, {0.5, true, false}};
    for (const Case& c : cases) {
        CDib image(source);
        SphericalCorrect(image, c.factor, c.fine, BackgroundColour, nullptr);
        for (auto p : {std::pair<int, int>{0, 0}, {99, 0}, {0, 99}, {99, 99}})
            EXPECT_EQ(At(image, p.first, p.second) == 0x010203u, c.cornersBackground) << c.factor << c.fine;
        EXPECT_EQ(At(image, 50, 49), At(source, 50, 49));  // the centre, storage (50, 50)
    }
    // f < 0 samples nearer the centre: storage (10, 50) takes column 50 - trunc(40 x 0.992).
    CDib image(source);
    SphericalCorrect(image, -0.5, false, BackgroundColour, nullptr);
    EXPECT_EQ(At(image, 10, 49), At(source, 11, 49));
}

// The dialogs' previews pull each of their pixels through the full-size mapping: every
// preview pixel is the pixel of the corrected picture that its sampling picks, whether
// the preview enlarges a small picture or reduces a large one.
TEST_F(WarpTest, PreviewsShowTheFullSizeCorrection) {
    const RgbColour bg{5, 6, 7};
    for (auto size : {std::pair<int, int>{7, 5}, {40, 90}, {300, 20}, {1, 3}}) {
        CDib source;
        MakePattern(source, size.first, size.second);
        for (PerspectiveKind kind : {PERSPECTIVE_PARALLELOGRAM, PERSPECTIVE_TRAPEZOID, PERSPECTIVE_SPHERICAL})
            for (bool flag : {false, true})
                for (double factor : {-0.5, -0.13, 0.29, 0.5, 40.0}) {
                    CDib full(source);
                    TrapezoidFault fault;
                    if (kind == PERSPECTIVE_PARALLELOGRAM) ParallelogramCorrect(full, factor, flag, bg, nullptr);
                    if (kind == PERSPECTIVE_SPHERICAL) SphericalCorrect(full, factor, flag, bg, nullptr);
                    if (kind == PERSPECTIVE_TRAPEZOID && TrapezoidCorrect(full, factor, flag, bg, nullptr, &fault) < 0)
                        continue;
                    CPreview preview;
                    PerspectivePreview(preview, source, kind, factor, flag, bg, false);
                    const CDib& p = preview.image;
                    // Storage rows are sampled as storage rows.
                    for (int y = 0; y < p.height; ++y)
                        for (int x = 0; x < p.width; ++x)
                            ASSERT_EQ(At(p, x, p.height - 1 - y),
                                      At(full, x * full.width / p.width, full.height - 1 - y * full.height / p.height))
                                << kind << flag << factor << " " << size.first << "x" << size.second;
                }
    }
}

// With a first parameter of 0 every effect maps each pixel to itself, and only the keep
// off the last column and row shows: they repeat their neighbours.
TEST_F(WarpTest, EffectsAtZeroRepeatOnlyTheLastColumnAndRow) {
    for (int effect : {DISTORT_TWIRL, DISTORT_RIPPLE, DISTORT_SPHERE}) {
        ClearUndo();
        MakePattern(CurrentImage.dib, 31, 17);
        CDib before(CurrentImage.dib);
        distortSettings.effect = effect;
        distortSettings.p1 = 0;
        ASSERT_EQ(DistortOk(), 0);
        EXPECT_EQ(CurrentImage.undoTop, 0);
        const CDib& after = CurrentImage.dib;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 31; ++x)
                ASSERT_EQ(At(after, x, y), At(before, std::min(x, 29), std::max(y, 1))) << effect << " " << x << "," << y;
        // The preview reaches its edges.
        CPreview preview;
        DistortPreview(preview, before, distortSettings);
        CPreview plain;
        plain.Build(before);
        EXPECT_TRUE(DibToRgb(preview.image).rgb == DibToRgb(plain.image).rgb) << effect;
    }
}

TEST_F(WarpTest, EffectMappings) {
    CDib source;
    MakePattern(source, 40, 40);
    auto run = [&](int effect, double p1, double p2) {
        CDib image(source);
        DistortParams p;
        p.effect = effect;
        p.p1 = p1;
        p.p2 = p2;
        DistortImage(image, p, true, nullptr);
        return image;
    };
    // Ripple with p1 = 10: one full wave over the height. A = 2: storage (10, 10) takes
    // (12, 12), (20, 20) takes itself (sin pi = 0 within the near-integer rule).
    CDib ripple = run(DISTORT_RIPPLE, 10, 20);
    EXPECT_EQ(At(ripple, 10, 39 - 10), At(source, 12, 39 - 12));
    EXPECT_EQ(At(ripple, 20, 39 - 20), At(source, 20, 39 - 20));
    // The twirl turns storage (30, 20), r = 10 from the centre, by 5 x (20 - 10) / 20 =
    // 2.5 radians: source (20 + trunc(10 cos 2.5), 20 + trunc(10 sin 2.5)) = (12, 25).
    CDib twirl = run(DISTORT_TWIRL, 50, 50);
    EXPECT_EQ(At(twirl, 30, 39 - 20), At(source, 12, 39 - 25));
    // Outside the radius (M x 50 / 100 = 20) pixels keep their place.
    EXPECT_EQ(At(twirl, 0, 0), At(source, 0, 0));
    // The lens of index 100 / 20 = 5 and radius 20 inverts around the centre: (25, 20)
    // takes a column left of the centre.
    CDib sphere = run(DISTORT_SPHERE, 100, 50);
    EXPECT_EQ(At(sphere, 0, 0), At(source, 0, 0));
    const double g = 20.0 * 20 - 25, z = std::sqrt(g), k = 1 - 1 / 5.0;
    const int sx = 20 - static_cast<int>(z * std::tan(k * std::asin(5 / std::sqrt(25 + g))));
    EXPECT_LT(sx, 20);
    EXPECT_EQ(At(sphere, 25, 39 - 20), At(source, sx, 39 - 20));
}

// Sizes from 1 to 300 either way with parameters over their whole ranges (and typed
// factors beyond them): every result has the size its rule gives and holds only source
// pixels and the background.
TEST_F(WarpTest, SweepStaysInsideThePictures) {
    std::mt19937 random(20261213);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const RgbColour bg{7, 7, 7};
    for (int round = 0; round < 160; ++round) {
        int w = pick(1, 300), h = pick(1, 300);
        if (round < 8) (round % 2 ? w : h) = 1;  // 1 x N and N x 1 first
        CDib source;
        MakePattern(source, w, h);
        std::unordered_set<uint32_t> colours{0x070707u};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) colours.insert(At(source, x, y));
        const bool vertical = pick(0, 1) != 0;
        CDib image(source);
        switch (round % 6) {
            case 0: ParallelogramCorrect(image, pick(-50, 50) / 100.0, vertical, bg, nullptr); break;
            case 1: {
                TrapezoidFault fault;
                const int position = pick(0, 4) ? pick(-100, 100) : pick(-1000, 1000);
                if (TrapezoidCorrect(image, position / 200.0, vertical, bg, nullptr, &fault) < 0) {
                    EXPECT_TRUE(fault.offset < 0 || 2 * fault.offset >= fault.extent);
                    EXPECT_EQ(image.width, w);
                }
                break;
            }
            case 2: SphericalCorrect(image, pick(-500, 500) / 100.0, vertical, bg, nullptr); break;
            default: {
                DistortParams p;
                p.effect = round % 6 - 3;
                p.p1 = p.effect == DISTORT_TWIRL ? pick(-50, 50) : pick(0, 100);
                p.p2 = pick(0, 100);
                p.amplitudeScale = pick(1, 20);
                DistortImage(image, p, vertical, nullptr);
                break;
            }
        }
        ASSERT_EQ(image.bitsPerPixel, 24);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_TRUE(colours.count(At(image, x, y))) << "round " << round << " " << w << "x" << h;
    }
}

}  // namespace
