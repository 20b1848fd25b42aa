// The perspective corrections: parallelogram (shear) and trapezoid (keystone) onto a canvas
// enlarged in one direction, and the spherical (barrel or pincushion) correction within the
// picture's own size. All three sample by nearest neighbour and fill what no source pixel
// covers with the background colour. Factors are fractions of the size (0.25 = 25 %).
#pragma once

#include "base/colour.h"
#include "core/dib.h"
#include "ops/op_support.h"

class CPreview;

// Progress labels (shown as "label N%" in tenths).
extern const char* const kParallelogramLabel;  // "Parallelogram Correction:"
extern const char* const kTrapezoidLabel;      // "Trapezoidal Correction:"

// The canvas of a W x H picture widened (alongVertical) or heightened by |factor|:
// trunc(side x (1 + |factor|)). False when a side would lie outside 1..65535.
bool CorrectionCanvasSize(int W, int H, double factor, bool alongVertical, int* w, int* h);

// Parallelogram: along the vertical axis each storage row y is shifted right by
// s = (W' - W) y / H (factor > 0) or (W' - W)(H - y) / H (factor < 0) on a canvas W' wide;
// otherwise each column x moves up by (H' - H) x / W, or (H' - H)(W - x) / W.
// Replaces `image` (any depth; the result has 24 bits). Throws kDibAllocFailure when the
// canvas cannot be a picture or cannot be held; the picture is then as it was.
void ParallelogramCorrect(CDib& image, double factor, bool alongVertical, const RgbColour& background,
                          OpProgress progress);

// Where the trapezoid correction gave up: the offset of the row (or column) that failed
// and the canvas side it was measured against.
struct TrapezoidFault {
    long long offset = 0;
    int extent = 0;
};
// Trapezoid: on a canvas widened by |factor| each storage row y is narrowed to W' - 2t
// pixels, centred, with t = trunc((1 - l) / 2 x W'), l = 1 - factor y / H (factor > 0) or
// 1 + factor (H - y) / H; the sides take the background. Off the vertical axis the same
// holds for columns. Returns 0 with `image` replaced, or -1 with `image` untouched and
// *fault filled when an offset leaves 0..W'/2 (the row would have no pixels left). Throws
// kDibAllocFailure as ParallelogramCorrect does.
int TrapezoidCorrect(CDib& image, double factor, bool alongVertical, const RgbColour& background,
                     OpProgress progress, TrapezoidFault* fault);

// Spherical: k = factor / 100000 (fine: / 1000000); output pixel (x, y) takes the source
// at (cx + trunc(dx u), cy + trunc(dy u)) with dx = x - W/2, dy = y - H/2,
// u = (1 + k dx^2)(1 + k dy^2), or the background when that lies outside. Same size;
// the result has 24 bits. Throws kDibAllocFailure.
void SphericalCorrect(CDib& image, double factor, bool fine, const RgbColour& background, OpProgress progress);

// The dialogs' previews: the corrected canvas of `picture` reduced into the preview box,
// every preview pixel computed by the full-size mapping from the full-size picture (a
// factor the picture cannot take shows it uncorrected); guide lines when asked for.
// Throws kDibAllocFailure.
enum PerspectiveKind { PERSPECTIVE_PARALLELOGRAM, PERSPECTIVE_TRAPEZOID, PERSPECTIVE_SPHERICAL };
void PerspectivePreview(CPreview& preview, const CDib& picture, PerspectiveKind kind, double factor, bool flag,
                        const RgbColour& background, bool guideLines);
