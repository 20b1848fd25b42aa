/*
 * Gives the engine tests reference decodings and small utilities. libpng and ImageMagick's convert
 * turn files into top-down 8-bit RgbImage buffers, and DibToRgb turns the loaded CDib into the
 * same layout, so the two can be compared byte for byte. Corpus files sit under a folder chosen by
 * the LUMORA_CORPUS environment variable or the built-in default, and are listed recursively and
 * sorted. LoadAfresh, ShownBoxes and ResetEngineState work on the engine's globals and the native
 * host's recorded message boxes, so a test resets, then loads, then reads the boxes, in that
 * order.
 */
#include "test_support.h"

#include "open/open.h"

#include <dirent.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "codecs/palette.h"
#include "base/appstate.h"
#include "core/current_image.h"
#include "core/formats.h"
#include "core/filemem.h"
#include "platform/native/host_native.h"
#include "core/quantise.h"
#include "core/title.h"
#include "settings/filelist.h"
#include "settings/history.h"
#include "base/settings.h"

namespace {
// libpng may long-jump out of the reading function: nothing with a destructor lives here.
bool ReadPngInto(FILE* f, png_bytep* rows, int* w, int* h, std::vector<uint8_t>* out, bool alpha = false) {
    // The row pointer table goes back to the caller through `rows` rather than staying here, so
    // the caller can still free it after libpng jumps back to the setjmp branch below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng error returns here. The structures are freed, and false tells the caller to
    // discard the partly filled image.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // These transforms make every input come out at 8 bits a channel: palette and low-depth grey
    // are expanded, 16-bit samples are cut to 8, grey is copied to three channels, and alpha is
    // either dropped or filled with 255 after the colour bytes.
    png_set_expand(png);
    png_set_strip_16(png);
    if (alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    else png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // libpng deinterlaces interlaced files inside png_read_image, and it needs this call before
    // the info update.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *w = static_cast<int>(png_get_image_width(png, info));
    *h = static_cast<int>(png_get_image_height(png, info));
    const size_t channels = alpha ? 4 : 3;
    out->resize(static_cast<size_t>(*w) * *h * channels);
    *rows = static_cast<png_bytep>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(*h)));
    // Each row pointer points into `out`, so png_read_image writes the pixels straight into the
    // image's buffer. Rows of a 2-pixel-wide RGB image are 6 bytes apart.
    for (int y = 0; y < *h; ++y)
        reinterpret_cast<png_bytep*>(*rows)[y] = out->data() + static_cast<size_t>(y) * *w * channels;
    png_read_image(png, reinterpret_cast<png_bytepp>(*rows));
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
}  // namespace

RgbImage ReadPngRgb(const std::string& path) {
    RgbImage img;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return img;
    png_bytep rows = nullptr;
    // On failure the half-filled image is replaced by an empty one, whose Valid() is false. The
    // row table is freed either way.
    if (!ReadPngInto(f, &rows, &img.width, &img.height, &img.rgb)) img = RgbImage();
    std::free(rows);
    std::fclose(f);
    return img;
}

RgbImage ReadPngRgba(const std::string& path) {
    RgbImage img;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return img;
    png_bytep rows = nullptr;
    if (!ReadPngInto(f, &rows, &img.width, &img.height, &img.rgb, true)) img = RgbImage();
    std::free(rows);
    std::fclose(f);
    return img;
}

RgbImage DibToRgb(const CDib& dib) {
    RgbImage img;
    // Only 24-bit DIBs are converted; anything else gives an empty, invalid image.
    if (dib.Empty() || dib.bitsPerPixel != 24) return img;
    img.width = dib.width;
    img.height = dib.height;
    img.rgb.resize(static_cast<size_t>(dib.width) * dib.height * 3);
    for (int y = 0; y < dib.height; ++y) {
        // Output row y is taken from DIB row height-1-y, and each pixel's first and third bytes
        // are swapped, so stored bytes 01 02 03 become 03 02 01.
        const uint8_t* s = dib.Row(dib.height - 1 - y);
        uint8_t* d = img.rgb.data() + static_cast<size_t>(y) * dib.width * 3;
        for (int x = 0; x < dib.width; ++x) {
            d[3 * x + 0] = s[3 * x + 2];
            d[3 * x + 1] = s[3 * x + 1];
            d[3 * x + 2] = s[3 * x + 0];
        }
    }
    return img;
}

std::string CorpusPath(const std::string& relative) {
    const char* env = std::getenv("LUMORA_CORPUS");
    // An unset or empty LUMORA_CORPUS falls back to the built-in path. The relative part is
    // appended after a slash, so CorpusPath("") ends in "/".
    return std::string(env && *env ? env : LUMORA_CORPUS) + "/" + relative;
}

