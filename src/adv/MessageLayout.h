// The record that sizes and times message text, one per talk host.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "adv/PhysicalLayer.h"

struct stMessageLayout {
    int m_FontSize = 26;
    int m_RubySize = 13;
    uint16_t m_BodyStyle = 0;
    uint16_t m_RubyStyle = 0;
    uint32_t m_TextColour = 0xFFFFFFFF;
    uint32_t m_RubyColour = 0xFFFFFFFF;
    // The meaning of an option tag of the markup.
    std::function<void(const std::string& option, stMessageLayout& layout)> m_TextOption;
    // An icon name to its picture, source rectangle and colour.
    std::function<TalkImage(const std::string& name, CADVRect& src, uint32_t& colour)> m_IconResolver;
    int m_RubyLetterSpacing = 0;
    int m_LetterSpacing = 0;
    int m_LineGap = 0;
    int m_PunctuationSpacing = 0;
    int m_LetterWait = 4;
    int m_PauseWait = 20;
    int m_AfterMessageWait = 120;
    int m_VoiceExtraWait = 15;
    bool m_Auto = false;
};
