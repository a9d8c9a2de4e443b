// libFuzzer target: outside bytes as a script's message text, parsed as markup and laid out
// as a message body (clipped, letter by letter, stepped to its end) and as a static string,
// with the game's layout values on a font of known metrics.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/support/FakeTalkFont.h"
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
    testsupport::FakeTalkFont font;
    const CADVRect clip(320, 520, 655, 160);
    try {
        SentStringLayout message;
        message.Build(layout, font, CADVPoint(318, 500), text, 0, 0xFFFFFFFF, &clip);
        for (int i = 0; i < 400 && message.IsMessageBusy() != 0; ++i) message.Step(false);
        StringLayout name;
        name.Build(layout, font, CADVPoint(0, 0), text, nullptr);
    } catch (const MarkupError&) {
    }
    return 0;
}
