// The perspective corrections of the current picture (parallelogram, trapezoid,
// spherical), each one call of RunEdit over its kernel in ops/perspective.h, and the
// settings their dialogs keep for the run (not in LUM.INI).
#pragma once

// Factors as fractions of the size: -0.5..0.5 from the scroll bars, anything a typed
// position gives.
extern double parallelogramFactor;  // initially 0
extern int parallelogramVertical;   // "Distortion is along vertical axis", initially on
extern int parallelogramGuides;     // "Guideaxis", initially off
extern double trapezoidFactor;
extern int trapezoidVertical;
extern int trapezoidGuides;
extern double sphericalFactor;
extern int sphericalFine;  // "Fine control": a tenth of the effect, initially off
extern int sphericalGuides;

// The dialogs' OK: the correction on the current picture with BackgroundColour, as one
// edit (a factor of 0 too). Returns 0, or -1 after the failure was shown with the
// picture as it was and no undo step left: "Can't allocate DIB memory." for a canvas
// beyond 65535 pixels or out of memory; for the trapezoid "Offset negative or too large:
// %d ImageWidth = %d, in Trapezoid" (caption "Correcting Trapezoidal Distortion in Image").
int ParallelogramOk();
int TrapezoidOk();
int SphericalOk();
