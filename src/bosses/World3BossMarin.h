// Marin of the world-3 duo: a stage object the map places in the arena and the world-3
// controller commands through her mode field. She is hit like an ordinary enemy, shows the
// small HP gauge, carries an aura of her own and bounces falling things off her parasol.
// Aqua, her partner, derives from her for the aura, the down rule and the dizzy stars.
#pragma once

#include <cstdint>
#include <memory>

#include "stagecore/BossBase.h"
#include "stagecore/EnemyObjectBase.h"

namespace duo {

constexpr int KIND_MARIN = 274;
constexpr int KIND_AQUA = 275;
// The commands both partners understand besides 0 (free) and 1-8 (their attacks).
constexpr int COMMAND_FREE = 0;
constexpr int COMMAND_DOWN = 20;
// The partners' fall-back x and the bottom band they are pushed out of, fitted to the arena.
constexpr float ARENA_CENTRE_X = 640.0f;
constexpr float BOTTOM_BAND = 110.0f;

// The x of the last object of that kind in the stage list; 0 when there is none.
float LastStageObjectX(int kind);

}  // namespace duo

class World3Boss_Marin : public cEnemyObjectBase {
public:
    int m_StarFrame = 0;  // dizzy stars over the down pose, 0-3
    stBossAura m_Aura;

    World3Boss_Marin();
    ~World3Boss_Marin() override;

    void Move() override;
    void TakeDamage(float damage) override;
    void Draw() override;
    // The partners' aura: the boss aura's count-down with a single layer.
    virtual void DrawAura();
    virtual void SetAura(int frames, int cell, int angle, int alpha, float scale);

protected:
    // How a partner goes down: her down pose (the pair base, 14 for Marin) and her voice set
    // with the line per controller phase 0, 1 and 2.
    struct stDownRule {
        int poseBase;
        void (*voice)(uint32_t);
        uint32_t phaseVoices[3];
    };
    // The shared damage rule: the hit while not invincible, then the down handling whenever
    // HP is 0 or less (coins and voice once per down).
    void TakeDownDamage(float damage, const stDownRule& rule);
    // The dizzy stars over the down pose at that frame.
    void DrawDizzyStars(int frame);
    // The flash where something bounces off her: toward the 16-bit angle a from her centre.
    void BounceSparks(int a);
    // Back to the arena's top when she fell out of the map.
    void ReturnIfFallen();
    // The box again, and out of the bottom band.
    void KeepAboveBottomBand();
    // The pose the controller's revival sets: falls in the down pose until the next command.
    void FallDown(int poseBase);
    // True when she stands right of the heroine.
    bool RightOfHer() { return IsPlayerLeft(0); }
    // Starts another command from the next frame on, its sub-state and timer at 0.
    void Command(int command);

private:
    void Flight();
    void LobRain();
    void BigBubbles();
    void JellyfishRain();
    void SpikeRain();
    void WalkAndBubbles();
    void DuoFlight();
    void Free();
    void ParasolBounce();
    void Aura();
};

std::unique_ptr<cEnemyObjectBase> CreateWorld3Boss_Marin();
