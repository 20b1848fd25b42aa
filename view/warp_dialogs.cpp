/*
 * Maps the scroll bars and fields of the perspective, background colour and mapping dialogs to
 * stored values. The correction bar position divided by a per-kind scale gives the factor, and
 * PositionFromFactor runs the other way for opening. The background colour dialog takes a picked
 * hex text once and on OK stores either the typed hex colour or the bars. The mapping bars convert
 * to the two distortion parameters, with the twirl's first bar shifted by 50.
 */
#include "view/warp_dialogs.h"

#include <algorithm>

#include "base/numeric.h"
#include "base/settings.h"
#include "base/text.h"
#include "view/display.h"

const char* const kCorrectionPositionMessage = "Enter the factor as a whole number, for example -25.";
const char* const kHexColourMessage = "Enter the colour as six hex digits RRGGBB, for example FF8000.";

// Cleared at each opening, so a picked colour is offered only once.
std::string backgroundPickedHex;

IntRange CorrectionBarRange(PerspectiveKind kind) {
    return kind == PERSPECTIVE_TRAPEZOID ? IntRange{-100, 100} : IntRange{-50, 50};
}

static double PositionsPerUnit(PerspectiveKind kind) { return kind == PERSPECTIVE_TRAPEZOID ? 200.0 : 100.0; }

// For example, trapezoid position 50 gives 0.25, and parallelogram position 50 gives 0.5.
double FactorFromPosition(PerspectiveKind kind, long long position) { return position / PositionsPerUnit(kind); }

int PositionFromFactor(PerspectiveKind kind, double factor) {
    const long long position = TruncNear(factor * PositionsPerUnit(kind));
    // Clamped to the typed range rather than the bar's range, so a stored factor beyond the bar
    // still shows. For example, factor 0.25 on a parallelogram gives 25.
    return static_cast<int>(std::clamp<long long>(position, kCorrectionTypedRange.low, kCorrectionTypedRange.high));
}

bool ParseCorrectionPosition(const std::string& text, int* position) {
    long long value = 0;
    if (!WholeFieldInteger(text, &value) || !kCorrectionTypedRange.Contains(value)) return false;
    *position = static_cast<int>(value);
    return true;
}

BackgroundColourState OpenBackgroundColourDialog() {
    BackgroundColourState state;
    state.bars = BackgroundColour;
    RgbColour picked;
    // Text that does not parse falls back to BackgroundColour, but is still cleared below.
    if (!backgroundPickedHex.empty() && ParseHexColour(backgroundPickedHex, &picked)) state.bars = picked;
    backgroundPickedHex.clear();
    state.hex = HexColourText(state.bars);
    return state;
}

bool ApplyBackgroundColourDialog(const BackgroundColourState& state) {
    // Only spaces count as blank here; an empty field also counts.
    const bool blank = state.hex.find_first_not_of(' ') == std::string::npos;
    if (blank) {
        BackgroundColour = state.bars;
        return true;
    }
    RgbColour typed;
    if (!ParseHexColour(state.hex, &typed)) return false;
    BackgroundColour = typed;
    return true;
}

int MappingBar1(const DistortParams& params) {
    const long long p1 = TruncNear(params.p1);
    // The twirl's first parameter is shifted up by 50 so negative angles fit the 0..100 bar; for
    // example P1 -20 gives 30.
    return kMappingBarRange.Clamp(static_cast<int>(params.effect == DISTORT_TWIRL ? p1 + 50 : p1));
}

void MappingFromBars(int bar1, int bar2, DistortParams* params) {
    // Inverts MappingBar1 for the twirl; other effects take the bar position directly.
    params->p1 = params->effect == DISTORT_TWIRL ? bar1 - 50 : bar1;
    params->p2 = bar2;
}

MappingTexts MappingDialogTexts(int effect, int bar1, int bar2) {
    MappingTexts t;
    switch (effect) {
        case DISTORT_TWIRL:
            t.label1 = "Rotation Angle";
            t.label2 = "Twirl Size";
            // For example, bar 80 shows "3.00", and bar 20 shows "-3.00".
            t.value1 = FormatText("%3.2f", (bar1 - 50) / 10.0);
            t.value2 = FormatText("%3.2f", static_cast<double>(bar2));
            break;
        case DISTORT_RIPPLE:
            t.label1 = "Frequency";
            t.label2 = "Amplitude";
            t.value1 = FormatText("%3.2f", bar1 / 10.0);
            t.value2 = FormatText("%3.2f", bar2 / 100.0);
            break;
        default:
            t.label1 = "Refractive index";
            t.label2 = "Lens Size";
            // The refractive index is the bar over 20; for example bar 30 shows "1.50".
            t.value1 = FormatText("%3.2f", bar1 / 20.0);
            t.value2 = FormatText("%3.2f", static_cast<double>(bar2));
            break;
    }
    return t;
}
