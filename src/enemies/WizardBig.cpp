// The nine large wizards, the stages' mid-bosses: a name and an HP bar, longer spell patterns,
// and a falling death that still yields their magic and opens the stage's doors. Red, blue,
// green and pink have patterns of their own; the others repeat a small wizard's spell.
#include <memory>

#include "enemies/EnemyKit.h"
#include "enemies/ObjectCreators.h"
#include "enemies/WizardCast.h"
#include "framework/sound/SeCooldown.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"

namespace {

using namespace wizard;

constexpr int NO_SET = -1;

struct stBigWizard {
    int kind;
    float hp;
    int initialMagic;  // the creator's m_InitialMagic; the carried kind starts at 0
    int bossNameId;    // set while the mode is 0
    float scale;
    int magicSet, plainSet;  // the plain set, when there is one, is drawn while the switch is 0
};

const stBigWizard BIG[] = {
    {165, 45.0f, MAGIC_FIRE, 11, 3.0f, SPR_AKA_MAHOUTUKAI_BIG, NO_SET},
    {166, 60.0f, MAGIC_ICE, 12, 3.0f, SPR_AO_MAHOUTUKAI_BIG, NO_SET},
    {167, 60.0f, MAGIC_THUNDER, 13, 3.0f, SPR_KI_MAHOUTUKAI_BIG, NO_SET},
    {168, 60.0f, MAGIC_THUNDER, 14, 3.0f, SPR_PINK_MAHOUTUKAI_BIG, NO_SET},
    {169, 60.0f, MAGIC_THUNDER, 15, 1.0f, SPR_MURASAKI_MAHOUTUKAI_BIG, SPR_MURASAKI_MAHOUTUKAI},
    {170, 60.0f, MAGIC_WIND, 16, 3.0f, SPR_MIDORI_MAHOUTUKAI_BIG, NO_SET},
    // Kept: the light-blue wizard draws with the purple wizard's sets.
    {171, 60.0f, MAGIC_THUNDER, 17, 1.0f, SPR_MURASAKI_MAHOUTUKAI_BIG, SPR_MURASAKI_MAHOUTUKAI},
    {172, 65.0f, MAGIC_THUNDER, 18, 1.0f, SPR_BLACK_MAHOUTUKAI_BIG, SPR_BLACK_MAHOUTUKAI},
    {173, 70.0f, MAGIC_THUNDER, 19, 1.0f, SPR_WHITE_MAHOUTUKAI_BIG, SPR_WHITE_MAHOUTUKAI},
};

constexpr stCastShot BOLT = {EBMOVE_STRAIGHT, 39, 16.0f, FROM_SKY, 80.0f, -60.0f, AIM_FIXED, 16384.0f};

// The classes whose cast is a plain cycle; the large wizards' spells are silent unless a
// sound is given.
const stCastRow CASTS[] = {
    {.kind = 166, .mode = 1, .walk = WALK_EVERY, .cast = CAST_WALK, .flash = {30}, .at = {30, 45, 60}, .end = 60,
     .spell = SpellObject, .object = {.id = 506, .dx = 0.0f, .dy = -5.0f, .mode = 0, .speed = 2.0f}},
    {.kind = 166, .mode = 5, .walk = WALK_EVERY, .cast = CAST_WALK, .flash = {50}, .at = {60}, .end = 80,
     .spell = SpellShot, .shot = {EBMOVE_STRAIGHT, 45, 8.0f, FROM_SELF, 0.0f, 4.0f, AIM_HEROINE, 0.0f, 0.0f, 120.0f}},

    {.kind = 167, .mode = 0, .walk = WALK_EVERY, .cast = CAST_WALK, .flash = {30}, .at = {40}, .end = 50, .rest = 30,
     .spell = SpellShot, .shot = BOLT, .gate = GATE_ACTION},
    {.kind = 167, .mode = 1, .walk = WALK_EVERY, .cast = CAST_WALK, .flash = {30}, .at = {40}, .end = 50, .rest = 30,
     .spell = SpellShot, .shot = {EBMOVE_ACCEL, 36, 13.0f, FROM_SELF, 20.0f, -10.0f, AIM_FACING, 0.0f, -0.1f},
     .gate = GATE_ACTION},
    {.kind = 167, .mode = -1, .walk = WALK_EVERY, .cast = CAST_WALK, .flash = {30}, .end = 50, .rest = 30},

    // Green, modes 1 and 2: the small green wizard's rising gust and bouncing ball, on screen
    // or not. Mode 0 (the storm) has its own cast; other modes never end theirs.
    {.kind = 170, .mode = 0, .walk = WALK_EVERY, .cast = CAST_WALK_OR_HEROINE, .castResetsAnim = 1},
    {.kind = 170, .mode = 1, .walk = WALK_EVERY, .cast = CAST_WALK_OR_HEROINE, .flash = {1, 30}, .at = {40},
     .end = 50, .spell = SpellRisingGust,
     .object = {.id = 406, .mode = 0, .speed = 0.0f, .paramRule = PARAM_FIXED, .paramA = 49152.0f},
     .castResetsAnim = 1, .marksTarget = 1},
    {.kind = 170, .mode = 2, .walk = WALK_EVERY, .cast = CAST_WALK_OR_HEROINE, .flash = {1, 30}, .at = {40},
     .end = 50, .spell = SpellObject,
     .object = {.id = 405, .speed = 3.0f, .speedByFacing = 1, .paramRule = PARAM_BY_GRAVITY, .paramA = -11.0f},
     .castResetsAnim = 1},
    {.kind = 170, .mode = -1, .walk = WALK_EVERY, .cast = CAST_WALK_OR_HEROINE, .flash = {1}, .castResetsAnim = 1},

    {.kind = 169, .mode = 0, .walk = WALK_EVERY, .cast = CAST_WALK, .flash = {30}, .at = {30}, .end = 40,
     .spell = SpellShot, .shot = {EBMOVE_STILL, 3, 4.0f, FROM_SELF, 20.0f, -20.0f, AIM_FIXED, 0.0f, 0.0f, 0.0f, 1}},
    {.kind = 171, .mode = 0, .walk = WALK_EVERY, .cast = CAST_WALK, .flash = {30}, .at = {30}, .end = 40,
     .spell = SpellShot, .shot = BOLT},
    {.kind = 172, .mode = 0, .walk = WALK_EVERY, .cast = CAST_WALK, .flash = {30}, .at = {30}, .end = 40,
     .spell = SpellShot, .shot = BOLT},
    {.kind = 173, .mode = 0, .walk = WALK_EVERY, .cast = CAST_WALK, .flash = {30}, .at = {30}, .end = 40,
     .spell = SpellShot, .shot = {EBMOVE_STRAIGHT, 46, 7.0f, FROM_SKY, 80.0f, -60.0f, AIM_STAR, 14384.0f}},
};
constexpr int CAST_COUNT = static_cast<int>(sizeof CASTS / sizeof CASTS[0]);

// Runs the class's row for the mode; a mode without one does nothing at all.
void Cycle(cEnemyObjectBase& w) {
    if (const stCastRow* row = FindRow(CASTS, CAST_COUNT, w.m_Kind, w.m_Mode)) RunCycle(w, *row);
}

void Flash(cEnemyObjectBase& w) { w.SetTint(200, 200, 200); }

void Aimed(cEnemyObjectBase& w, int look, float speed, float angle) {
    enemykit::stShot s{w.m_PrevX, w.m_PrevY + 4.0f, EBMOVE_STRAIGHT, look, speed, angle};
    enemykit::Fire(s);
}

void DefaultWalkFrames(cEnemyObjectBase& w) {
    if (w.m_ParamB == 0.0f) w.m_ParamB = 180.0f;
}

// The magic chosen while the switch is at most 1: `kind` carried and initial, then the switch
// goes to 2.
bool TakeOnce(cEnemyObjectBase& w, int kind) {
    if (w.m_MapFloat[0] > 1.0f) return false;
    w.m_CarriedMagic = w.m_InitialMagic = kind;
    w.m_MapFloat[0] = 2.0f;
    return true;
}

// A kind these classes set again every frame. The re-arming used to hand out a new medal to
// every plain shot; once a shot has knocked the kind out, it stays out for the fight.
struct stRearm {
    int armed = 0;
    uint8_t taken = 0;
    void Check(const cEnemyObjectBase& w) {
        if (armed != 0 && w.m_CarriedMagic == 0) taken = 1;
    }
};

// Purple, light blue, black and white: while the switch is 1 the kind of mode 0 (none in other
// modes) and the small wizard's magic size; otherwise nothing carried and the plain size.
void ChooseSmallSizedMagic(cEnemyObjectBase& w, int kind, stRearm& r) {
    r.Check(w);
    if (w.m_MapFloat[0] == 1.0f) {
        if (w.m_Mode == 0 && !r.taken) w.m_CarriedMagic = kind;
        if (!r.taken) w.m_InitialMagic = w.m_CarriedMagic;
        w.m_Radius = 24.0f;
        w.m_HalfX = 24.0f;
        w.m_HalfH = 29.0f;
    } else {
        w.m_CarriedMagic = 0;
        w.m_Radius = 22.0f;
        w.m_HalfX = 22.0f;
        w.m_HalfH = 25.0f;
    }
    r.armed = w.m_CarriedMagic;
}

void BigDraw(cEnemyObjectBase& w, const stBigWizard& c) {
    // Kept: only mode 0 sets the name id, so another mode shows the name of id 0 over its bar.
    if (w.m_Mode == 0) w.m_BossNameId = c.bossNameId;
    // The pink wizard shows no bar while it waits.
    if (!(c.kind == 168 && w.m_State == 0)) w.DrawBossBar();
    w.m_Scale = c.scale;
    WizardFrame(w);
    const bool plain = c.plainSet != NO_SET && w.m_MapFloat[0] == 0.0f;
    w.DrawImage(plain ? c.plainSet : c.magicSet);
}

template <typename T>
std::unique_ptr<cEnemyObjectBase> CreateBig(const stBigWizard& c) {
    auto o = std::make_unique<T>();
    const float halfX = c.kind == 166 ? 40.0f : 50.0f;
    enemykit::ApplyRow(*o, {.kind = c.kind, .facing = 1, .radius = 50.0f, .halfX = halfX, .halfH = 88.0f, .hp = c.hp,
                            .exp = 20, .coins = 15, .hurtsPlayer = 1, .damageable = 1, .platform = 1, .stompable = 0,
                            .fixedBox = 1, .magic = 0});
    o->m_InitialMagic = c.initialMagic;
    o->m_FallOnDeath = 1;
    return o;
}

}  // namespace

