/*
 * Holds the colour dialogs' shared state, the monochrome threshold and the gamma settings, and
 * converts dialog values to text and back. Scroll requests go through the shared ScrollBarPosition
 * with a page of 16, typed numbers are clamped into range, and the gamma curve's 17 control points
 * start as a straight line.
 */
#include "view/colour_dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "base/ranges.h"
#include "base/text.h"

int monochromeLevel = 128;
GammaSettings gammaSettings;

namespace {

constexpr int kScrollPage = 16;

}  // namespace

int ColourScrollPosition(int position, int request, int thumb, int low, int high) {
    return ScrollBarPosition(position, request, thumb, low, high, kScrollPage);
}

int TypedInRange(const std::string& text, int low, int high) {
    return LeadingIntClamped(text, IntRange{low, high});
}

// Example: points 0, 16, ..., 240, then 255 for the last, since 16 x 16 = 256 is past the byte
// range.
void StraightGammaLine(int controls[17]) {
    for (int k = 0; k < 16; ++k) controls[k] = 16 * k;
    controls[16] = 255;
}

GammaSettings::GammaSettings() { StraightGammaLine(controls); }

void ResetGammaCurve() {
    gammaSettings.power = 100;
    gammaSettings.function = 'P';
    StraightGammaLine(gammaSettings.controls);
}

char GammaDialogFunction() { return gammaSettings.function == 'u' ? 'P' : gammaSettings.function; }

// Bits are blue 1, green 2 and red 4; red with blue gives 5.
unsigned GammaChannelMask() {
    return (gammaSettings.blue ? 1u : 0u) | (gammaSettings.green ? 2u : 0u) | (gammaSettings.red ? 4u : 0u);
}

// The product is taken in 64 bits so a large picture's pixel count does not overflow int.
std::string HistogramPixelText(int width, int height) {
    return FormatText("%lld", static_cast<long long>(width) * height);
}

std::string HistogramLargestText(unsigned largest) { return FormatText("%u", largest); }

PixelColourTexts PixelColourDialogTexts(const RgbColour& c) {
    return {FormatText("%02X%02X%02X", c.red, c.green, c.blue), std::to_string(c.red), std::to_string(c.green),
            std::to_string(c.blue)};
}
