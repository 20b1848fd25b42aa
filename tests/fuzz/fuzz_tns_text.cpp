// libFuzzer entry for the thumbnail database text: a text that reads is built again from
// the state it set, and that text must read to the same state.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codecs/tns_text.h"
#include "core/thumbs.h"
#include "platform/native/host_native.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NativeHostReset();
    size_t consumed = 0;
    if (ParseTnsText(data, size, &consumed) == 0) {
        if (consumed > size) std::abort();
        const std::string built = BuildTnsText();
        const int rows = sheetRows, columns = sheetColumns, files = thumbFileCount, first = sheetFirst, end = sheetEnd;
        if (ParseTnsText(reinterpret_cast<const uint8_t*>(built.data()), built.size(), &consumed) != 0) std::abort();
        if (rows != sheetRows || columns != sheetColumns || files != thumbFileCount || first != sheetFirst ||
            end != sheetEnd || consumed != built.size())
            std::abort();
    }
    NativeHostReset();
    return 0;
}
