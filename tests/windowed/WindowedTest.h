// Shared fixture of the windowed tests: each test opens the kit on the X display and closes it
// again, the tests one after another in one process.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/App.h"
#include "framework/Host.h"
#include "framework/draw/DrawQueue.h"
#include "platform/Kit.h"
#include "platform/sdl/SdlTestHooks.h"

// Keeps the GL driver (Mesa's *_dri.so) loaded to the end of the process: SDL unloads it
// at shutdown, and the leak checker could then neither name nor suppress the driver's own
// leaks (see lsan.supp).
inline void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

// Keeps one connection to the X server open for the whole test program. The server resets when
// its last client leaves, and a window opened during the reset finds no display (the kit then
// fails to start; it never falls back to a windowless driver): with each test opening and
// closing the program's only connection, starts failed at random. libX11 is loaded at run time,
// so the tests need no X headers.
inline void HoldDisplayOpen() {
    static void* const display = [] {
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NODELETE);
        auto open = library ? reinterpret_cast<void* (*)(const char*)>(dlsym(library, "XOpenDisplay")) : nullptr;
        void* opened = nullptr;
        // The server may be resetting just now, after the previous program's end.
        for (int attempt = 0; open && !opened && attempt < 50; ++attempt) {
            opened = open(nullptr);
            if (!opened) usleep(100000);
        }
        return opened;
    }();
    (void)display;
}

// A presented frame read back: 0xAARRGGBB, top row first.
struct stFrame {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
};

class WindowedTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run on scripts/on-xvfb)";
        HoldDisplayOpen();
        // The tests of the program may run one after another in a process: each starts from
        // a kit that never started and the screen settings and letterbox a fresh game has.
        ResetKitSettings();
        g_ScreenSettings = stScreenSettings{};
        g_LogicalWidth = g_LogicalHeight = 0;
        g_FrameworkHost = stFrameworkHost{};
        g_DrawQueue.clear();
    }
    void TearDown() override {
        KeepGlDriverLoaded();
        if (GetKitSettings().started) ShutdownKit();
        DetachTestPads();
    }

    // Starts the kit with a window of the given size and frame read-back on.
    void Start(int width = 1280, int height = 720) {
        SetWindowCaption(u"kit test");
        SetBackBufferMode(width, height, 32, 60);
        ASSERT_EQ(StartupKit(), 0) << KitStartupFailure();
        KeepGlDriverLoaded();
        EnableFrameReadBack(1);
    }

    // Presents and reads the frame back.
    static stFrame PresentAndRead() {
        stFrame f;
        EXPECT_EQ(PresentBackBuffer(), 0);
        EXPECT_EQ(ReadBackFrame(f.pixels, f.w, f.h), 0);
        return f;
    }
};
