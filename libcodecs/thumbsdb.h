// Windows thumbnail caches (Thumbs.db): the JPEG thumbnails such a file holds, found by
// their JFIF start in the raw bytes (the compound file's streams are not followed), shown
// on thumbnail sheets laid out as the sheet builder lays out its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dib.h"
#include "core/formats.h"

// Phase 1: the compound file's signature, and the sheet layout from the thumbnail
// settings; the picture is a sheet. 0, or -1 after reporting.
int ReadThumbsDbHeader(ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth);
// The size phase 1 would give, leaving the sheet state as it is; nothing reported.
int ProbeThumbsDbHeader(uint16_t* height, uint16_t* width, uint16_t* depth);
// Phase 2: fills the sheet with the file's thumbnails in order, one sheet at a time; while
// more follow (and the program is neither a quick view nor a batch run) the sheet is shown
// and the user asked whether to go on. The last sheet stays in `picture`. 0, or -1 after
// reporting.
int ReadThumbsDbPixels(CDib& picture, ImageFacts& facts);

// The offset of the first JFIF start at or after `from`, or `size` when there is none.
size_t FindJfifStart(const uint8_t* data, size_t size, size_t from);
