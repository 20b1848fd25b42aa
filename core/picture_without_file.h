// A picture that comes from no file: pasted from the clipboard or captured from the screen.
#pragma once

#include "core/dib.h"

enum class PictureSource { Clipboard, Capture };

// The current picture becomes `picture` (its block is taken over; `picture` is left with
// the old one): the facts of the file shown before go with it (comment, EXIF and XMP
// blocks, pages, file type, the loaded frames), the picture counts as changed, its path
// is "Capture", its format note and comment say where it came from, and the title reads
// "LUM Clipboard (WxHxD)" or "LUM Capture (WxHxD)". The undo history is kept.
void TakePictureWithoutFile(CDib& picture, PictureSource source);
