/*
 * Runs the border, padding and mosaic edits of the current picture. Each one fills EditRules with
 * its caption and hands RunEdit a lambda that applies its kernel to the picture. The globals keep
 * the dialogs' choices between uses.
 */
#include "edit/retouch.h"

#include "core/current_image.h"
#include "edit/edit.h"
#include "ops/mosaic.h"

BorderParams borderChoice;
PaddingChoice paddingChoice;
int mosaicCellSize = kMosaicDefaultCell;
bool mosaicWholeImage = true;

int BorderCurrentImage(const BorderParams& params) {
    EditRules rules;
    rules.caption = "Specify Border";
    rules.titleAnimatedTypes = false;
    return RunEdit(rules, [&params](CDib& picture) { return AddBorder(picture, params); });
}

int PadCurrentImage(const PaddingChoice& choice) {
    const CDib& dib = CurrentImage.dib;
    long long w = 0, h = 0;
    // PaddedSize first decides, on the current size, whether padding applies at all; an empty
    // picture or a false answer returns 0 without calling RunEdit, so the picture is left
    // untouched.
    if (dib.Empty() || !PaddedSize(dib.width, dib.height, choice.ratioA, choice.ratioB, choice.autoOrientation, &w, &h))
        return 0;
    EditRules rules;
    rules.caption = "Image Padding";
    return RunEdit(rules, [&choice](CDib& picture) {
        return PadToAspect(picture, choice.ratioA, choice.ratioB, choice.autoOrientation, choice.colour);
    });
}

int MosaicCurrentImage(int cellSize, const CropRect* area) {
    EditRules rules;
    rules.caption = "Mosaic";
    rules.failureText = "Saved from a faulty Mosaic!";
    return RunEdit(rules, [cellSize, area](CDib& picture) { return MosaicImage(picture, cellSize, area); });
}
