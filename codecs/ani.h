// Animated cursors (.ANI): a RIFF file of form "ACON" whose frames are icon or cursor
// files. The header phase reads the open file (or the bytes in memory, for fuzzing) and
// puts one frame-table record per step of the sequence; the pixel phase gives record 0.
#pragma once

#include <cstdint>

#include "core/formats.h"

// The steps a sequence may have; steps beyond are not read.
constexpr int kMaxAniSteps = 4096;
// Display rates are counted in sixtieths of a second; a frame's delay is whole hundredths
// of it, kept in milliseconds.
uint16_t AniDelayMs(uint32_t rate);

// Phase 1: every frame into animFrames in the order of the steps, the title and author
// into the facts, the hot spot of the first record. 0, or -1 after reporting.
int ReadAniHeader(ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth);
// Phase 2: `picture` becomes record 0. 0, or -1 when there is none.
int ReadAniPixels(CDib& picture, ImageFacts& facts);
// The first frame's size and depth alone, leaving the frame table alone.
int ProbeAniHeader(uint16_t* height, uint16_t* width, uint16_t* depth);
