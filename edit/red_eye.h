// Red-eye reduction of the current picture: the area around an eye is cut out and
// enlarged, the user circles the pupil on the cut-out and tunes the correction there, and
// the correction then runs on the whole picture inside the matching circle. The crop's
// undo step is the one step of the whole reduction: Undo gives the picture back as it was.
#pragma once

#include <string>

#include "core/dib.h"
#include "ops/crop.h"
#include "ops/mosaic.h"

// The cut-out's width.
constexpr int kRedEyeCutWidth = 280;

struct RedEyeSession {
    bool active = false;      // between the cut-out and OK or Cancel
    bool circled = false;     // the pupil has been circled on the cut-out
    CDib whole;               // the picture before the cut-out
    CropRect area;            // the cut-out's area in the whole picture
    CDib cutUntouched;        // the cut-out with its circle, where every preview starts
    EyeCircle cutCircle;      // in cut-out pixels
    EyeCircle wholeCircle;    // in picture pixels
};
extern RedEyeSession redEye;

// "RRGGBBSS", the pupil colour and sensitivity kept for the run (initially "15032C50").
extern std::string redEyePupilText;

// Copies the picture, crops `area` (one undo step) and enlarges it to 280 pixels wide with
// interpolation. Returns 0, or -1 after showing "Can't allocate DIB memory for red eye"
// (caption "Red eye"), the crop's failure, or "Resize failed!" (caption "Red Eye
// Reduction"); the picture is then as it was, without an undo step.
int BeginRedEye(const CropRect& area);

// The drag (x0, y0)-(x1, y1) over the cut-out, in its pixels from the top-left: a white
// circle outline centred on the rectangle, of radius half its larger side, is drawn into
// the cut-out, and the circles for the preview and for the whole picture are worked out.
void RedEyeCircled(int x0, int y0, int x1, int y1);

// The correction of the cut-out, from its untouched copy, as the dialog shows it.
void PreviewRedEye(const PupilSetting& pupil);

// OK: the whole picture comes back, is corrected inside the whole circle and the circle's
// box is smoothed twice. Returns 0, or -1 after showing a failure ("Can't allocate DIB
// memory." caption "Red eye"), the picture then as it was before the cut-out.
int FinishRedEye(const PupilSetting& pupil);

// Cancel: the picture as it was before the cut-out, with the crop's undo step taken back
// (as Undo would, without leaving the cut-out behind as a step to redo); the pupil text
// returns to its default.
void CancelRedEye();
