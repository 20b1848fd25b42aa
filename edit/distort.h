// The mapping effects of the current picture (twirl, ripple, sphere): one call of RunEdit
// over ops/distort.h, and the settings the "Mapping Method" dialog keeps for the run.
#pragma once

#include "ops/distort.h"

// The effect and its parameters (initially twirl, 0 and 100), and the preview scale: the
// picture's width over the preview's, set whenever a bar of the dialog moves (initially 1).
extern DistortParams distortSettings;

// The dialog's OK: the effect on the current picture as one edit. Returns 0, or -1 after
// "Can't allocate DIB memory." was shown with the picture as it was.
int DistortOk();
