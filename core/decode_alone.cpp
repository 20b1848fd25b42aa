#include "core/decode_alone.h"

#include "core/decode.h"

// No reader runs apart from the user's load yet.
bool CanDecodeAlone(FileType) { return false; }

int DecodeFileAlone(const std::string&, FileType, CDib&, ImageFacts&, std::string* message) {
    if (message != nullptr) message->clear();
    return DECODE_NO_READER;
}