// Red: three volleys 50 frames apart, then a rest. Other modes run the same cycle without
// casting.
class AkaMahoutukai_Big final : public cEnemyObjectBase {
public:
    void Move() override {
        TakeOnce(*this, MAGIC_FIRE);
        int& volleys = m_UserInt[0];
        const bool casts = m_Mode == 0 || m_Mode == 1;
        switch (m_State) {
            case 0:
                MoveGravity();
                m_Facing = m_Vx <= 0.0f ? 1 : 0;
                DefaultWalkFrames(*this);
                if (static_cast<float>(m_Timer) >= m_ParamB) {
                    m_State = 1;
                    m_Timer = m_AnimTimer = volleys = 0;
                }
                break;
            case 1:
                if (m_Mode == 0) m_Facing = m_Vx <= 0.0f ? 11 : 10;
                if (m_Mode == 1) m_Facing = m_PrevX >= PlayerBase().m_X ? 11 : 10;
                if (casts && m_Timer == 19) Flash(*this);
                if (m_Timer >= 40 && m_Timer % 50 == 0) {
                    ++volleys;
                    const int a = AngleToPlayer(0);
                    if (m_Mode == 0) {
                        Aimed(*this, 41, 6.0f, static_cast<float>(a));
                        PlaySeThrottled(SE_ID_MAGIC_FIRE);
                    } else if (m_Mode == 1) {
                        for (const int d : {0, -3000, 3000}) Aimed(*this, 41, 4.0f, static_cast<float>(a + d));
                    }
                }
                if (volleys >= 3) {
                    m_State = 2;
                    m_Timer = m_AnimTimer = 0;
                }
                break;
            case 2:
                if (m_Timer >= 30) {
                    m_State = 0;
                    m_Timer = m_AnimTimer = 0;
                }
                break;
            default: break;
        }
    }
    void Draw() override { BigDraw(*this, BIG[0]); }
};

