// Mosaic cells and the red-eye correction: cell shapes and colours, areas, the pupil text,
// the circle's mapping from the enlarged cut-out, and the smoothing of the spot.
#include <gtest/gtest.h>

#include <string>

#include "core/current_image.h"
#include "edit/red_eye.h"
#include "ops/mosaic.h"
#include "platform/native/host_native.h"
#include "ops_test_support.h"

using opstest::At;

namespace {

// The size of the run of equal pixels starting at (x, y) from the top, rightward and down.
std::pair<int, int> RunAt(const CDib& d, int x, int y) {
    int w = 0, h = 0;
    while (x + w < d.width && At(d, x + w, y) == At(d, x, y)) ++w;
    while (y + h < d.height && At(d, x, y + h) == At(d, x, y)) ++h;
    return {w, h};
}

}  // namespace

TEST(Mosaic, CellsTakeTheirFirstPixel) {
    CDib d;
    opstest::MakePattern(d, 20, 20);
    const CDib before(d);
    ASSERT_EQ(MosaicImage(d, 16, nullptr), 0);
    // From the top-left: the 4-row partial cells lie at the top (storage rows 16..19).
    const struct {
        int x, y, w, h;
    } cells[] = {{0, 4, 16, 16}, {16, 4, 4, 16}, {0, 0, 16, 4}, {16, 0, 4, 4}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(RunAt(d, c.x, c.y), std::make_pair(c.w, c.h));
        // The colour of the cell's lowest storage row, leftmost column.
        EXPECT_EQ(At(d, c.x, c.y), At(before, c.x, c.y + c.h - 1));
    }
}

TEST(Mosaic, CellSizeAndArea) {
    const struct {
        int cell, expectCell;
    } sizes[] = {{1, 2}, {0, 2}, {-5, 2}, {2, 2}, {300, 255}};
    for (const auto& s : sizes) {
        CDib d;
        opstest::MakePattern(d, 9, 9);
        ASSERT_EQ(MosaicImage(d, s.cell, nullptr), 0);
        EXPECT_EQ(RunAt(d, 0, 8).first, std::min(s.expectCell, 9)) << s.cell;
    }
    // An area: only its pixels change; cells start at its own corner.
    CDib d;
    opstest::MakePattern(d, 30, 20);
    const CDib before(d);
    const CropRect area{5, 3, 10, 8};  // columns 5..14, rows 3..10 from the top
    ASSERT_EQ(MosaicImage(d, 4, &area), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 3 && y < 11;
            if (!inside) {
                ASSERT_EQ(At(d, x, y), At(before, x, y)) << x << "," << y;
            }
        }
    EXPECT_EQ(At(d, 5, 10), At(before, 5, 10));  // the first pixel of the lowest cell
    EXPECT_EQ(At(d, 8, 7), At(before, 5, 10));
    // Partly outside: clipped; wholly outside: the whole picture.
    const CropRect partly{-5, -5, 10, 10}, outside{100, 100, 5, 5};
    CDib a(before), b(before);
    ASSERT_EQ(MosaicImage(a, 2, &partly), 0);
    EXPECT_EQ(At(a, 6, 6), At(before, 6, 6));
    ASSERT_EQ(MosaicImage(b, 2, &outside), 0);
    EXPECT_EQ(At(b, 29, 18), At(before, 28, 19));
    CDib empty;
    EXPECT_EQ(MosaicImage(empty, 16, nullptr), -1);
}

