// The cost of painting a large picture fitted into a window, against the cost of decoding
// it, under Wine: the picture is loaded through the real loading pipeline (once, then
// timed over repeated loads of the same file), then drawn into a 1280x1024 window at the
// fitted size the way the main window draws it (StretchDIBits, COLORONCOLOR) many times;
// and shrunk once to the fitted size (as the main window keeps it) and drawn 1:1.
//
//   lumora_bench_paint.exe FILE [ROUNDS]
//
// Prints the medians in milliseconds and the ratios to the decode.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/current_image.h"
#include "open/open.h"
#include "ops/resize.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcW(window, message, w, l);
}

HWND MakeWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"LumoraPaintBench";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(u"LumoraPaintBench", u"paint", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 1024,
                                nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return window;
}

// Draws `dib` into the DC at (0, 0) in the size given, and waits until GDI is done.
void Draw(HDC dc, const CDib& dib, int width, int height) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, width, height, 0, 0, dib.width, dib.height, dib.bits,
                  reinterpret_cast<const BITMAPINFO*>(dib.info), DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lumora_bench_paint.exe FILE [ROUNDS]\n");
        return 2;
    }
    char path[4096];
    WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, path, sizeof path, nullptr, nullptr);
    char count[32] = "9";
    if (argc > 2) WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, count, sizeof count, nullptr, nullptr);
    const int rounds = std::max(1, std::atoi(count));
    if (LoadImageFile(std::string(path)) < 0) return 1;
    std::vector<double> decode, stretched, oneToOne;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        if (LoadImageFile(std::string(path)) < 0) return 1;
        decode.push_back(Ms(start));
    }
    HWND window = MakeWindow();
    RECT client;
    GetClientRect(window, &client);
    const CDib& dib = CurrentImage.dib;
    // The fitted size: the whole picture in the client area, its aspect kept.
    int width = client.right, height = static_cast<int>(static_cast<long long>(client.right) * dib.height / dib.width);
    if (height > client.bottom) {
        height = client.bottom;
        width = static_cast<int>(static_cast<long long>(client.bottom) * dib.width / dib.height);
    }
    HDC dc = GetDC(window);
    Draw(dc, dib, width, height);
    // The copy the main window draws from: the picture shrunk once to the fitted size.
    CDib scaled;
    scaled.Create(width, height, 24);
    const auto scaleStart = Clock::now();
    SampleInto(dib, scaled);
    const double scaleMs = Ms(scaleStart);
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        Draw(dc, dib, width, height);
        stretched.push_back(Ms(start));
        start = Clock::now();
        Draw(dc, scaled, width, height);
        oneToOne.push_back(Ms(start));
    }
    ReleaseDC(window, dc);
    DestroyWindow(window);
    const double d = Median(decode), s = Median(stretched), o = Median(oneToOne);
    std::printf("%dx%d picture fitted to %dx%d in a 1280x1024 window (median of %d; ratio = / decode)\n", dib.width,
                dib.height, width, height, rounds);
    std::printf("  decode (a repeated load)            %8.2f ms\n", d);
    std::printf("  paint, StretchDIBits COLORONCOLOR   %8.2f ms  ratio %.3f\n", s, s / d);
    std::printf("  paint of the copy shrunk once       %8.2f ms  ratio %.3f  (the scaling once: %.2f ms)\n", o, o / d,
                scaleMs);
    return 0;
}