// Blue. Mode 0, the ice maiden: ten rings, two passes of aimed shots, a long rest; modes 1
// and 5 repeat the small blue wizard's bubbles and water ball.
class AoMahoutukai_Big final : public cEnemyObjectBase {
public:
    void Move() override {
        ChooseMagic();
        if (m_Mode == 0) {
            IceMaiden();
        } else {
            Cycle(*this);
        }
    }
    void Draw() override {
        if (m_Mode != 0) {
            BigDraw(*this, BIG[1]);
            return;
        }
        m_BossNameId = BIG[1].bossNameId;
        DrawBossBar();
        m_Radius = 40.0f;
        m_HalfX = 40.0f;
        m_HalfH = 66.0f;
        m_DrawOffsetY = -45.0f;
        m_Scale = 2.0f;
        if (m_Facing == 0 || m_Facing == 1) {
            enemykit::WalkingFrame(*this);
        } else if (m_Facing == 10 || m_Facing == 11) {
            if (m_AnimTimer / 10 + 4 >= 8) m_AnimTimer = 0;
            m_AnimFrame = static_cast<int16_t>(m_AnimTimer / 10 + 4);
        } else {
            m_AnimFrame = 0;
        }
        DrawImage(SPR_MERMAID_AO);
    }

private:
    stRearm m_Rearm;

