// Writes numbered PPM pictures as one MPEG movie through the movie writer, reading each
// frame only when the encoder asks for it: bench_movie PATTERN COUNT OUT.mpg, where
// PATTERN is a printf pattern for the frame number ("f%02d.ppm").
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/settings.h"
#include "base/text.h"
#include "core/dib.h"
#include "core/outstream.h"
#include "movie/movie.h"
#include "platform/native/host_native.h"

namespace {

// A binary PPM (P6, 8 bits) as a 24-bit picture; false when it is not one.
bool ReadPpm(const std::string& path, CDib* dib) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    int w = 0, h = 0, max = 0;
    const bool header = std::fscanf(f, "P6 %d %d %d", &w, &h, &max) == 3 && std::fgetc(f) != EOF && max == 255;
    bool ok = header && w > 0 && h > 0 && dib->Create(w, h, 24) != nullptr;
    std::string row(static_cast<size_t>(w) * 3, '\0');
    for (int y = 0; ok && y < h; ++y) {
        ok = std::fread(&row[0], 1, row.size(), f) == row.size();
        uint8_t* d = dib->Row(h - 1 - y);
        for (int x = 0; ok && x < w; ++x) {
            d[3 * x] = static_cast<uint8_t>(row[3 * x + 2]);
            d[3 * x + 1] = static_cast<uint8_t>(row[3 * x + 1]);
            d[3 * x + 2] = static_cast<uint8_t>(row[3 * x]);
        }
    }
    std::fclose(f);
    return ok;
}

class PpmFrames : public MovieFrameSource {
public:
    PpmFrames(std::string pattern, int count) : pattern_(std::move(pattern)), count_(count) {
        ReadPpm(FormatText(pattern_.c_str(), 0), &first_);
    }
    int Count() const override { return count_; }
    int Width() const override { return first_.width; }
    int Height() const override { return first_.height; }
    MovieFrame Frame(int i) override {
        if (!ReadPpm(FormatText(pattern_.c_str(), i), &current_)) return {};
        return {current_.bits, current_.width, current_.height, current_.rowBytes};
    }

private:
    std::string pattern_;
    int count_;
    CDib first_;
    CDib current_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PATTERN COUNT OUT.mpg\n", argv[0]);
        return 2;
    }
    NativeHostEcho = true;
    AllowMPEGStats = 0;
    PpmFrames frames(argv[1], std::atoi(argv[2]));
    const int result = WriteReplacing(argv[3], [&](OutStream& out) { return EncodeMovie(out, frames, nullptr); });
    return result < 0 ? 1 : 0;
}
