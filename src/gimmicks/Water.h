// Water (kind 12): the one source of the in-water state. A box of water, or, with m_ParamA 1,
// the whole stage. Every frame its Hit flags the heroine, the stage objects, the enemy bullets
// and the player shots inside; the box also runs the water-hover surface, the entry splash, the
// music's underwater layer and the air meter. Its Move pushes her along a current and raises
// and lowers the surface with the tide.
//
// Placement: m_ParamA 1 whole stage; m_Mode width and m_Vx depth in tiles; m_MapFloat[0] 1 the
// air meter runs; m_MapInt[6] current strength (px per frame) and m_MapInt[3] its angle;
// m_MapInt[1] and m_MapInt[2] the two tide targets (px, 0 none); m_MapInt[5] the front layer's
// alpha (0 means 100).
#pragma once

#include "stagecore/EnemyObjectBase.h"

class cPlayer;

class Water : public cEnemyObjectBase {
public:
    // How far the tide has lifted the surface above its placed top (px).
    float m_TideOffset = 0.0f;
    int m_TidePhase = 0;  // 0 toward the first target, 1 toward the second

    Water();
    void Move() override;
    void Hit() override;
    void Draw() override;
    // The box is the water's own (set by Hit); the base's centred box would overwrite it.
    void UpdateHitBox() override {}

    bool WholeStage() const { return m_ParamA == 1.0f; }

private:
    struct stWaterBox {
        float left, right, top, bottom;
        bool Contains(float x, float y) const { return left < x && x < right && top < y && y < bottom; }
    };
    stWaterBox BuildBox() const;
    // The flags for everything but the heroine; `whole` for whole-stage water.
    void FlagObjects(const stWaterBox& box, bool whole);
    void FlagShots(const stWaterBox& box, bool whole);
    void SteamFire(const stWaterBox& box, bool whole);
    bool StandOnSurface(cPlayer& p, const stWaterBox& box);
    void HeroineInBox(cPlayer& p, const stWaterBox& box);
    void EntrySplash(cPlayer& p, const stWaterBox& box);
    void AirMeter(cPlayer& p);
    void Current();
    void Tide();
    void DrawBox();
    void DrawWholeStage();
};
