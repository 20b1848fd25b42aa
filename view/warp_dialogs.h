// The dialogs of the perspective corrections ("Adjust Parallelogram Distortion",
// "Adjust Trapezoidal Distortion", "Adjust Spherical Distortion"), of "Choose a Background
// Colour" and of "Mapping Method", apart from the dialogs: their scroll bars, the values
// the bars stand for, the texts they show and the texts typed into them.
#pragma once

#include <string>

#include "base/colour.h"
#include "base/ranges.h"
#include "ops/distort.h"
#include "ops/perspective.h"


// --- the corrections ---
// The bar runs -50..50 (trapezoid -100..100); the factor is the position over 100
// (trapezoid 200).
IntRange CorrectionBarRange(PerspectiveKind kind);
double FactorFromPosition(PerspectiveKind kind, long long position);
// The position a stored factor shows at opening (kept within the typed range).
int PositionFromFactor(PerspectiveKind kind, double factor);
// A position may be typed beyond the bar: any whole number within this range.
constexpr IntRange kCorrectionTypedRange{-32768, 32767};
// The position field as OK reads it: one whole number within kCorrectionTypedRange,
// blanks around it allowed; false for anything else.
bool ParseCorrectionPosition(const std::string& text, int* position);
// What OK says when the field holds no such number.
extern const char* const kCorrectionPositionMessage;

// --- "Choose a Background Colour" ---
// The hex text the picking state leaves for the dialog's next opening ("" for none).
extern std::string backgroundPickedHex;
struct BackgroundColourState {
    RgbColour bars;   // the three bars
    std::string hex;  // the "Paste in RGB" field
};
// Opening: the colour of the picked hex text when there is one (the text is used up),
// else BackgroundColour; the field shows that colour.
BackgroundColourState OpenBackgroundColourDialog();
// OK: a field that is not empty must hold six hex digits RRGGBB (blanks around allowed)
// and sets BackgroundColour; an empty one lets the bars set it. False (nothing stored)
// for any other text.
bool ApplyBackgroundColourDialog(const BackgroundColourState& state);
extern const char* const kHexColourMessage;

// --- "Mapping Method" ---
constexpr IntRange kMappingBarRange{0, 100};
// The first bar's position for the stored first parameter (twirl: P1 + 50).
int MappingBar1(const DistortParams& params);
// The parameters the bars stand for under the current effect.
void MappingFromBars(int bar1, int bar2, DistortParams* params);
// The labels of the current effect and the two values shown ("%3.2f").
struct MappingTexts {
    std::string label1, label2, value1, value2;
};
MappingTexts MappingDialogTexts(int effect, int bar1, int bar2);
