// The border, padding, mosaic and red-eye dialogs apart from the windows: their scroll
// bars, the texts they show and read back, and the drags in the border preview.
#pragma once

#include <string>

#include "base/colour.h"
#include "ops/border.h"
#include "ops/mosaic.h"
#include "ops/preview.h"


// "Specify Border": the width bar counts the percent times 5 (0..250, page 6) and the
// edit beside it shows "%3.1f%%".
constexpr int kBorderWidthBarHigh = 250;
constexpr int kBorderWidthBarPage = 6;
constexpr int kColourBarPage = 16;
inline int BorderWidthBar(double percent) { return static_cast<int>(kBorderPercentRange.Clamp(percent) * 5 + 0.5); }
inline double BorderPercentFromBar(int position) { return position / 5.0; }
std::string BorderWidthText(double percent);

// The colour OK takes: the edit's six hex digits when it holds text, else the bars.
// False (the dialog stays open) for a text that is not six hex digits.
bool BorderColourFromDialog(const std::string& editText, const RgbColour& bars, RgbColour* colour);

// The oval drags over the preview, in preview pixels: the left button moves the centre by
// the mouse's movement (y upward), the right button sets the stretch to |offset x - mouse
// x| / preview width (kept within its range).
struct OvalDrag {
    bool moving = false;
    int startX = 0, startY = 0;
    int startOffsetX = 0, startOffsetY = 0;
};
void BeginOvalMove(OvalDrag& drag, const BorderParams& params, int mouseX, int mouseY);
void ContinueOvalMove(const OvalDrag& drag, BorderParams& params, int mouseX, int mouseY);
void SetOvalStretch(BorderParams& params, int mouseX, int previewWidth);

// The parameters for the picture from those the preview shows: the offset scaled by
// picture size / preview size.
BorderParams BorderForPicture(const BorderParams& preview, int previewWidth, int previewHeight, int pictureWidth,
                              int pictureHeight);

// The preview of `params` on the reduced copy `copy`: the styles inside the picture are
// drawn on it; the canvas styles frame it and the result is reduced again to the box.
// Throws kDibAllocFailure.
void BorderPreview(const CDib& copy, const BorderParams& params, PreviewSize box, CDib* shown);

// "Fit Image to Aspect Ratio": the two ratio parts (whole numbers 0..65535) and the
// colour ("%06X", read back as six hex digits). False with the message to show for text
// that is no such number or colour.
bool ReadPaddingDialog(const std::string& first, const std::string& second, const std::string& colour,
                       int* ratioA, int* ratioB, uint32_t* rgb, std::string* message);
std::string PaddingColourText(uint32_t rgb);

// "Mosaic": the cell size, a whole number 0..255 raised to 2 if smaller. False for any
// other text.
bool ReadMosaicCell(const std::string& text, int* cell);
