#include "adv/zemzemADV.h"

#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/sound/SoundPlayer.h"
#include "stagecore/CharacterManager.h"

zemzemADV::zemzemADV(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
                     std::shared_ptr<InputFunctionLayer> input)
    : BasicADVLayer(std::move(draw), std::move(font), std::move(input)),
      m_Screen(std::make_shared<NullADVDrawLayer>(m_DrawList)) {}

void zemzemADV::Update() {
    g_CharacterManager.UpdateActivation();
    BasicADVLayer::Update();
}

void zemzemADV::Draw() {
    g_CharacterManager.UpdateEffects();
    BasicADVLayer::Draw();
}

void zemzemADV::ChangeBgm(int id) { g_BgmManager.Play(id); }

void zemzemADV::PlaySe(int n) {
    SoundPlayer::CSoundPlayer* const sounds[] = {g_Se_bossbrake, g_Se_secretmoon, g_Se_magicget};
    if (n >= 0 && n < 3 && sounds[n]) sounds[n]->Play();
}

void zemzemADV::PlayConfirmSound() {
    if (g_Se_titledecide) g_Se_titledecide->Play();
}
