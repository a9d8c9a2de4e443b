// Skipping a talk scene runs its script to the end in one frame: the only frame in which
// script work is unbounded. One skip of a 10,000-message scene.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "adv/ScriptHost.h"
#include "framework/Host.h"
#include "framework/file/Mount.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "frontend/KeyMap.h"
#include "platform/common/Utf.h"

namespace {

class BenchLayer : public BasicADVLayer {
public:
    BenchLayer()
        : BasicADVLayer(std::make_shared<NullDrawPhysicalLayer>(), std::make_shared<NullFontPhysicalLayer>(),
                        std::make_shared<InputFunctionLayer>()),
          m_Screen(std::make_shared<NullADVDrawLayer>(m_DrawList)) {}
    std::shared_ptr<ADVDrawLayer> GetDrawLayer() override { return m_Screen; }
    std::shared_ptr<ADVDrawLayer> m_Screen;
};

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
    std::fclose(f);
}

void BM_SkipTenThousandMessages(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kaliso-bench-talk-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path root = pattern;
    const std::string bom = "\xEF\xBB\xBF";
    Write(root / "data/talk/script/lib.lua", bom);
    Write(root / "data/talk/script/regData.lua", bom);
    Write(root / "data/talk/script/scenario/long.lua",
          bom + "local g = g_ADVObject\ng:active('A', 0)\n"
                "for i = 1, 10000 do g:message('A', 'line', i % 3) g:changeBGM(i) end\n");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    g_RootFolder = kit::FromUtf8(root.string());
    SetMountSlot(15, u"data", u"");
    MountArchive(15);
    SetDefaultKeyMap();

    BenchLayer layer;
    BindTalkActions(*layer.m_Input, g_KeyMap[0]);
    if (!layer.LateSetUp()) std::abort();
    layer.m_Charas["A"] = stCharaEntry{"A", "<tume>A</tume>", {}, {}};
    for (auto _ : state) {
        layer.RequestScript("talk/script/scenario/long.lua");
        layer.Update();
        g_KeyStates[1] = 0x80;
        layer.Update();
        g_KeyStates[1] = 0;
        layer.Update();
        if (!layer.IsFinished()) state.SkipWithError("the scene did not end");
        layer.EndScene();
    }
    ClearMounts();
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_SkipTenThousandMessages)->Unit(benchmark::kMillisecond);

}  // namespace
