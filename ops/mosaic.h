// Local retouching of a 24-bit picture: mosaic cells over the picture or an area of it,
// and the red-eye correction inside a circle with the smoothing of its spot.
#pragma once

#include <string>

#include "base/colour.h"
#include "base/ranges.h"
#include "core/dib.h"
#include "ops/crop.h"

// The mosaic cell size: one unsigned byte, at least 2.
constexpr IntRange kMosaicCellRange{2, 255};
constexpr int kMosaicDefaultCell = 16;

// Turns the area (the whole picture when `area` is null, empty, or misses the picture;
// else clipped to it) into square cells of `cellSize` pixels (clamped to its range), each
// the colour of its first pixel: the lowest storage row and leftmost column of the cell.
// Cells at the right and top edges of the area may be partial. The picture is converted to
// 24 bits first. Returns 0, or -1 for an empty picture. Throws kDibAllocFailure.
int MosaicImage(CDib& image, int cellSize, const CropRect* area);

// The pupil colour and the sensitivity: a pixel inside the circle whose red, green or blue
// value lies below the sensitivity becomes the pupil colour.
struct PupilSetting {
    RgbColour colour{0x15, 0x03, 0x2C};
    int sensitivity = 0x50;
};
constexpr const char* kDefaultPupilText = "15032C50";

// "RRGGBBSS": eight hex digits (either case, blanks around them allowed): true with the
// setting. An empty text gives red 36, green 0, blue 0, sensitivity 80. False (and the
// setting kept) for anything else.
bool ParsePupilText(const std::string& text, PupilSetting* setting);
// "%02X%02X%02X%02X".
std::string PupilText(const PupilSetting& setting);

// A circle in picture pixels: centre column, centre row counted from the top, radius.
struct EyeCircle {
    int cx = 0, cy = 0, radius = 0;
};

// The circle in the full picture for a rectangle (x0, y0)-(x1, y1) dragged over a cut-out
// that enlarged a `cropWidth` pixels wide area to `cutWidth` pixels, the area's top-left
// pixel at column `left`, row `top` of the full picture: k = cutWidth / cropWidth,
// radius = trunc((|x0 - x1| / 2) / k), centre = (left + trunc((|x0 + x1| / 2) / k),
// top + trunc((|y0 + y1| / 2) / k)), halvings in integers.
EyeCircle EyeCircleInPicture(int x0, int y0, int x1, int y1, int cropWidth, int cutWidth, int left, int top);

// Makes `image` a copy of `untouched` (the picture before any correction, so that a lower
// sensitivity brings pixels back), then gives every pixel inside the circle
// ((x - cx)^2 + (y - cy)^2 <= r^2, y from the top) whose red, green or blue value lies
// below the sensitivity the pupil colour. Returns 0, or -1 when `untouched` is empty or
// not 24 bits. Throws kDibAllocFailure.
int CorrectRedEye(CDib& image, const CDib& untouched, const EyeCircle& circle, const PupilSetting& pupil);

// One pass of the 3 x 3 mean (weights 1, divisor 9) over the circle's square box widened
// by one pixel and clipped so that every neighbourhood lies inside the picture; the pass
// reads only values from before it. Returns 0, or -1 for a picture that is not 24 bits.
int SmoothEyeBox(CDib& image, const EyeCircle& circle);
