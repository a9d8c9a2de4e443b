// Skipping a talk scene runs its script to the end in one frame, on one budget of work: one
// skip of a 10,000-message scene. And the frame of a scene that recurses without end.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

// A data folder holding the set-up scripts and one scene, mounted, with a host set up on it.
class TalkBench {
public:
    explicit TalkBench(const std::string& scene) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kaliso-bench-talk-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        m_Root = pattern;
        const std::string bom = "\xEF\xBB\xBF";
        Write(m_Root / "data/talk/script/lib.lua", bom);
        Write(m_Root / "data/talk/script/regData.lua", bom);
        Write(m_Root / "data/talk/script/scenario/scene.lua", bom + scene);
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Root);
        g_RootFolder = kit::FromUtf8(m_Root.string());
        SetMountSlot(15, u"data", u"");
        MountArchive(15);
        SetDefaultKeyMap();
        BindTalkActions(*m_Layer.m_Input, g_KeyMap[0]);
        if (!m_Layer.LateSetUp()) std::abort();
    }
    ~TalkBench() {
        ClearMounts();
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }

    std::filesystem::path m_Root, m_Previous;
    BenchLayer m_Layer;
};

void BM_SkipTenThousandMessages(benchmark::State& state) {
    TalkBench bench("local g = g_ADVObject\ng:active('A', 0)\n"
                    "for i = 1, 10000 do g:message('A', 'line', i % 3) g:changeBGM(i) end\n");
    BenchLayer& layer = bench.m_Layer;
    layer.m_Charas["A"] = stCharaEntry{"A", "<tume>A</tume>", {}, {}};
    for (auto _ : state) {
        layer.RequestScript("talk/script/scenario/scene.lua");
        layer.Update();
        g_KeyStates[1] = 0x80;
        layer.Update();
        g_KeyStates[1] = 0;
        layer.Update();
        if (!layer.IsFinished()) state.SkipWithError("the scene did not end");
        layer.EndScene();
    }
}
BENCHMARK(BM_SkipTenThousandMessages)->Unit(benchmark::kMillisecond);

// A runaway recursion in a scene: the frame that runs it into the stack's limit and reports
// it (the report lists 30 of its some hundred thousand levels).
void BM_RunawayRecursionReport(benchmark::State& state) {
    TalkBench bench("local function f(n) return 1 + f(n + 1) end\nf(1)\n");
    BenchLayer& layer = bench.m_Layer;
    // The reports go to the standard output stream: away from the results while it runs.
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    for (auto _ : state) {
        layer.RequestScript("talk/script/scenario/scene.lua");
        layer.Update();
        if (!layer.IsFinished()) state.SkipWithError("the scene did not end");
        layer.EndScene();
    }
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(null);
}
BENCHMARK(BM_RunawayRecursionReport)->Unit(benchmark::kMillisecond);

}  // namespace