    // Modes 0 and 5 carry their kind only on the falling body; mode 1 carries during the fight.
    void ChooseMagic() {
        static constexpr int BY_MODE[6] = {MAGIC_ICE, MAGIC_AQUA_BUBBLE, 0, 0, 0, MAGIC_CHARGE_WATER};
        m_Rearm.Check(*this);
        if (m_MapFloat[0] <= 1.0f) {
            TakeOnce(*this, m_Mode >= 0 && m_Mode < 6 ? BY_MODE[m_Mode] : 0);
        } else {
            m_CarriedMagic = 0;
            if (m_Mode == 1 && !m_Rearm.taken) m_CarriedMagic = MAGIC_AQUA_BUBBLE;
        }
        m_Rearm.armed = m_CarriedMagic;
    }

    void IceMaiden() {
        int& count = m_UserInt[0];
        switch (m_State) {
            case 0:
                MoveGravity();
                m_Facing = enemykit::HeroineFacing(*this, 0);
                DefaultWalkFrames(*this);
                if (static_cast<float>(m_Timer) >= m_ParamB) {
                    m_State = 1;
                    m_Timer = count = 0;
                }
                break;
            case 1:
                m_Facing = enemykit::HeroineFacing(*this, 10);
                if (m_Timer == 10) {
                    Flash(*this);
                    m_Angle = AngleToPlayer(0);
                }
                if (m_Timer >= 30 && m_Timer % 5 == 0) {
                    ++count;
                    for (int k = 0; k < 10; ++k) {
                        enemykit::stShot s{m_PrevX, m_PrevY + 4.0f, EBMOVE_ACCEL, 1, 1.0f,
                                           static_cast<float>(m_Angle + k * 6553), 0.02f};
                        enemykit::Fire(s);
                    }
                    PlaySeThrottled(SE_ID_ICE);
                    if (count >= 10) {
                        SetState(2);
                        count = 0;
                    }
                }
                break;
            case 2:
                if (m_Timer == 1) m_Facing = enemykit::HeroineFacing(*this, 10);
                if (m_Timer == 110) Flash(*this);
                if (m_Timer >= 140 && m_Timer % 8 == 0) Aimed(*this, 1, 3.2f, static_cast<float>(AngleToPlayer(0)));
                if (m_Timer >= 200) {
                    ++count;
                    m_Timer = 0;
                    if (count >= 2) SetState(3);
                }
                break;
            case 3:
                if (m_Timer >= 150) {
                    m_State = 0;
                    m_Timer = m_AnimTimer = 0;
                }
                break;
            default: break;
        }
    }
};

