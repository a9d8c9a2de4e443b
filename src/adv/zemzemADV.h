// The game's talk layer: the script host with the game's talk screen, music, sounds and
// voices, the stage's map objects and effects kept alive under a scene, and the Lua names by
// which scripts reach the game itself ("quelADV", the wipe and the effect spawner).
#pragma once

#include "adv/ScriptHost.h"
#include "adv/zemzemADVDrawLayer.h"

namespace SoundPlayer {
class CSoundPlayer;
}

class zemzemADV : public BasicADVLayer {
public:
    zemzemADV(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
              std::shared_ptr<InputFunctionLayer> input);
    ~zemzemADV() override;

    // The stage's map objects keep their activation while a scene runs over a stage.
    void Update() override;
    // The map effects step and draw under the scene.
    void Draw() override;
    void ChangeBgm(int id) override;
    void PlaySe(int n) override;
    // Plays "voice/<name>_NNN.wav"; its length in frames, -1 when it cannot be loaded.
    int PlayVoice(const std::u16string& name, int number) override;
    void PlayConfirmSound() override;
    std::shared_ptr<ADVDrawLayer> GetDrawLayer() override { return m_Screen; }
    void RegisterLuaExtensions() override;
    // Stops the voice, then ends the scene.
    void EndScene() override;

    // --- "quelADV" ---
    void LuaSetMessagePos(int x, int y);
    void LuaResetMessagePos();
    void LuaSetEndingMode(int n);
    void LuaSetDefaultMode(int n);

    std::shared_ptr<zemzemADVDrawLayer> m_Screen;
    SoundPlayer::CSoundPlayer* m_Voice = nullptr;

private:
    void StopVoice();
};

// The voice file of a speaker's numbered line: "voice/<name>_NNN.wav".
std::u16string VoicePath(const std::u16string& name, int number);