TEST(RedEye, PupilText) {
    PupilSetting s;
    EXPECT_EQ(PupilText(s), kDefaultPupilText);
    const struct {
        const char* text;
        bool ok;
        uint32_t rgb;
        int sensitivity;
    } cases[] = {
        {"15032C50", true, 0x15032C, 80}, {" ff000001 ", true, 0xFF0000, 1}, {"", true, 0x240000, 80},
        {"15032C5", false, 0, 0},         {"15032C500", false, 0, 0},        {"15032G50", false, 0, 0},
        {"15 32C50", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PupilSetting p{{1, 2, 3}, 4};
        ASSERT_EQ(ParsePupilText(c.text, &p), c.ok);
        if (!c.ok) {
            EXPECT_EQ(p.sensitivity, 4);
            continue;
        }
        EXPECT_EQ(static_cast<uint32_t>(p.colour.red << 16 | p.colour.green << 8 | p.colour.blue), c.rgb);
        EXPECT_EQ(p.sensitivity, c.sensitivity);
    }
}

TEST(RedEye, CorrectionStartsFromTheUntouchedCopy) {
    CDib untouched;
    untouched.Create(21, 21, 24);
    untouched.Fill(200, 40, 40);
    const uint8_t glint[3] = {250, 250, 250};
    untouched.PlotPixel(10, 11, glint);  // PlotPixel counts rows from 1 at the top: row 10
    const uint8_t dim[3] = {90, 90, 90};
    untouched.PlotPixel(12, 11, dim);
    const EyeCircle circle{10, 10, 5};
    CDib shown;
    PupilSetting p;
    ASSERT_EQ(CorrectRedEye(shown, untouched, circle, p), 0);
    EXPECT_EQ(At(shown, 10, 8), 0x15032Cu);   // (200, 40, 40) below 80 in green
    EXPECT_EQ(At(shown, 10, 10), 0xFAFAFAu);  // the glint stays
    EXPECT_EQ(At(shown, 12, 10), 0x5A5A5Au);  // 90 grey: no channel below 80
    EXPECT_EQ(At(shown, 0, 0), 0xC82828u);    // outside the circle
    EXPECT_EQ(At(shown, 14, 14), 0xC82828u);  // inside the box, outside the circle
    EXPECT_EQ(At(shown, 13, 14), 0x15032Cu);  // 3 x 3 + 4 x 4 = 25: on the circle
    p.sensitivity = 30;  // lower: the red pixels come back from the copy
    ASSERT_EQ(CorrectRedEye(shown, untouched, circle, p), 0);
    EXPECT_EQ(At(shown, 10, 8), 0xC82828u);
}

TEST(RedEye, CircleInThePictureAndSmoothing) {
    // A 70 pixels wide area enlarged to 280 (k = 4) at column 100, row 50.
    const EyeCircle c = EyeCircleInPicture(40, 60, 80, 100, 70, 280, 100, 50);
    EXPECT_EQ(c.radius, 5);
    EXPECT_EQ(c.cx, 115);
    EXPECT_EQ(c.cy, 70);
    // Thirds: 280 / 840 would lose a pixel to binary fractions without near-integer truncation.
    EXPECT_EQ(EyeCircleInPicture(0, 0, 6, 6, 840, 280, 0, 0).radius, 9);
    EXPECT_EQ(EyeCircleInPicture(0, 0, 6, 6, 0, 280, 0, 0).radius, 0);

    // One bright pixel spreads over its 3 x 3 neighbourhood once, then twice.
    CDib d;
    opstest::MakeGrey(d, opstest::Rows(9, std::vector<int>(9, 0)));
    d.Row(4)[12] = d.Row(4)[13] = d.Row(4)[14] = 90;
    const EyeCircle spot{4, 4, 1};
    ASSERT_EQ(SmoothEyeBox(d, spot), 0);
    auto rows = opstest::GreyRows(d);
    EXPECT_EQ(rows[4][4], 10);
    EXPECT_EQ(rows[3][3], 10);
    EXPECT_EQ(rows[2][2], 0);
    ASSERT_EQ(SmoothEyeBox(d, spot), 0);
    rows = opstest::GreyRows(d);
    EXPECT_EQ(rows[4][4], 10);   // 9 x 10 / 9
    EXPECT_EQ(rows[2][4], 3);    // 3 x 10 / 9
    EXPECT_EQ(rows[1][4], 0);    // outside the widened box
    // On the picture's edge nothing reads outside it.
    CDib small;
    opstest::MakePattern(small, 2, 2);
    EXPECT_EQ(SmoothEyeBox(small, EyeCircle{0, 0, 3}), 0);
}

namespace {

// A grey picture with a red spot of radius 6 at (60, 40).
void MakeEyePicture() {
    ResetEngineState();
    NativeHostReset();
    CurrentImage.dib.Create(120, 80, 24);
    CurrentImage.dib.Fill(128, 128, 128);
    for (int y = 34; y <= 46; ++y)
        for (int x = 54; x <= 66; ++x)
            if ((x - 60) * (x - 60) + (y - 40) * (y - 40) <= 36) {
                uint8_t* p = CurrentImage.dib.Row(79 - y) + 3 * x;
                p[0] = 40, p[1] = 40, p[2] = 200;
            }
}

}  // namespace

TEST(RedEyeSessionTest, OkCorrectsTheWholePictureInOneStep) {
    MakeEyePicture();
    const CDib before(CurrentImage.dib);
    ASSERT_EQ(BeginRedEye(CropRect{40, 20, 40, 40}), 0);  // enlarged 7 times
    EXPECT_EQ(CurrentImage.dib.width, kRedEyeCutWidth);
    EXPECT_EQ(CurrentImage.dib.height, 280);
    RedEyeCircled(70, 70, 210, 210);  // the spot's 40 x 40 area circled: centre 140, radius 70
    EXPECT_EQ(At(CurrentImage.dib, 140, 70), 0xFFFFFFu);  // the outline's top
    EXPECT_EQ(redEye.wholeCircle.cx, 60);
    EXPECT_EQ(redEye.wholeCircle.cy, 40);
    EXPECT_EQ(redEye.wholeCircle.radius, 10);
    PupilSetting pupil;
    PreviewRedEye(pupil);
    EXPECT_EQ(At(CurrentImage.dib, 140, 140), 0x15032Cu);
    ASSERT_EQ(FinishRedEye(pupil), 0);
    EXPECT_EQ(CurrentImage.dib.width, 120);
    // The spot's middle is the pupil colour after smoothing (its neighbours are too).
    EXPECT_EQ(At(CurrentImage.dib, 60, 40), 0x15032Cu);
    EXPECT_EQ(At(CurrentImage.dib, 0, 0), 0x808080u);
    EXPECT_FALSE(redEye.active);
    EXPECT_EQ(CurrentImage.undoTop, 0);
    Undo();
    EXPECT_EQ(At(CurrentImage.dib, 60, 40), At(before, 60, 40));
    ResetEngineState();
}

TEST(RedEyeSessionTest, CancelAndFailuresGiveThePictureBack) {
    MakeEyePicture();
    const CDib before(CurrentImage.dib);
    ASSERT_EQ(BeginRedEye(CropRect{40, 20, 40, 40}), 0);
    RedEyeCircled(70, 70, 210, 210);
    redEyePupilText = "00000010";
    CancelRedEye();
    EXPECT_EQ(redEyePupilText, kDefaultPupilText);
    EXPECT_EQ(CurrentImage.dib.width, 120);
    EXPECT_EQ(At(CurrentImage.dib, 60, 40), At(before, 60, 40));
    EXPECT_EQ(CurrentImage.undoTop, -1);

    // An area one pixel wide and 300 high would be enlarged to 84000 rows.
    CurrentImage.dib.Create(4, 300, 24);
    ASSERT_EQ(BeginRedEye(CropRect{1, 0, 1, 300}), -1);
    EXPECT_EQ(NativeHost.boxes.back(), "Resize failed!");
    EXPECT_EQ(NativeHost.captions.back(), "Red Eye Reduction");
    EXPECT_EQ(CurrentImage.dib.width, 4);
    EXPECT_EQ(CurrentImage.undoTop, -1);
    EXPECT_FALSE(redEye.active);
    ResetEngineState();
}