// Yellow: the small wizard's bolt or spark, only on screen; it carries nothing.
class KiMahoutukai_Big final : public cEnemyObjectBase {
public:
    void Move() override {
        if (m_MapFloat[0] <= 1.0f) {
            m_InitialMagic = m_CarriedMagic;
            m_MapFloat[0] = 2.0f;
        }
        Cycle(*this);
    }
    void Draw() override { BigDraw(*this, BIG[2]); }
};

// Pink (mode 0): waits 50 frames, then walks and throws big spikes.
class PinkMahoutukai_Big final : public cEnemyObjectBase {
public:
    void Move() override {
        TakeOnce(*this, MAGIC_ROLLING_NEEDLE);
        if (m_Mode != 0) return;
        if (m_State == 0) {
            if (m_Timer < 50) return;
            SetState(1);  // and the walk starts in this frame
        }
        if (m_State == 1) {
            MoveGravity();
            if (m_Timer <= 1) m_Facing = enemykit::WalkFacing(*this, 0);
            DefaultWalkFrames(*this);
            if (static_cast<float>(m_Timer) >= m_ParamB) SetState(2);
        } else if (m_State == 2) {
            m_Facing = enemykit::WalkFacing(*this, 10);
            if (m_Timer == 4) Flash(*this);
            if (m_Timer == 30) {
                enemykit::SpawnActive(37, m_PrevX, m_PrevY - 10.0f, 3, enemykit::SignedByFacing(*this, 4.0f), 0.0f);
                PlaySeThrottled(SE_ID_SHOT_M_2);
            }
            if (m_Timer >= 40) {
                m_State = 1;
                m_Timer = 0;
            }
        }
    }
    void Draw() override { BigDraw(*this, BIG[3]); }
};

// Green. Mode 0, the storm: one gust, eight rows of gusts across the screen from 300 px above
// to 260 px below, then six at random heights.
class MidoriMahoutukai_Big final : public cEnemyObjectBase {
public:
    void Move() override {
        static constexpr int BY_MODE[6] = {MAGIC_WIND, MAGIC_WATER_HOVER, MAGIC_AIR_BOUND, -1, -1, -1};
        enemykit::ApplyMagicSwitch(*this, BY_MODE, true);
        if (m_Mode == 0 && m_State == 1) {
            Storm();
        } else {
            Cycle(*this);
        }
    }
    void Draw() override { BigDraw(*this, BIG[5]); }

private:
    void Gust(float x, float y, float paramA) { enemykit::SpawnActive(406, x, y, 0, 3.0f, paramA); }

    void GustAcross() {
        const float y = m_PrevY + static_cast<float>(m_UserInt[1]);
        if (enemykit::FacesLeft(*this)) {
            Gust(m_PrevX + 150.0f, y, 32768.0f);
        } else {
            Gust(g_StageScene.m_View[0] - 50.0f, y, 0.0f);
        }
    }

