// Signs with a speech bubble: the tutorial sign explains a rule, the hint sign tells where a
// star fragment lies (only once the world's hint was bought in the shop). The bubble fades in
// while the heroine is within reach and out when she leaves; play goes on meanwhile.
//
// Placement values read: m_Mode the text (tutorial 0-21; hint: the fragment index 0-2, one
// sign also 3); m_ParamA the sign's look.
#pragma once

#include "stagecore/EnemyObjectBase.h"

constexpr int BUBBLE_WIDTH = 504;

class Tutorialobj : public cEnemyObjectBase {
public:
    Tutorialobj();
    void Hit() override;
    void Draw() override;

    int m_BobCounter = 0;
    float m_BobOffset = 0.0f;
    float m_BobSpeed = 0.0f;
    float m_BubbleX = 0.0f;
    float m_BubbleY = 0.0f;
    float m_BubbleWidth = static_cast<float>(BUBBLE_WIDTH);
    int m_BubbleAlpha = 0;
    uint8_t m_Open = 0;

protected:
    // The hop, the reach test and the fade of one play frame.
    void Bob();
    void ReachAndFade();
    // Where the bubble goes this draw (kept on screen), then its three slices.
    void DrawBubble(uint16_t priority);
    void DimBehindOptions();
    void DrawIcon(int firstFrame, int period, uint16_t priority);
};

class SecretMoonHintobj : public Tutorialobj {
public:
    SecretMoonHintobj();
    void Hit() override;
    void Draw() override;
};

// A sign's picture (look m_ParamA), its top `rise` px above its truncated position.
void DrawSignPicture(const cEnemyObjectBase& o, float rise);

// Whether the current world's fragment hint was bought in the current slot.
bool FragmentHintBought();
