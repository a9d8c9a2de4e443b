// The game's talk layer: the script host with the game's music, sounds, map objects and
// talk screen.
#pragma once

#include "adv/ScriptHost.h"

class zemzemADV : public BasicADVLayer {
public:
    zemzemADV(std::shared_ptr<IDrawPhysicalLayer> draw, std::shared_ptr<IFontPhysicalLayer> font,
              std::shared_ptr<InputFunctionLayer> input);

    // The stage's map objects keep their activation while a scene runs over a stage.
    void Update() override;
    void Draw() override;
    void ChangeBgm(int id) override;
    void PlaySe(int n) override;
    void PlayConfirmSound() override;
    std::shared_ptr<ADVDrawLayer> GetDrawLayer() override { return m_Screen; }

    std::shared_ptr<ADVDrawLayer> m_Screen;
};