    void Storm() {
        int& row = m_UserInt[1];
        const int t = m_Timer;
        FaceCast(*this, CAST_WALK_OR_HEROINE);
        if (t == 1) Flash(*this);
        if (t == 30) Gust(m_PrevX, m_PrevY - 10.0f, static_cast<float>(enemykit::AngleByFacing(*this)));
        if (t == 90) {
            Flash(*this);
            row = -300;
        }
        if (t >= 100 && t <= 350 && t % 30 == 0) {
            GustAcross();
            row += 80;
        }
        if (t >= 470 && t <= 780 && t % 50 == 0) {
            row = objmath::RandomMod(321) - 160;
            GustAcross();
        }
        if (t > 820) SetState(0);
    }
};

class MurasakiMahoutukai_Big final : public cEnemyObjectBase {
public:
    void Move() override {
        ChooseSmallSizedMagic(*this, MAGIC_AIR_BOUND, m_Rearm);
        Cycle(*this);
    }
    void Draw() override { BigDraw(*this, BIG[4]); }

private:
    stRearm m_Rearm;
};

namespace {
// The light-blue and the black wizard share one Move.
void MoveBoltWizard(cEnemyObjectBase& w, stRearm& r) {
    ChooseSmallSizedMagic(w, MAGIC_WIND, r);
    Cycle(w);
}
}  // namespace

class MizuiroMahoutukai_Big final : public cEnemyObjectBase {
public:
    void Move() override { MoveBoltWizard(*this, m_Rearm); }
    void Draw() override { BigDraw(*this, BIG[6]); }

private:
    stRearm m_Rearm;
};

class BlackMahoutukai_Big final : public cEnemyObjectBase {
public:
    void Move() override { MoveBoltWizard(*this, m_Rearm); }
    void Draw() override { BigDraw(*this, BIG[7]); }

private:
    stRearm m_Rearm;
};

class WhiteMahoutukai_Big final : public cEnemyObjectBase {
public:
    void Move() override {
        ChooseSmallSizedMagic(*this, MAGIC_PETIT_STAR, m_Rearm);
        Cycle(*this);
    }
    void Draw() override { BigDraw(*this, BIG[8]); }

private:
    stRearm m_Rearm;
};

std::unique_ptr<cEnemyObjectBase> CreateAkaMahoutukai_Big() { return CreateBig<AkaMahoutukai_Big>(BIG[0]); }
std::unique_ptr<cEnemyObjectBase> CreateAoMahoutukai_Big() { return CreateBig<AoMahoutukai_Big>(BIG[1]); }
std::unique_ptr<cEnemyObjectBase> CreateKiMahoutukai_Big() { return CreateBig<KiMahoutukai_Big>(BIG[2]); }
std::unique_ptr<cEnemyObjectBase> CreatePinkMahoutukai_Big() { return CreateBig<PinkMahoutukai_Big>(BIG[3]); }
std::unique_ptr<cEnemyObjectBase> CreateMurasakiMahoutukai_Big() { return CreateBig<MurasakiMahoutukai_Big>(BIG[4]); }
std::unique_ptr<cEnemyObjectBase> CreateMidoriMahoutukai_Big() { return CreateBig<MidoriMahoutukai_Big>(BIG[5]); }
std::unique_ptr<cEnemyObjectBase> CreateMizuiroMahoutukai_Big() { return CreateBig<MizuiroMahoutukai_Big>(BIG[6]); }
std::unique_ptr<cEnemyObjectBase> CreateBlackMahoutukai_Big() { return CreateBig<BlackMahoutukai_Big>(BIG[7]); }
std::unique_ptr<cEnemyObjectBase> CreateWhiteMahoutukai_Big() { return CreateBig<WhiteMahoutukai_Big>(BIG[8]); }
