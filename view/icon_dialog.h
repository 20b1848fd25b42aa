// "Build an Icon": the dialog's radios and what its OK leads to. Ten radios give a size
// and 16 or 256 colours; the two best-fit radios take the picture's own size when it is
// square and one of the icon sizes.
#pragma once

constexpr int kIconRadioCount = 12;
// Radios 0..4: 16 colours at 16, 32, 48, 64 and 128 pixels; 5..9 the same with 256
// colours; 10 and 11: the best fit with 16 and 256 colours.
constexpr int kIconBestFit16 = 10;
constexpr int kIconBestFit256 = 11;

struct IconChoice {
    int size = 32;
    int colours = 16;
    bool bestFit = false;
};

// The radio checked on opening for the stored size and colours (a size of 0, or one that
// is no icon size, shows the best fit).
int IconRadioFor(int storedSize, int storedColours);
// What radio `radio` chooses for a picture of w x h: a size other than the five is 32,
// colours other than 256 are 16.
IconChoice IconChoiceFor(int radio, int pictureWidth, int pictureHeight);
// Whether OK writes at once: a best fit that the picture matches. Any other choice asks for
// the area that becomes the icon.
bool IconWritesAtOnce(int radio, int pictureWidth, int pictureHeight);
