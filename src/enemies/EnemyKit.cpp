/*
 * Shared enemy helpers: copying a class's default row onto a new object, turning the facing bit
 * into x positions, angles and signs, and passing shots and spawns to the character manager with
 * fixed defaults. Walking frames come from the anim timer alone. The placement magic switch in
 * m_MapFloat[0] is read once at 1 and then set to 2, so later calls answer 2 and leave the magic
 * alone.
 */
#include "enemies/EnemyKit.h"

#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"

namespace enemykit {

void ApplyRow(cEnemyObjectBase& o, const stEnemyRow& row) {
    o.m_Kind = row.kind;
    o.m_Facing = row.facing;
    o.m_Radius = row.radius;
    o.m_HalfX = row.halfX;
    o.m_HalfH = row.halfH;
    o.m_Hp = row.hp;
    // A negative row maxHp leaves m_MaxHp untouched; any other value makes the maximum equal to
    // the row's HP.
    if (row.maxHp >= 0.0f) o.m_MaxHp = row.hp;
    o.m_Exp = row.exp;
    o.m_DropCoins[0] = row.coins;
    o.m_DropLifeUp = row.lifeUps;
    o.m_HurtsPlayer = row.hurtsPlayer;
    o.m_Damageable = row.damageable;
    o.m_Platform = row.platform;
    o.m_Stompable = row.stompable;
    o.m_FixedBox = row.fixedBox;
    o.m_CarriedMagic = row.magic;
    o.m_InitialMagic = row.magic;
}

// RandomMod(65537) yields 0-65536, so one full turn can come up as well.
int RandomAngle() { return objmath::RandomMod(65537); }

int WalkFacing(cEnemyObjectBase& o, int base) {
    // Only an exact zero speed falls back to facing the heroine; any movement decides by its sign.
    if (o.m_Vx == 0.0f) return HeroineFacing(o, base);
    return base + (o.m_Vx < 0.0f ? 1 : 0);
}

int HeroineFacing(cEnemyObjectBase& o, int base) { return base + (o.IsPlayerLeft(0) ? 1 : 0); }

float AheadX(const cEnemyObjectBase& o, float d) { return FacesLeft(o) ? o.m_PrevX - d : o.m_PrevX + d; }

int AngleByFacing(const cEnemyObjectBase& o) { return FacesLeft(o) ? 32768 : 0; }

float SignedByFacing(const cEnemyObjectBase& o, float v) { return FacesLeft(o) ? -v : v; }

void Fire(const stShot& s) {
    g_CharacterManager.SpawnEnemyBullet(s.x, s.y, s.move, s.look, s.speed, s.angle, s.step, s.lifetime, s.turnFrames,
                                        s.keep, s.strength);
}

void SpawnActive(int id, float x, float y, int mode, float speed, float paramA, float paramB) {
    g_CharacterManager.SpawnObject(id, x, y, mode, speed, paramA, paramB, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f,
                                   1.0f);
}

void WalkingFrame(cEnemyObjectBase& o) {
    if (o.m_AnimTimer >= 40) o.m_AnimTimer = 0;
    // The timer wraps at 40 and each pose lasts 10 frames; for example, a timer of 27 gives pose
    // 2.
    o.m_AnimFrame = static_cast<int16_t>(o.m_AnimTimer / 10);
}

int ApplyMagicSwitch(cEnemyObjectBase& o, const int (&byMode)[6], bool clearOnZero) {
    const float s = o.m_MapFloat[0];
    if (s == 1.0f) {
        // The kind changes only for modes 0-5 with a table entry of 0 or more, but the current
        // kind is still copied to the initial magic and the switch is still set to 2.
        if (o.m_Mode >= 0 && o.m_Mode < 6 && byMode[o.m_Mode] >= 0) o.m_CarriedMagic = byMode[o.m_Mode];
        o.m_InitialMagic = o.m_CarriedMagic;
        o.m_MapFloat[0] = 2.0f;
        return 1;
    }
    if (s == 0.0f) {
        if (clearOnZero) o.m_CarriedMagic = 0;
        return 0;
    }
    return 2;
}

}  // namespace enemykit
