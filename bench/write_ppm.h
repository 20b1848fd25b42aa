// The benchmark tools' output: a 24-bit picture written as a binary PPM, top row first,
// so that the reference tools' results can be compared with ours byte for byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/dib.h"

inline bool WritePpm(const char* path, const CDib& dib) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", dib.width, dib.height);
    std::vector<uint8_t> row(static_cast<size_t>(dib.width) * 3);
    bool ok = true;
    for (int y = dib.height - 1; y >= 0 && ok; --y) {
        const uint8_t* p = dib.Row(y);
        for (int x = 0; x < dib.width; ++x, p += 3) {
            row[3 * x + 0] = p[2];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[0];
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}
