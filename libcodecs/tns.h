// Thumbnail database files (.TNS): a sheet picture with the database text that names its
// layout and files. Written as a PNG file whose first text chunk, "TNS Data", holds the
// text; read in that layout and in the older one, the text at the start of the file
// followed by a JFIF stream.
#pragma once

#include <cstdint>

#include "core/dib.h"
#include "core/formats.h"

class OutStream;

// Phase 1: a PNG file's header, or the older layout's text (whose failure fails the load)
// and its JPEG picture. 0, or -1 after reporting.
int ReadTnsHeader(ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth);
// The size alone, leaving the sheet state as it is: a PNG file's header; the older
// layout is not probed (-1). Nothing reported.
int ProbeTnsHeader(uint16_t* height, uint16_t* width, uint16_t* depth);
// Phase 2: the picture, then the database text of a PNG file. A PNG file whose text is
// missing or bad keeps its picture after the warnings (and has no entries). 0, or -1
// after reporting.
int ReadTnsPixels(CDib& picture, ImageFacts& facts);
// Ends what phase 1 holds when phase 2 never ran.
void ReleaseTnsReader();
// Writes the picture as a PNG file with the current sheet's database text.
int WriteTns(OutStream& out, CDib& picture, const WriteOptions& options);
