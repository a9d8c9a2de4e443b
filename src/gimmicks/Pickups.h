// The pickups the heroine collects by touch (the coin is the pool's, stagecore/Coin.h) and the
// two gimmicks that hand them out. Enemies, bosses, the base defeat, the shop and her own
// release command make hearts, extra lives and medals through the factory; these classes are
// the one definition of what those do.
//
// Placement values read:
// - LifeUP, OneUP: m_Mode 0 falls and collides, anything else stays; m_ParamA is the vertical
//   speed forced during the first two frames (drops pop up with a negative value).
// - MagicMedal: m_Mode the magic kind; m_Vx the sideways hop; m_ParamB the cool-down handed to
//   the slot; m_MapInt[4] non-zero = fixed; m_MapFloat[0] lifetime (0 none, exactly 300 = just
//   dropped by the heroine).
// - MedalMaker: m_Mode the kind it hands out.
// - ItemBlock: m_Mode the content (eItemBlockContent); m_Vx the medal's kind.
// - SecretMoon: m_Mode the fragment index 0..2 (the factory makes none for another value);
//   m_ParamA non-zero falls and collides, 0 floats.
#pragma once

#include "stagecore/EnemyObjectBase.h"

enum eItemBlockContent {
    ITEMBLOCK_COIN = 0,
    ITEMBLOCK_TEN_COINS = 1,
    ITEMBLOCK_LIFEUP = 2,
    ITEMBLOCK_ONEUP = 3,
    ITEMBLOCK_MEDAL = 10,
};

constexpr int OBJECT_MAGIC_MEDAL = 13;
constexpr int OBJECT_ONE_UP = 15;
constexpr int OBJECT_LIFE_UP = 430;
// A medal the heroine released herself carries this lifetime, and waits longer to be taken.
constexpr float DROPPED_MEDAL_LIFE = 300.0f;

// A heart: a tenth of her maximum health.
class LifeUP : public cEnemyObjectBase {
public:
    LifeUP();
    void Move() override;
    void Hit() override;
    void Draw() override;

protected:
    // Shared by the heart and the extra life: the sprite and its turning glow.
    struct stLook {
        float srcX, srcY, w, h;  // frame 0; the shine frames follow to the right
        float glowW, glowH;
        int glowTurn;  // per frame
    };
    void DrawLook(const stLook& look);
};

// An extra life; moves as the heart does. It posts no banner.
class OneUP : public LifeUP {
public:
    OneUP();
    void Hit() override;
    void Draw() override;
};

class MagicMedal : public cEnemyObjectBase {
public:
    MagicMedal();
    void Move() override;
    void Hit() override;
    void Draw() override;

private:
    bool Fixed() const { return m_MapInt[4] != 0; }
    void PushApart();
    bool PickUp();
};

// Keeps up to six medals of its kind in the stage, one at a time above itself.
class MedalMaker : public cEnemyObjectBase {
public:
    MedalMaker();
    void Move() override;
    void Draw() override;

private:
    // Medals of its kind anywhere in the stage, one resting on its spawn spot counting 11.
    int CountMedals() const;
};

// A solid block that a head hit from below (or a plain shot) opens once.
class ItemBlock : public cEnemyObjectBase {
public:
    ItemBlock();
    void Hit() override;
    void Draw() override;
    void Open();

private:
    bool HeadHit() const;
    bool ShotHit() const;
};

// A star fragment, three per stage.
class SecretMoon : public cEnemyObjectBase {
public:
    SecretMoon();
    void Move() override;
    void Hit() override;
    void Draw() override;
};
