/*
 * Reads and stores the thumbnail setup choices in the shared settings. CurrentThumbSetup copies
 * the settings into a choice, and ApplyThumbSetup turns a choice back into stored letters and
 * sizes. The sheet size is derived first from its preset letter and the screen or page
 * measurements, and the thumbnail size is then derived from the stored sheet width. Every size is
 * clamped into 16 bits, and the counters of the next sheet build are reset.
 */
#include "view/thumb_setup.h"

#include <cstdint>

#include "base/settings.h"
#include "core/thumbs.h"

const char kSheetPresetLetters[kSheetPresetCount] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'Z'};
const char kThumbPresetLetters[kThumbPresetCount] = {'A', 'B', 'C', 'D', 'E', 'Z'};

namespace {

// A linear search that returns `unknown` when the letter is absent.
int IndexOf(const char* letters, int count, char letter, int unknown) {
    for (int i = 0; i < count; ++i)
        if (letters[i] == letter) return i;
    return unknown;
}

// Clamps into the 16-bit range the settings store; for example 70000 gives 65535 and -10 gives 0.
uint16_t Side(long long value) { return static_cast<uint16_t>(value < 0 ? 0 : value > 65535 ? 65535 : value); }

struct Size {
    char letter;
    // Kept in 64 bits so the size arithmetic cannot overflow before Side clamps it.
    long long width, height;
};

Size SheetSizeOf(const ThumbSetupChoice& c, const SheetSurroundings& a) {
    switch (c.sheetLetter) {
        case 'A':
            // Full screen minus four frame widths across and the caption, four frame heights and
            // menu down. For example, 1920 × 1080 with frames 4, caption 23 and menu 20 gives 1904
            // × 1021.
            return {'A', a.screenWidth - 4LL * a.frameWidth,
                    a.screenHeight - a.captionHeight - 4LL * a.frameHeight - a.menuHeight};
        // With no page asked for (0 × 0), this gives 0 × 0.
        case 'B': return {'B', 1LL * a.pageWidth * c.percent / 100, 1LL * a.pageHeight * c.percent / 100};
        case 'C': return {'C', 640, 480};
        case 'D': return {'D', 480, 640};
        case 'E': return {'E', 800, 600};
        case 'F': return {'F', 600, 800};
        case 'G': return {'G', 1024, 768};
        case 'H': return {'H', 768, 1024};
        case 'Z': return {'Z', c.customSheetWidth, c.customSheetHeight};
        default: return {'G', 1024, 768};
    }
}

Size ThumbSizeOf(const ThumbSetupChoice& c, long long sheetWidth) {
    switch (c.thumbLetter) {
        case 'A': return {'A', 90, 90};
        case 'B': return {'B', 100, 100};
        case 'C': return {'C', 120, 120};
        case 'D': return {'D', 160, 160};
        case 'E': {
            // No count across would divide by zero: one thumbnail across at least.
            const long long side = sheetWidth / (c.numAcross < 1 ? 1 : c.numAcross) - 10;
            return {'E', side, side};
        }
        case 'Z': return {'Z', c.customThumbWidth, c.customThumbHeight};
        default: return {'C', 120, 120};
    }
}

}  // namespace

int SheetPresetIndex(char letter) { return IndexOf(kSheetPresetLetters, kSheetPresetCount, letter, 0); }
// An unknown thumbnail letter falls back to index 2, the C preset.
int ThumbPresetIndex(char letter) { return IndexOf(kThumbPresetLetters, kThumbPresetCount, letter, 2); }

ThumbSetupChoice CurrentThumbSetup() {
    ThumbSetupChoice c;
    c.sheetLetter = ThumbnailSheetLetter;
    c.thumbLetter = ThumbnailSizeLetter;
    c.customSheetWidth = ThumbnailSheet[0];
    c.customSheetHeight = ThumbnailSheet[1];
    c.customThumbWidth = ThumbnailSize[0];
    c.customThumbHeight = ThumbnailSize[1];
    c.percent = ThumbnailPercent;
    c.numAcross = ThumbnailNumAcross;
    c.showNames = showFileNames;
    c.showSizes = showDimensions;
    return c;
}

void ApplyThumbSetup(const ThumbSetupChoice& choice, const SheetSurroundings& around) {
    // Percent and count are clamped into 16 bits like the sizes; a negative entry is stored as 0.
    ThumbnailPercent = Side(choice.percent);
    ThumbnailNumAcross = Side(choice.numAcross);
    const Size sheet = SheetSizeOf(choice, around);
    ThumbnailSheetLetter = sheet.letter;
    ThumbnailSheet[0] = Side(sheet.width);
    ThumbnailSheet[1] = Side(sheet.height);
    // The thumbnail size is computed from the stored, already clamped sheet width, so the sheet
    // must be stored first.
    const Size thumb = ThumbSizeOf(choice, ThumbnailSheet[0]);
    ThumbnailSizeLetter = thumb.letter;
    ThumbnailSize[0] = Side(thumb.width);
    ThumbnailSize[1] = Side(thumb.height);
    showFileNames = choice.showNames;
    showDimensions = choice.showSizes;
    // Resets the position and count so that the next sheet build starts afresh.
    sheetNextPosition = 0;
    thumbFileCount = 0;
}
