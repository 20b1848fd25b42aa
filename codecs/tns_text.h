// The thumbnail database text: the layout of one sheet and the paths of its files, as a
// thumbnail database file (.TNS) carries it beside the sheet picture.
//
//   LUM Database / Rows= / Columns= / HorMargin= / VertMargin= / ThumbWidth= /
//   ThumbHeight= / FileListFlag=T|F / Dir=Future requirement / Files= / Sheet= /
//   one UTF-8 path a line / End LUM Database
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The text of the current sheet (core/thumbs.h), every line ended by a line feed.
std::string BuildTnsText();

// Reads a database text from `data` (tokens are separated by runs of tabs and line
// feeds, keys compared without regard to case): on success the sheet state and the paths
// of the sheet's entries are set, *consumed is the offset of the first byte after the
// text and its separators, and the result is 0. A text that is short, lacks a key, or
// holds a layout the table cannot take (no rows or columns, more files than entries, a
// path of 260 characters or more) changes nothing but the entry count, which becomes 0;
// its message is shown under "Read ThumbNail Database" and the result is -1.
int ParseTnsText(const uint8_t* data, size_t size, size_t* consumed);
