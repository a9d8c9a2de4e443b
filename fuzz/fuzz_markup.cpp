// libFuzzer target: outside bytes as a script's message text, parsed as markup and laid out
// as a message body (clipped, letter by letter, stepped and drawn to its end through the draw
// list) and as a static string, with the game's layout values on a font of known metrics.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/support/FakeTalkFont.h"
#include <memory>

#include "adv/DrawFunctionLayer.h"
#include "adv/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    stMessageLayout layout;
    SetGameMessageLayout(layout);
    layout.m_PunctuationSpacing = 3;
    static int picture;
    layout.m_IconResolver = [](const std::string& name, CADVRect& src, uint32_t& colour) -> TalkImage {
        src = CADVRect(0, 0, 30.5f, 30);
        colour = 0xFFFFFFFF;
        return name.empty() ? nullptr : &picture;
    };
    auto font = std::make_shared<testsupport::FakeTalkFont>();
    DrawFunctionLayer list(std::make_shared<NullDrawPhysicalLayer>(), font);
    const CADVRect clip(320, 520, 655, 160);
    try {
        auto message = MakeADVShared<SentStringDrawObject>(CADVPoint(318, 500));
        message->Build(layout, *font, text, 0, 0xFFFFFFFF, &clip);
        list.Insert(1, message);
        for (int i = 0; i < 400 && message->GetTimer() != 0; ++i) {
            list.StepAll(i == 200);
            list.DrawAll();
        }
        auto name = MakeADVShared<StringDrawObject>(CADVPoint(0, 0));
        name->Build(layout, *font, text, nullptr);
        name->SetPosition(CADVPoint(153 - static_cast<float>(static_cast<int>(name->m_Size.m_W / 2)), 513));
        list.Insert(0, name);
        list.StepAll(false);
        list.DrawAll();
    } catch (const MarkupError&) {
    }
    return 0;
}