bool CorpusAvailable() {
    struct stat st;
    // The corpus counts as present when its bmpsuite folder exists.
    return ::stat(CorpusPath("bmpsuite").c_str(), &st) == 0;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& extensionLower) {
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return out;
    // Subfolders are searched recursively, and entries whose stat fails are skipped. Only the
    // lower-cased file name is matched against the extension, and an empty extension accepts every
    // file.
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string full = folder + "/" + name;
        struct stat st;
        if (::stat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            auto sub = ListFiles(full, extensionLower);
            out.insert(out.end(), sub.begin(), sub.end());
            continue;
        }
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (extensionLower.empty() ||
            (lower.size() >= extensionLower.size() &&
             lower.compare(lower.size() - extensionLower.size(), extensionLower.size(), extensionLower) == 0))
            out.push_back(full);
    }
    ::closedir(d);
    // Sorting the full paths gives the same order on every run, whatever order readdir returns.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector rather than an error.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir(const std::string& name) {
    // The process id keeps concurrent test runs apart. The named folder is removed and made again,
    // so each test starts with it empty.
    std::string base = "/tmp/lumora-tests-" + std::to_string(::getpid());
    ::mkdir(base.c_str(), 0755);
    std::string dir = base + "/" + name;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) return dir;
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

int LoadAfresh(std::string path) {
    NativeHostReset();
    return LoadImageFile(path);
}

std::string ShownBoxes() {
    std::string all;
    // Each box is followed by a newline, so a box text that itself ends in a newline shows as a
    // blank line after it.
    for (const std::string& box : NativeHost.boxes) all += box + "\n";
    return all;
}

// Fixtures call this both before and after each test, so globals changed by one test do not reach
// the next.
void ResetEngineState() {
    NativeHostReset();
    ResetSettingsToDefaults();
    ClearUndo();
    CurrentImage.dib.Free();
    CurrentImage.secondaryImage.Free();
    CurrentImage.fileType = FT_UNSUPPORTED;
    CurrentImage.fullPath.clear();
    CurrentImage.formatNote.clear();
    CurrentImage.comment.clear();
    CurrentImage.exif.clear();
    CurrentImage.xmp.clear();
    CurrentImage.jpegProcess = 0;
    CurrentImage.pageCount = CurrentImage.page = 0;
    CloseKeptFiles();
    CurrentImage.appliedOrientation = 0;
    CurrentImage.modified = false;
    CurrentImage.failedLoad = false;
    FileMem.Release();
    RunMode = RUN_NORMAL;
    EditState = EDIT_NONE;
    saveDepth = 24;
    ditherMethod = '2';
    DisplayMode = 'N';
    titleText = "Lumora";
    loadProgressDelayMs = 0;  // the tests' loads are fast: they see every step of the progress
    ClearHistory(FolderHistory);
    ClearHistory(FileHistory);
    // A test that ran a batch or opened a list leaves the folder's list and its file
    // specification behind; the next test starts from the plain folder list.
    FileList = FileListState();
    fileSpec.clear();
}

void PutU16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

// The low half goes first, so 0x11223344 is written as 44 33 22 11.
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    PutU16(v, x & 0xFFFF);
    PutU16(v, x >> 16);
}

std::vector<uint8_t> MakeBmp24(int w, int h, uint8_t fill) {
    std::vector<uint8_t> f = {'B', 'M'};
    // Rows are padded to a multiple of four bytes. For w = 3 that is (72 + 31) / 32 * 4 = 12
    // bytes: nine of pixels and three of padding, and the padding also gets `fill`.
    uint32_t row = static_cast<uint32_t>((w * 24 + 31) / 32 * 4);
    // The 14-byte file header and the 40-byte info header together give the 54-byte pixel offset
    // written two fields later.
    PutU32(f, 54 + row * static_cast<uint32_t>(h));
    PutU32(f, 0);
    PutU32(f, 54);
    PutU32(f, 40);
    PutU32(f, static_cast<uint32_t>(w));
    PutU32(f, static_cast<uint32_t>(h));
    PutU16(f, 1);
    PutU16(f, 24);
    // Compression, image size, both resolutions and both colour counts are all zero.
    for (int i = 0; i < 6; ++i) PutU32(f, 0);
    f.resize(f.size() + row * static_cast<uint32_t>(h), fill);
    return f;
}

std::string RunTool(const std::string& command, bool withErrors) {
    std::string out;
    // The shell redirection is appended to the text, so `command` must be a complete shell command
    // line.
    FILE* p = popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (p == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

RgbImage ConvertToolRgb(const std::string& path) {
    RgbImage image;
    const std::string bytes = RunTool("convert '" + path + "' -depth 8 ppm:-", false);
    int w = 0, h = 0, max = 0, used = 0;
    // %n records how much of the P6 header was read. With -depth 8 the maximum must be 255, and
    // any other maximum counts as failure.
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255) return image;
    // One whitespace byte separates the maximum from the pixel data, hence the +1. A 2 x 1 image
    // needs 6 pixel bytes after it.
    const size_t start = static_cast<size_t>(used) + 1, size = static_cast<size_t>(w) * h * 3;
    // Output that is too short leaves the image invalid instead of reading past the end.
    if (bytes.size() < start + size) return image;
    image.width = w;
    image.height = h;
    image.rgb.assign(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start + size));
    return image;
}
