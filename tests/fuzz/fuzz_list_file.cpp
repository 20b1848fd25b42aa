// libFuzzer entry for the list-file reader: any file gives a list of at most 100,000
// non-empty names, each from one line of at most 639 characters.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/appstate.h"
#include "base/settings.h"
#include "settings/filelist.h"
#include "sheets/batch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_list_" + std::to_string(getpid()) + ".lst";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ResetSettingsToDefaults();
    const int result = ReadListFile(path);
    if (result == 0 && FileList.Count() == 0) std::abort();
    if (FileList.Count() > kMaxFileListEntries) std::abort();
    for (const FileListEntry& entry : FileList.entries)
        // One byte a character, at most two UTF-8 bytes each.
        if (entry.name.empty() || entry.name.size() > 2 * 639) std::abort();
    PutBackBatchChanges();
    RunMode = RUN_NORMAL;
    return 0;
}
