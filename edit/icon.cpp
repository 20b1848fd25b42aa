/*
 * Converts the picture to true colour, then swaps in its s x s resample within one edit; a failed
 * conversion ends the edit with -1.
 */
#include "edit/icon.h"

#include "codecs/icon.h"
#include "core/dib.h"
#include "edit/edit.h"

int ResizeForIcon(int s) {
    EditRules rules;
    rules.caption = "Icon Data";
    return RunEdit(rules, [s](CDib& dib) {
        if (dib.MakeTrueColour() < 0) return -1;
        CDib resized;
        ResampleForIcon(dib, s, resized);
        dib.Swap(resized);
        return 0;
    });
}
