/*
 * Sets up lifts and rail pieces from their data rows, plays the lift sound, and draws a lift as a
 * row of 40-pixel cells taken from one sprite row. DrawLift runs during Draw and rewrites m_HalfX
 * from the tile count it is given, so the half width a row sets only stands until the first draw.
 */
#include "gimmicks/LiftKit.h"

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"

namespace liftkit {

void ApplyLiftRow(cLiftBase& lift, const stLiftRow& row) {
    lift.m_Kind = row.kind;
    lift.m_SolidTop = 1;
    lift.m_SolidBlock = 0;
    lift.m_AlwaysActive = 1;
    lift.m_HalfX = row.halfX;
    lift.m_HalfH = 20.0f;
    lift.m_Radius = 20.0f;
    lift.m_Hp = lift.m_MaxHp = 1.0f;
    lift.m_HurtsPlayer = 0;
    lift.m_Damageable = 0;
    lift.m_Riding = 0;
    lift.m_OnGrid = row.onGrid;
    lift.m_NoCollide = row.noCollide;
    lift.m_BounceAtEdges = row.bounceAtEdges;
}

void ApplyRailPieceDefaults(cEnemyObjectBase& piece, int kind) {
    piece.m_Kind = kind;
    piece.m_SolidTop = 0;
    piece.m_SolidBlock = 0;
    piece.m_AlwaysActive = 1;
    piece.m_OnGrid = 1;
    piece.m_HalfX = piece.m_HalfH = piece.m_Radius = 20.0f;
    piece.m_Hp = piece.m_MaxHp = 1.0f;
}

void PlayLiftOn() {
    // Skipped while g_Se_lift_on is null.
    if (g_Se_lift_on) g_Se_lift_on->Play();
}

}  // namespace liftkit

void cLiftBase::DrawLift(int widthTiles, float srcY, uint16_t priority) {
    // Replaces the row's half width: 4 tiles give 80.
    m_HalfX = 20.0f * static_cast<float>(widthTiles);
    CSpriteSet* set = SpriteSetAt(SPR_OBJECT);
    const stColor white(255, 255, 255, 255);
    const float y = static_cast<float>(objmath::TruncToInt(m_PrevY - 20.0f - g_Camera.m_Y));
    auto cell = [&](float srcX, float x) {
        ::DrawImage(set, stDrawRect(srcX, srcY, 40.0f, 40.0f),
                    stDrawRect(static_cast<float>(objmath::TruncToInt(x)), y, 40.0f, 40.0f), priority, 0, 0.5f, 0.5f,
                    white, 0);
    };
    cell(0.0f, m_PrevX - m_HalfX - g_Camera.m_X);
    // The cells between the two caps: 4 tiles give (160 - 80) / 40 = 2. With 1 tile this is -1, so
    // no middle cells are drawn, and both caps land on the same spot.
    const int middle = objmath::TruncToInt((2.0f * m_HalfX - 80.0f) / 40.0f);
    for (int k = 1; k <= middle; ++k) cell(40.0f, m_PrevX - m_HalfX + 40.0f * static_cast<float>(k) - g_Camera.m_X);
    cell(80.0f, m_PrevX + m_HalfX - 40.0f - g_Camera.m_X);
}
