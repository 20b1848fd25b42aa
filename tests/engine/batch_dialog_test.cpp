// The batch dialog's model: what it opens with, what its OK stores, its filter list.
#include <gtest/gtest.h>

#include "base/settings.h"
#include "edit/filters.h"
#include "platform/host.h"
#include "settings/filelist.h"
#include "sheets/batch.h"
#include "test_support.h"
#include "view/batch_dialog.h"

namespace {

// Each test starts from a reset engine state. TearDown calls PutBackBatchChanges, so values that
// an OK pushed into settings, such as the JPEG quality, go back to what they were.
class BatchDialog : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }
    void TearDown() override { PutBackBatchChanges(); }
};

}  // namespace

TEST_F(BatchDialog, SwapFieldDiffersFromTheOption) {
    struct Case {
        const char* text;
        int dialog, option;
    } cases[] = {{"BR", 45, 48}, {"rb", 45, 48}, {"GR", 46, 48}, {"RG", 46, 46},
                 {"bg", 47, 48}, {"ROT", 48, 48}, {"", 0, 48},      {"XY", 0, 48}};
    for (const Case& c : cases) {
        EXPECT_EQ(SwapCodeFromDialog(c.text), c.dialog) << c.text;
        EXPECT_EQ(SwapCodeFromOption(c.text), c.option) << c.text;
    }
}

TEST_F(BatchDialog, OpensResetAndStoresOnOk) {
    const std::string dir = ScratchDir("batch_dialog");
    DefaultJPEGQuality = 80;
    BatchDialogValues v = OpenBatchDialog();
    // Opening shows a factor of 1.0, a width of 0 and the current DefaultJPEGQuality as text.
    EXPECT_EQ(v.factor, "1.0");
    EXPECT_EQ(v.width, "0");
    EXPECT_EQ(v.quality, "80");

    // The trailing spaces are trimmed on storing. The folder of the input spec becomes the current
    // directory and its pattern becomes fileSpec.
    v.inputSpec = dir + "/*.jpg  ";
    v.outputSpec = "out\\*.png  ";
    v.height = "100";  // width 0: the height decides, the aspect kept
    v.quality = "30";
    v.comment = "Trip";
    ASSERT_EQ(ApplyBatchDialog(v), BATCH_DIALOG_STORED);
    EXPECT_EQ(Batch.outputSpec, "out\\*.png");
    EXPECT_EQ(fileSpec, "*.jpg");
    EXPECT_EQ(HostGetCurrentDir(), dir);
    // Mode 255 with the text "0*100" stands for a resize to a typed size, with useSize left at 0.
    EXPECT_EQ(Batch.resizeMode, 255);
    EXPECT_EQ(Batch.resizeToText, "0*100");
    EXPECT_EQ(Batch.resize.useSize, 0);
    EXPECT_EQ(DefaultJPEGQuality, 30);

    // The next opening shows what was typed; the run's quality is not the user's.
    PutBackBatchChanges();
    EXPECT_EQ(DefaultJPEGQuality, 80);
    v = OpenBatchDialog();
    // Reopening shows the output spec as typed, spaces and all, and resizeMode is 0 again.
    EXPECT_EQ(v.outputSpec, "out\\*.png  ");
    EXPECT_EQ(v.comment, "Trip");
    EXPECT_EQ(Batch.resizeMode, 0);

    v.factor = "20";
    v.movie = true;
    v.outputSpec = "film.mpg ";
    ASSERT_EQ(ApplyBatchDialog(v), BATCH_DIALOG_STORED);
    EXPECT_EQ(Batch.resizeMode, 1);
    // A factor of "20" is stored as a scale of 10, the same value the /Resize option gives.
    EXPECT_EQ(Batch.resize.xScale, 10);
    EXPECT_TRUE(Batch.movieMode);
    EXPECT_EQ(Batch.movieName, "film.mpg");
    // In movie mode the trimmed name goes to movieName and outputSpec is cleared.
    EXPECT_TRUE(Batch.outputSpec.empty());

    v.inputSpec = dir + "/no such folder/*.jpg";
    // An input folder that does not exist is refused with its own result.
    EXPECT_EQ(ApplyBatchDialog(v), BATCH_DIALOG_NO_FOLDER);
}

TEST_F(BatchDialog, FilterListFillsTheElevenFields) {
    const std::vector<std::string> names = BatchFilterNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], FilterTable[0].batchName);
    std::string fields[11];
    ASSERT_TRUE(BatchFilterFields(0, fields));
    // Fields 0 to 8 hold the kernel values and field 9 holds the divisor, each as decimal text.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(fields[i], std::to_string(FilterTable[0].values[i]));
    EXPECT_EQ(fields[9], std::to_string(FilterTable[0].divisor));
    // An index below 0 or past the last name fills nothing and returns false.
    EXPECT_FALSE(BatchFilterFields(-1, fields));
    EXPECT_FALSE(BatchFilterFields(static_cast<int>(names.size()), fields));
}
