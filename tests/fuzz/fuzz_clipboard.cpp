// libFuzzer entry for a picture another program puts on the clipboard: the input is the
// packed block (a BMP file's 14-byte file header is skipped, so that BMP files seed it),
// checked and converted to 24 bits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/dib.h"
#include "core/packed_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        data += 14;
        size -= 14;
    }
    // A copy of exactly the input's size, so that a read past the block is caught.
    const std::vector<uint8_t> block(data, data + size);
    CDib picture;
    try {
        PictureFromPackedDib(block.data(), block.size(), &picture);
    } catch (const char*) {
        // a picture block that cannot be had: the paste reports it
    }
    return 0;
}
