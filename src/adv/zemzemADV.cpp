/*
 * Hosts the game's talk scripts on top of BasicADVLayer: it steps the character manager's
 * activation before each update and its effects before each draw, and plays music, numbered sound
 * effects and voices. Only one voice is held at a time in m_Voice; it is stopped before a new one
 * loads, when a scene ends, and on destruction. RegisterLuaExtensions exposes the host under
 * "quelADV", and two small view objects that check script numbers before calling the global wipe
 * and character managers.
 */
#include "adv/zemzemADV.h"

#include <cmath>
#include <cstdio>

#include "core/SaveGlobal.h"
#include "core/Wipe.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundFactory.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/sound/SoundPlayer.h"
#include "sprites/EffectObject.h"
#include "stagecore/CharacterManager.h"

namespace {

// The highest pattern the wipe has.
constexpr int kLastWipePattern = 18;

// What scripts reach as "cWipeManagerObj" and "cCharacterManagerObj": the game's wipe and
// effect spawner, behind a check of the number a script passes.
class WipeScriptView {
public:
    // Mended: a pattern outside the wipe's table is ignored here, never handed on.
    void WipeSet(int pattern) {
        // Patterns 0 to 18 inclusive are passed on; any other number does nothing.
        if (pattern >= 0 && pattern <= kLastWipePattern) g_WipeManager.WipeSet(pattern);
    }
};

class EffectScriptView {
public:
    // Mended: an effect kind outside the table of kinds is ignored here, never handed on.
    void CreateEffect(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep,
                      float scale, float value2, int life) {
        // The kind is passed on only when IsEffectKind accepts it.
        if (IsEffectKind(kind))
            g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2,
                                            life);
    }
};

// Static objects: Lua is given their addresses, which remain valid for as long as the program
// runs.
WipeScriptView g_WipeScriptView;
EffectScriptView g_EffectScriptView;

}  // namespace

// Example: name "a" and number 7 give "voice/a_007.wav"; 1234 gives "_1234". The digits are ASCII,
// so widening each byte to char16_t is exact.
std::u16string VoicePath(const std::u16string& name, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "_%03d.wav", number);
    std::u16string path = u"voice/" + name;
    for (const char* p = digits; *p; ++p) path += static_cast<char16_t>(*p);
    return path;
}

// The talk screen is built on the host's own draw list and keeps this host as a raw pointer.
zemzemADV::zemzemADV(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
                     std::shared_ptr<InputFunctionLayer> input)
    : BasicADVLayer(std::move(draw), std::move(font), std::move(input)),
      m_Screen(std::make_shared<zemzemADVDrawLayer>(m_DrawList, this)) {}

zemzemADV::~zemzemADV() { StopVoice(); }

void zemzemADV::Update() {
    g_CharacterManager.UpdateActivation();
    BasicADVLayer::Update();
}

void zemzemADV::Draw() {
    g_CharacterManager.UpdateEffects();
    BasicADVLayer::Draw();
}

void zemzemADV::ChangeBgm(int id) { g_BgmManager.Play(id); }

// Only 0, 1 and 2 play, and an effect whose global is null is skipped.
void zemzemADV::PlaySe(int n) {
    SoundPlayer::CSoundPlayer* const sounds[] = {g_Se_bossbrake, g_Se_secretmoon, g_Se_magicget};
    if (n >= 0 && n < 3 && sounds[n]) sounds[n]->Play();
}

void zemzemADV::PlayConfirmSound() {
    if (g_Se_titledecide) g_Se_titledecide->Play();
}

// Does nothing when no voice is held, so every path can call it.
void zemzemADV::StopVoice() {
    if (!m_Voice) return;
    m_Voice->Stop();
    m_Voice->Release();
    m_Voice = nullptr;
}

int zemzemADV::PlayVoice(const std::u16string& name, int number) {
    StopVoice();
    const std::u16string path = VoicePath(name, number);
    m_Voice = LoadSound(path.c_str(), g_VoiceGroupe, false);
    if (!m_Voice) return -1;
    // The volume is stored as a percentage: 80 becomes 0.8.
    m_Voice->SetVolume(static_cast<float>(g_VoiceVolume) / 100.0f);
    // A loaded voice that reports IsNull is released as well, and the result is −1.
    if (m_Voice->IsNull()) {
        StopVoice();
        return -1;
    }
    m_Voice->Play();
    // Length in 60-per-second frames, rounded up: 2.01 s gives 120.6, which becomes 121.
    return static_cast<int>(std::ceil(m_Voice->GetLengthSeconds() * 60.0));
}

void zemzemADV::EndScene() {
    StopVoice();
    BasicADVLayer::EndScene();
}

void zemzemADV::LuaSetMessagePos(int x, int y) {
    // The new position takes effect with the next ShowMessage.
    m_Screen->m_MessageX = static_cast<float>(x);
    m_Screen->m_MessageY = static_cast<float>(y);
}

void zemzemADV::LuaResetMessagePos() {
    m_Screen->m_MessageX = zemzemADVDrawLayer::kMessageX;
    m_Screen->m_MessageY = zemzemADVDrawLayer::kMessageY;
}

void zemzemADV::LuaSetEndingMode(int n) { m_Screen->SetEndingMode(n); }

void zemzemADV::LuaSetDefaultMode(int n) { m_Screen->SetDefaultMode(n); }

void zemzemADV::RegisterLuaExtensions() {
    lua_State* L = m_Lua;
    LuaClass<zemzemADV>(L, "quelADV")
        .Method("setMessagePos", &zemzemADV::LuaSetMessagePos)
        .Method("resetMessagePos", &zemzemADV::LuaResetMessagePos)
        .Method("setEndingMode", &zemzemADV::LuaSetEndingMode)
        .Method("setDefaultMode", &zemzemADV::LuaSetDefaultMode);
    // Scripts reach this host object through the global, using the methods registered just above.
    LuaSetGlobal(L, "g_QuellmoorADVObject", this);
    // Only these patterns have script names; WipeSet still accepts any number from 0 to 18.
    LuaEnum(L, "WipePaternNum",
            {{"None", cWipeManager::None},
             {"NoneWhite", cWipeManager::NoneWhite},
             {"Normal", cWipeManager::Normal},
             {"LeftSide", cWipeManager::LeftSide},
             {"Check", cWipeManager::Check},
             {"LeftFeed", cWipeManager::LeftFeed},
             {"LeftBlind", cWipeManager::LeftBlind},
             {"LeftFeed_white", cWipeManager::LeftFeed_white},
             {"LeftBlind_White", cWipeManager::LeftBlind_White},
             {"Blank", cWipeManager::Blank}});
    // Scripts get the checking views rather than the managers, so every script number passes
    // through the range checks above.
    LuaClass<WipeScriptView>(L, "cWipeManager").Method("WipeSet", &WipeScriptView::WipeSet);
    LuaSetGlobal(L, "cWipeManagerObj", &g_WipeScriptView);
    LuaClass<EffectScriptView>(L, "CharacterManager").Method("CreateEffect", &EffectScriptView::CreateEffect);
    LuaSetGlobal(L, "cCharacterManagerObj", &g_EffectScriptView);
}
