/*
 * Maps the icon dialog's twelve radios to and from a size and a colour count, with the five sizes
 * in kSizes found by radio modulo 5. IconRadioFor picks the radio to check from stored settings,
 * IconChoiceFor turns the checked radio into a choice, and IconWritesAtOnce tells whether a best
 * fit needs no area chosen.
 */
#include "view/icon_dialog.h"

#include "codecs/icon.h"

namespace {

constexpr int kSizes[5] = {16, 32, 48, 64, 128};

bool IsIconSize(int s) {
    for (int size : kSizes)
        if (s == size) return true;
    return false;
}

}  // namespace

int IconRadioFor(int storedSize, int storedColours) {
    const bool many = storedColours == 256;
    for (int i = 0; i < 5; ++i)
        if (kSizes[i] == storedSize) return (many ? 5 : 0) + i;
    return many ? kIconBestFit256 : kIconBestFit16;
}

IconChoice IconChoiceFor(int radio, int pictureWidth, int pictureHeight) {
    IconChoice choice;
    if (radio == kIconBestFit16 || radio == kIconBestFit256) {
        choice.bestFit = true;
        choice.colours = radio == kIconBestFit256 ? 256 : 16;
        choice.size = IconSizeFor(0, pictureWidth, pictureHeight);
        return choice;
    }
    // A radio outside 0..9 keeps the defaults of 32 pixels and 16 colours.
    if (radio >= 0 && radio < 10) {
        choice.colours = radio >= 5 ? 256 : 16;
        choice.size = kSizes[radio % 5];
    }
    return choice;
}

bool IconWritesAtOnce(int radio, int pictureWidth, int pictureHeight) {
    // Only a square picture of one of the five sizes writes at once: 64 x 64 does, while 64 x 48
    // or 100 x 100 asks for an area.
    return (radio == kIconBestFit16 || radio == kIconBestFit256) && pictureWidth == pictureHeight &&
           IsIconSize(pictureWidth);
}
