// The frame, padding and mosaic edits of the current picture, each one call of RunEdit
// over its kernel (ops/border.h, ops/mosaic.h), and the choices their dialogs remember
// for the run.
#pragma once

#include <cstdint>

#include "ops/border.h"
#include "ops/crop.h"

// The border dialog's choice (style, colour, width, softness, greyscale, oval stretch).
// The oval's centre offset is not kept: each dialog starts it at the middle.
extern BorderParams borderChoice;

// Padding to an aspect ratio: a : b (either 0 disables padding), automatic orientation,
// colour 0xRRGGBB. Batch runs read the same record.
struct PaddingChoice {
    int ratioA = 4;
    int ratioB = 3;
    bool autoOrientation = true;
    uint32_t colour = 0xFFFFFF;
};
extern PaddingChoice paddingChoice;

// The mosaic cell size (2..255, initially 16) and whether the next mosaic is of the whole
// picture (set again each time the menu entry is used).
extern int mosaicCellSize;
extern bool mosaicWholeImage;

// The border on the current picture, one edit. Returns 0, or -1 after showing the failure
// ("Can't allocate DIB memory.", caption "Specify Border"), the picture as it was.
int BorderCurrentImage(const BorderParams& params);

// Pads the current picture. A picture that already has the ratio (or a ratio with a 0)
// takes no undo step. Returns 0, or -1 after showing "Can't allocate DIB memory." (caption
// "Image Padding"), the picture as it was.
int PadCurrentImage(const PaddingChoice& choice);

// The mosaic of the whole current picture (`area` null) or of an area in picture pixels.
// Returns 0, or -1 after showing "Saved from a faulty Mosaic!" (caption "Mosaic").
int MosaicCurrentImage(int cellSize, const CropRect* area);
