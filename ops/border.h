// Frames around a 24-bit picture and padding to an aspect ratio. Two styles enlarge the
// canvas (plain colour, shaded 3-D); three work inside the picture (a fade toward the
// edge, and a sharp or soft oval vignette). Padding enlarges the canvas in one direction
// so that the picture fits a width-to-height ratio, centred on a colour.
#pragma once

#include <cstdint>

#include "base/colour.h"
#include "base/ranges.h"
#include "core/dib.h"
#include "ops/op_support.h"

enum BorderStyle {
    BORDER_PLAIN,
    BORDER_FADE,
    BORDER_3D,
    BORDER_OVAL_SHARP,
    BORDER_OVAL_SOFT,
};

// The border width in percent of the picture width, its softness in thousandths of the
// oval's rx + ry, and the oval's stretch.
constexpr RealRange kBorderPercentRange{0.0, 50.0};
constexpr IntRange kBorderSoftnessRange{0, 250};
// A stretch of 0 would make an endless oval; beyond these the oval is a line either way.
constexpr RealRange kOvalAspectRange{0.02, 50.0};

struct BorderParams {
    BorderStyle style = BORDER_PLAIN;
    RgbColour colour{100, 100, 100};
    double widthPercent = 5.0;  // d = trunc(W x p / 100), W the width, for both directions
    int softness = 100;
    bool greyscale = false;     // fade and ovals desaturate instead of painting the colour
    double ovalAspect = 1.0;    // rx x s, ry / s
    int offsetX = 0;            // oval centre offset in picture pixels, y upward
    int offsetY = 0;
};

// d = trunc(width x percent / 100), the percent clamped to its range.
int BorderWidth(int pictureWidth, double percent);

// Frames `image` (converted to 24 bits) in place or on a new canvas. Returns 0, or -1 for
// an empty picture (left as it was). A canvas wider or higher than 65535 pixels, or one
// that cannot be held, throws kDibAllocFailure with the picture left as it was.
int AddBorder(CDib& image, const BorderParams& params);

// The canvas padding gives a W x H picture for the ratio a : b: false when nothing is to
// be done (H, a or b is 0, or the picture already has the ratio). The ratios are compared
// in single precision: r = W / H, t = a / b, or b / a with automatic orientation when
// r < 1; r > t gives W x trunc(H x r / t), else trunc(W x t / r) x H.
bool PaddedSize(int width, int height, int ratioA, int ratioB, bool autoOrientation, long long* newWidth,
                long long* newHeight);

// Pads `image` (converted to 24 bits) to the ratio with `rgb` (0xRRGGBB), the picture
// centred. Returns 0 when padded, 1 when nothing was to be done (picture untouched), -1
// for an empty picture. A canvas beyond 65535 pixels or one that cannot be held throws
// kDibAllocFailure with the picture left as it was.
int PadToAspect(CDib& image, int ratioA, int ratioB, bool autoOrientation, uint32_t rgb);
