// The small rules of a batch run: the output name, the size text and the movie's clock.
#include <cstdlib>

#include "base/text.h"
#include "core/filetype.h"
#include "platform/host.h"
#include "sheets/batch.h"

namespace {

constexpr uint32_t kDirectoryAttribute = 0x10;

// The types a batch writes; any other output type is written as JPEG.
FileType BatchWriteType(FileType type) {
    switch (type) {
    case FT_BMP: case FT_GIF: case FT_JPEG: case FT_TGA: case FT_PNG: case FT_MPEG: return type;
    default: return FT_JPEG;
    }
}

const char* BatchExtension(FileType type) {
    switch (type) {
    case FT_BMP: return "bmp";
    case FT_GIF: return "gif";
    case FT_TGA: return "tga";
    case FT_PNG: return "png";
    case FT_MPEG: return "mpg";
    default: return "jpg";
    }
}

// A whole number in `text` (blanks around it allowed): true with *value.
bool WholeNumber(const std::string& text, long* value) {
    const char* p = text.c_str();
    while (*p == ' ') ++p;
    char* end = nullptr;
    *value = std::strtol(p, &end, 10);
    if (end == p) return false;
    while (*end == ' ') ++end;
    return *end == 0;
}

}  // namespace

int MakeBatchOutputName(const std::string& inputPath, FileType inputType, std::string* out, FileType* saveType) {
    *saveType = inputType;
    const size_t nameAt = FileNameOffset(inputPath);
    const std::string inputName = inputPath.substr(nameAt);
    if (Batch.outputSpec.empty()) {
        *out = inputPath.substr(0, nameAt) + "_" + inputName;
        return PathFits(*out) ? 0 : -1;
    }
    std::string spec;
    size_t specNameAt = 0;
    if (!HostFullPath(Batch.outputSpec, &spec, &specNameAt)) return -1;
    FileType type = FT_JPEG;
    if (FileTypeFromName(spec, &type) < 0) type = FT_JPEG;
    *saveType = BatchWriteType(type);
    std::string folder = spec.substr(0, specNameAt);
    std::string name = CutExtension(spec.substr(specNameAt));
    // A name that is an existing folder is the folder to write into.
    HostFileFacts facts;
    if (!name.empty() && HostGetFileFacts(spec, &facts) && (facts.attributes & kDirectoryAttribute) != 0) {
        folder = JoinPath(spec, "");
        name.clear();
    }
    if (name.empty() || name[0] == '*') name = CutExtension(inputName);
    *out = folder + name + "." + BatchExtension(*saveType);
    return PathFits(*out) ? 0 : -1;
}

bool SizeTextFactors(const std::string& text, int W, int H, ResizeRequest* request, bool* keepAspect) {
    const size_t star = text.find('*');
    if (star == std::string::npos || W <= 0 || H <= 0) return false;
    long w = 0, h = 0;
    if (!WholeNumber(text.substr(0, star), &w) || !WholeNumber(text.substr(star + 1), &h)) return false;
    if (w > 0 && h > 0) {
        request->xScale = static_cast<double>(w) / W;
        request->yScale = static_cast<double>(h) / H;
    } else if (w > 0) {
        request->xScale = request->yScale = static_cast<double>(w) / W;
        *keepAspect = false;
    } else if (h > 0) {
        request->xScale = request->yScale = static_cast<double>(h) / H;
        *keepAspect = false;
    } else {
        request->xScale = request->yScale = 1.0;
    }
    return true;
}

