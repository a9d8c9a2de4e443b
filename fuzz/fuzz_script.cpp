// Talk scripts from arbitrary bytes: the input, as a scene script in the game's archive, is
// read through the engine's loader and run as a scene (to its first stop, then skipped) on
// the game's own sandboxed state, under the game's memory cap and a fuzz-sized budget and
// clock.
//
// The archive is held in memory where the system allows it (a memfd, mounted through
// /proc/self/fd): writing and syncing a file on disk for every input took a third of the
// target's time. Elsewhere it is a file in the fuzzer's own folder.
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "adv/ScriptHost.h"
#include "framework/file/Mount.h"
#include "framework/file/PackWriter.h"
#include "framework/Host.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "frontend/KeyMap.h"
#include "platform/common/Utf.h"
#include "FuzzFolder.h"

namespace {

// Where the archive is mounted from: the program folder and the archive's name in it.
struct stArchivePlace {
    std::filesystem::path m_Folder;
    std::string m_Name;
};

const stArchivePlace& ArchivePlace() {
    static const stArchivePlace place = [] {
        // The working folder is the fuzzer's own all the same (FuzzFolder.h).
        const std::filesystem::path& folder = FuzzFolder("script");
        const int fd = ::memfd_create("kaliso-fuzz-script", 0);
        if (fd >= 0 && std::filesystem::exists("/proc/self/fd/" + std::to_string(fd)))
            return stArchivePlace{"/proc/self/fd", std::to_string(fd)};
        if (fd >= 0) ::close(fd);
        return stArchivePlace{folder, "data.bin"};
    }();
    return place;
}

// Limits sized for a fuzzer, which must try hundreds of inputs a second: a script that runs to
// the game's own budget and clock (ten million units, three seconds) is as good a test of the
// stop at a small fraction of them, and a fuzzer's inputs run to them all the time. A stop by
// either is an answer like any other, never a finding.
constexpr int64_t kFuzzBudget = 50'000;
constexpr std::chrono::milliseconds kFuzzClock{5};
// The set-up (the archive's empty lib.lua and regData.lua) is no part of the input, and must
// succeed: on the fuzz clock, a process descheduled for a few milliseconds on a busy machine
// had it stopped, and the target abort. It runs on a clock no machine meets.
constexpr std::chrono::hours kSetUpClock{1};

class FuzzLayer : public BasicADVLayer {
public:
    FuzzLayer()
        : BasicADVLayer(std::make_shared<NullDrawPhysicalLayer>(), std::make_shared<NullFontPhysicalLayer>(),
                        std::make_shared<InputFunctionLayer>()),
          m_Screen(std::make_shared<NullADVDrawLayer>(m_DrawList)) {
        m_Limits.SetTimeLimit(kSetUpClock);
    }
    // The input's scene runs on the fuzz limits from here on.
    void LimitTheScene() {
        m_Limits.SetBudget(kFuzzBudget);
        m_Limits.SetTimeLimit(kFuzzClock);
    }
    std::shared_ptr<ADVDrawLayer> GetDrawLayer() override { return m_Screen; }
    std::shared_ptr<ADVDrawLayer> m_Screen;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bom = "\xEF\xBB\xBF";
    Dorvik::File::CPackWriter pack;
    pack.AddData("TALK\\SCRIPT\\LIB.LUA", bom);
    pack.AddData("TALK\\SCRIPT\\REGDATA.LUA", bom);
    pack.AddData("TALK\\SCRIPT\\SCENARIO\\F.LUA", bom + std::string(reinterpret_cast<const char*>(data), size));
    const stArchivePlace& place = ArchivePlace();
    if (!pack.Write(place.m_Folder / place.m_Name)) std::abort();
    g_RootFolder = kit::FromUtf8(place.m_Folder.string());
    SetMountSlot(15, u"", kit::FromUtf8(place.m_Name));
    MountArchive(15);

    static bool keys = (SetDefaultKeyMap(), true);
    (void)keys;
    {
        FuzzLayer layer;
        BindTalkActions(*layer.m_Input, g_KeyMap[0]);
        if (!layer.LateSetUp()) std::abort();
        layer.LimitTheScene();
        layer.RequestScript("talk/script/scenario/f.lua");
        layer.Update();
        // The game skips a scene from its message window only: one that waits on a choice or
        // runs in its forced auto mode takes no skip, from the player either, and may run on.
        const bool skips = layer.m_State == SCENE_MESSAGE;
        g_KeyStates[1] = 0x80;  // Escape: skip the scene
        layer.Update();
        g_KeyStates[1] = 0;
        layer.Update();
        if (skips && !layer.IsFinished()) std::abort();
    }
    ClearMounts();
    return 0;
}
