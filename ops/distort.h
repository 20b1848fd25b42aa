// The coordinate-mapping effects: twirl, ripple and sphere. Every output pixel takes the
// source pixel at a mapped position (nearest neighbour); the size does not change.
#pragma once

#include "core/dib.h"
#include "ops/op_support.h"

class CPreview;

enum DistortEffect { DISTORT_TWIRL = 0, DISTORT_RIPPLE = 1, DISTORT_SPHERE = 2 };

// The effect's two parameters as the dialog holds them: p1 is -50..50 for the twirl and
// 0..100 otherwise, p2 0..100. amplitudeScale multiplies the ripple's amplitude (the
// picture's width over the preview's when the picture itself is changed).
struct DistortParams {
    int effect = DISTORT_TWIRL;
    double p1 = 0.0;
    double p2 = 100.0;
    double amplitudeScale = 1.0;
};

// Progress label of the effects ("Rotating Image:").
extern const char* const kDistortLabel;

// Maps every pixel of `image` (any depth; the result has 24 bits) through the effect, with
// W x H the picture's size, cx = W / 2, cy = H / 2, M = min(W, H):
//  twirl:  a = p1 / 10, R = M p2 / 100; within R the angle grows by a (R - r) / R;
//  ripple: f = p1 / (10 H), A = p2 amplitudeScale / 10; x moves by A sin(2 pi y f), y by
//          A sin(2 pi x f);
//  sphere: n = p1 / 20, R = M p2 / 100; within R a lens of index n (n = 0: no change).
// The source is kept within the picture: columns 0..W-2 and rows 0..H-2 (0 for a picture
// one pixel wide or high), or with `toEdge` 0..W-1 and 0..H-1 as the preview has it.
// Throws kDibAllocFailure.
void DistortImage(CDib& image, const DistortParams& params, bool toEdge, OpProgress progress);

// The dialog's preview: made again from `picture` and mapped at its own size, with the
// ripple's amplitude in preview pixels. Throws kDibAllocFailure.
void DistortPreview(CPreview& preview, const CDib& picture, const DistortParams& params);
