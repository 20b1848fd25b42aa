// Builds one thumbnail sheet of the pictures of a folder, as Ctrl+T does (1024 x 768, 100 x
// 100 thumbnails, 16-pixel label lines: 9 x 4 cells), and writes it as a PNG file:
// bench_sheet FOLDER OUT.png. The labels are not drawn: they need the system's fonts.
#include <cstdio>
#include <string>

#include "base/settings.h"
#include "core/current_image.h"
#include "core/save.h"
#include "core/thumbs.h"
#include "platform/host.h"
#include "platform/native/host_native.h"
#include "sheets/thumbnail_sheet.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER OUT.png\n", argv[0]);
        return 2;
    }
    NativeHostEcho = true;
    if (!HostSetCurrentDir(argv[1])) return 1;
    ThumbnailSheet[0] = 1024;
    ThumbnailSheet[1] = 768;
    ThumbnailSize[0] = ThumbnailSize[1] = 100;
    textHeight = 16;
    InstallSheetHooks();
    if (BuildThumbnailSheet() < 0 || thumbFileCount == 0) return 1;
    CurrentImage.saveType = FT_PNG;
    return WriteImageFile(argv[2]) < 0 ? 1 : 0;
}
