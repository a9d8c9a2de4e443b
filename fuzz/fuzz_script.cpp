// Talk scripts from arbitrary bytes: the input, as a scene script in the game's archive, is
// read through the engine's loader and run as a scene (to its first stop, then skipped) on
// the game's own sandboxed state, under the game's budget and memory cap.
#include <unistd.h>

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

const std::filesystem::path& Folder() { return FuzzFolder("script"); }

class FuzzLayer : public BasicADVLayer {
public:
    FuzzLayer()
        : BasicADVLayer(std::make_shared<NullDrawPhysicalLayer>(), std::make_shared<NullFontPhysicalLayer>(),
                        std::make_shared<InputFunctionLayer>()),
          m_Screen(std::make_shared<NullADVDrawLayer>(m_DrawList)) {}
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
    if (!pack.Write(Folder() / "data.bin")) std::abort();
    g_RootFolder = kit::FromUtf8(Folder().string());
    SetMountSlot(15, u"", u"data.bin");
    MountArchive(15);

    static bool keys = (SetDefaultKeyMap(), true);
    (void)keys;
    {
        FuzzLayer layer;
        BindTalkActions(*layer.m_Input, g_KeyMap[0]);
        if (!layer.LateSetUp()) std::abort();
        layer.RequestScript("talk/script/scenario/f.lua");
        layer.Update();
        g_KeyStates[1] = 0x80;  // Escape: skip the scene
        layer.Update();
        g_KeyStates[1] = 0;
        layer.Update();
        if (!layer.IsFinished()) std::abort();
    }
    ClearMounts();
    return 0;
}
