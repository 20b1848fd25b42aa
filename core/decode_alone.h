// A decode that shares nothing with the user's load: its own copy of the file, its own
// reader state, cursor and recovery point, and its messages kept instead of shown. Any
// thread may run it, several at once, beside the user's load on the main thread; the
// read-ahead of the next file in a folder runs it on a worker thread.
#pragma once

#include <string>

#include "core/dib.h"
#include "core/filetype.h"
#include "core/formats.h"

// True when the type's reader can run this way (the others decode only in the user's
// load, on the main thread).
bool CanDecodeAlone(FileType type);

// Reads the file at `path` and decodes it as a file of `type` into `picture`, which ends
// in 24 bits as a loaded picture does, with its facts in `facts`. 0 on success; negative
// when it failed, with the reader's message (as the user's load would have shown it) in
// `*message` when not null. DECODE_NO_READER when the type cannot be decoded this way.
int DecodeFileAlone(const std::string& path, FileType type, CDib& picture, ImageFacts& facts, std::string* message);
