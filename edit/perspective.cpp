/*
 * Each correction copies its factor, axis and progress callback before RunEdit starts, so the edit
 * uses the values as they were at OK. The guide flags are kept here for the dialogs but not read
 * by these runs. The two helpers choose the progress callback and the edit rules from the
 * picture's type.
 */
#include "edit/perspective.h"

#include "base/settings.h"
#include "base/text.h"
#include "core/current_image.h"
#include "core/filetype.h"
#include "core/report.h"
#include "core/title.h"
#include "edit/edit.h"
#include "platform/host.h"
#include "ops/perspective.h"

double parallelogramFactor = 0.0;
int parallelogramVertical = 1;
int parallelogramGuides = 0;
double trapezoidFactor = 0.0;
int trapezoidVertical = 1;
int trapezoidGuides = 0;
double sphericalFactor = 0.0;
int sphericalFine = 0;
int sphericalGuides = 0;

namespace {

const char* const kTrapezoidCaption = "Correcting Trapezoidal Distortion in Image";

// Animated types title their frames while they play: no progress in the title for them.
OpProgress CorrectionProgress() {
    const int type = CurrentImage.fileType;
    // GIF, ANI and WebP get no progress callback; every other type shows its percentage in the
    // title.
    return type == FT_GIF || type == FT_ANI || type == FT_WEBP ? nullptr : ShowPercentInTitle;
}

EditRules CorrectionRules(const char* caption) {
    EditRules rules;
    rules.caption = caption;
    // GIF and ANI pictures keep the title their playback gave them.
    rules.titleAnimatedTypes = false;
    return rules;
}

}  // namespace

int ParallelogramOk() {
    const double f = parallelogramFactor;
    const bool vertical = parallelogramVertical != 0;
    const OpProgress progress = CorrectionProgress();
    // [=] captures the local copies, not the globals.
    return RunEdit(CorrectionRules("Transform"), [=](CDib& dib) {
        ParallelogramCorrect(dib, f, vertical, BackgroundColour, progress);
        return 0;
    });
}

int TrapezoidOk() {
    const double f = trapezoidFactor;
    const bool vertical = trapezoidVertical != 0;
    const OpProgress progress = CorrectionProgress();
    return RunEdit(CorrectionRules(kTrapezoidCaption), [=](CDib& dib) {
        TrapezoidFault fault;
        // A nonzero result shows the fault's offset and extent; -1 then marks the edit as failed.
        if (TrapezoidCorrect(dib, f, vertical, BackgroundColour, progress, &fault) == 0) return 0;
        ShowMessage(FormatText("Offset negative or too large: %lld ImageWidth = %d, in Trapezoid", fault.offset,
                               fault.extent),
                    kTrapezoidCaption, kMbOk | kMbIconWarning);
        return -1;
    });
}

int SphericalOk() {
    const double f = sphericalFactor;
    const bool fine = sphericalFine != 0;
    const OpProgress progress = CorrectionProgress();
    return RunEdit(CorrectionRules("Transform"), [=](CDib& dib) {
        SphericalCorrect(dib, f, fine, BackgroundColour, progress);
        return 0;
    });
}
