// The nine small wizards: walk, stop, flash, cast, walk again; the colour decides the spell, the
// placement mode its variant and the carried magic.
#include <memory>

#include "enemies/EnemyKit.h"
#include "enemies/ObjectCreators.h"
#include "enemies/WizardCast.h"
#include "framework/sound/SeCooldown.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/EnemyBullet.h"

namespace {

using namespace wizard;

constexpr int DASH = -1;  // the mode keeps the current kind

struct stSmallWizard {
    int kind;
    int plainSet, magicSet;
    int magic;          // the creator's carried and initial kind
    int byMode[6];      // the kind a placement switch of 1 picks, by mode
    bool keepsSize;     // the yellow wizard keeps its creator size and has no switch-0 step
};

const stSmallWizard SMALL[] = {
    {26, SPR_AKA_MAHOUTUKAI, SPR_AKA_MAHOUTUKAI_BIG, MAGIC_FIRE,
     {MAGIC_FIRE, MAGIC_FIRE, MAGIC_FIRE, MAGIC_FIRE, MAGIC_FIRE, MAGIC_FIRE}, false},
    {27, SPR_AO_MAHOUTUKAI, SPR_AO_MAHOUTUKAI_BIG, MAGIC_ICE,
     {MAGIC_ICE, MAGIC_AQUA_BUBBLE, MAGIC_CONTROL_BUBBLE, DASH, DASH, MAGIC_CHARGE_WATER}, false},
    {28, SPR_KI_MAHOUTUKAI, SPR_KI_MAHOUTUKAI_BIG, MAGIC_THUNDER,
     {MAGIC_THUNDER, MAGIC_FORCE_RING, DASH, DASH, MAGIC_GROUND_SPARK, DASH}, true},
    {29, SPR_PINK_MAHOUTUKAI, SPR_PINK_MAHOUTUKAI_BIG, MAGIC_THUNDER,
     {MAGIC_ROLLING_NEEDLE, DASH, DASH, DASH, DASH, DASH}, false},
    {30, SPR_MURASAKI_MAHOUTUKAI, SPR_MURASAKI_MAHOUTUKAI_BIG, MAGIC_THUNDER,
     {MAGIC_AIR_BOUND, DASH, DASH, DASH, DASH, DASH}, false},
    {31, SPR_MIDORI_MAHOUTUKAI, SPR_MIDORI_MAHOUTUKAI_BIG, MAGIC_THUNDER,
     {MAGIC_WIND, MAGIC_WATER_HOVER, MAGIC_AIR_BOUND, MAGIC_WIND_CUTTER, DASH, DASH}, false},
    {32, SPR_MIZUIRO_MAHOUTUKAI, SPR_MIZUIRO_MAHOUTUKAI_BIG, MAGIC_THUNDER,
     {MAGIC_WIND, DASH, DASH, DASH, DASH, DASH}, false},
    {33, SPR_BLACK_MAHOUTUKAI, SPR_BLACK_MAHOUTUKAI_BIG, MAGIC_THUNDER,
     {MAGIC_CHARGE_WATER, MAGIC_FIRE, DASH, DASH, DASH, DASH}, false},
    {34, SPR_WHITE_MAHOUTUKAI, SPR_WHITE_MAHOUTUKAI_BIG, MAGIC_THUNDER,
     {MAGIC_PETIT_STAR, DASH, DASH, DASH, DASH, DASH}, false},
};

// Shot arguments: move, look, speed, from, dx, dy, aim, angle, step, lifetime, speed by facing.
const stCastRow CASTS[] = {
    // Red: a fire shot at frame 40; its sound plays at 40 in every mode.
    {.kind = 26, .mode = 0, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE, .flash = {19}, .at = {40}, .end = 55,
     .spell = SpellFireShot, .sound = SE_ID_MAGIC_FIRE,
     .shot = {EBMOVE_STRAIGHT, 40, 6.0f, FROM_SELF, 0.0f, 4.0f, AIM_FACING, 0.0f, 0.0f, 180.0f},
     .castResetsAnim = 1},
    {.kind = 26, .mode = 1, .walk = WALK_START, .cast = CAST_HEROINE, .flash = {19}, .at = {40}, .end = 55,
     .spell = SpellShot, .sound = SE_ID_MAGIC_FIRE,
     .shot = {EBMOVE_STRAIGHT, 40, 6.0f, FROM_SELF, 0.0f, 4.0f, AIM_HEROINE, 0.0f, 0.0f, 180.0f},
     .castResetsAnim = 1},
    {.kind = 26, .mode = -1, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE, .flash = {19}, .at = {40}, .end = 55,
     .sound = SE_ID_MAGIC_FIRE, .castResetsAnim = 1},

    // Blue: water shots (fewer in water) while sinking, bubbles, an aimed water ball.
    {.kind = 27, .mode = 0, .walk = WALK_START, .cast = CAST_HEROINE_AT_30, .flash = {30},
     .at = {30, 35, 40, 45, 50, 55}, .atInWater = {30, 45}, .end = 55, .spell = SpellShot, .sound = SE_ID_ICE,
     .shot = {EBMOVE_STRAIGHT, 1, 3.0f, FROM_SELF, 0.0f, 4.0f, AIM_FACING, 0.0f, 0.0f, 60.0f}, .sinks = 1},
    {.kind = 27, .mode = 1, .walk = WALK_WHEN_MOVING, .cast = CAST_HEROINE_AT_30, .flash = {30}, .at = {30, 45, 60},
     .end = 60, .spell = SpellObject, .sound = SE_ID_BUBBLE,
     .object = {.id = 506, .dx = 0.0f, .dy = -10.0f, .mode = 0, .speed = 2.0f}},
    {.kind = 27, .mode = 2, .walk = WALK_WHEN_MOVING, .cast = CAST_HEROINE_AT_30, .flash = {30}, .at = {60},
     .end = 60, .spell = SpellObject, .sound = SE_ID_BUBBLE,
     .object = {.id = 506, .dx = 10.0f, .dy = -10.0f, .mode = 3, .speed = 2.0f}},
    {.kind = 27, .mode = 5, .walk = WALK_EVERY, .cast = CAST_HEROINE, .flash = {50}, .at = {60}, .end = 80,
     .spell = SpellShot, .sound = SE_ID_BUBBLE,
     .shot = {EBMOVE_STRAIGHT, 45, 8.0f, FROM_SELF, 0.0f, 4.0f, AIM_HEROINE, 0.0f, 0.0f, 120.0f}},

    // Yellow: a thunderbolt from the sky, a returning spark, a crawling ground spark; then a rest.
    {.kind = 28, .mode = 0, .walk = WALK_START, .cast = CAST_HEROINE_AT_30, .flash = {30}, .at = {40}, .end = 50,
     .rest = 30, .spell = SpellThunderbolt, .sound = SE_ID_MAGIC_LIGHTNING_BOLT_2_2,
     .shot = {EBMOVE_STRAIGHT, 39, 16.0f, FROM_SKY, 80.0f}},
    {.kind = 28, .mode = 1, .walk = WALK_START, .cast = CAST_HEROINE_AT_30, .flash = {30}, .at = {40}, .end = 50,
     .rest = 30, .spell = SpellSpark, .sound = SE_ID_SHOT_M,
     .shot = {EBMOVE_ACCEL, 36, 10.0f, FROM_SELF, 20.0f, -10.0f, AIM_FACING, 0.0f, -0.2f}},
    {.kind = 28, .mode = 4, .walk = WALK_START, .cast = CAST_HEROINE_AT_30, .flash = {30}, .at = {40}, .end = 50,
     .rest = 30, .spell = SpellShot, .sound = SE_ID_BIRIBIRI,
     .shot = {EBMOVE_CRAWL, 50, 8.0f, FROM_SELF, 5.0f, -15.0f, AIM_SENSE}},
    {.kind = 28, .mode = -1, .walk = WALK_START, .cast = CAST_HEROINE_AT_30, .flash = {30}, .end = 50, .rest = 30},

    // Pink: a small spike thrown ahead.
    {.kind = 29, .mode = 0, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE, .flash = {30}, .at = {30}, .end = 40,
     .spell = SpellObject, .sound = SE_ID_SHOT_M_2,
     .object = {.id = 37, .dx = 0.0f, .dy = -10.0f, .mode = 0, .speed = 4.0f, .speedByFacing = 1,
                .paramRule = PARAM_FIXED}},

    // Purple: an orb that stays where it is made.
    {.kind = 30, .mode = 0, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE, .flash = {30}, .at = {30}, .end = 40,
     .spell = SpellShot, .sound = SE_ID_SHOT_M,
     .shot = {EBMOVE_STILL, 3, 4.0f, FROM_SELF, 20.0f, -20.0f, AIM_FIXED, 0.0f, 0.0f, 0.0f, 1}},

    // Green: gusts and a bouncing ball only on screen, wind blades; other modes walk once and
    // then stay casting.
    {.kind = 31, .mode = 0, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE, .flash = {30}, .at = {30}, .end = 40,
     .spell = SpellObject, .sound = SE_ID_SHOT_M, .object = {.id = 406, .dx = 0.0f, .dy = -10.0f, .speed = 3.0f},
     .gate = GATE_FLASH_AND_ACTION},
    {.kind = 31, .mode = 1, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE, .flash = {30}, .at = {40}, .end = 50,
     .spell = SpellRisingGust, .sound = SE_ID_SHOT_M,
     .object = {.id = 406, .mode = 0, .speed = 0.0f, .paramRule = PARAM_FIXED, .paramA = 49152.0f},
     .gate = GATE_ACTION, .marksTarget = 1},
    {.kind = 31, .mode = 2, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE, .flash = {30}, .at = {40}, .end = 50,
     .spell = SpellObject, .sound = SE_ID_SHOT_M,
     .object = {.id = 405, .speed = 3.0f, .speedByFacing = 1, .paramRule = PARAM_BY_GRAVITY, .paramA = -11.0f},
     .gate = GATE_ACTION},
    {.kind = 31, .mode = 3, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE, .flash = {19}, .at = {40, 70},
     .end = 175, .spell = SpellShot, .sound = SE_ID_MAGIC_WIND_SLASH,
     .shot = {EBMOVE_ACCEL, 49, 8.0f, FROM_SELF, 0.0f, 4.0f, AIM_FACING, 0.0f, -0.1f, 80.0f}, .gate = GATE_ACTION,
     .endResetsAnim = 1},
    {.kind = 31, .mode = -1, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE},

    // Light blue: a bolt from the sky, straight down whatever the gravity.
    {.kind = 32, .mode = 0, .walk = WALK_START, .cast = CAST_WALK_OR_HEROINE, .flash = {30}, .at = {30}, .end = 40,
     .spell = SpellShot, .sound = SE_ID_SHOT_M,
     .shot = {EBMOVE_STRAIGHT, 39, 16.0f, FROM_SKY, 80.0f, -60.0f, AIM_FIXED, 16384.0f}},

    // Black: three lobs or one big slow ball, aimed; other modes walk once and then stay casting.
    {.kind = 33, .mode = 0, .walk = WALK_EVERY, .cast = CAST_HEROINE, .flash = {40}, .at = {60}, .end = 80,
     .spell = SpellLobs, .sound = SE_ID_BUBBLE,
     .shot = {EBMOVE_LOB, 45, 7.0f, FROM_SELF, 0.0f, 4.0f, AIM_FIXED, 0.0f, 0.0f, 120.0f}, .endResetsAnim = 2},
    {.kind = 33, .mode = 1, .walk = WALK_EVERY, .cast = CAST_HEROINE, .flash = {40}, .at = {60}, .end = 80,
     .spell = SpellShot, .sound = SE_ID_BUBBLE,
     .shot = {EBMOVE_STRAIGHT, 28, 3.0f, FROM_SELF, 0.0f, 4.0f, AIM_HEROINE, 0.0f, 0.0f, 600.0f},
     .endResetsAnim = 2},
    {.kind = 33, .mode = -1, .walk = WALK_EVERY, .cast = CAST_HEROINE},

    // White: a star falling from the sky within about 11 degrees of straight down.
    {.kind = 34, .mode = 0, .walk = WALK_START, .cast = CAST_WALK, .flash = {30}, .at = {30}, .end = 40,
     .spell = SpellShot, .sound = SE_ID_SHOT_M,
     .shot = {EBMOVE_STRAIGHT, 46, 7.0f, FROM_SKY, 80.0f, -60.0f, AIM_STAR, 14384.0f}},
};
constexpr int CAST_COUNT = static_cast<int>(sizeof CASTS / sizeof CASTS[0]);

void ChooseMagic(cEnemyObjectBase& w, const stSmallWizard& c) {
    const int switched = enemykit::ApplyMagicSwitch(w, c.byMode, !c.keepsSize);
    if (c.keepsSize) return;
    if (switched == 1) {
        w.m_Radius = 24.0f;
        w.m_HalfX = 24.0f;
        w.m_HalfH = 29.0f;
    } else if (switched == 0) {
        w.m_Radius = 22.0f;
        w.m_HalfX = 22.0f;
        w.m_HalfH = 25.0f;
    }
}

void SmallMove(cEnemyObjectBase& w, const stSmallWizard& c) {
    ChooseMagic(w, c);
    // Modes without a row do nothing at all: no walk, no gravity.
    if (const stCastRow* row = FindRow(CASTS, CAST_COUNT, c.kind, w.m_Mode)) RunCycle(w, *row);
}

void SmallDraw(cEnemyObjectBase& w, const stSmallWizard& c) {
    WizardFrame(w);
    w.DrawImage(w.m_MapFloat[0] != 0.0f ? c.magicSet : c.plainSet);
}

template <typename T>
std::unique_ptr<cEnemyObjectBase> CreateSmall(const stSmallWizard& c) {
    auto o = std::make_unique<T>();
    // The maximum HP is left to the level scaling.
    enemykit::ApplyRow(*o, {.kind = c.kind, .facing = 1, .radius = 22.0f, .halfX = 19.0f, .halfH = 25.0f, .hp = 2.0f,
                            .exp = 4, .coins = 2, .hurtsPlayer = 1, .damageable = 1, .platform = 1, .stompable = 1,
                            .fixedBox = 1, .magic = c.magic, .maxHp = -1.0f});
    return o;
}

}  // namespace

#define KALISO_SMALL_WIZARD(Name, index)                                                 \
    class Name final : public cEnemyObjectBase {                                         \
    public:                                                                              \
        void Move() override { SmallMove(*this, SMALL[index]); }                         \
        void Draw() override { SmallDraw(*this, SMALL[index]); }                         \
    };                                                                                   \
    std::unique_ptr<cEnemyObjectBase> Create##Name() { return CreateSmall<Name>(SMALL[index]); }

KALISO_SMALL_WIZARD(AkaMahoutukai, 0)
KALISO_SMALL_WIZARD(AoMahoutukai, 1)
KALISO_SMALL_WIZARD(KiMahoutukai, 2)
KALISO_SMALL_WIZARD(PinkMahoutukai, 3)
KALISO_SMALL_WIZARD(MurasakiMahoutukai, 4)
KALISO_SMALL_WIZARD(MidoriMahoutukai, 5)
KALISO_SMALL_WIZARD(MizuiroMahoutukai, 6)
KALISO_SMALL_WIZARD(BlackMahoutukai, 7)
KALISO_SMALL_WIZARD(WhiteMahoutukai, 8)

#undef KALISO_SMALL_WIZARD
