/*
 * Runs one red-eye session on the current picture. BeginRedEye keeps a full copy, crops to the
 * chosen area and enlarges the cut to a fixed width. RedEyeCircled marks the eye on the cut, and
 * PreviewRedEye repaints from the cut's saved copy. FinishRedEye corrects from the saved whole
 * picture at the mapped circle; any failure there, or CancelRedEye, puts the whole picture back
 * and drops the crop's undo step.
 */
#include "edit/red_eye.h"

#include <algorithm>
#include <cstdlib>

#include "base/numeric.h"
#include "core/current_image.h"
#include "core/report.h"
#include "edit/crop.h"
#include "ops/resize.h"
#include "platform/host.h"

RedEyeSession redEye;
std::string redEyePupilText = kDefaultPupilText;

namespace {

// The undo history's top before the crop: the crop's step is taken back only when it was
// taken (a full history takes none).
int undoBeforeCrop = -1;

// The picture as it was before the cut-out, and no step for it.
void GiveBackWhole() {
    if (redEye.whole.Empty()) return;
    CurrentImage.dib.Swap(redEye.whole);
    CurrentImage.dib.Touch();
    // Only a step the crop actually pushed is dropped; with a full history the top does not rise
    // and nothing is removed.
    if (CurrentImage.undoTop > undoBeforeCrop) DropNewestUndo();
    HostRedrawImage();
}

void EndSession() {
    redEye.whole.Free();
    redEye.cutUntouched.Free();
    redEye.active = false;
    redEye.circled = false;
}

}  // namespace

int BeginRedEye(const CropRect& area) {
    EndSession();
    // Any earlier session's copies are freed first; an empty picture or area starts nothing.
    if (CurrentImage.dib.Empty() || area.width <= 0 || area.height <= 0) return -1;
    try {
        redEye.whole.Assign(CurrentImage.dib);
    } catch (const char*) {
        ShowMessage("Can't allocate DIB memory for red eye", "Red eye", kMbOk | kMbIconWarning);
        return -1;
    }
    undoBeforeCrop = CurrentImage.undoTop;
    if (CropCurrentImageTo(area) < 0) {
        EndSession();
        return -1;
    }
    ResizeRequest request;
    request.useSize = 1;
    request.width = kRedEyeCutWidth;
    // The height keeps the area's aspect and is at least 1: if the cut width is twice the area's
    // width, 100 rows become 200.
    request.height = static_cast<int32_t>(std::max<long long>(1, TruncNear(area.height * double(kRedEyeCutWidth) / area.width)));
    request.xScale = double(kRedEyeCutWidth) / area.width;
    request.yScale = request.xScale;
    int result = -1;
    try {
        // Heights above 65535 are refused without resizing.
        result = request.height <= 65535 ? ResizeImage(CurrentImage.dib, request, true, nullptr) : -1;
    } catch (const char*) {
        result = -1;
    }
    if (result < 0) {
        ShowMessage("Resize failed!", "Red Eye Reduction", kMbOk | kMbIconWarning);
        GiveBackWhole();
        EndSession();
        return -1;
    }
    redEye.area = area;
    redEye.active = true;
    return 0;
}

void RedEyeCircled(int x0, int y0, int x1, int y1) {
    if (!redEye.active) return;
    CDib& cut = CurrentImage.dib;
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The outline's radius is half the larger side, while the stored cut circle uses half the
    // width only.
    const int outline = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 2;
    const uint8_t white[3] = {255, 255, 255};
    cut.DrawCircle(cx, cy + 1, outline, white);  // its rows count from 1 at the top
    cut.Touch();
    // Copied after the white outline is drawn, so each preview starts from a cut that includes it.
    redEye.cutUntouched.Assign(cut);
    redEye.cutCircle = EyeCircle{cx, cy, std::abs(x1 - x0) / 2};
    // The circle is mapped into the whole picture from the cut and area widths and the area's
    // corner.
    redEye.wholeCircle = EyeCircleInPicture(x0, y0, x1, y1, redEye.area.width, cut.width, redEye.area.left,
                                            redEye.area.top);
    redEye.circled = true;
}

void PreviewRedEye(const PupilSetting& pupil) {
    if (!redEye.circled) return;
    CorrectRedEye(CurrentImage.dib, redEye.cutUntouched, redEye.cutCircle, pupil);
}

int FinishRedEye(const PupilSetting& pupil) {
    if (!redEye.active) return -1;
    int result = -1;
    try {
        result = CorrectRedEye(CurrentImage.dib, redEye.whole, redEye.wholeCircle, pupil);
        // Two smoothing passes follow a successful correction; the loop stops at the first
        // failure.
        for (int pass = 0; pass < 2 && result == 0; ++pass) result = SmoothEyeBox(CurrentImage.dib, redEye.wholeCircle);
    } catch (const char* text) {
        ShowMessage(text, "Red eye", kMbOk | kMbIconWarning);
        result = -2;
    }
    if (result < 0) {
        // -1 from the kernels gets the allocation message; -2 comes from a thrown text that was
        // already shown.
        if (result == -1) ShowMessage(kDibAllocFailure, "Red eye", kMbOk | kMbIconWarning);
        GiveBackWhole();
    }
    EndSession();
    return result < 0 ? -1 : 0;
}

void CancelRedEye() {
    if (redEye.active) GiveBackWhole();
    // The pupil text returns to its default whether or not a session was active.
    redEyePupilText = kDefaultPupilText;
    EndSession();
}
