/*
 * Builds the window title that serves as the status line, from the picture's name, size, page,
 * zoom and load progress, and hands it to the host window. Load progress depends on state shared
 * at file scope: ResetLoadProgress must run before a load so that ShowLoadProgress starts counting
 * from zero, and both read the step clock that StartStepProgress sets. While a batch run has asked
 * for quiet, StepProgressDue holds back every progress title for a step's first quarter second.
 * Titles built from longer texts are cut to kMaxMessage UTF-16 units before they are set.
 */
#include "core/title.h"

#include <chrono>

#include "base/appstate.h"
#include "core/current_image.h"
#include "core/frames.h"
#include "core/fileops.h"
#include "core/formats.h"
#include "platform/host.h"
#include "base/text.h"
#include "base/settings.h"

std::string titleText = "Lumora";
std::string titleSizeText;

int loadProgressDelayMs = 150;

namespace {
// The largest tenth put in the title since the last reset; smaller or equal tenths are ignored.
int loadProgressShown = 0;
std::chrono::steady_clock::time_point stepStart;
bool quietShortSteps = false;
int loadProgressChecked = 0;  // the largest tenth the clock was read for
std::chrono::steady_clock::time_point loadProgressStart;

}  // namespace

void ShowTitle() {
    if (EditState == EDIT_WRITING_ANIMATION) return;
    HostSetTitle(titleText);
}

bool TitleHoldsLoadReport() {
    return CurrentImage.failedLoad && (RunMode == RUN_SLIDESHOW || RunMode == RUN_QUICKVIEW);
}

void ShowZoomInTitle(int drawn, int source) {
    if (TitleHoldsLoadReport()) return;
    if (CurrentFileAnimates()) return;
    std::string text = titleText;
    // The product is taken in long long so that drawn * 100 cannot overflow an int, and source >=
    // 1 rules out division by zero. For example, drawn 512 and source 1024 give " (50%)".
    if (drawn != source && source >= 1) text += FormatText(" (%2d%%)", static_cast<int>(static_cast<long long>(drawn) * 100 / source));
    if (EditState != EDIT_WRITING_ANIMATION) HostSetTitle(CutToUtf16Units(text, kMaxMessage));
}

void QuietShortSteps(bool on) { quietShortSteps = on; }

void StartStepProgress() { stepStart = std::chrono::steady_clock::now(); }

bool StepProgressDue() {
    return !quietShortSteps || std::chrono::steady_clock::now() - stepStart >= std::chrono::milliseconds(250);
}

void ResetLoadProgress() {
    loadProgressShown = loadProgressChecked = 0;
    loadProgressStart = std::chrono::steady_clock::now();
    StartStepProgress();
}

void ShowLoadProgress(int tenths) {
    // A tenth is shown only if it is larger than the last one shown: after 3, a second call with 3
    // returns at once.
    if (tenths <= loadProgressShown || !StepProgressDue()) return;
    if (loadProgressDelayMs > 0) {
        // The clock is read once per tenth passed (readers call this for every row).
        if (tenths <= loadProgressChecked) return;
        loadProgressChecked = tenths;
        // A tenth that arrives inside the delay is marked checked but never shown. With a delay of
        // 150, tenth 1 at 40 ms is dropped, and tenth 2 at 160 ms is shown as " 20%".
        if (std::chrono::steady_clock::now() - loadProgressStart < std::chrono::milliseconds(loadProgressDelayMs))
            return;
    }
    loadProgressShown = tenths;
    InputFile.ShowProgressTitle("Loading file: ", FormatText(" %d%%", tenths * 10));
}

void ShowPercentInTitle(long long total, long long done, const std::string& label) {
    // A zero or negative total shows 0% rather than dividing by zero.
    long long percent = total > 0 ? done * 100 / total : 0;
    HostSetTitle(CutToUtf16Units(FormatText("%s %lld%%", label.c_str(), percent), kMaxMessage));
}

void TitleLoadedPicture(int width, int height, int depth, const std::string& listPosition) {
    InputFile.SetTitleText(listPosition, "", width, height, depth);
    // Only files of two or more pages get the suffix, and the page is shown counted from 1: page 0
    // of 3 reads " (TIFF Page 1 of 3)".
    if (CurrentImage.pageCount >= 2)
        titleText = CutToUtf16Units(
            titleText + FormatText(" (TIFF Page %d of %d)", CurrentImage.page + 1, CurrentImage.pageCount), kMaxMessage);
}

void RetitleWithNewSize(const std::string& listPosition) {
    const CDib& dib = CurrentImage.dib;
    TitleLoadedPicture(dib.width, dib.height, dib.bitsPerPixel, listPosition);
    // For animated formats, titleText is rebuilt but not set on the window.
    if (!FormatHasFlag(CurrentImage.fileType, FORMAT_ANIMATED)) ShowTitle();
}

std::string FormatThousands(long long number) {
    if (number == 0) return std::string();
    bool negative = number < 0;
    // The negation is done in unsigned arithmetic, so the most negative long long also converts
    // without overflow.
    unsigned long long n = negative ? 0ull - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    std::string digits = std::to_string(n);
    std::string out;
    int count = 0;
    // Digits are copied from the right, and a comma goes in front after every third one unless it
    // was the first digit. So 1234567 becomes "1,234,567", while 123 gets no comma because i is 0
    // at its third digit.
    for (size_t i = digits.size(); i-- > 0;) {
        out.insert(out.begin(), digits[i]);
        if (++count % 3 == 0 && i > 0) out.insert(out.begin(), ',');
    }
    return negative ? "-" + out : out;
}
