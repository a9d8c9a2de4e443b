// A busy frame's worth of drawing for the draw benchmarks: a sheet image in a temporary
// folder, one set loaded as a whole image and sheet sets cut by a 16-frame table, and a
// fixed pseudo-random mix of image rectangles and sprite frames (some turned, flipped or
// clipped) queued and kept as requests.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/LoadList.h"

namespace bench {

// A 24-bit bottom-up BMP with a colour per 64-pixel block, enough for the kit to decode.
inline void WriteBmp(const std::filesystem::path& file, int width, int height) {
    const int row = (width * 3 + 3) & ~3;
    const uint32_t size = 54 + uint32_t(row) * uint32_t(height);
    std::string b(size, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + size_t(y) * size_t(row) + size_t(x) * 3;
            b[at] = char(40 + (x / 64) * 50);
            b[at + 1] = char(40 + (y / 64) * 50);
            b[at + 2] = char(200);
        }
    }
    std::ofstream(file, std::ios::binary).write(b.data(), std::streamsize(b.size()));
}

class SpriteScene {
public:
    // `sheetBlendKinds`: one sheet set (slots 2, 3, ...) per blend kind; the sprites go
    // round them, and every `imageEvery`-th request is an image rectangle of slot 1.
    SpriteScene(const char* name, int count, std::vector<int> sheetBlendKinds, int imageEvery) {
        CreateSpriteSets(SPRITE_SET_COUNT);
        m_Folder = std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        WriteBmp(m_Folder / "sheet.bmp", 256, 256);
        m_ImagePath = (m_Folder / "sheet.bmp").u16string();
        for (int i = 0; i < 16; ++i) {
            const int16_t x = int16_t((i % 4) * 64), y = int16_t((i / 4) * 64);
            m_Frames.push_back({x, y, 48, 40, 8, 12, 64, 64, 0, 0});
        }
        m_Images[0] = m_ImagePath.c_str();
        m_Table = {"bench", m_Frames, m_Images};
        LoadSpriteSet(m_ImagePath, g_SpriteSets[1].get(), 0, 1);
        for (size_t k = 0; k < sheetBlendKinds.size(); ++k) {
            QueueSpriteSetSheets(m_List, m_Table, g_SpriteSets[2 + k].get(), k % 2 == 0 ? 1 : 0, sheetBlendKinds[k]);
        }
        m_List.IsLoaded();

        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < count; ++i) {
            const uint16_t priority = uint16_t(next() >> 20);
            const float x = float(next() % 1280), y = float(next() % 720);
            if (i % imageEvery == 0) {
                DrawImage(g_SpriteSets[1].get(), {16, 16, 64, 32}, {x, y, 96, 48}, priority, int(next() & 0xFFFF),
                          0.5f, 0.5f, stColor(), int(next() % 4));
            } else {
                const float clip = (i % 7 == 0) ? 0.5f : 1.0f;
                CSpriteSet* set = g_SpriteSets[2 + size_t(i) % sheetBlendKinds.size()].get();
                DrawSprite(set, int(next() % 16), x, y, priority, (i % 3) ? 0 : 8192, 0, 0.5f, 0.5f, 1.5f, 1.5f,
                           stColor(255, 64, 64, 64), 1, 0, 0, clip, 1);
            }
        }
        m_Requests = g_DrawQueue;
        ClearDrawQueue();
    }
    ~SpriteScene() {
        ClearDrawQueue();
        m_List.Finish();
        DestroySpriteSets();
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    SpriteScene(const SpriteScene&) = delete;
    SpriteScene& operator=(const SpriteScene&) = delete;

    const std::vector<stDrawRequest>& Requests() const { return m_Requests; }
    // The sheet image every set draws from, and the frames of the sheet table.
    const std::u16string& ImagePath() const { return m_ImagePath; }
    const std::vector<stSpriteFrame>& Frames() const { return m_Frames; }

private:
    std::filesystem::path m_Folder;
    std::u16string m_ImagePath;
    std::vector<stSpriteFrame> m_Frames;
    const char16_t* m_Images[1] = {};
    stSpriteSheetDef m_Table{};
    Dorvik::Resource::AsyncLoadResourceList m_List;
    std::vector<stDrawRequest> m_Requests;
};

}  // namespace bench
